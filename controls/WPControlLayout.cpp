#include "controls/WPControlLayout.h"

#include <algorithm>
#include <climits>

#include "toolbox/Numeric.h"
#include "toolbox/RectMemStr.h"

namespace pixtone {

namespace {

int32_t Narrow(int64_t V) { return static_cast<int32_t>(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX)); }

// Emits the part of the tile (X, Src, Len) whose source lies inside 0..B and whose destination
// lies inside 0..Size.
void EmitSpan(int64_t X, int64_t Src, int64_t Len, int64_t B, int64_t Size, std::vector<TWallPaperSpan>& Out) {
    if (Len <= 0) return;
    // Source and destination intervals of the tile, cut to the bitmap and to the area.
    const int64_t Lo = std::max({Src, int64_t(0), Src - X});
    const int64_t Hi = std::min({Src + Len, B, Src + (Size - X)});
    if (Hi <= Lo) return;
    Out.push_back(TWallPaperSpan{static_cast<int32_t>(X + (Lo - Src)), static_cast<int32_t>(Lo), static_cast<int32_t>(Hi - Lo)});
}

// One axis of the tiler: B the bitmap's extent, Low and High the margins, O the offset, Limit
// where the clip box ends (at most Size), Size the area's extent.
void TileAxis(int64_t B, int64_t Low, int64_t High, int64_t O, int64_t Limit, int64_t Size, std::vector<TWallPaperSpan>& Out) {
    const int64_t Edge = Size - High;  // where the far strip begins
    const int64_t Mid = B - High - Low;
    int64_t X = 0;
    int64_t Src = -O;
    int64_t Tile = std::min(B + O, Size) - High;
    while (X < Limit) {
        EmitSpan(X, Src, Tile, B, Size, Out);
        X += Tile;
        if (X < Edge) {
            if (Mid <= 0) break;  // the middle part is empty: this axis cannot advance
            // A first tile of no size (offset past the bitmap, area below its margins) leaves X
            // behind the area: whole middle parts that end before it are skipped at once.
            const int64_t Stop = std::min<int64_t>(0, Edge);
            if (X < Stop) X += (Stop - X) / Mid * Mid;
        }
        if (X >= Edge) {
            Tile = High;
            Src = B - High;
        } else {
            Src = Low;
            Tile = std::min(Mid, Edge - X);
        }
    }
}

}  // namespace

void WallPaperSpans(const TWallPaperLayout& L, std::vector<TWallPaperSpan>& Cols, std::vector<TWallPaperSpan>& Rows) {
    Cols.clear();
    Rows.clear();
    if (L.BW <= 0 || L.BH <= 0) return;
    TileAxis(L.BW, L.Margins.Left, L.Margins.Right, L.Offset.X, IntMin(L.Clip.Right, L.W), L.W, Cols);
    TileAxis(L.BH, L.Margins.Top, L.Margins.Bottom, L.Offset.Y, IntMin(L.Clip.Bottom, L.H), L.H, Rows);
}

void LayWallPaper(const TWallPaperLayout& L, std::vector<TWallPaperBlit>& Out) {
    std::vector<TWallPaperSpan> Cols, Rows;
    WallPaperSpans(L, Cols, Rows);
    Out.clear();
    Out.reserve(Cols.size() * Rows.size());
    for (const TWallPaperSpan& R : Rows)
        for (const TWallPaperSpan& C : Cols) Out.push_back(TWallPaperBlit{C.Dest, R.Dest, TDIBArea{C.Src, R.Src, C.Len, R.Len}});
}

// ---------------------------------------------------------------------------------------------

int WPHitTest(const TWPFormMetrics& M, int Width, int Height, const TPoint& P) {
    const TRect& B = M.BorderRect;
    const bool FixedH = M.MinClientHeight == M.MaxClientHeight;
    int R = kHTClient;
    if (!FixedH) {
        if (P.Y < B.Top) R = kHTTop;
        else if (int64_t(P.Y) >= int64_t(Height) - B.Bottom) R = kHTBottom;
    }
    if (M.MinClientWidth == M.MaxClientWidth) return R;
    if (R == kHTTop || R == kHTBottom) {
        if (int64_t(P.X) < int64_t(B.Left) + 10) return R + 1;
        if (int64_t(P.X) >= int64_t(Width) - 10) return R + 2;
        return R;
    }
    if (P.X < B.Left) R = kHTLeft;
    else if (int64_t(P.X) >= int64_t(Width) - B.Right) R = kHTRight;
    if (R == kHTClient || FixedH) return R;
    if (int64_t(P.Y) < int64_t(B.Top) + 10) return R + 3;
    if (int64_t(P.Y) >= int64_t(Height) - 10) return R + 6;
    return R;
}

namespace {

// One dimension of the sizing grid: Border the two borders together, Collapsed the client
// extent of the collapsed form.
int64_t SnapExtent(int64_t Size, int64_t Border, int64_t Collapsed, int64_t MinClient, int64_t Step) {
    if (Step <= 0) Step = 1;
    const int64_t CollapsedSize = Border + Collapsed;
    if (Size < CollapsedSize + (MinClient - Collapsed) / 2) return CollapsedSize;
    int64_t T = Size + Step / 2 - Border - MinClient;
    T -= T % Step;  // toward zero, the remainder taking the sign of T
    return Border + MinClient + std::max<int64_t>(T, 0);
}

}  // namespace

void WPSnapSizing(const TWPFormMetrics& M, int Edge, int Width, int Height, TRect& R) {
    const int64_t BW = int64_t(M.BorderRect.Left) + M.BorderRect.Right;
    const int64_t BH = int64_t(M.BorderRect.Top) + M.BorderRect.Bottom;
    const bool LeftEdge = Edge == kWMSZLeft || Edge == kWMSZTopLeft || Edge == kWMSZBottomLeft;
    const int64_t W = int64_t(R.Right) - R.Left;
    const int64_t H = int64_t(R.Bottom) - R.Top;
    const bool SnapW = W != Width && Edge != kWMSZTop && Edge != kWMSZBottom;
    const bool SnapH = H != Height && Edge != kWMSZLeft && Edge != kWMSZRight;
    if (SnapW) {
        const int64_t NewW = SnapExtent(W, BW, M.CaptionizedSize.X, M.MinClientWidth, M.SizeGrid.X);
        if (LeftEdge) R.Left = Narrow(int64_t(R.Right) - NewW);
        else R.Right = Narrow(int64_t(R.Left) + NewW);
    }
    if (SnapH) {
        const int64_t NewH = SnapExtent(H, BH, M.CaptionizedSize.Y, M.MinClientHeight, M.SizeGrid.Y);
        if (Edge >= kWMSZBottom) R.Bottom = Narrow(int64_t(R.Top) + NewH);
        else R.Top = Narrow(int64_t(R.Bottom) - NewH);
    }
    if (!SnapH) {
        // The upper limit wins when the limits cross. A left edge moves the left side, so the
        // right one stays where the user left it.
        const int64_t Lo = BW + M.MinClientWidth, Hi = BW + M.MaxClientWidth;
        const int64_t NewW = std::min(std::max(int64_t(R.Right) - R.Left, Lo), Hi);
        if (LeftEdge) R.Left = Narrow(int64_t(R.Right) - NewW);
        else R.Right = Narrow(int64_t(R.Left) + NewW);
    }
}

void WPTrackLimits(const TWPFormMetrics& M, TPoint& MinTrack, TPoint& MaxTrack) {
    const int64_t BW = int64_t(M.BorderRect.Left) + M.BorderRect.Right;
    const int64_t BH = int64_t(M.BorderRect.Top) + M.BorderRect.Bottom;
    MinTrack = TPoint(Narrow(M.CaptionizedSize.X + BW), Narrow(M.CaptionizedSize.Y + BH));
    MaxTrack = TPoint(Narrow(M.MaxClientWidth + BW), Narrow(M.MaxClientHeight + BH));
}

void WPClampInParent(int& X, int& Y, int W, const TRect& ParentClient) {
    X = Narrow(std::min(std::max<int64_t>(X, 32 - int64_t(W)), int64_t(ParentClient.Right) - 32));
    Y = Narrow(std::min(std::max<int64_t>(Y, -16), int64_t(ParentClient.Bottom) - 16));
}

void WPClampToDesktop(int& X, int& Y, int W, const TRect& Desktop) {
    X = Narrow(std::min(std::max<int64_t>(X, int64_t(Desktop.Left) - W), int64_t(Desktop.Right)));
    Y = IntClamp(Y, Desktop.Top, Desktop.Bottom);
}

TRect WPMaximizeArea(const TRect& Monitor, bool HaveWorkArea, const TRect& WorkArea) {
    TRect R = Monitor;
    if (HaveWorkArea && RectsOverlap(R, WorkArea)) IntersectRect(R, Monitor, WorkArea);
    return R;
}

void WPFitMaximized(const TRect& B, const TRect& Area, int& X, int& Y, int& CX, int& CY) {
    X = Narrow(int64_t(Area.Left) - B.Left);
    Y = Narrow(int64_t(Area.Top) - B.Top);
    CX = Narrow(int64_t(Area.Right) + B.Right - X);
    CY = Narrow(int64_t(Area.Bottom) + B.Bottom - Y);
}

TRect WPRecentredBounds(const TRect& Bounds, int DW, int DH) {
    const int32_t L = Narrow(int64_t(Bounds.Left) - DW / 2);
    const int32_t T = Narrow(int64_t(Bounds.Top) - DH / 2);
    return TRect(L, T, Narrow(int64_t(L) + Bounds.Width() + DW), Narrow(int64_t(T) + Bounds.Height() + DH));
}

bool WPIsCaptionized(const TWPFormMetrics& M, int ClientWidth, int ClientHeight) {
    return (M.CaptionizedSize.X < M.MinClientWidth && ClientWidth <= M.CaptionizedSize.X) ||
           (M.CaptionizedSize.Y < M.MinClientHeight && ClientHeight <= M.CaptionizedSize.Y);
}

TRect WPDesktopBoundsFrom(int ScreenW, int ScreenH, const TRect* Monitors, int Count) {
    TRect B(0, 0, ScreenW, ScreenH);
    for (int i = 0; i < Count; ++i) {
        const TRect& M = Monitors[i];
        B.Left = IntMin(B.Left, M.Left);
        B.Top = IntMin(B.Top, M.Top);
        B.Right = IntMax(B.Right, M.Right);
        B.Bottom = IntMax(B.Bottom, M.Bottom);
    }
    return TRect(Narrow(int64_t(B.Left) + 32), Narrow(int64_t(B.Top) - 16), Narrow(int64_t(B.Right) - 32),
                 Narrow(int64_t(B.Bottom) - 16));
}

}  // namespace pixtone
