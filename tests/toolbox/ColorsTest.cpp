// Colour values, the clamp table, shades and HSL.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "tests/toolbox/Bits.h"
#include "toolbox/Colors.h"

namespace {

using namespace pixtone;
using toolboxtest::B;
using toolboxtest::F;

// Checks the packed-colour routines against worked values: clamped brightness, blending, shade
// pairs and the HSL conversions. The fixture fills the global clamp table before each test, so no
// test relies on another having run first. The cases treat a colour as red in the low byte, then
// green, then blue, with a flag byte on top that some routines keep and others clear. Float
// results are compared as bit patterns through B, so an error of one unit in the last place fails.
class ColorsTest : public ::testing::Test {
protected:
    void SetUp() override { InitClampTable(); }
};

// The table is offset by 255: index 0 stands for -255 and index 765 for 510, hence 510 + 255 + 1 =
// 766 entries. That is the full span of a channel (0 to 255) plus a delta of -255 to 255.
TEST_F(ColorsTest, ClampTableCoversMinus255To510) {
    EXPECT_EQ(kClampTableSize, 766);
    for (int v = -255; v <= 510; ++v) EXPECT_EQ(ClampTable[v + 255], v < 0 ? 0 : v > 255 ? 255 : v) << v;
}

TEST_F(ColorsTest, SwapRBClearsTheFlagByte) { EXPECT_EQ(SwapRB(0xFF112233), 0x00332211u); }

// Delta is added to the three colour bytes separately. In the first case 0xF0 + 20 = 260 clamps to
// 0xFF and 0x10 + 20 = 36 = 0x24, while the top byte 0x80 stays. With INT_MAX a plain int sum of
// channel and delta would overflow, so the extremes pin the clamp there too.
TEST_F(ColorsTest, AdjustBrightnessSaturatesAndKeepsTheFlagByte) {
    struct {
        TColorValue C;
        int Delta;
        TColorValue Expected;
    } const cases[] = {
        {0x80F0F010, 20, 0x80FFFF24},
        {0x12ABCDEF, -255, 0x12000000},
        {0x00FFFFFF, 255, 0x00FFFFFF},  // table's last entry
        {0x00000000, -255, 0x00000000},  // table's first entry
        {0x00102030, 0, 0x00102030},
        // Beyond -255..255 (deep bevels): the same full clamp, never outside the table.
        {0x00102030, 256, 0x00FFFFFF},
        {0x80808080, 1000, 0x80FFFFFF},
        {0x80808080, -1000, 0x80000000},
        {0x00FFFFFF, INT_MIN, 0x00000000},
        {0x00000000, INT_MAX, 0x00FFFFFF},
    };
    for (const auto& c : cases) EXPECT_EQ(AdjustBrightness(c.C, c.Delta), c.Expected) << std::hex << c.C << " " << std::dec << c.Delta;
}

// With amount 100 the delta is 50, so 128 + 50 = 178 = 0xB2, and the top byte 0x05 is kept.
TEST_F(ColorsTest, AdjustBrightnessByLumaTruncatesTowardZero) {
    // Grey 128: luma16 = 128 * 65536, so the delta is Amount / 2.
    EXPECT_EQ(AdjustBrightnessByLuma(0x05808080, 100), 0x05B2B2B2u);
    // Scaling by an arithmetic right shift would round down to -2 and give 0x7E7E7E.
    EXPECT_EQ(AdjustBrightnessByLuma(0x00808080, -3), 0x007F7F7Fu);  // -1.5 -> -1, not -2
    EXPECT_EQ(AdjustBrightnessByLuma(0x00000000, 255), 0x00000000u);  // black has no luma
}

// The third argument weighs the first colour out of 256 and the second gets the remainder; the top
// byte comes back as 0. At 128, 255 * 128 / 256 = 127.5 is cut to 0x7F.
TEST_F(ColorsTest, BlendColorsWeighsPerChannel) {
    EXPECT_EQ(BlendColors(0xFFFFFF, 0, 128), 0x7F7F7Fu);
    EXPECT_EQ(BlendColors(0x12345678, 0x9ABCDEF0, 256), 0x00345678u);
    EXPECT_EQ(BlendColors(0x12345678, 0x9ABCDEF0, 0), 0x00BCDEF0u);
    EXPECT_EQ(BlendColors(0x0000FF, 0xFF0000, 64), 0xBF003Fu);
    // Red and blue share a multiply: a full channel must not carry into its neighbour.
    EXPECT_EQ(BlendColors(0xFF00FF, 0xFF00FF, 255), 0xFF00FFu);
    // The two products must be summed before the shift: 255 * 1 + 255 * 255 = 255 * 256 gives 255
    // back, whereas shifting each product first would give 0 + 254.
    EXPECT_EQ(BlendColors(0x00FF00, 0x00FF00, 1), 0x00FF00u);
}

TEST_F(ColorsTest, InitShadesOfBlackAndWhite) {
    // Factor is Depth * luma / 256, so white at depth 86 gives 86 * 255 / 256. Dark and Light lie
    // the rounded factor below and above the colour, clamped per channel.
    struct {
        TColorValue C;
        int Depth;
        uint32_t FactorBits;
        TColorValue Dark, Light;
    } const cases[] = {
        {0x000000, 86, 0x00000000, 0x000000, 0x000000},
        {0xFFFFFF, 86, 0x42AB5400, 0xA9A9A9, 0xFFFFFF},    // 85.6640625, 255 - 86
        {0xFFFFFF, 129, 0x43007F00, 0x7F7F7F, 0xFFFFFF},   // 128.49609375 rounds to 128
        {0x80FFFFFF, 86, 0x42AB5400, 0x80A9A9A9, 0x80FFFFFF},  // flag byte kept, not part of luma
        {0x808080, 600, 0x43960000, 0x000000, 0xFFFFFF},   // factor 300: past the table's range
        {0xFFFFFF, 100000, 0x47C28CB0, 0x000000, 0xFFFFFF},  // 99609.375; product beyond 32 bits
    };
    for (const auto& c : cases) {
        TShades s{};
        InitShades(s, c.C, c.Depth);
        EXPECT_EQ(s.Color, c.C);
        EXPECT_EQ(B(s.Factor), c.FactorBits) << std::hex << c.C << " depth " << std::dec << c.Depth;
        EXPECT_EQ(s.Dark, c.Dark) << std::hex << c.C << " depth " << std::dec << c.Depth;
        EXPECT_EQ(s.Light, c.Light) << std::hex << c.C << " depth " << std::dec << c.Depth;
    }
}

// The first depth sets the dark shade and the second the light one: 128 - 43 = 0x55 and 128 + 30 =
// 0x9E. Rounding halves up would turn the second pair into 0x55 and 0x9F.
TEST_F(ColorsTest, MakeShadesRoundsEachDepthTiesToEven) {
    TColorValue dark = 0, light = 0;
    MakeShades(0x808080, dark, light, 86, 60);  // f = 0.5: 43 and 30
    EXPECT_EQ(dark, 0x555555u);
    EXPECT_EQ(light, 0x9E9E9Eu);
    MakeShades(0x808080, dark, light, 85, 61);  // 42.5 -> 42, 30.5 -> 30
    EXPECT_EQ(dark, 0x565656u);
    EXPECT_EQ(light, 0x9E9E9Eu);
    MakeShades(0xFFFFFF, dark, light, 86, 60);
    EXPECT_EQ(dark, 0xA9A9A9u);
    EXPECT_EQ(light, 0xFFFFFFu);
}

// The sign of the amount picks darker or lighter: 128 - 22 = 106 = 0x6A, 128 + 22 = 150 = 0x96,
// and an amount of 2 adds 86 to reach 0xD6.
TEST_F(ColorsTest, ShadeOfMovesByRoundedFactorTimesAmount) {
    TShades s{};
    InitShades(s, 0x80808080, 86);  // factor 43
    EXPECT_EQ(ShadeOf(s, 0.0f), 0x80808080u);
    EXPECT_EQ(ShadeOf(s, -0.5f), 0x806A6A6Au);  // -21.5 -> -22
    EXPECT_EQ(ShadeOf(s, 0.5f), 0x80969696u);   // 21.5 -> 22
    EXPECT_EQ(ShadeOf(s, 2.0f), 0x80D6D6D6u);
    EXPECT_EQ(ShadeOf(s, F(0x7F800000)), 0x80FFFFFFu);  // +inf saturates
}

TEST_F(ColorsTest, MinAndMaxOfThree) {
    EXPECT_EQ(MinSingle3(3.0f, -1.0f, 2.0f), -1.0f);
    EXPECT_EQ(MinSingle3(3.0f, 4.0f, 2.0f), 2.0f);
    EXPECT_EQ(MaxSingle3(3.0f, -1.0f, 2.0f), 3.0f);
    EXPECT_EQ(MaxSingle3(1.0f, 4.0f, 2.0f), 4.0f);
}

// One hue sector is 42.6/255, slightly more than 1/6, so six sectors come to 255.6/255 rather than
// exactly 1. Magenta lies one sector below red and keeps its negative hue.
TEST_F(ColorsTest, RGBToHSLKeepsItsHueScale) {
    struct {
        TColorValue C;
        uint32_t H, L, S;
    } const cases[] = {
        {0x808080, 0x00000000, 0x3F008081, 0x00000000},  // grey: L = 0.50196081
        {0xFF00FF, 0xBE2B1178, 0x3F000000, 0x3F800000},  // magenta: H = -0.16705883, not wrapped
        {0x00FF00, 0x3EAB1178, 0x3F000000, 0x3F800000},  // green: 2 * 42.6/255
        {0xFF0000, 0x3F2B1178, 0x3F000000, 0x3F800000},  // blue: 4 * 42.6/255
        {0x0000FF, 0x00000000, 0x3F000000, 0x3F800000},  // red
    };
    for (const auto& c : cases) {
        // -9 is outside the expected results, so an output left unwritten shows up, even for grey,
        // where hue and saturation are 0.
        float h = -9, l = -9, s = -9;
        RGBToHSL(c.C, h, l, s);
        EXPECT_EQ(B(h), c.H) << std::hex << c.C;
        EXPECT_EQ(B(l), c.L) << std::hex << c.C;
        EXPECT_EQ(B(s), c.S) << std::hex << c.C;
    }
}

// The arguments run hue, lightness, saturation. Round trips may drift because of the hue scale:
// green's 2 * 42.6/255 is 2.0047 sixths of a turn, and 0.0047 * 255 rounds to the stray 1.
TEST_F(ColorsTest, HSLRoundTripsAndColorize) {
    EXPECT_EQ(HSLToRGB(0.0f, 0.5f, 1.0f), 0x0000FFu);
    EXPECT_EQ(HSLToRGB(F(0x3E99999A), 0.5f, 0.0f), 0x808080u);  // grey; 127.5 rounds to even 128
    struct {
        TColorValue In, Out;
    } const trips[] = {
        {0x808080, 0x808080}, {0x0000FF, 0x0000FF},
        {0xFF0000, 0xFF0002},  // pure blue comes back with red 2
        {0x00FF00, 0x01FF00},  // pure green with blue 1
        {0x80FF0000, 0xFF0002},  // flag byte 0
    };
    for (const auto& t : trips) {
        float h, l, s;
        RGBToHSL(t.In, h, l, s);
        EXPECT_EQ(HSLToRGB(h, l, s), t.Out) << std::hex << t.In;
    }
    // Lightness comes from the grey, hue and saturation from the red. Lightness 0.50196 is just
    // over one half, so the two weaker channels rise to 1 instead of 0.
    EXPECT_EQ(ColorizeRGB(0x808080, 0x0000FF), 0x0101FFu);
}

}  // namespace
