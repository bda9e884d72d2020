// The arithmetic of the wallpaper, the skinned forms and the caption drag.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "controls/NewCaptionDrag.h"
#include "controls/WPControlLayout.h"

// gtest uses a PrintTo that it finds for a type to show the values of a failed comparison.
void PrintTo(const TRect& R, std::ostream* Os) { *Os << "(" << R.Left << ", " << R.Top << ", " << R.Right << ", " << R.Bottom << ")"; }
void PrintTo(const TPoint& P, std::ostream* Os) { *Os << "(" << P.X << ", " << P.Y << ")"; }

namespace pixtone {
namespace {

// ---------------------------------------------------------------------------------------------
// Tiling

struct TSpanCase {
    // Pos is the place in the area, Src the place in the bitmap and Len the length of both: {96,
    // 4, 92} copies bitmap pixels 4 to 95 onto area pixels 96 to 187.
    int Pos, Src, Len;
};

// The layout lists the bitmap's size, its margins, the offset, the clip box and the area's size,
// in that order.
struct TTileCase {
    const char* Name;
    TWallPaperLayout Layout;
    std::vector<TSpanCase> Cols, Rows;  // every blit is one row span by one column span
};

// Rows form the outer loop, so the copies come out left to right within a row and the rows top to
// bottom. An empty span list on either axis gives no copies at all.
std::vector<TWallPaperBlit> Expected(const TTileCase& C) {
    std::vector<TWallPaperBlit> E;
    for (const TSpanCase& R : C.Rows)
        for (const TSpanCase& Col : C.Cols) E.push_back(TWallPaperBlit{Col.Pos, R.Pos, TDIBArea{Col.Src, R.Src, Col.Len, R.Len}});
    return E;
}

// Writes a copy as "(96,0 <- 4,0 92x56)": the place in the area, then the source corner and size.
std::string Describe(const std::vector<TWallPaperBlit>& V) {
    std::string S;
    for (const TWallPaperBlit& B : V)
        S += "(" + std::to_string(B.X) + "," + std::to_string(B.Y) + " <- " + std::to_string(B.Src.Left) + "," +
             std::to_string(B.Src.Top) + " " + std::to_string(B.Src.Width) + "x" + std::to_string(B.Src.Height) + ") ";
    return S;
}

// Margins of 4 pixels on all four sides.
const TRect M4(4, 4, 4, 4);
const TRect Full(0, 0, 250, 60);

// In the first case the left margin and the middle take 96 pixels, the middle repeats for 92, a
// cut repeat of 58 fills up to 246, and the right margin takes the last 4 of 250. With offset -3
// the first span starts at source 3 and is 93 long, and the last repeat grows to 61 to make up for
// it. A clip box from 100 to 150 stops new spans from 150 on, but the span left of it and the one
// that runs on to 188 are still expected.
const TTileCase kTileCases[] = {
    {"margins appear once, the middle repeats", {100, 60, M4, {}, Full, 250, 60},
     {{0, 0, 96}, {96, 4, 92}, {188, 4, 58}, {246, 96, 4}}, {{0, 0, 56}, {56, 56, 4}}},
    {"area narrower than the bitmap", {100, 60, M4, {}, TRect(0, 0, 50, 60), 50, 60},
     {{0, 0, 46}, {46, 96, 4}}, {{0, 0, 56}, {56, 56, 4}}},
    {"negative offset shifts the first tile", {100, 60, M4, {-3, -3}, Full, 250, 60},
     {{0, 3, 93}, {93, 4, 92}, {185, 4, 61}, {246, 96, 4}}, {{0, 3, 53}, {53, 4, 3}, {56, 56, 4}}},
    {"clip box ends the row", {100, 60, M4, {}, TRect(100, 0, 150, 60), 250, 60},
     {{0, 0, 96}, {96, 4, 92}}, {{0, 0, 56}, {56, 56, 4}}},
    {"1x1 bitmap", {1, 1, {}, {}, TRect(0, 0, 3, 2), 3, 2},
     {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}}, {{0, 0, 1}, {1, 0, 1}}},
    // Degenerate geometry: each ends, and every copy stays inside the bitmap and the area.
    {"bitmap narrower than its margins", {6, 60, M4, {}, Full, 250, 60},
     {{0, 0, 2}}, {{0, 0, 56}, {56, 56, 4}}},
    {"middle part of height 0", {100, 8, M4, {}, Full, 250, 60},
     {{0, 0, 96}, {96, 4, 92}, {188, 4, 58}, {246, 96, 4}}, {{0, 0, 4}}},
    {"area smaller than the margins", {100, 60, M4, {}, TRect(0, 0, 3, 3), 3, 3},
     {{0, 97, 3}}, {{0, 57, 3}}},
    {"offset past the bitmap", {100, 60, {}, {-200, 0}, Full, 250, 60},
     {{0, 0, 100}, {100, 0, 100}, {200, 0, 50}}, {{0, 0, 60}}},
    {"offset far past the bitmap", {100, 60, {}, {-2000000000, 0}, Full, 250, 60},
     {{0, 0, 100}, {100, 0, 100}, {200, 0, 50}}, {{0, 0, 60}}},
    {"positive offset clips the source", {100, 60, {}, {10, 0}, Full, 250, 60},
     {{10, 0, 100}, {110, 0, 100}, {210, 0, 40}}, {{0, 0, 60}}},
    {"empty bitmap", {0, 0, M4, {}, Full, 250, 60}, {}, {}},
    {"empty clip box", {100, 60, M4, {}, TRect(), 250, 60}, {}, {}},
};

TEST(WallPaperTiling, PartTableAndDegenerateCases) {
    for (const TTileCase& C : kTileCases) {
        std::vector<TWallPaperBlit> Got;
        LayWallPaper(C.Layout, Got);
        // The vectors are compared element by element, so the order of the copies counts too.
        EXPECT_EQ(Got, Expected(C)) << C.Name << ": " << Describe(Got);
    }
}

TEST(WallPaperTiling, FirstCaseInBlitOrder) {
    std::vector<TWallPaperBlit> Got;
    LayWallPaper(kTileCases[0].Layout, Got);
    // Written out in full, so the order is checked without the help of Expected.
    const std::vector<TWallPaperBlit> Want = {
        {0, 0, {0, 0, 96, 56}},   {96, 0, {4, 0, 92, 56}},   {188, 0, {4, 0, 58, 56}},   {246, 0, {96, 0, 4, 56}},
        {0, 56, {0, 56, 96, 4}}, {96, 56, {4, 56, 92, 4}}, {188, 56, {4, 56, 58, 4}}, {246, 56, {96, 56, 4, 4}},
    };
    EXPECT_EQ(Got, Want) << Describe(Got);
}

// Any geometry: the tiling ends, every copy reads inside the bitmap and writes inside the area.
TEST(WallPaperTiling, RandomGeometryStaysInside) {
    // The fixed seed repeats the same sequence on each run, and the round number in a failure
    // message finds the geometry again.
    std::mt19937 Rng(1234);
    auto Pick = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Rng); };
    // About one value in ten is at or near the ends of int, where a careless sum or difference
    // would overflow; the others are small, from -40 to 40.
    auto Wild = [&]() {
        static const int Extremes[] = {INT32_MIN, INT32_MIN + 1, -1000000000, 1000000000, INT32_MAX};
        return Pick(0, 9) == 0 ? Extremes[Pick(0, 4)] : Pick(-40, 40);
    };
    // The vector is reused across rounds, so the checks also need LayWallPaper to start the list
    // afresh: copies left from an earlier geometry would soon fall outside a smaller one.
    std::vector<TWallPaperBlit> Got;
    for (int i = 0; i < 20000; ++i) {
        // Bitmap sizes start at 0, and clip and area sizes at -5, so empty and negative geometry
        // is covered as well.
        TWallPaperLayout L{Pick(0, 30), Pick(0, 30), TRect(Wild(), Wild(), Wild(), Wild()), TPoint(Wild(), Wild()),
                           TRect(0, 0, Pick(-5, 70), Pick(-5, 70)), Pick(-5, 60), Pick(-5, 60)};
        // A quarter of the rounds get a clip box that may end far outside the area or before it
        // begins.
        if (Pick(0, 3) == 0) L.Clip = TRect(0, 0, Wild(), Wild());
        LayWallPaper(L, Got);
        // The area is at most 60 x 60, so 6400 is more than one copy for each of its pixels; a
        // tiling that barely advances would exceed it.
        ASSERT_LE(Got.size(), 80u * 80u) << i;
        for (const TWallPaperBlit& B : Got) {
            ASSERT_GT(B.Src.Width, 0) << i;
            ASSERT_GT(B.Src.Height, 0) << i;
            ASSERT_GE(B.Src.Left, 0) << i;
            ASSERT_GE(B.Src.Top, 0) << i;
            ASSERT_LE(B.Src.Left + B.Src.Width, L.BW) << i;
            ASSERT_LE(B.Src.Top + B.Src.Height, L.BH) << i;
            ASSERT_GE(B.X, 0) << i;
            ASSERT_GE(B.Y, 0) << i;
            ASSERT_LE(B.X + B.Src.Width, L.W) << i;
            ASSERT_LE(B.Y + B.Src.Height, L.H) << i;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Forms

TWPFormMetrics Sizeable() {
    TWPFormMetrics M;
    // The four values are border thicknesses, not a rectangle: left 4, top 20, right 4, bottom 4.
    // A 200 x 100 form thus has a client area of 192 x 76, a size the tests below build on.
    M.BorderRect = TRect(4, 20, 4, 4);
    return M;
}

TEST(WPFormHitTest, PartTable) {
    struct TCase {
        TPoint P;
        int Want;
    };
    // The client area runs from (4, 20) up to, but not including, (196, 96). For a point on the
    // border, the corners take x below 14 or from 190 on, together with y below 30 or from 90 on.
    const TCase Cases[] = {
        {{2, 50}, kHTLeft},         {{2, 25}, kHTTopLeft},     {{100, 10}, kHTTop},
        {{195, 10}, kHTTopRight},   {{197, 50}, kHTRight},     {{197, 92}, kHTBottomRight},
        {{100, 97}, kHTBottom},     {{12, 97}, kHTBottomLeft}, {{100, 50}, kHTClient},
        // The zones' ends: corners reach 10 pixels past the inner edge on the left and top,
        // the last 10 pixels on the right and bottom.
        {{13, 10}, kHTTopLeft},     {{14, 10}, kHTTop},        {{189, 97}, kHTBottom},
        {{190, 97}, kHTBottomRight}, {{2, 29}, kHTTopLeft},    {{2, 30}, kHTLeft},
        {{3, 89}, kHTLeft},         {{3, 90}, kHTBottomLeft},  {{4, 50}, kHTClient},
        {{195, 50}, kHTClient},     {{196, 50}, kHTRight},
    };
    const TWPFormMetrics M = Sizeable();
    for (const TCase& C : Cases)
        EXPECT_EQ(WPHitTest(M, 200, 100, C.P), C.Want) << C.P.X << "," << C.P.Y;
}

TEST(WPFormHitTest, FixedSizesAndZeroBorders) {
    TWPFormMetrics Fixed = Sizeable();
    // 192 is 200 less the side borders and 76 is 100 less the top and bottom ones. An equal
    // minimum and maximum leave that direction nothing to size.
    Fixed.MinClientWidth = Fixed.MaxClientWidth = 192;
    Fixed.MinClientHeight = Fixed.MaxClientHeight = 76;
    TWPFormMetrics FixedW = Sizeable();
    FixedW.MinClientWidth = FixedW.MaxClientWidth = 192;
    TWPFormMetrics FixedH = Sizeable();
    FixedH.MinClientHeight = FixedH.MaxClientHeight = 76;
    const TWPFormMetrics Zero;
    // The thinnest border is 4 pixels, so steps of 3 put points on all four of them.
    for (int Y = 0; Y < 100; Y += 3)
        for (int X = 0; X < 200; X += 3) {
            EXPECT_EQ(WPHitTest(Fixed, 200, 100, TPoint(X, Y)), kHTClient);
            EXPECT_EQ(WPHitTest(Zero, 200, 100, TPoint(X, Y)), kHTClient);
        }
    // Only one direction fixed: the other edges size, the corners fall back to the edges.
    EXPECT_EQ(WPHitTest(FixedW, 200, 100, TPoint(2, 10)), kHTTop);
    // A side edge can change nothing but the width, so with the width fixed it counts as client.
    EXPECT_EQ(WPHitTest(FixedW, 200, 100, TPoint(2, 50)), kHTClient);
    EXPECT_EQ(WPHitTest(FixedH, 200, 100, TPoint(2, 10)), kHTLeft);
    EXPECT_EQ(WPHitTest(FixedH, 200, 100, TPoint(100, 10)), kHTClient);
}

// Edge tells which side or corner is dragged, Proposed is the rectangle the drag asks for, and
// Want is the rectangle after snapping.
struct TSizingCase {
    const char* Name;
    int Edge;
    TRect Proposed;
    TRect Want;
};

TEST(WPFormSizing, GridLimitsAndCollapse) {
    TWPFormMetrics M = Sizeable();
    M.SizeGrid = TPoint(10, 10);
    M.MinClientWidth = 100;
    M.MinClientHeight = 50;
    // The form is 200 x 100 at (0, 0) before each step.
    const TSizingCase Cases[] = {
        {"right to 137", kWMSZRight, TRect(0, 0, 137, 100), TRect(0, 0, 138, 100)},
        {"right to 60: the minimum", kWMSZRight, TRect(0, 0, 60, 100), TRect(0, 0, 108, 100)},
        {"right to 50: collapses, clamped back", kWMSZRight, TRect(0, 0, 50, 100), TRect(0, 0, 108, 100)},
        {"bottom to 40: collapses", kWMSZBottom, TRect(0, 0, 200, 40), TRect(0, 0, 200, 24)},
        {"bottom to 60", kWMSZBottom, TRect(0, 0, 200, 60), TRect(0, 0, 200, 74)},
        {"left to 50 keeps the right edge", kWMSZLeft, TRect(250, 0, 300, 100), TRect(192, 0, 300, 100)},
        {"left to 137", kWMSZLeft, TRect(163, 0, 300, 100), TRect(162, 0, 300, 100)},
        {"top to 40 moves the top", kWMSZTop, TRect(0, 100, 200, 140), TRect(0, 116, 200, 140)},
        {"bottom-right corner", kWMSZBottomRight, TRect(0, 0, 137, 60), TRect(0, 0, 138, 74)},
        {"top-left corner collapses both", kWMSZTopLeft, TRect(250, 60, 300, 100), TRect(292, 76, 300, 100)},
    };
    for (const TSizingCase& C : Cases) {
        TRect R = C.Proposed;
        // R is changed in place. The side opposite the dragged one has to stay where it is, so a
        // left or top drag moves Left or Top.
        WPSnapSizing(M, C.Edge, 200, 100, R);
        EXPECT_EQ(R, C.Want) << C.Name << ": " << R.Left << "," << R.Top << "," << R.Right << "," << R.Bottom;
    }
}

TEST(WPFormSizing, GridOfZeroOrLessStepsByOne) {
    // A grid step of 0 would divide by zero if used as it stands; here 137 and 61 must come back
    // unchanged.
    for (int Step : {0, -5}) {
        TWPFormMetrics M = Sizeable();
        M.SizeGrid = TPoint(Step, Step);
        M.MinClientWidth = 100;
        TRect R(0, 0, 137, 100);
        WPSnapSizing(M, kWMSZRight, 200, 100, R);
        EXPECT_EQ(R, TRect(0, 0, 137, 100)) << Step;
        R = TRect(0, 0, 200, 61);
        WPSnapSizing(M, kWMSZBottom, 200, 100, R);
        EXPECT_EQ(R, TRect(0, 0, 200, 61)) << Step;
    }
}

TEST(WPFormSizing, MaximumWinsAndTrackLimits) {
    TWPFormMetrics M = Sizeable();
    M.MinClientWidth = 100;
    M.MaxClientWidth = 150;
    TRect R(0, 0, 400, 100);
    WPSnapSizing(M, kWMSZRight, 200, 100, R);
    // The maximum client width of 150 plus 8 for the borders.
    EXPECT_EQ(R.Right, 158);
    M.MinClientWidth = 300;  // crossed limits: the upper one
    R = TRect(0, 0, 170, 100);
    WPSnapSizing(M, kWMSZRight, 200, 100, R);
    EXPECT_EQ(R.Right, 158);

    TPoint Min, Max;
    // The smallest tracking size comes from this size plus the borders, 5 + 8 and 6 + 24, and not
    // from the minimum client width of 300. The largest is 150 + 8 wide; with no maximum height
    // set, it is 30000 + 24 high.
    M.CaptionizedSize = TPoint(5, 6);
    WPTrackLimits(M, Min, Max);
    EXPECT_EQ(Min, TPoint(13, 30));
    EXPECT_EQ(Max, TPoint(158, 30024));
}

TEST(WPFormPosition, ClampToDesktopAndParent) {
    const TRect Monitor(0, 0, 1920, 1080);
    const TRect Desktop = WPDesktopBoundsFrom(1920, 1080, &Monitor, 1);
    // The bounds lie 32 inside the left and right edges, and 16 above the top and bottom ones.
    EXPECT_EQ(Desktop, TRect(32, -16, 1888, 1064));
    struct TCase {
        int X, Y, WantX, WantY;
    };
    // The 300 is the window's width. At the left it is the window's right edge that stops at 32,
    // so X becomes 32 - 300 = -268; on the other sides the top-left corner itself is held to the
    // bounds.
    for (const TCase& C : {TCase{-500, 500, -268, 500}, TCase{2000, 500, 1888, 500}, TCase{100, 1100, 100, 1064},
                           TCase{100, -50, 100, -16}}) {
        int X = C.X, Y = C.Y;
        WPClampToDesktop(X, Y, 300, Desktop);
        EXPECT_EQ(TPoint(X, Y), TPoint(C.WantX, C.WantY)) << C.X << "," << C.Y;
    }
    // The same margins inside an 800 x 600 parent give X from -268 to 768 and Y from -16 to 584.
    for (const TCase& C : {TCase{-500, -500, -268, -16}, TCase{1000, 1000, 768, 584}, TCase{10, 20, 10, 20}}) {
        int X = C.X, Y = C.Y;
        WPClampInParent(X, Y, 300, TRect(0, 0, 800, 600));
        EXPECT_EQ(TPoint(X, Y), TPoint(C.WantX, C.WantY)) << C.X << "," << C.Y;
    }
}

TEST(WPFormPosition, DesktopBoundsJoinMonitors) {
    // The monitors join to (-1280, -200)-(1920, 1080) before the margins are applied. Without any
    // monitor the screen size passed in is used instead.
    const TRect Two[] = {TRect(-1280, -200, 0, 824), TRect(0, 0, 1920, 1080)};
    EXPECT_EQ(WPDesktopBoundsFrom(1920, 1080, Two, 2), TRect(-1248, -216, 1888, 1064));
    EXPECT_EQ(WPDesktopBoundsFrom(800, 600, nullptr, 0), TRect(32, -16, 768, 584));
}

TEST(WPFormPosition, MaximizeFit) {
    const TRect B(4, 20, 4, 4);
    int X, Y, CX, CY;
    WPFitMaximized(B, WPMaximizeArea(TRect(0, 0, 1920, 1080), true, TRect(0, 0, 1920, 1040)), X, Y, CX, CY);
    // The borders are pushed outside the area: 1920 + 8 wide and 1040 + 24 high, starting at (-4,
    // -20). TRect merely groups four numbers here, with the width and height in its last two
    // places.
    EXPECT_EQ(TRect(X, Y, CX, CY), TRect(-4, -20, 1928, 1064));
    // A monitor beside the primary work area, or no work area: the whole monitor.
    EXPECT_EQ(WPMaximizeArea(TRect(1920, 0, 3840, 1080), true, TRect(0, 0, 1920, 1040)), TRect(1920, 0, 3840, 1080));
    EXPECT_EQ(WPMaximizeArea(TRect(0, 0, 1920, 1080), false, TRect(0, 0, 1920, 1040)), TRect(0, 0, 1920, 1080));
}

TEST(WPFormPosition, NewBordersKeepTheCentre) {
    // The last two arguments are the changes in width and height, split between opposite sides.
    // For an odd change the left or top side takes the half rounded towards zero: -3 moves the
    // left edge in by 1 and the right edge by 2.
    EXPECT_EQ(WPRecentredBounds(TRect(100, 100, 300, 200), 8, 24), TRect(96, 88, 304, 212));
    EXPECT_EQ(WPRecentredBounds(TRect(100, 100, 300, 200), -3, -5), TRect(101, 102, 298, 197));
}

TEST(WPFormCollapse, ReadsFromClientSize) {
    TWPFormMetrics M;
    M.MinClientWidth = M.MaxClientWidth = 129;  // FixSize on 129 x 33
    M.MinClientHeight = M.MaxClientHeight = 33;
    EXPECT_TRUE(WPIsCaptionized(M, 0, 0));
    // The full width with a height of 0 still counts as collapsed, so the height is what decides
    // here.
    EXPECT_TRUE(WPIsCaptionized(M, 129, 0));
    EXPECT_FALSE(WPIsCaptionized(M, 129, 33));
    const TWPFormMetrics NoMinimum;
    // Without a minimum size even an empty client area does not count as collapsed.
    EXPECT_FALSE(WPIsCaptionized(NoMinimum, 0, 0));
}

// ---------------------------------------------------------------------------------------------
// Caption drag

TEST(FormDrag, ThresholdThenWholeDistance) {
    struct TStep {
        int X, Y;
        bool Moves;
        int DX, DY;
        bool MovingAfter;
    };
    // The steps depend on their order, because Moving carries over from one to the next. Distances
    // are measured from Start and not from the previous step: (13, 10) gives 3 although the step
    // before it was at 12.
    const TStep Steps[] = {
        {11, 10, false, 0, 0, false},  // 1 pixel: nothing
        {10, 11, false, 0, 0, false},
        {11, 11, false, 0, 0, false},  // 1 pixel each way is still below the threshold
        {12, 10, false, 0, 0, true},   // 2 pixels arm the drag, nothing moves yet
        {13, 10, true, 3, 0, true},    // the next move carries the whole distance
        {10, 8, true, 0, -2, true},
    };
    const TPoint Start(10, 10);
    bool Moving = false;
    for (const TStep& S : Steps) {
        // Starting values that no step expects, so a move reported without its distance being set
        // would show.
        int DX = -99, DY = -99;
        EXPECT_EQ(FormDragStep(Start, Moving, S.X, S.Y, DX, DY), S.Moves) << S.X << "," << S.Y;
        if (S.Moves) {
            EXPECT_EQ(TPoint(DX, DY), TPoint(S.DX, S.DY)) << S.X << "," << S.Y;
        }
        EXPECT_EQ(Moving, S.MovingAfter) << S.X << "," << S.Y;
    }
    // A fresh drag that goes 3 pixels up at once only arms: distance counts in the negative
    // direction too, and the arming step does not move the form however far it went.
    Moving = false;
    int DX, DY;
    EXPECT_FALSE(FormDragStep(Start, Moving, 10, 7, DX, DY));
    EXPECT_TRUE(Moving);
}

}  // namespace
}  // namespace pixtone
