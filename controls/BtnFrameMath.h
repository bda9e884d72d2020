// The arithmetic of the button-frame painters: border widths, the face bands and their blend
// weights, the glass edge weights and the arrow's lines. Windows-free.
//
// "Round" here is to the nearest integer with ties to even, of the exact product: the painters'
// constants (0.35, 0.6, 25.6) are decimal fractions whose extended-precision products land
// exactly on the halves that the exact ones have, so exact rational rounding gives the same.
#pragma once

#include <cstdint>

namespace pixtone {

enum class TBtnFrameStyle : uint8_t {
    FS_Bitmap,
    FS_Transparent,
    FS_Vek3D,
    FS_Vek3D2,
    FS_VekFlat,
    FS_VekFlat2,
    FS_VekGradient,
    FS_Raised,
    FS_Engraved,
    FS_Plain,
    FS_FlatBorder,
    FS_Glass,
    FS_Glass2,
};
constexpr int BtnFrameStyleCount = 13;

enum class TQuickBorderStyle : uint8_t { bsNone, bsBlack, bsSingle, bsDouble, bsFlatSingle, bsFlatDouble };
constexpr int QuickBorderStyleCount = 6;

// Border width in pixels of each style, by ordinal.
constexpr int QuickBorderWidths[QuickBorderStyleCount] = {0, 1, 1, 2, 1, 2};
constexpr int QuickBorderWidth(TQuickBorderStyle S) { return QuickBorderWidths[static_cast<int>(S)]; }

// Num / Den rounded to the nearest integer, ties to even; Den > 0.
int RoundRatio(int64_t Num, int64_t Den);

// The two band limits of a face H pixels high: A = Round(H x 0.35), Z = Round(H x 0.6).
struct TFaceBands {
    int A;
    int Z;
};
TFaceBands FaceBands(int H);
// The weight of the first colour in row I of the blended middle band (A < I < Z):
// Round((1 - (I - A) / (Z - A)) x 256).
int FaceBlendWeight(int I, int A, int Z);
// The glass frame's side pixel I of H (0 < I < H): Round(25.6 x ExpCurve(1 - I / H, 10)).
int GlassEdgeWeight(int I, int H);
// Row I of a vertical gradient of N + 1 rows (N > 0): (I x 256) div N.
constexpr int GradientWeight(int I, int N) { return static_cast<int>(int64_t{I} * 256 / N); }

// Arrows: one-pixel lines from the tip to the base.
enum TArrowDirection { adLeft = 0, adRight = 1, adUp = 2, adDown = 3 };
using TArrowOptions = uint8_t;
constexpr TArrowOptions aoBluntBase = 1u << 0;

struct TArrowLine {
    int Left, Top, Right, Bottom;  // Right and Bottom just outside
};

// Calls Line(TArrowLine) for every line of the arrow, tip first. A size of 0 or less and an
// unknown direction give no lines.
template <class F>
void ForEachArrowLine(int X, int Y, int Size, int Direction, TArrowOptions Options, F&& Line) {
    if (Size <= 0 || Direction < adLeft || Direction > adDown) return;
    const int half = (Size + 1) >> 1;
    const int n = half - 1;
    const int thick = 2 - (Size & 1);
    const int limit = (Options & aoBluntBase) ? n - 1 : n;
    const int start = half >> 1;
    for (int j = 0; j <= n; ++j) {
        const int k = j < limit ? j : limit;
        TArrowLine l{};
        switch (Direction) {
            case adLeft:
            case adRight: {
                const int x = Direction == adLeft ? X - start + j : X + start - j;
                l = {x, Y - k, x + 1, Y + thick + k};
                break;
            }
            default: {
                const int y = Direction == adUp ? Y - start + j : Y + start - j;
                l = {X - k, y, X + thick + k, y + 1};
                break;
            }
        }
        Line(l);
    }
}

}  // namespace pixtone
