// The rename dialog's placement and custom colours, and the combo button's line arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "controls/NameEditLayout.h"
#include "controls/QuickComboItems.h"
#include "platform/vcl/Classes.h"

namespace pixtone {
namespace {

TEST(RenameDialog, EditWidthWithAndWithoutColor) {
    EXPECT_EQ(NameEditWidthFor(false), 125);
    EXPECT_EQ(NameEditWidthFor(true), 111);
}

TEST(RenameDialog, PlacementTable) {
    const TRect Desk(-32, -16, 1248, 1008);  // a 1280 x 1024 screen after the desktop margins
    struct TCase {
        int X, Y;
        TPoint Want;
    } Cases[] = {
        {100, 200, {100, 200}},      // well inside: as asked
        {100, 2000, {100, 975}},     // below the bottom: bottom edge on the bottom
        {100, 975, {100, 975}},      // exactly on it
        {1240, 200, {1117, 200}},    // past the right edge: wholly on the desktop
        {5000, 5000, {1117, 975}},   // both
        {-500, -500, {-500, -500}},  // top and left are the form's own clamp
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(NameEditPlacement(C.X, C.Y, 131, 33, Desk), C.Want) << C.X << "," << C.Y;
    }
    // Far-off desktops don't wrap.
    const TRect Far(-2147483647, -2147483647, -2147483600, -2147483600);
    EXPECT_EQ(NameEditPlacement(0, 0, 131, 33, Far), TPoint(-2147483647 - 1, -2147483633));
}

float HueOf(const std::string& Line) {
    float H, L, S;
    RGBToHSL(TColorValue(std::strtoul(Line.substr(7).c_str(), nullptr, 16)), H, L, S);
    return H < 0 ? H + 1 : H;  // the hue scale runs negative for reds tending to blue
}

TEST(RenameDialog, CustomColorsStepAroundTheHueCircle) {
    const auto Lines = NameEditCustomColors(0x0000FF);  // pure red
    ASSERT_EQ(Lines.size(), 16u);
    EXPECT_EQ(Lines[0], "ColorA=000000FF");
    EXPECT_EQ(Lines[15].substr(0, 7), "ColorP=");
    for (int I = 0; I < 16; ++I) {
        EXPECT_EQ(Lines[I].size(), 15u);
        EXPECT_EQ(Lines[I][5], char('A' + I));
        // Every entry is fully saturated at red's lightness: one channel 255, one 0.
        const unsigned long C = std::strtoul(Lines[I].substr(7).c_str(), nullptr, 16);
        const int R = C & 0xFF, G = (C >> 8) & 0xFF, B = (C >> 16) & 0xFF;
        EXPECT_EQ(std::max({R, G, B}), 255) << Lines[I];
        EXPECT_EQ(std::min({R, G, B}), 0) << Lines[I];
        // A sixteenth of the circle further on at each step (to the channel rounding).
        EXPECT_NEAR(HueOf(Lines[I]), I / 16.0, 0.004) << Lines[I];
    }
    EXPECT_EQ(Lines[8], "ColorI=00FFFF00");  // half-way round: cyan
    // A grey has no hue to step: sixteen copies of itself.
    for (const std::string& L : NameEditCustomColors(0x808080)) EXPECT_EQ(L.substr(7), "00808080");
}

// A swatch past the first sixteenth steps past the top of the circle and on from red again.
TEST(RenameDialog, CustomColorsWrapRoundTheTopOfTheHueCircle) {
    for (TColorValue Swatch : {TColorValue(0xFF0000), TColorValue(0x00FF80), TColorValue(0xFF00FF)}) {
        const auto Lines = NameEditCustomColors(Swatch);
        ASSERT_EQ(Lines.size(), 16u);
        const float Start = HueOf(Lines[0]);
        int Wrapped = 0;
        for (int I = 1; I < 16; ++I) {
            const double Want = std::fmod(Start + I / 16.0, 1.0);
            double Off = std::fabs(HueOf(Lines[I]) - Want);
            Off = std::min(Off, 1.0 - Off);  // hue 0 and hue 1 are one red
            EXPECT_LT(Off, 0.004) << Lines[0] << " step " << I << ": " << Lines[I];
            Wrapped += Start + I / 16.0 >= 1.0;
        }
        EXPECT_GT(Wrapped, 0) << Lines[0];
        // Sixteen steps of a sixteenth: the next one would be the swatch again, so no two agree.
        for (int I = 1; I < 16; ++I) EXPECT_NE(Lines[I].substr(7), Lines[0].substr(7)) << I;
    }
}

// ---------------------------------------------------------------------------------------------
// The combo button's lines

TStringList* ListOf(std::initializer_list<const char*> Lines, TStringList& L) {
    for (const char* S : Lines) L.Add(S);
    return &L;
}

TEST(ComboItems, SeparatorsAndCounts) {
    struct TCase {
        std::initializer_list<const char*> Lines;
        int Count;
        int SeparatorsUpTo1;
    } Cases[] = {
        {{}, 0, 0},
        {{"Log", "Linear", "Harmonics"}, 3, 0},
        {{"a", "-", "b"}, 2, 1},
        {{"-", "-Title", "--", "x"}, 1, 2},
        {{"", "x-", " -"}, 3, 0},  // an empty line and a dash later on are items
    };
    for (const TCase& C : Cases) {
        TStringList L;
        ListOf(C.Lines, L);
        EXPECT_EQ(ComboItemCount(L), C.Count);
        EXPECT_EQ(ComboCountSeparators(L, 1), C.SeparatorsUpTo1);
        EXPECT_EQ(ComboCountSeparators(L, -1), 0);
    }
}

TEST(ComboItems, CaptionTable) {
    TStringList L;
    ListOf({"Log", "x|y", "A&B", "a|b|c", "|", "&&"}, L);
    struct TCase {
        int V;
        const char* Want;
    } Cases[] = {
        {0, "Log"}, {1, "xy"}, {2, "A&&B"}, {3, "ab|c"}, {4, ""}, {5, "&&&&"},
        {6, ""}, {1000000, ""}, {-1, ""}, {-2147483647 - 1, ""},
    };
    for (const TCase& C : Cases) EXPECT_EQ(ComboCaption(L, C.V), C.Want) << C.V;
    TStringList Empty;
    EXPECT_EQ(ComboCaption(Empty, 0), "");
}

TEST(ComboItems, ColumnBreakTakesTheFirstBarOnly) {
    std::string S = "a|b|c";
    EXPECT_TRUE(TakeColumnBreak(S));
    EXPECT_EQ(S, "ab|c");
    S = "plain";
    EXPECT_FALSE(TakeColumnBreak(S));
    EXPECT_EQ(S, "plain");
}

}  // namespace
}  // namespace pixtone
