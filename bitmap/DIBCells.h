// Cell geometry of strips and the cells DrawNumber picks. Windows-free.
#pragma once

#include <cstdint>

namespace pixtone {

// A source area: top-left corner (counted from the top) and size; not two corners.
struct TDIBArea {
    int32_t Left, Top, Width, Height;
};
static_assert(sizeof(TDIBArea) == 16);

// ILCount > 0: that many cells across the width; <= 0: minus the cell width in pixels.
// Products and negations are taken in 64 bits and saturated, so no count or index wraps.
int32_t StripCellWidth(int32_t ILCount, int32_t Width);
int32_t StripCellCount(int32_t ILCount, int32_t Width);
TDIBArea StripCellRect(int32_t ILCount, int32_t Width, int32_t Height, int32_t Index);

// The digit strip: cell 0 blank, cells 1..10 the digits 0..9, cell 11 the minus sign.
constexpr int32_t NoValue = 2147483647;
constexpr int NumberCellBlank = 0;
constexpr int NumberCellMinus = 11;

// Calls Put(place, cell) for place 1 (rightmost) to Digits.
template <class F>
void ForEachNumberCell(int32_t Value, int32_t Digits, F Put) {
    // 64 bits: the magnitude of -2^31 does not fit an int.
    int64_t v = Value < 0 ? -int64_t(Value) : int64_t(Value);
    for (int32_t p = 1; p <= Digits; ++p) {
        int cell;
        if (v == NoValue) {
            cell = NumberCellMinus;
        } else if (v > 0) {
            cell = int(v % 10) + 1;
            v /= 10;
        } else if (p == 1) {
            cell = 1;
        } else if (Value < 0 && p == Digits) {
            cell = NumberCellMinus;
        } else {
            cell = NumberCellBlank;
        }
        Put(p, cell);
    }
}

}  // namespace pixtone
