#include "controls/QuickPopupCore.h"

#include <algorithm>

namespace pixtone {

void DeriveMenuColors(TMenuColors& C, TColorValue Back, TColorValue Highlight, TColorValue Text,
                      TColorValue HighlightText, int Variant) {
    C.BackColor = Back;
    C.HighlightColor = Highlight;
    C.TextColor = Text;
    C.HighlightTextColor = HighlightText;
    if (Variant == 1) {
        const TColorValue m = BlendColors(C.HighlightColor, C.BackColor, 110);
        C.DisabledTextColor = m;
        C.SeparatorColor = m;
        C.TitleTextColor = AdjustBrightness(m, 68);
    }
}

int MenuSeparatorKind(const std::string& Caption) {
    if (Caption.empty() || Caption[0] != '-') return 0;
    return Caption.size() == 1 ? 1 : 2;
}

int NormalizeAccelKey(int Key) {
    if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')) return Key;
    if (Key >= 96 && Key <= 105) return Key - 96 + '0';
    return 0;
}

namespace {

int Clamp64(int64_t V, int64_t Lo, int64_t Hi) {
    // Lo wins when the area is smaller than the window: its edge sits on the area's edge.
    return static_cast<int>(std::max(std::min(V, Hi), Lo));
}

}  // namespace

void LayoutMenuColumns(const TMenuLayoutInput& In, const std::vector<TLayoutItem>& Items, TMenuLayout& Out) {
    const int B = In.FrameWidth;
    const TRect& M = In.Margins;
    const int SBH = In.ScrollBarHeight;
    const int Gap = In.ColumnGap;
    int64_t colH = int64_t(M.Top) + M.Bottom;
    int64_t maxH = 0;
    const int64_t availW = int64_t(In.WorkArea.Right) - In.WorkArea.Left - In.ScreenPad.Left - In.ScreenPad.Right;
    const int64_t availH = int64_t(In.WorkArea.Bottom) - In.WorkArea.Top - In.ScreenPad.Top - In.ScreenPad.Bottom;
    const int64_t minX = int64_t(In.WorkArea.Left) + In.ScreenPad.Left;
    const int64_t minY = int64_t(In.WorkArea.Top) + In.ScreenPad.Top;

    Out.ColumnCount = 1;
    Out.ColumnStarts.assign(1, 0);
    Out.ColumnWidths.assign(1, 0);
    Out.Recs.resize(Items.size());
    int64_t y0 = int64_t(B) + M.Top;
    bool columnHoldsItem = false;
    for (size_t i = 0; i < Items.size(); ++i) {
        const TLayoutItem& it = Items[i];
        TQuickItemRec& rec = Out.Recs[i];
        rec.Visible = it.Visible;
        if (!it.Visible) {
            rec.R = TRect();
            rec.Column = Out.ColumnCount - 1;
            continue;
        }
        // Sizes from measuring handlers are cut to 2^24 so the sums below stay in range.
        constexpr int kMaxSize = 1 << 24;
        const int w = std::clamp(it.Width, 0, kMaxSize);
        const int h = std::clamp(it.Height, 0, kMaxSize);
        // A column always keeps at least one item, so no column is ever empty.
        if (columnHoldsItem && (availH - SBH < colH + h || it.Break)) {
            maxH = std::max(maxH, colH);
            colH = int64_t(M.Top) + M.Bottom + h;
            ++Out.ColumnCount;
            Out.ColumnStarts.push_back(static_cast<int>(i));
            Out.ColumnWidths.push_back(w);
            y0 = int64_t(B) + M.Top;
        } else {
            colH += h;
            Out.ColumnWidths.back() = std::max(Out.ColumnWidths.back(), w);
        }
        columnHoldsItem = true;
        rec.R.Top = static_cast<int>(y0);
        rec.R.Bottom = static_cast<int>(y0 + h);
        rec.Column = Out.ColumnCount - 1;
        y0 += h;
    }
    maxH = std::max(maxH, colH);
    int64_t wh = maxH + B;

    int64_t totalW = 2 * int64_t(B) + M.Left + M.Right + int64_t(Gap) * (Out.ColumnCount - 1);
    int maxColW = 0;
    for (int& cw : Out.ColumnWidths) {
        cw += In.GutterZone + In.ArrowZone;
        totalW += cw;
        maxColW = std::max(maxColW, cw);
    }
    if (In.MinWidth > totalW) {
        Out.ColumnWidths.back() += static_cast<int>(In.MinWidth - totalW);
        totalW = In.MinWidth;
    }

    int64_t x0 = int64_t(B) + M.Left;
    int cur = 0;
    for (TQuickItemRec& rec : Out.Recs) {
        if (rec.Column != cur) {
            x0 += Out.ColumnWidths[cur] + int64_t(Gap);
            cur = rec.Column;
        }
        rec.R.Left = static_cast<int>(x0);
        rec.R.Right = static_cast<int>(x0 + Out.ColumnWidths[rec.Column]);
    }

    int64_t ww;
    if (In.SingleColumn)
        ww = std::min(2 * int64_t(B) + maxColW + M.Left + M.Right, availW);
    else
        ww = std::min(totalW, availW);
    ww = std::max<int64_t>(ww, 0);
    Out.TotalWidth = static_cast<int>(totalW);
    Out.ScrollBarVisible = Out.ColumnCount > 1 && (ww < totalW || In.SingleColumn);
    Out.ScrollMax = 0;
    if (Out.ScrollBarVisible) {
        Out.ScrollMax = static_cast<int>(totalW - ww);
        wh += SBH - 1;
    }
    int64_t x = In.X, y = In.Y;
    if (In.AlignShift == 1) x -= ww;
    if (In.AlignShift == 2) y -= wh;
    x = Clamp64(x, minX, minX + availW - ww);
    y = Clamp64(y, minY, minY + availH - wh);
    Out.Bounds = TRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + ww), static_cast<int>(y + wh));
    const int inner = B - 1;
    Out.ScrollBarBounds = TRect(inner, static_cast<int>(wh - inner - SBH), static_cast<int>(ww - inner),
                                static_cast<int>(wh - inner));
}

int TMenuGeometry::ColumnEnd(int C) const {
    if (C + 1 < ColumnCount()) return (*ColumnStarts)[C + 1];
    return ItemCount();
}

int MenuColumnAt(const TMenuGeometry& G, int X) {
    const int64_t x = int64_t(X) + G.ScrollOffset;
    int64_t edge = int64_t(G.FrameWidth) + G.MarginLeft;
    for (int c = 0; c < G.ColumnCount(); ++c) {
        const int64_t next = edge + (*G.ColumnWidths)[c] + G.ColumnGap;
        if (next > x) return c;
        edge = next;
    }
    return -1;
}

int MenuItemAt(const TMenuGeometry& G, int X, int Y) {
    if (X < G.FrameWidth || X >= G.ClientWidth - G.FrameWidth || Y < G.FrameWidth) return -1;
    const int c = MenuColumnAt(G, X);
    if (c < 0 || c >= G.ColumnCount()) return -1;
    const int end = std::min(G.ColumnEnd(c), G.ItemCount());
    for (int i = std::max((*G.ColumnStarts)[c], 0); i < end; ++i) {
        const TQuickItemRec& r = (*G.Recs)[i];
        if (r.Visible && r.R.Bottom > Y) return i;
    }
    return -1;
}

int MenuStepSelectable(const std::vector<TQuickItemRec>& Recs, int Selected, int Dir) {
    const int n = static_cast<int>(Recs.size());
    if (n == 0) return -1;
    int idx = Selected >= 0 && Selected < n ? Selected : (Dir < 0 ? 0 : n - 1);
    for (int k = 0; k < n; ++k) {
        idx = Dir < 0 ? (idx + n - 1) % n : (idx + 1) % n;
        if (Recs[idx].Selectable) return idx;
    }
    return -1;
}

int MenuItemInAdjacentColumn(const TMenuGeometry& G, int Index, int Dir) {
    const int cols = G.ColumnCount();
    if (cols == 0 || Index < 0 || Index >= G.ItemCount()) return -1;
    const TQuickItemRec& from = (*G.Recs)[Index];
    int c = from.Column + Dir;
    if (c < 0) c = cols - 1;
    if (c >= cols) c = 0;
    const int middle = static_cast<int>((int64_t(from.R.Top) + from.R.Bottom) / 2);
    const int start = (*G.ColumnStarts)[c];
    const int end = std::min(G.ColumnEnd(c), G.ItemCount());
    for (int i = start; i < end; ++i) {
        const TQuickItemRec& r = (*G.Recs)[i];
        if (r.Selectable && r.R.Bottom >= middle) return i;
    }
    for (int i = end - 1; i >= start; --i) {
        const TQuickItemRec& r = (*G.Recs)[i];
        if (r.Selectable && r.R.Top <= middle) return i;
    }
    return -1;
}

TAccelResult MenuAccelSearch(const std::vector<TAccelItem>& Items, int Selected, int Key) {
    TAccelResult res;
    const int n = static_cast<int>(Items.size());
    if (n == 0 || Key == 0) return res;
    const int start = Selected >= 0 && Selected < n ? Selected + 1 : 0;
    for (int pass = 0; pass < 2 && res.Index < 0; ++pass) {
        int matches = 0;
        for (int k = 0; k < n; ++k) {
            const int i = (start + k) % n;
            const TAccelItem& it = Items[i];
            if (!it.Enabled || !it.Visible) continue;
            const bool hit = pass == 0 ? (it.Accel != 0 && it.Accel == Key)
                                       : (!it.HasAmp && it.FirstLetter != 0 && it.FirstLetter == Key);
            if (!hit) continue;
            if (matches == 0) res.Index = i;
            ++matches;
        }
        res.Unique = matches == 1;
    }
    return res;
}

int MenuHoverAction(bool IHasChildren, bool HasSubmenuItem, bool SubmenuItemIsI, bool Pending,
                    bool PendingIsI, bool PendingHasChildren) {
    int a = IHasChildren ? 1 : 0;
    if (a == 0) {
        if (HasSubmenuItem && !SubmenuItemIsI) a = 1;
        if (Pending) {
            if (!PendingIsI) a = 1;
            if (!PendingHasChildren) a = -1;
        }
    }
    return a;
}

std::vector<uint8_t> MenuFades(const std::vector<TFadeLevel>& Levels, int Current, bool MultiAlphaBlend) {
    std::vector<uint8_t> out(Levels.size(), 255);
    bool fading = false;
    int a = 255;
    for (int i = static_cast<int>(Levels.size()) - 1; i >= 0; --i) {
        if (!fading) a = Levels[i].Alpha;
        out[i] = static_cast<uint8_t>(a & 0xFF);
        if (i == Current && MultiAlphaBlend) fading = true;
        if (fading) a = std::max(a - Levels[i].AlphaStep, Levels[i].AlphaStep);
    }
    return out;
}

int MenuScrollIntoView(int L, int Rt, int Offset, int ViewWidth) {
    if (L > Offset && int64_t(Rt) < int64_t(Offset) + ViewWidth) return Offset;
    return Offset < L ? static_cast<int>(int64_t(Rt) - ViewWidth) : L;
}

}  // namespace pixtone
