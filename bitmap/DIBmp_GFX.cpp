/*
 * Draws into 24-bit rows through plain views, as rectangle operations and as anti-aliased lines. A
 * rectangle routine checks the depths, lets ClipBox cut the area to the bitmaps involved, and then
 * runs a line routine row by row; the line routines do no bounds checks themselves. The lines go
 * through StartLine, OrderEnds and WalkLine, which turn both orientations into one walk along the
 * longer axis and call back with the position and coverage of each pixel. Thin and thick lines
 * differ in the weights those callbacks give to the pixels across the line.
 */
#include "bitmap/DIBmp_GFX.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

#include "toolbox/Numeric.h"

namespace pixtone {

// Example in X with W = 10, origins -3 and 5, and bitmap widths 20 and 10: the first bitmap cuts 3
// on the left, giving origins 0 and 8 and W = 7, and the second cuts W to 2. When nothing is left,
// Box keeps its old values.
bool ClipBox(TClipBox& Box, int Count, const TDIBView* const* Views) {
    int64_t w = Box.W, h = Box.H, x[3], y[3];
    for (int i = 0; i < Count; ++i) {
        x[i] = Box.X[i];
        y[i] = Box.Y[i];
    }
    // One pass is enough. A left cut raises the origins by d and lowers w by d, so right edges
    // checked earlier stay where they are, and origins that were already non-negative stay so.
    for (int i = 0; i < Count; ++i) {
        if (x[i] < 0) {
            int64_t d = -x[i];
            for (int j = 0; j < Count; ++j) x[j] += d;
            w -= d;
        }
        if (y[i] < 0) {
            int64_t d = -y[i];
            for (int j = 0; j < Count; ++j) y[j] += d;
            h -= d;
        }
        // An origin beyond the right edge makes w negative, which the test after the loop turns
        // into false.
        if (x[i] + w > Views[i]->Width) w = Views[i]->Width - x[i];
        if (y[i] + h > Views[i]->Height) h = Views[i]->Height - y[i];
    }
    if (w <= 0 || h <= 0) return false;
    Box.W = int32_t(w);
    Box.H = int32_t(h);
    for (int i = 0; i < Count; ++i) {
        Box.X[i] = int32_t(x[i]);
        Box.Y[i] = int32_t(y[i]);
    }
    return true;
}

// Entry 255 + d holds Amount * d / 256, so Amount 0 yields B, 256 yields A and 128 the middle.
void MakeBlendTable(TBlendTable& Table, int Amount) {
    Table[255] = 0;
    for (int d = 1; d <= 255; ++d) {
        int v = int((int64_t(Amount) * d) >> 8);
        Table[255 + d] = v;
        // Negative differences mirror the positive ones, because shifting them would round away
        // from zero: with Amount 128, d = 3 gives 1 and -1, where -384 >> 8 would be -2.
        Table[255 - d] = -v;
    }
}

// Computes B + Amount * (A - B) / 256 for each byte. With A = 200, B = 100 and Amount 128, entry
// 355 is 50 and the result 150. Amounts from 0 to 256 keep the result between A and B, so it fits
// a byte. Dst may be the same row as A or B, since each byte is read before it is written.
void BlendLine24(const uint8_t* A, const uint8_t* B, uint8_t* Dst, int Count, const TBlendTable& Table) {
    for (int i = 0, n = 3 * Count; i < n; ++i) Dst[i] = uint8_t(B[i] + Table[255 + A[i] - B[i]]);
}

void MapLine24(const uint8_t* Src, uint8_t* Dst, int Count, const uint8_t* Table) {
    for (int i = 0, n = 3 * Count; i < n; ++i) Dst[i] = Table[Src[i]];
}

// The source colours must already be multiplied by their alpha. With alpha 128, a destination of
// 200 and a source of 60 the result is 100 + 60 = 160. Alpha 0 keeps the destination exactly, and
// alpha 255 leaves 1/256 of it, which shifts down to 0. A colour byte above its alpha could carry
// the sum past 255 and wrap.
void AlphaLine32To24(const uint8_t* Src, uint8_t* Dst, int Count) {
    for (int i = 0; i < Count; ++i, Src += 4, Dst += 3) {
        const unsigned keep = 256u - Src[3];
        for (int c = 0; c < 3; ++c) Dst[c] = uint8_t(((Dst[c] * keep) >> 8) + Src[c]);
    }
}

// ColorTable needs an entry for every index that occurs in the row. Entries hold blue in the
// lowest byte, the order of the destination bytes.
void PalLine8To24(const uint8_t* Src, uint8_t* Dst, int Count, const uint32_t* ColorTable, uint8_t Transparent) {
    for (int i = 0; i < Count; ++i, Dst += 3) {
        if (Src[i] == Transparent) continue;
        const uint32_t q = ColorTable[Src[i]];
        Dst[0] = uint8_t(q);
        Dst[1] = uint8_t(q >> 8);
        Dst[2] = uint8_t(q >> 16);
    }
}

namespace {

bool Depth(const TDIBView& V, int Bits) { return !V.Empty() && V.BitCount == Bits; }

// An inverted rectangle gets size -1, which ClipBox rejects. The difference is taken in 64 bits,
// as two 32-bit corners can lie further apart than an int32_t holds. Origins 1 and 2 stay zero
// until the caller fills them.
TClipBox BoxOf(const TPixelRect& R) {
    TClipBox b{};
    b.W = int32_t(std::clamp<int64_t>(int64_t(R.Right) - R.Left, -1, INT32_MAX));
    b.H = int32_t(std::clamp<int64_t>(int64_t(R.Bottom) - R.Top, -1, INT32_MAX));
    b.X[0] = R.Left;
    b.Y[0] = R.Top;
    return b;
}

// Rect of Src and its place (X, Y) in Dst, cut to both pictures; false when nothing is left.
bool ClipPair(const TDIBView& Src, const TPixelRect& Rect, const TDIBView& Dst, int X, int Y, TClipBox& Box) {
    Box = BoxOf(Rect);
    Box.X[1] = X;
    Box.Y[1] = Y;
    const TDIBView* views[] = {&Src, &Dst};
    return ClipBox(Box, 2, views);
}

}  // namespace

// Rect is in A's coordinates; BPos and DstPos are the places in B and Dst that match its top left
// corner.
void BlendRect24(const TDIBView& A, const TPixelRect& Rect, const TDIBView& B, TPixelPoint BPos, const TDIBView& Dst,
                 TPixelPoint DstPos, int Amount) {
    if (!Depth(A, 24) || !Depth(B, 24) || !Depth(Dst, 24)) return;
    TClipBox box = BoxOf(Rect);
    box.X[1] = BPos.X;
    box.Y[1] = BPos.Y;
    box.X[2] = DstPos.X;
    box.Y[2] = DstPos.Y;
    const TDIBView* views[] = {&A, &B, &Dst};
    if (!ClipBox(box, 3, views)) return;
    TBlendTable table;
    MakeBlendTable(table, Amount);
    for (int r = 0; r < box.H; ++r)
        BlendLine24(A.PixelAddr24(box.X[0], box.Y[0] + r), B.PixelAddr24(box.X[1], box.Y[1] + r),
                    Dst.PixelAddr24(box.X[2], box.Y[2] + r), box.W, table);
}

void MapRect24(const TDIBView& Src, const TPixelRect& Rect, const TDIBView& Dst, int X, int Y, const uint8_t* Table) {
    if (!Depth(Src, 24) || !Depth(Dst, 24)) return;
    TClipBox box;
    if (!ClipPair(Src, Rect, Dst, X, Y, box)) return;
    for (int r = 0; r < box.H; ++r)
        MapLine24(Src.PixelAddr24(box.X[0], box.Y[0] + r), Dst.PixelAddr24(box.X[1], box.Y[1] + r), box.W, Table);
}

// Factor 1.5 maps 100 to 150 and 200 to 255. Just the upper end is limited, so Factor must not be
// negative.
void MakeBrightnessTable(uint8_t* Table, float Factor) {
    for (int i = 0; i < 256; ++i) Table[i] = uint8_t(IntMin(255, RoundInt(i * double(Factor))));
}

void BrightnessRect24(const TDIBView& Src, const TPixelRect& Rect, const TDIBView& Dst, int X, int Y, float Factor) {
    uint8_t table[256];
    MakeBrightnessTable(table, Factor);
    MapRect24(Src, Rect, Dst, X, Y, table);
}

void AlphaRect32To24(const TDIBView& Src, const TPixelRect& Rect, const TDIBView& Dst, TPixelPoint DstPos) {
    if (!Depth(Src, 32) || !Depth(Dst, 24)) return;
    TClipBox box;
    if (!ClipPair(Src, Rect, Dst, DstPos.X, DstPos.Y, box)) return;
    for (int r = 0; r < box.H; ++r)
        AlphaLine32To24(Src.PixelAddr32(box.X[0], box.Y[0] + r), Dst.PixelAddr24(box.X[1], box.Y[1] + r), box.W);
}

void PalRect8To24(const TDIBView& Src, const uint32_t* ColorTable, uint8_t Transparent, const TPixelRect& Rect,
                  const TDIBView& Dst, TPixelPoint DstPos) {
    if (!Depth(Src, 8) || !Depth(Dst, 24)) return;
    TClipBox box;
    if (!ClipPair(Src, Rect, Dst, DstPos.X, DstPos.Y, box)) return;
    for (int r = 0; r < box.H; ++r)
        PalLine8To24(Src.PixelAddr8(box.X[0], box.Y[0] + r), Dst.PixelAddr24(box.X[1], box.Y[1] + r), box.W,
                     ColorTable, Transparent);
}

// ---------------------------------------------------------------------------------------
// Anti-aliased lines. One walk serves both orientations: "a" is the major axis (one step
// per column or row), "b" the minor one. Coordinates are carried in 64 bits so that
// clipping far-away end points cannot overflow.

void BlendPixelAA(uint8_t* P, uint32_t Color, int W) {
    for (int i = 0; i < 3; ++i) {
        const int c = int((Color >> (8 * i)) & 0xFF);
        P[i] = uint8_t((c * W + P[i] * (4096 - W)) >> 12);
    }
}

namespace {

// Exact 64-bit product, quotient truncated toward zero.
inline int64_t MulDivT(int64_t A, int64_t B, int64_t C) { return A * B / C; }

// V is a reference, so a walk must not outlive the view it was made from. Both clip ranges leave
// out their upper end.
struct TLineWalk {
    const TDIBView& V;
    bool XMajor;
    int64_t MajLo, MajHi, MinLo, MinHi;  // clip range in pixels
    intptr_t MinorStep;                  // bytes from a pixel to the next one across the line
    uint32_t Color;

    uint8_t* Addr(int64_t a, int64_t b) const {
        return XMajor ? V.PixelAddr24(int(a), int(b)) : V.PixelAddr24(int(b), int(a));
    }
    // Blends one pixel when its minor coordinate lies inside the clip range.
    void Plot(int64_t a, int64_t b, int W) const {
        if (b >= MinLo && b < MinHi) BlendPixelAA(Addr(a, b), Color, W);
    }
    // PlotPairV / PlotPairH: b is fixed point.
    void PlotPair(int64_t a, int64_t b, int W1, int W2) const {
        // The shift rounds down for negative b too: -1000 gives pixel -1, which the clip test
        // drops, and its neighbour is pixel 0.
        Plot(a, b >> 12, W1);
        Plot(a, (b + 4096) >> 12, W2);
    }
    // PlotTripleV / PlotTripleH.
    void PlotTriple(int64_t a, int64_t b, int W1, int W2, int W3) const {
        Plot(a, b >> 12, W1);
        Plot(a, (b + 4096) >> 12, W2);
        Plot(a, (b + 8192) >> 12, W3);
    }
};

// Rectangles that don't meet come out inverted or empty, which StartLine tests for.
TPixelRect ClipToPicture(const TDIBView& V, const TPixelRect& C) {
    return {std::max(C.Left, 0), std::max(C.Top, 0), std::min(C.Right, V.Width), std::min(C.Bottom, V.Height)};
}

TLineWalk MakeWalk(const TDIBView& V, const TPixelRect& C, bool xMajor, uint32_t Color) {
    if (xMajor) return TLineWalk{V, true, C.Left, C.Right, C.Top, C.Bottom, V.RowBytes, Color};
    return TLineWalk{V, false, C.Top, C.Bottom, C.Left, C.Right, 3, Color};
}

// A line's walk and its ends along the major axis (a) and across it (b), in fixed point; false
// when nothing of it can show.
struct TLineEnds {
    int64_t A1, B1, A2, B2;
};
bool StartLine(const TDIBView& DIB, const TPixelRect& Clip, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
               uint32_t Color, std::optional<TLineWalk>& Walk, TLineEnds& E) {
    const int64_t dx = int64_t(X2) - X1, dy = int64_t(Y2) - Y1;
    // Two equal end points have no direction, and their slope would divide by zero.
    if ((dx == 0 && dy == 0) || !Depth(DIB, 24)) return false;
    // An exact diagonal counts as Y-major. The major axis gets the longer distance, so the slope
    // stays within one pixel per step.
    const bool xMajor = std::llabs(dx) > std::llabs(dy);
    const TPixelRect c = ClipToPicture(DIB, Clip);
    if (c.Left >= c.Right || c.Top >= c.Bottom) return false;
    Walk.emplace(MakeWalk(DIB, c, xMajor, Color));
    E = xMajor ? TLineEnds{X1, Y1, X2, Y2} : TLineEnds{Y1, X1, Y2, X2};
    return true;
}

// Makes the walk run toward growing a, moving the ends by one pixel as the drawing rule wants;
// true when it turned the line round.
bool OrderEnds(TLineEnds& E, int64_t Slope) {
    if (E.A1 <= E.A2) return false;
    std::swap(E.A1, E.A2);
    std::swap(E.B1, E.B2);
    E.A1 += 4096;
    E.A2 += 4096;
    E.B1 += Slope;
    E.B2 += Slope;
    return true;
}

// The walk along a from A1 to A2 with b moving by Slope per pixel, inside the clip: LastPart(a, b)
// for the partly covered last pixel, FirstPart(a, b, F) for the partly covered first one (F its
// coverage), Whole(a, b) for each pixel between.
template <class TLast, class TFirst, class TWhole>
void WalkLine(const TLineWalk& w, const TLineEnds& E, int64_t Slope, TLast LastPart, TFirst FirstPart, TWhole Whole) {
    // Past this test AEnd can't lie below MajLo, nor the starting pixel at or above MajHi, so the
    // callbacks get major coordinates inside the clip.
    if (w.MajHi * 4096 <= E.A1 || w.MajLo * 4096 > E.A2) return;
    int64_t b = E.B1, AEnd = E.A2 >> 12, AStart;
    // An end beyond the clip has no partly covered pixel to show, so the walk just stops at the
    // edge.
    if (w.MajHi <= AEnd)
        AEnd = w.MajHi;
    else
        LastPart(AEnd, E.B2 - Slope);
    if (w.MajLo * 4096 > E.A1) {
        // Moves b on to where the line enters the clip. With A1 at -2.0, MajLo = 0 and Slope 2048
        // (half a pixel), b grows by 4096, one whole pixel.
        b -= MulDivT(E.A1 - w.MajLo * 4096, Slope, 4096);
        AStart = w.MajLo;
    } else {
        AStart = E.A1 >> 12;
        // A line that starts and ends in the same pixel was already drawn by LastPart; a second
        // blend would make it too strong.
        if (AStart != AEnd) {
            // F is the part of the first pixel after the start: A1 = 2.25 gives 3072, three
            // quarters. b then advances by that part of Slope, so it stands at the next pixel's
            // near edge.
            const int64_t F = 4096 - (E.A1 & 0xFFF);
            FirstPart(AStart, b, F);
            ++AStart;
            b += MulDivT(F, Slope, 4096);
        }
    }
    for (int64_t a = AStart; a < AEnd; ++a, b += Slope) Whole(a, b);
}

}  // namespace

void DrawAALineThin(const TDIBView& DIB, const TPixelRect& Clip, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                    uint32_t Color) {
    std::optional<TLineWalk> walk;
    TLineEnds e;
    if (!StartLine(DIB, Clip, X1, Y1, X2, Y2, Color, walk, e)) return;
    const TLineWalk& w = *walk;
    // For b from Lo up to FastHi both pixels across the line are inside the clip. With MinHi = 10,
    // b stays below 9.0, so the second pixel is 9 at most.
    const int64_t Lo = w.MinLo * 4096, FastHi = w.MinHi * 4096 - 4096;
    const int64_t Slope = MulDivT(e.B2 - e.B1, 4096, e.A2 - e.A1);
    OrderEnds(e, Slope);
    WalkLine(
        w, e, Slope,
        [&](int64_t a, int64_t be) {
            // A line inside one pixel is covered by its own length (2.25 to 2.75 gives 2048), a
            // longer one by the fraction of its end.
            const int64_t F = a == (e.A1 >> 12) ? (e.A2 - e.A1) & 0xFFF : e.A2 & 0xFFF;
            if (F == 0) return;
            // The coverage is split by how far b has passed into the next pixel. F = 2048 and a
            // fraction of 1024 give weights 1536 and 512, which still add up to F.
            const int64_t wt = MulDivT(be & 0xFFF, F, 4096);
            w.PlotPair(a, be, int(F - wt), int(wt));
        },
        [&](int64_t a, int64_t b, int64_t F) {
            const int64_t wt = MulDivT(b & 0xFFF, F, 4096);
            w.PlotPair(a, b, int(F - wt), int(wt));
        },
        [&](int64_t a, int64_t b) {
            const int f = int(b & 0xFFF);
            if (Lo <= b && b < FastHi) {
                uint8_t* p = w.Addr(a, b >> 12);
                BlendPixelAA(p, Color, 4096 - f);
                BlendPixelAA(p + w.MinorStep, Color, f);
            } else {
                w.PlotPair(a, b, 4096 - f, f);
            }
        });
}

void DrawAALineThick(const TDIBView& DIB, const TPixelRect& Clip, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                     uint32_t Color) {
    std::optional<TLineWalk> walk;
    TLineEnds e;
    if (!StartLine(DIB, Clip, X1, Y1, X2, Y2, Color, walk, e)) return;
    const TLineWalk& w = *walk;
    float fda = float((e.A2 - e.A1) / 4096.0), fdb = float((e.B2 - e.B1) / 4096.0);
    // Half a pixel across, so the three covered pixels centre on the line.
    e.B1 -= 2048;
    e.B2 -= 2048;
    // Three pixels across must fit here, so the unchecked range ends two pixels before MinHi.
    const int64_t Lo = w.MinLo * 4096, FastHi = w.MinHi * 4096 - 8192;
    const int64_t Slope = MulDivT(e.B2 - e.B1, 4096, e.A2 - e.A1);
    // The length along the major axis has to be positive for W. fdb is only squared below, so its
    // sign doesn't matter.
    if (OrderEnds(e, Slope)) fda = -fda;
    const double K = 8192.0 / 3.0;
    // W is 2/3 of a pixel times the cosine of the line's angle to the major axis. A level line
    // gets W = 2731, H = 1365, TopW = 2731 and BotW = 0. Centred on a pixel, b has the fraction
    // 2048 after the half-pixel shift, so f = 1365 and the weights are 1366, 4096 and 1365. A
    // slanted line has a smaller W and so heavier outer pixels.
    const int W = RoundInt(K * double(fda) / std::sqrt(double(fda) * fda + double(fdb) * fdb));
    const int H = W >> 1, TopW = 4096 - H, BotW = 4096 - ((3 * W) >> 1);
    // Used for the end pixels: the same three weights as for a whole pixel, scaled by the coverage
    // F.
    auto plot = [&](int64_t a, int64_t b, int64_t F) {
        const int f = int(((b & 0xFFF) * W) >> 12);
        w.PlotTriple(a, b, int(((TopW - f) * F) >> 12), int(((4096 - std::abs(H - f)) * F) >> 12),
                     int(((BotW + f) * F) >> 12));
    };
    WalkLine(
        w, e, Slope,
        [&](int64_t a, int64_t be) {
            const int64_t F = e.A2 & 0xFFF;
            if (F != 0) plot(a, be, F);
        },
        plot,
        [&](int64_t a, int64_t b) {
            const int f = int(((b & 0xFFF) * W) >> 12);
            const int w1 = TopW - f, w2 = 4096 - std::abs(H - f), w3 = BotW + f;
            if (Lo <= b && b < FastHi) {
                uint8_t* p = w.Addr(a, b >> 12);
                BlendPixelAA(p, Color, w1);
                BlendPixelAA(p + w.MinorStep, Color, w2);
                BlendPixelAA(p + 2 * w.MinorStep, Color, w3);
            } else {
                w.PlotTriple(a, b, w1, w2, w3);
            }
        });
}

void DrawAALine(const TDIBView& DIB, const TPixelRect& Clip, int Kind, uint32_t Color, float X1, float Y1, float X2,
                float Y2) {
    // The fixed-point result must fit 32 bits, so coordinates have to stay within about 524288
    // pixels of zero.
    auto fix = [](float v) { return RoundInt(double(v) * 4096.0); };
    if (Kind == 2)
        DrawAALineThick(DIB, Clip, fix(X1), fix(Y1), fix(X2), fix(Y2), Color);
    else
        DrawAALineThin(DIB, Clip, fix(X1), fix(Y1), fix(X2), fix(Y2), Color);
}

}  // namespace pixtone
