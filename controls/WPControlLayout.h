// The arithmetic of the wallpaper and the skinned forms, Windows-free: the tiler's layout,
// the hit-test table, the sizing grid, the track limits, the position clamp, the maximize fit,
// the recentring after new borders, the collapsed state and the desktop bounds. The window
// classes in WPControl.h apply these to messages.
#pragma once

#include <cstdint>
#include <vector>

#include "bitmap/DIBCells.h"
#include "platform/vcl/Types.h"

namespace pixtone {

// ---------------------------------------------------------------------------------------------
// Wallpaper tiling

// One copy of the tiler: the bitmap area Src to (X, Y) of the destination.
struct TWallPaperBlit {
    int32_t X, Y;
    TDIBArea Src;
    friend bool operator==(const TWallPaperBlit& A, const TWallPaperBlit& B) {
        return A.X == B.X && A.Y == B.Y && A.Src.Left == B.Src.Left && A.Src.Top == B.Src.Top &&
               A.Src.Width == B.Src.Width && A.Src.Height == B.Src.Height;
    }
};

// The geometry the tiler lays a bitmap of BW x BH with it over the area (0, 0)-(W, H), Clip
// being the destination's clip box.
struct TWallPaperLayout {
    int32_t BW, BH;
    TRect Margins;  // left, top, right, bottom strip widths
    TPoint Offset;
    TRect Clip;
    int32_t W, H;
};

// One column (or row) of tiles: destination, source and extent along one axis.
struct TWallPaperSpan {
    int32_t Dest, Src, Len;
};

// The columns and rows of the tiling; every copy is one row by one column, rows from the top,
// each row left to right. The margins appear once at the edges and the middle part repeats;
// tiles start at (0, 0) and end at the clip box's right and bottom. A middle part or first tile
// of no size is skipped and never stalls the tiling (a row or column that cannot advance ends),
// and every source lies inside the bitmap and every destination inside the area (the
// destination moves with the clipped source).
void WallPaperSpans(const TWallPaperLayout& L, std::vector<TWallPaperSpan>& Cols, std::vector<TWallPaperSpan>& Rows);
// Every copy, in that order.
void LayWallPaper(const TWallPaperLayout& L, std::vector<TWallPaperBlit>& Out);

// ---------------------------------------------------------------------------------------------
// Skinned forms

// Windows hit-test results and sizing edges, as the forms use them.
constexpr int kHTClient = 1;
constexpr int kHTLeft = 10, kHTRight = 11, kHTTop = 12, kHTTopLeft = 13, kHTTopRight = 14;
constexpr int kHTBottom = 15, kHTBottomLeft = 16, kHTBottomRight = 17;
constexpr int kWMSZLeft = 1, kWMSZRight = 2, kWMSZTop = 3, kWMSZTopLeft = 4, kWMSZTopRight = 5;
constexpr int kWMSZBottom = 6, kWMSZBottomLeft = 7, kWMSZBottomRight = 8;

// The size limits and borders a form's frame arithmetic reads.
struct TWPFormMetrics {
    TRect BorderRect;
    int32_t MinClientWidth = 0, MinClientHeight = 0;
    int32_t MaxClientWidth = 30000, MaxClientHeight = 30000;
    TPoint SizeGrid{1, 1};
    TPoint CaptionizedSize;
};

// The sizing zone under P, measured from the window's outer top-left corner, of a form
// Width x Height that may be sized (not maximized, not aligned).
int WPHitTest(const TWPFormMetrics& M, int Width, int Height, const TPoint& P);

// WM_SIZING: snaps the proposed window rectangle R for the dragged Edge to the grid and the
// limits; Width and Height are the form's current outer size. A grid step of 0 or less counts
// as 1. A width held within its limits moves the dragged edge, so the other one stays put.
void WPSnapSizing(const TWPFormMetrics& M, int Edge, int Width, int Height, TRect& R);

// WM_GETMINMAXINFO: the smallest and largest outer tracking sizes.
void WPTrackLimits(const TWPFormMetrics& M, TPoint& MinTrack, TPoint& MaxTrack);

// The position clamp of a form W pixels wide. Parented (in a parent that is not a dock site):
// Area is the parent's client rectangle. Otherwise Area is the desktop bounds, applied when
// KeepOnScreen.
void WPClampInParent(int& X, int& Y, int W, const TRect& ParentClient);
void WPClampToDesktop(int& X, int& Y, int W, const TRect& Desktop);

// The rectangle a maximized top-level form covers: the monitor, cut to the primary work area
// when the two overlap (HaveWorkArea false: the work area could not be read).
TRect WPMaximizeArea(const TRect& Monitor, bool HaveWorkArea, const TRect& WorkArea);
// Window position and size whose client area covers Area exactly, the borders outside it.
void WPFitMaximized(const TRect& BorderRect, const TRect& Area, int& X, int& Y, int& CX, int& CY);

// New bounds after the client area lost DW x DH to new borders: the client keeps its size and
// the window its centre (halves truncated toward zero).
TRect WPRecentredBounds(const TRect& Bounds, int DW, int DH);

// Whether a form with this client size reads as collapsed to its caption.
bool WPIsCaptionized(const TWPFormMetrics& M, int ClientWidth, int ClientHeight);

// The keep-on-screen bounds: the primary screen ScreenW x ScreenH at (0, 0) joined with every
// monitor, then 32 pixels off at the left and right and 16 up at the top and bottom.
TRect WPDesktopBoundsFrom(int ScreenW, int ScreenH, const TRect* Monitors, int Count);

}  // namespace pixtone
