// Pixel routines, anti-aliased lines, conversion rows and cell geometry over plain buffers.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "bitmap/DIBCells.h"
#include "bitmap/DIBConvert.h"
#include "bitmap/DIBFormat.h"
#include "bitmap/DIBmp_GFX.h"

namespace pixtone {
namespace {

// A bitmap in a block with guard bytes on both sides; memory row 0 is the top row.
struct Pic {
    std::vector<uint8_t> Mem;
    TDIBView V;
    Pic(int w, int h, int bits, uint8_t fill = 0) {
        const int rb = int(DIBRowBytes(w, bits));
        Mem.assign(size_t(rb * h) + 64, 0xA5);
        V.Bits = Mem.data() + 32;
        V.Width = w;
        V.Height = h;
        V.RowBytes = rb;
        V.BitCount = bits;
        std::memset(V.Bits, fill, size_t(rb * h));
    }
    uint8_t* P(int x, int y) { return V.PixelAddr24(x, y); }
    bool Guards() const {
        for (size_t i = 0; i < 32; ++i)
            if (Mem[i] != 0xA5 || Mem[Mem.size() - 1 - i] != 0xA5) return false;
        return true;
    }
};

TEST(PixelRoutines, BlendRect24) {
    struct Case {
        int a, b, amount, expected;
    } cases[] = {{200, 100, 128, 150}, {100, 200, 128, 150}, {200, 100, 0, 100}, {200, 100, 256, 200},
                 {0, 255, 1, 255}, {255, 0, 255, 254}};
    for (const Case& c : cases) {
        Pic A(2, 2, 24, uint8_t(c.a)), B(2, 2, 24, uint8_t(c.b)), D(2, 2, 24);
        BlendRect24(A.V, {0, 0, 2, 2}, B.V, {0, 0}, D.V, {0, 0}, c.amount);
        EXPECT_EQ(*D.P(1, 1), c.expected) << c.a << " " << c.b << " " << c.amount;
    }
    // Magnitudes truncate toward zero on both sides: +-3 at 128 give +-1.
    TBlendTable t;
    MakeBlendTable(t, 128);
    EXPECT_EQ(t[255 + 3], 1);
    EXPECT_EQ(t[255 - 3], -1);
    EXPECT_EQ(t[255], 0);
}

TEST(PixelRoutines, RectanglesClipToEveryBitmap) {
    Pic A(4, 4, 24, 200), B(3, 3, 24, 100), D(2, 2, 24, 7);
    // The rectangle starts left of and above A and passes its right edge; B and D are
    // smaller: only one pixel lies inside all three.
    BlendRect24(A.V, {-1, -1, 4, 4}, B.V, {0, 0}, D.V, {0, 0}, 256);
    EXPECT_TRUE(A.Guards() && B.Guards() && D.Guards());
    EXPECT_EQ(*D.P(0, 0), 7);
    EXPECT_EQ(*D.P(1, 0), 7);
    EXPECT_EQ(*D.P(1, 1), 200);
    // A destination position past the edge draws nothing.
    BlendRect24(A.V, {0, 0, 4, 4}, B.V, {0, 0}, D.V, {2, 0}, 0);
    EXPECT_EQ(*D.P(1, 1), 200);
    EXPECT_TRUE(D.Guards());

    Pic S(3, 3, 32), T(3, 3, 24, 9);
    AlphaRect32To24(S.V, {0, 0, 3, 3}, T.V, {2, -1});
    EXPECT_TRUE(T.Guards());
    EXPECT_EQ(*T.P(2, 0), 9);  // alpha 0, colour 0: unchanged
    AlphaRect32To24(S.V, {0, 0, INT_MAX, INT_MAX}, T.V, {INT_MIN, INT_MIN});
    MapRect24(T.V, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, T.V, 1, 1, nullptr);  // clipped away before any lookup
    EXPECT_TRUE(T.Guards());

    // Wrong depths draw nothing.
    Pic E(4, 4, 8, 3), F(4, 4, 24, 5);
    uint8_t id[256];
    for (int i = 0; i < 256; ++i) id[i] = uint8_t(255 - i);
    MapRect24(E.V, {0, 0, 4, 4}, F.V, 0, 0, id);
    MapRect24(F.V, {0, 0, 4, 4}, E.V, 0, 0, id);
    AlphaRect32To24(F.V, {0, 0, 4, 4}, F.V, {0, 0});
    EXPECT_EQ(*F.P(0, 0), 5);
    EXPECT_EQ(E.V.Bits[0], 3);
    EXPECT_TRUE(E.Guards() && F.Guards());
}

TEST(PixelRoutines, AlphaOver) {
    uint8_t dst[3] = {40, 50, 60};
    const uint8_t clear[4] = {0, 0, 0, 0};
    AlphaLine32To24(clear, dst, 1);
    EXPECT_EQ(dst[0], 40);
    EXPECT_EQ(dst[2], 60);
    const uint8_t opaque[4] = {10, 20, 30, 255};
    AlphaLine32To24(opaque, dst, 1);
    EXPECT_EQ(dst[0], 10);
    EXPECT_EQ(dst[1], 20);
    EXPECT_EQ(dst[2], 30);
    uint8_t half[3] = {200, 200, 200};
    const uint8_t s[4] = {50, 0, 100, 128};  // premultiplied
    AlphaLine32To24(s, half, 1);
    EXPECT_EQ(half[0], 150);
    EXPECT_EQ(half[1], 100);
    EXPECT_EQ(half[2], 200);
}

TEST(PixelRoutines, PaletteLeavesTransparentIndexOut) {
    uint32_t colors[256] = {};
    colors[0] = 0x00FFFFFF;
    colors[1] = 0x00102030;
    Pic S(3, 1, 8), D(3, 1, 24, 0x77);
    S.V.Bits[0] = 1;
    S.V.Bits[1] = 0;
    S.V.Bits[2] = 1;
    PalRect8To24(S.V, colors, 0, {0, 0, 3, 1}, D.V, {0, 0});
    const uint8_t expected[9] = {0x30, 0x20, 0x10, 0x77, 0x77, 0x77, 0x30, 0x20, 0x10};
    EXPECT_EQ(std::memcmp(D.V.Bits, expected, 9), 0);
}

TEST(PixelRoutines, BrightnessTable) {
    uint8_t t[256];
    MakeBrightnessTable(t, 1.1f);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[5], 6);
    EXPECT_EQ(t[10], 11);
    EXPECT_EQ(t[231], 254);
    EXPECT_EQ(t[232], 255);
    EXPECT_EQ(t[255], 255);
    MakeBrightnessTable(t, 0.5f);  // halves to even: 1 x 0.5 = 0.5 gives 0, 3 x 0.5 gives 2
    EXPECT_EQ(t[1], 0);
    EXPECT_EQ(t[3], 2);
    Pic P(2, 1, 24, 10);
    BrightnessRect24(P.V, {0, 0, 1, 1}, P.V, 0, 0, 1.1f);
    EXPECT_EQ(*P.P(0, 0), 11);
    EXPECT_EQ(*P.P(1, 0), 10);
}

// --- anti-aliased lines: 10 x 10 black, white lines, red channel read back ---

struct LinePic : Pic {
    LinePic() : Pic(10, 10, 24) {}
    int At(int x, int y) { return *P(x, y); }
    TPixelRect Clip() const { return {0, 0, V.Width, V.Height}; }
    int Count() {
        int n = 0;
        for (int y = 0; y < V.Height; ++y)
            for (int x = 0; x < V.Width; ++x) n += At(x, y) != 0;
        return n;
    }
};

constexpr uint32_t White = 0xFFFFFF;

TEST(AALines, ThinHorizontal) {
    LinePic p;
    DrawAALine(p.V, p.Clip(), 1, White, 2.0f, 5.0f, 6.0f, 5.0f);
    for (int x = 2; x <= 5; ++x) EXPECT_EQ(p.At(x, 5), 255) << x;
    EXPECT_EQ(p.At(6, 5), 0);  // the end is exclusive
    EXPECT_EQ(p.At(1, 5), 0);
    EXPECT_EQ(p.At(3, 6), 0);
    EXPECT_EQ(p.Count(), 4);

    LinePic half;
    DrawAALine(half.V, half.Clip(), 1, White, 2.0f, 5.5f, 6.0f, 5.5f);
    EXPECT_EQ(half.At(3, 5), (255 * 2048) >> 12);
    EXPECT_EQ(half.At(3, 6), (255 * 2048) >> 12);

    LinePic back;
    DrawAALine(back.V, back.Clip(), 1, White, 6.0f, 5.0f, 2.0f, 5.0f);
    for (int x = 3; x <= 6; ++x) EXPECT_EQ(back.At(x, 5), 255) << x;
    EXPECT_EQ(back.At(2, 5), 0);
}

TEST(AALines, ThickHorizontalWeights) {
    LinePic p;
    DrawAALine(p.V, p.Clip(), 2, White, 2.0f, 5.0f, 6.0f, 5.0f);
    EXPECT_EQ(p.At(3, 4), (255 * 1366) >> 12);
    EXPECT_EQ(p.At(3, 5), 255);
    EXPECT_EQ(p.At(3, 6), (255 * 1365) >> 12);
    EXPECT_EQ(p.At(3, 7), 0);
    EXPECT_EQ(p.At(3, 3), 0);
}

TEST(AALines, ColourIsInDibByteOrder) {
    LinePic p;
    BlendPixelAA(p.P(0, 0), 0x00112233, 4096);
    EXPECT_EQ(p.P(0, 0)[0], 0x33);
    EXPECT_EQ(p.P(0, 0)[2], 0x11);
    BlendPixelAA(p.P(0, 0), 0x00FFFFFF, 1024);
    EXPECT_EQ(p.P(0, 0)[0], (255 * 1024 + 0x33 * 3072) >> 12);
}

TEST(AALines, ClippingAndDegenerateLines) {
    for (int kind : {1, 2}) {
        LinePic zero, left, right;
        DrawAALine(zero.V, zero.Clip(), kind, White, 3.0f, 3.0f, 3.0f, 3.0f);
        DrawAALine(left.V, left.Clip(), kind, White, -9.0f, 2.0f, -1.0f, 3.0f);
        DrawAALine(right.V, right.Clip(), kind, White, 10.0f, 2.0f, 18.0f, 3.0f);
        EXPECT_EQ(zero.Count(), 0);
        EXPECT_EQ(left.Count(), 0);
        EXPECT_EQ(right.Count(), 0);

        // Crossing the top edge, the left edge, far outside, steep and shallow.
        const float lines[][4] = {{1.0f, -4.0f, 9.0f, 3.0f}, {-5.0f, -5.0f, 12.0f, 14.5f}, {0.3f, 9.9f, 9.9f, 0.2f},
                                  {-1e9f, 4.0f, 1e9f, 5.0f}, {4.5f, -1e9f, 5.0f, 1e9f}, {9.99f, 0.0f, 0.0f, 9.99f},
                                  {-3.0f, 0.5f, 4.0f, 0.5f}, {0.5f, 9.5f, 9.5f, 9.5f}, {9.5f, 0.5f, 9.5f, 9.5f}};
        for (const auto& l : lines) {
            LinePic p;
            DrawAALine(p.V, p.Clip(), kind, White, l[0], l[1], l[2], l[3]);
            EXPECT_TRUE(p.Guards()) << kind << ": " << l[0] << "," << l[1] << " " << l[2] << "," << l[3];
        }
        LinePic top;
        DrawAALine(top.V, top.Clip(), kind, White, 1.0f, -4.0f, 9.0f, 3.0f);
        EXPECT_GT(top.Count(), 0);
    }
    // A clip rectangle smaller than the picture keeps the line inside it.
    LinePic c;
    DrawAALine(c.V, {2, 2, 5, 5}, 1, White, 0.0f, 3.0f, 10.0f, 3.0f);
    EXPECT_EQ(c.At(1, 3), 0);
    EXPECT_EQ(c.At(2, 3), 255);
    EXPECT_EQ(c.At(4, 3), 255);
    EXPECT_EQ(c.At(5, 3), 0);
}

TEST(AALines, TiesStepByRows) {
    // |dx| = |dy|: one step per row. A thin 45-degree line from a pixel corner covers the
    // diagonal fully, one pixel per row.
    LinePic p;
    DrawAALine(p.V, p.Clip(), 1, White, 0.0f, 0.0f, 4.0f, 4.0f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p.At(i, i), 255) << i;
    EXPECT_EQ(p.Count(), 4);
    // Thick line: the three pixels of a row step lie side by side (shifted half a pixel left).
    LinePic t;
    DrawAALine(t.V, t.Clip(), 2, White, 4.0f, 1.0f, 4.0f, 8.0f);
    EXPECT_GT(t.At(3, 4), 0);
    EXPECT_GT(t.At(4, 4), 0);
    EXPECT_EQ(t.At(4, 4), 255);
}

// --- conversion rows ---

TEST(ConversionRows, IndexedWidening) {
    Pic one(8, 1, 1), eight(8, 1, 8);
    one.V.Bits[0] = 0xA0;
    ConvertIndexedRows(one.V, eight.V);
    const uint8_t e1[8] = {1, 0, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(eight.V.Bits, e1, 8), 0);

    Pic four(2, 1, 4), e(2, 1, 8);
    four.V.Bits[0] = 0x3A;
    ConvertIndexedRows(four.V, e.V);
    EXPECT_EQ(e.V.Bits[0], 3);
    EXPECT_EQ(e.V.Bits[1], 10);

    // 1 to 4 bits keeps the other nibble, and rows keep their orientation.
    Pic src(3, 2, 1), dst(3, 2, 4);
    src.V.Bits[0] = 0x40;  // top row: pixel 1 set
    ConvertIndexedRows(src.V, dst.V);
    EXPECT_EQ(dst.V.Bits[0], 0x01);
    EXPECT_EQ(dst.V.Bits[dst.V.RowBytes], 0x00);
}

TEST(ConversionRows, ToTrueColour) {
    uint32_t colors[256] = {};
    colors[1] = 0x001E140A;  // blue 10, green 20, red 30
    Pic idx(2, 1, 8), tc(2, 1, 24);
    idx.V.Bits[1] = 1;
    ConvertToTrueColorRows(idx.V, Layout888(), colors, tc.V, Layout888());
    EXPECT_EQ(tc.V.Bits[3], 10);
    EXPECT_EQ(tc.V.Bits[4], 20);
    EXPECT_EQ(tc.V.Bits[5], 30);

    Pic t32(2, 1, 32, 0xEE);
    ConvertToTrueColorRows(tc.V, Layout888(), colors, t32.V, Layout888());
    EXPECT_EQ(t32.V.Bits[4], 10);
    EXPECT_EQ(t32.V.Bits[7], 0);  // fourth byte 0

    // 16 bits both ways.
    Pic w16(1, 1, 16), back(1, 1, 24);
    ConvertToTrueColorRows(tc.V, Layout888(), colors, w16.V, Layout565());
    EXPECT_EQ(w16.V.Bits[0] | (w16.V.Bits[1] << 8), int(PackPixel(Layout565(), 0, 0, 0)));
    tc.V.Bits[0] = 255;
    tc.V.Bits[1] = 0;
    tc.V.Bits[2] = 128;
    ConvertToTrueColorRows(tc.V, Layout888(), colors, w16.V, Layout555());
    ConvertToTrueColorRows(w16.V, Layout555(), colors, back.V, Layout888());
    EXPECT_EQ(back.V.Bits[0], 255);
    EXPECT_EQ(back.V.Bits[1], 0);
    EXPECT_EQ(back.V.Bits[2], 144);  // the field 16 of 5 bits
}

TEST(ConversionRows, HalftoneTable) {
    uint32_t t[256];
    MakeHalftoneTable(3, 3, 2, t);
    EXPECT_EQ(t[0], 0u);
    EXPECT_EQ(t[255], 0x00FFFFFFu);
    EXPECT_EQ(t[0x10], RGBQuad(36, 0, 0));  // red from I shr 4
    EXPECT_EQ(t[0x02], RGBQuad(0, 36, 170));  // green from I shr 1 shares a bit with blue
    MakeHalftoneTable(1, 2, 1, t);
    EXPECT_EQ(t[15], 0x00FFFFFFu);
    EXPECT_EQ(t[1], RGBQuad(0, 85, 255));
}

// --- cells and number drawing ---

TEST(Cells, Geometry) {
    struct Case {
        int il, width, index;
        TDIBArea area;
        int count;
    } cases[] = {
        {6, 210, 2, {70, 0, 35, 24}, 6},
        {6, 210, -5, {5, 0, 35, 24}, 6},
        {-10, 35, 1, {10, 0, 10, 24}, 3},
        {0, 35, 3, {0, 0, 0, 24}, 0},
        {11, 84, 11, {77, 0, 7, 24}, 11},
        {INT_MIN, 35, 1, {INT_MAX, 0, INT_MAX, 24}, 0},
        {1, 100, INT_MAX, {INT_MAX, 0, 100, 24}, 1},
        {1, 100, INT_MIN, {INT_MAX, 0, 100, 24}, 1},
    };
    for (const Case& c : cases) {
        TDIBArea a = StripCellRect(c.il, c.width, 24, c.index);
        EXPECT_EQ(a.Left, c.area.Left) << c.il << "/" << c.index;
        EXPECT_EQ(a.Top, 0);
        EXPECT_EQ(a.Width, c.area.Width) << c.il;
        EXPECT_EQ(a.Height, 24);
        EXPECT_EQ(StripCellCount(c.il, c.width), c.count) << c.il;
    }
}

std::vector<int> Cells(int value, int digits) {
    std::vector<int> out(size_t(digits > 0 ? digits : 0), -1);
    ForEachNumberCell(value, digits, [&](int place, int cell) { out[size_t(digits - place)] = cell; });
    return out;  // left to right
}

TEST(Cells, NumberDigits) {
    EXPECT_EQ(Cells(23, 3), (std::vector<int>{0, 3, 4}));
    EXPECT_EQ(Cells(NoValue, 3), (std::vector<int>{11, 11, 11}));
    EXPECT_EQ(Cells(-2147483647, 2), (std::vector<int>{11, 11}));
    EXPECT_EQ(Cells(0, 3), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(Cells(-5, 3), (std::vector<int>{11, 0, 6}));
    EXPECT_EQ(Cells(-45, 2), (std::vector<int>{5, 6}));  // digits fill every place: no minus
    EXPECT_EQ(Cells(1234, 2), (std::vector<int>{4, 5}));
    EXPECT_TRUE(Cells(7, 0).empty());
    // -2^31 is a number like any other.
    EXPECT_EQ(Cells(INT_MIN, 11), (std::vector<int>{11, 3, 2, 5, 8, 5, 9, 4, 7, 5, 9}));
}

}  // namespace
}  // namespace pixtone
