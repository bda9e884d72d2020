// The buttons' arithmetic without a window: glyph map and cell choice, fades, placement of
// glyph, caption and arrow, shrinking to the glyph, and cell clipping.
#include <gtest/gtest.h>

#include <climits>

#include "controls/MyTransBtnMath.h"

namespace pixtone {
namespace {

// The cells follow the up glyph in the order down, disabled, hover, and a missing one takes no
// place in the strip. A missing disabled or hover glyph falls back to the up cell at 0. A missing
// down glyph falls back to the hover cell, as in the last row, where both are 2.
TEST(ButtonGlyphs, IndexMapTable) {
    const struct {
        TTransBtnOptions Options;
        int Down, Disabled, OnOver;
    } rows[] = {
        {0, 0, 0, 0},
        {tbHasDownGlyph, 1, 0, 0},
        {tbHasDownGlyph | tbHasDisabledGlyph, 1, 2, 0},
        {tbHasDownGlyph | tbHasOnOverGlyph, 1, 0, 2},
        {tbHasDownGlyph | tbHasDisabledGlyph | tbHasOnOverGlyph, 1, 2, 3},
        {tbHasDisabledGlyph, 0, 1, 0},
        {tbHasOnOverGlyph, 1, 0, 1},
        {tbHasDisabledGlyph | tbHasOnOverGlyph, 2, 1, 2},
    };
    for (auto r : rows) {
        // Two options that have nothing to do with the offsets are mixed in to show that they
        // leave the map alone.
        const TGlyphMap m = GlyphMapFor(r.Options | tbTrashGlyph | tbAutoSize);
        EXPECT_EQ(m.DownOffset, r.Down) << std::hex << r.Options;
        EXPECT_EQ(m.DisabledOffset, r.Disabled) << std::hex << r.Options;
        EXPECT_EQ(m.OnOverOffset, r.OnOver) << std::hex << r.Options;
    }
}

TEST(ButtonGlyphs, CellByStateAndFade) {
    const TGlyphMap all = GlyphMapFor(tbHasDownGlyph | tbHasDisabledGlyph | tbHasOnOverGlyph);
    auto st = [&](TFXType T, bool Enabled, bool Down, bool Hover, int Level) {
        TGlyphState s;
        s.FXType = T;
        // The base index is 4, so with all glyphs present down is 5, disabled 6 and hover 7.
        s.ILIndex = 4;
        s.Map = all;
        s.Enabled = Enabled;
        s.Down = Down;
        s.Hover = Hover;
        s.FadeLevel = Level;
        return ChooseGlyphCell(s);
    };
    const struct {
        const char* Name;
        TGlyphChoice Got;
        int Index;
        bool Blend;
        int Alpha;
    } rows[] = {
        {"plain up", st(TFXType::FX_None, true, false, false, 0), 4, false, 0},
        {"plain down", st(TFXType::FX_None, true, true, true, 0), 5, false, 0},
        {"plain hover", st(TFXType::FX_None, true, false, true, 0), 7, false, 0},
        {"plain disabled", st(TFXType::FX_None, false, true, true, 0), 6, false, 0},
        {"colour fade ignores the level", st(TFXType::FX_Color, true, false, false, 6000), 4, false, 0},
        {"blend at rest, level 0", st(TFXType::FX_Blend, true, true, true, 0), 4, false, 0},
        {"blend full", st(TFXType::FX_Blend, true, false, false, FadeFull), 5, false, 0},
        {"blend running", st(TFXType::FX_Blend, true, false, false, 6144), 5, true, 128},
        {"blend disabled", st(TFXType::FX_Blend, false, false, false, 0), 6, false, 0},
    };
    // Where several states hold at once, the plain rows fix the order: disabled wins over down,
    // and down over hover. With FX_Blend the fade level decides instead of Down and Hover: 0 gives
    // the up cell, full the down cell without blending, and 6144 of 12288 blends at 128 of 256.
    for (auto r : rows) {
        EXPECT_EQ(r.Got.Index, r.Index) << r.Name;
        EXPECT_EQ(r.Got.Blend, r.Blend) << r.Name;
        if (r.Blend) {
            EXPECT_EQ(r.Got.Alpha, r.Alpha) << r.Name;
        }
    }
    TGlyphState far;
    // Adding a glyph offset to INT_MAX has to stop there, since a wrapped index would be negative.
    far.ILIndex = INT_MAX;
    far.Map = all;
    far.Down = true;
    EXPECT_EQ(ChooseGlyphCell(far).Index, INT_MAX) << "no wrap";
}

TEST(ButtonGlyphs, CellsAreClippedToTheStripAndTheFace) {
    const struct {
        const char* Name;
        TDIBArea In;
        int MaxW, MaxH;
        TDIBArea Out;
    } rows[] = {
        {"inside", {7, 0, 7, 7}, 20, 20, {7, 0, 7, 7}},
        {"cut to the face", {7, 0, 7, 7}, 5, 3, {7, 0, 5, 3}},
        {"past the end", {14, 0, 7, 7}, 20, 20, {14, 0, 0, 0}},
        {"partly past the end", {10, 0, 7, 7}, 20, 20, {10, 0, 4, 7}},
        {"negative face", {0, 0, 7, 7}, -3, 7, {0, 0, 0, 0}},
        {"huge index", {INT_MAX, 0, 7, 7}, 20, 20, {INT_MAX, 0, 0, 0}},
    };
    for (auto r : rows) {
        // The strip is 14 x 7, two cells of 7 x 7. An area starting at 10 therefore keeps 14 - 10
        // = 4 columns.
        const TDIBArea a = ClipStripArea(r.In, 14, 7, r.MaxW, r.MaxH);
        EXPECT_EQ(a.Width, r.Out.Width) << r.Name;
        // An area that is empty in one direction must come back empty in both: a face width of -3
        // gives height 0 as well, though 7 rows would fit.
        EXPECT_EQ(a.Height, r.Out.Height) << r.Name;
        if (a.Width > 0) {
            EXPECT_EQ(a.Left, r.Out.Left) << r.Name;
            EXPECT_EQ(a.Top, r.Out.Top) << r.Name;
        }
    }
}

// Works on a copy of the state and counts the last call too, the one that returns false. A fade
// that never ends gives 100000, which is above FadeFull and so fails the callers' checks.
int TicksUntilEnd(TFadeState F, int Attack, int Release, int Interval, bool Blink = false) {
    int ticks = 0;
    while (ticks < 100000) {
        ++ticks;
        if (!FadeTickStep(F, Attack, Release, Interval, Blink)) break;
    }
    return ticks;
}

TEST(ButtonFades, SevenTicksUpEightDownAt24ms) {
    TFadeState up{0, true};
    std::vector<int> levels;
    while (FadeTickStep(up, 85, 64, 24, false)) levels.push_back(up.Level);
    // The call that ends the loop has already set the final level, so it is added here. Each tick
    // adds 85 * 24 = 2040, and the seventh would reach 14280 but is cut to 12288.
    levels.push_back(up.Level);
    EXPECT_EQ(levels, (std::vector<int>{2040, 4080, 6120, 8160, 10200, 12240, 12288}));
    // Down, a tick takes 64 * 24 = 1536, and 12288 / 1536 is exactly 8.
    EXPECT_EQ(TicksUntilEnd({FadeFull, false}, 85, 64, 24), 8);
    // Going up, a press first jumps to full and fades down from there; going down, it rises from where it is.
    EXPECT_EQ(TicksUntilEnd({6000, true}, 85, 64, 24), 4);
}

TEST(ButtonFades, EveryIntervalEndsAndTheLevelStaysInRange) {
    for (int interval : {0, -24, INT_MIN, INT_MAX, 1}) {
        TFadeState f{0, true};
        const int ticks = TicksUntilEnd(f, 85, 64, interval);
        // A zero or negative interval must still move the level by at least 1 per tick, so no fade
        // can need more than 12288 ticks. INT_MAX checks that speed times interval doesn't
        // overflow.
        EXPECT_LE(ticks, FadeFull) << interval;
        TFadeState g{FadeFull, false};
        EXPECT_LE(TicksUntilEnd(g, 85, 64, interval), FadeFull) << interval;
    }
    // A level that starts outside the range ends on the nearer limit, here 0 and below FadeFull.
    TFadeState wild{-500, false};
    EXPECT_FALSE(FadeTickStep(wild, 0, 0, 24, false)) << "speeds below 1 are taken as 1";
    EXPECT_EQ(wild.Level, 0);
    TFadeState high{99999, true};
    EXPECT_FALSE(FadeTickStep(high, 300, 64, 24, false));
    EXPECT_EQ(high.Level, FadeFull);
}

TEST(ButtonFades, BlinkTurnsAtBothEnds) {
    TFadeState f{12000, true};
    // 12000 + 2040 passes the top, so the level is cut to 12288 and the direction turns. The
    // result stays true because a blinking fade has no end.
    EXPECT_TRUE(FadeTickStep(f, 85, 64, 24, true));
    EXPECT_EQ(f.Level, FadeFull);
    EXPECT_FALSE(f.Up);
    f.Level = 1000;
    EXPECT_TRUE(FadeTickStep(f, 85, 64, 24, true));
    // 1000 - 1536 would be negative, so the level stops at 0 before it turns upwards.
    EXPECT_EQ(f.Level, 0);
    EXPECT_TRUE(f.Up);
    EXPECT_EQ(BlendAlphaOf(FadeFull), 256);
    // One step of alpha is 12288 / 256 = 48 levels, and the division rounds down, so 47 still
    // gives 0.
    EXPECT_EQ(BlendAlphaOf(47), 0);
}

TEST(ButtonLayout, GlyphPlaceByTextAlign) {
    const TRect r(0, 0, 40, 30);  // a 10 x 8 cell, spacing 2
    const struct {
        TTextAlign Align;
        int L, T;
    } rows[] = {
        {TTextAlign::ttaTopLeft, 15, 20},    {TTextAlign::ttaTop, 15, 20},    {TTextAlign::ttaTopRight, 15, 20},
        {TTextAlign::ttaBottomRight, 15, 2}, {TTextAlign::ttaBottom, 15, 2},  {TTextAlign::ttaBottomLeft, 15, 2},
        {TTextAlign::ttaRight, 2, 11},       {TTextAlign::ttaBitmapRight, 2, 11}, {TTextAlign::ttaLeft, 28, 11},
        {TTextAlign::ttaCenter, 15, 11},
    };
    // The glyph goes to the side opposite the text, 2 pixels from the edge: text at the top puts
    // it at 30 - 8 - 2 = 20, text at the left at 40 - 10 - 2 = 28. The other axis is centred, (40
    // - 10) / 2 = 15 or (30 - 8) / 2 = 11.
    for (auto row : rows) {
        const TRect g = GlyphRectFor(row.Align, r, 10, 8, 2);
        EXPECT_EQ(g, TRect(row.L, row.T, row.L + 10, row.T + 8)) << int(row.Align);
    }
    // Halves truncate toward zero: a cell wider than the face is centred to the left.
    EXPECT_EQ(GlyphRectFor(TTextAlign::ttaCenter, TRect(0, 0, 5, 5), 8, 8, 2).Left, -1);
}

TEST(ButtonLayout, CaptionPlaceByTextAlign) {
    // A face (0, 0, 60, 20); the caption measured 30 x 12 from its corner; the glyph at (5, 6, 15, 14).
    const TRect fitted(0, 0, 30, 12);
    const TRect g(5, 6, 15, 14);
    const struct {
        TTextAlign Align;
        int DX, DY;
        uint32_t Flags;
    } rows[] = {
        {TTextAlign::ttaTopLeft, 2, -8, kCaptionFlags},    {TTextAlign::ttaTop, 15, -8, kCaptionCenter},
        {TTextAlign::ttaTopRight, 28, -8, kCaptionRight},  {TTextAlign::ttaRight, 28, 4, kCaptionRight},
        {TTextAlign::ttaBottomRight, 28, 6, kCaptionRight}, {TTextAlign::ttaBottom, 15, 6, kCaptionCenter},
        {TTextAlign::ttaBottomLeft, 2, 6, kCaptionFlags},  {TTextAlign::ttaLeft, 2, 4, kCaptionFlags},
        {TTextAlign::ttaCenter, 15, 4, kCaptionCenter},    {TTextAlign::ttaBitmapRight, 17, 4, kCaptionFlags},
    };
    for (auto row : rows) {
        // Captions at the right start at 60 - 30 - 2 = 28. With ttaBitmapRight the caption follows
        // the glyph instead, at its right edge 15 plus the spacing 2. Captions at the top are set
        // above the glyph, 6 - 2 - 12 = -8, even where that leaves the face.
        const TCaptionPlace p = CaptionPlacement(row.Align, fitted, 60, 20, g, 2);
        EXPECT_EQ(p.R.Left, row.DX) << int(row.Align);
        EXPECT_EQ(p.R.Top, row.DY) << int(row.Align);
        EXPECT_EQ(p.R.Bottom, row.DY + 12) << int(row.Align);
        // The largest right edge in the table is 28 + 30 = 58, so no row loses any width to the
        // limit.
        EXPECT_EQ(p.R.Right, std::min(row.DX + 30, 58)) << int(row.Align);
        EXPECT_EQ(p.Flags, row.Flags) << int(row.Align);
    }
    // The rows name the constants as expected values, so a changed constant would still pass them;
    // the literal numbers here catch it.
    EXPECT_EQ(kCaptionCenter, 0x8121u);
    EXPECT_EQ(kCaptionRight, 0x8122u);
    // Wider than the face: ends two pixels before the right edge.
    EXPECT_EQ(CaptionPlacement(TTextAlign::ttaLeft, TRect(0, 0, 90, 12), 60, 20, g, 2).R.Right, 58);
}

TEST(ButtonLayout, DownArrow) {
    const TDownArrowPlace tall = DownArrowPlacement(TRect(0, 0, 60, 20), 30, false, false);
    EXPECT_EQ(tall.Size, 7);
    EXPECT_TRUE(tall.Show);
    // The arrow's 7 pixels and one pixel of margin are taken from the right edge, which gives 52.
    EXPECT_EQ(tall.X, 60 - 8);
    EXPECT_EQ(tall.Y, 9);
    EXPECT_EQ(tall.Weight, 176) << "faint while up and not hovered";
    EXPECT_EQ(DownArrowPlacement(TRect(0, 0, 60, 16), 30, false, false).Size, 5);
    const TDownArrowPlace down = DownArrowPlacement(TRect(0, 0, 60, 20), 30, true, false);
    // While the button is down the arrow sits one pixel lower, at 10 instead of 9.
    EXPECT_EQ(down.Y, 10);
    EXPECT_EQ(down.Weight, 48);
    EXPECT_EQ(DownArrowPlacement(TRect(0, 0, 60, 20), 30, false, true).Weight, 48);
    // A caption reaching 49 already hides the arrow at 52, so a small gap is kept between the two.
    EXPECT_FALSE(DownArrowPlacement(TRect(0, 0, 60, 20), 49, false, false).Show) << "the caption reaches it";
}

TEST(ButtonShrink, EditorCheckBoxShrinksToItsLamp) {
    EXPECT_TRUE(ShrinkToGlyphApplies(tbDirectClick | tbHasDownGlyph | tbTransparent, true, true));
    // Shrinking needs tbTransparent and both flags; a border or a pressed look rules it out, as
    // each of these lines shows by changing one condition.
    EXPECT_FALSE(ShrinkToGlyphApplies(tbTransparent | tbBorder, true, true));
    EXPECT_FALSE(ShrinkToGlyphApplies(tbTransparent | tbShowPressed, true, true));
    EXPECT_FALSE(ShrinkToGlyphApplies(tbHasDownGlyph, true, true));
    EXPECT_FALSE(ShrinkToGlyphApplies(tbTransparent, false, true));
    EXPECT_FALSE(ShrinkToGlyphApplies(tbTransparent, true, false));

    TShrink s;
    ASSERT_TRUE(ShrinkToGlyphGeometry(TTextAlign::ttaBitmapRight, 100, 50, 67, 12, 7, 7, 4, s));
    // The 7 x 7 lamp sits 4 pixels in from the left and (12 - 7) / 2 = 2 down, so the control at
    // (100, 50) shrinks to (104, 52).
    EXPECT_EQ(s.Bounds, TRect(104, 52, 111, 59));
    // The old 67 x 12 face, seen from the new corner: it starts at (-4, -2) and ends at (63, 10).
    EXPECT_EQ(s.ClientArea, TRect(-4, -2, 63, 10));
    // A cell bigger than the control is cut to it; an empty control does not shrink.
    ASSERT_TRUE(ShrinkToGlyphGeometry(TTextAlign::ttaCenter, 0, 0, 10, 10, 30, 30, 4, s));
    EXPECT_EQ(s.Bounds, TRect(0, 0, 10, 10));
    EXPECT_FALSE(ShrinkToGlyphGeometry(TTextAlign::ttaCenter, 0, 0, 0, 0, 7, 7, 4, s));
}

}  // namespace
}  // namespace pixtone
