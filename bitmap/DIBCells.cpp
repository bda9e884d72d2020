/*
 * Finds the rectangle of one cell in a horizontal strip that is described either by a number of
 * equal cells or by a fixed cell width.
 */
#include "bitmap/DIBCells.h"

#include <algorithm>
#include <climits>

namespace pixtone {

namespace {
int32_t Sat(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
}  // namespace

int32_t StripCellWidth(int32_t ILCount, int32_t Width) {
    return ILCount > 0 ? Width / ILCount : Sat(-int64_t(ILCount));
}

int32_t StripCellCount(int32_t ILCount, int32_t Width) {
    if (ILCount >= 0) return ILCount;
    return Sat(int64_t(Width) / -int64_t(ILCount));
}

TDIBArea StripCellRect(int32_t ILCount, int32_t Width, int32_t Height, int32_t Index) {
    TDIBArea a;
    a.Width = StripCellWidth(ILCount, Width);
    // A positive index is a cell number; zero or less is minus the left edge in pixels, so -30
    // gives Left 30 whatever the cell width.
    a.Left = Index > 0 ? Sat(int64_t(a.Width) * Index) : Sat(-int64_t(Index));
    a.Top = 0;
    a.Height = Height;
    return a;
}

}  // namespace pixtone
