// The slider's and the scroll box's arithmetic without a window: positions, track layout, knob
// placement, drags, keys, smoothing and the scrollers' geometry.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "controls/NumBMath.h"
#include "toolbox/Colors.h"

namespace pixtone {
namespace {

TEST(SliderPosition, ClampsOrWrapsInOneStep) {
    struct Case {
        int64_t Value;
        int Min, Max;
        bool Endless;
        int Expected;
    };
    const Case cases[] = {
        {150, 0, 100, false, 100},
        {150, 0, 100, true, 49},
        {-1, 0, 100, false, 0},
        {-1, 0, 100, true, 100},
        {-1000000000, 0, 100, true, 91},
        {-1000000000, 0, 100, false, 0},
        {50, 0, 100, true, 50},
        {101, 0, 100, true, 0},
        {-6, -5, 0, true, 0},
        {1, -5, 0, true, -5},
        {7, 9, 9, true, 9},
        // Far values and the whole 32-bit range: no overflow, no loop of turns.
        {int64_t(INT_MAX) + 1, INT_MIN, INT_MAX, true, INT_MIN},
        {int64_t(INT_MIN) - 1, INT_MIN, INT_MAX, true, INT_MAX},
        {int64_t(1) << 40, 0, 100, true, 36},
        {int64_t(INT_MAX) * 4, 0, 100, false, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapOrClampValue(c.Value, c.Min, c.Max, c.Endless), c.Expected)
            << c.Value << " in " << c.Min << ".." << c.Max << (c.Endless ? " endless" : "");
}

// A horizontal bar with a 200-pixel client and the range 0..100, with and without arrows.
TEST(SliderLayout, TrackKnobAndArrows) {
    struct Case {
        bool Arrows;
        int TrackStart, TrackLength;
        int Knob0, Knob50, Knob100;
    };
    const Case cases[] = {
        {false, 1, 198, 0, 89, 178},
        {true, 23, 154, 22, 89, 156},
    };
    for (const Case& c : cases) {
        const TTrackLayout t = LayoutTrack(200, c.Arrows, true, 23);
        EXPECT_EQ(t.TrackStart, c.TrackStart);
        EXPECT_EQ(t.TrackLength, c.TrackLength);
        const int knob = KnobLengthFor(t.TrackLength, 0, 100, 22);
        EXPECT_EQ(knob, 22);
        const int span = knob - 2;
        EXPECT_EQ(KnobOffsetFor(0, 0, 100, t.TrackStart, t.TrackLength, span), c.Knob0);
        EXPECT_EQ(KnobOffsetFor(50, 0, 100, t.TrackStart, t.TrackLength, span), c.Knob50);
        EXPECT_EQ(KnobOffsetFor(100, 0, 100, t.TrackStart, t.TrackLength, span), c.Knob100);
        // The knob's outline ends where the track's margin (or the arrow button's inner edge) is.
        EXPECT_EQ(c.Knob100 + knob, t.TrackStart + t.TrackLength + 1);
    }
    // Positions beyond the move range stay at the ends; an empty move range puts it at the start.
    EXPECT_EQ(KnobOffsetFor(150, 0, 100, 1, 198, 20), 178);
    EXPECT_EQ(KnobOffsetFor(-3, 0, 100, 1, 198, 20), 0);
    EXPECT_EQ(KnobOffsetFor(7, 5, 5, 1, 198, 20), 1);
}

TEST(SliderLayout, ArrowsShowFromTwiceTheirWidthLessOne) {
    EXPECT_FALSE(LayoutTrack(44, true, true, 23).ShowArrows);
    const TTrackLayout shown = LayoutTrack(45, true, true, 23);
    EXPECT_TRUE(shown.ShowArrows);
    EXPECT_EQ(shown.TrackStart, 23);
    EXPECT_EQ(shown.TrackLength, -1);
    EXPECT_FALSE(LayoutTrack(200, true, false, 23).ShowArrows) << "disabled bars hide them";
    EXPECT_FALSE(LayoutTrack(200, false, true, 23).ShowArrows);
    EXPECT_FALSE(LayoutTrack(200, true, true, INT_MAX).ShowArrows) << "no overflow of 2 x width";
}

TEST(SliderLayout, KnobLength) {
    EXPECT_EQ(KnobLengthFor(198, 0, 100, 22), 22);
    EXPECT_EQ(KnobLengthFor(198, 0, 3, 22), 51);
    EXPECT_EQ(KnobLengthFor(198, 0, 0, 22), 200);
    EXPECT_EQ(KnobLengthFor(198, 0, 100, 48), 48) << "the widest number plus 16";
    EXPECT_EQ(KnobLengthFor(198, INT_MIN, INT_MAX, 22), 22) << "a span beyond 32 bits";
}

TEST(SliderDrag, AbsolutePressAndGrab) {
    // A press on the track at X = 111: the knob's centre jumps there.
    EXPECT_EQ(AbsoluteDragPosition(111, 0, 1, 198, 20, 0, 100, 0), 56);
    // Grabbing the knob at position 50 (left edge 89) 3 pixels in from its left edge.
    const int knobLeft = KnobOffsetFor(50, 0, 100, 1, 198, 20);
    const int grabX = 3;
    // With nbSlideKnob the grabbed point stays: the position doesn't move at the press, and a
    // pixel of motion is about one position's worth of travel.
    const int64_t slide = KnobGrabOffset(20, grabX, true);
    EXPECT_EQ(slide, 20 / 2 + 1 - grabX);
    EXPECT_EQ(AbsoluteDragPosition(knobLeft + grabX, slide, 1, 198, 20, 0, 100, 0), 50);
    EXPECT_EQ(AbsoluteDragPosition(knobLeft + grabX + 89, slide, 1, 198, 20, 0, 100, 0), 100);
    // Without it the knob's centre jumps to the pointer.
    const int64_t jump = KnobGrabOffset(20, grabX, false);
    EXPECT_EQ(jump, 0);
    EXPECT_EQ(AbsoluteDragPosition(knobLeft + grabX, jump, 1, 198, 20, 0, 100, 0), 46);
    // No travel left: the position stays.
    EXPECT_EQ(AbsoluteDragPosition(50, 0, 1, 20, 20, 0, 100, 37), 37);
    EXPECT_EQ(AbsoluteDragPosition(50, 0, 1, 10, 20, 0, 100, 37), 37);
    // Far pointers saturate instead of overflowing.
    EXPECT_EQ(AbsoluteDragPosition(INT_MAX, int64_t(1) << 40, 1, 198, 20, 0, INT_MAX, 0), INT_MAX);
}

TEST(SliderDrag, RelocatedAccumulator) {
    // MoveSpeed 4 from 10: three pixels right keep 10, the fourth gives 11.
    int64_t acc = 10 * 16;
    std::vector<int64_t> seen;
    for (int i = 0; i < 4; ++i) {
        acc = RelocatedAccumulate(acc, -1, 4);
        seen.push_back(AccumulatorPosition(acc));
    }
    EXPECT_EQ(seen, (std::vector<int64_t>{10, 10, 10, 11}));
    // 30 pixels past Max 100 at MoveSpeed 16 need 31 pixels back before the position leaves 100.
    acc = 100 * 16;
    for (int i = 0; i < 30; ++i) acc = RelocatedAccumulate(acc, -1, 16);
    int back = 0;
    while (WrapOrClampValue(AccumulatorPosition(acc), 0, 100, false) == 100) {
        acc = RelocatedAccumulate(acc, 1, 16);
        ++back;
    }
    EXPECT_EQ(back, 31);
    // Left of 0 floors: -1 sixteenth is position -1.
    EXPECT_EQ(AccumulatorPosition(-1), -1);
    // Huge motion saturates.
    acc = 0;
    for (int i = 0; i < 100; ++i) acc = RelocatedAccumulate(acc, INT_MIN, INT_MAX);
    EXPECT_GT(acc, 0);
    EXPECT_EQ(WrapOrClampValue(AccumulatorPosition(acc), 0, 100, false), 100);
}

TEST(SliderKeys, Targets) {
    struct Case {
        int Key;
        int64_t Expected;
    };
    // Position 40 in -5..100, LineSize 3, PageSize 10.
    const Case cases[] = {
        {KeyPageUp, 30}, {KeyPageDown, 50}, {KeyEnd, 100}, {KeyHome, -5},
        {KeyLeft, 37},   {KeyRight, 43},    {KeyInsert, 47},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(IsNavigationKey(c.Key));
        EXPECT_EQ(NavigationTarget(c.Key, 40, -5, 100, 3, 10), c.Expected) << "key " << c.Key;
    }
    EXPECT_EQ(NavigationTarget(KeyInsert, 0, -5, 0, 1, 10), -2);
    EXPECT_EQ(NavigationTarget(KeyRight, INT_MAX, 0, INT_MAX, 1, 10), int64_t(INT_MAX) + 1) << "no overflow";
    EXPECT_FALSE(IsNavigationKey(0x26)) << "Up is not handled";
    EXPECT_FALSE(IsNavigationKey(0x28)) << "Down is not handled";
}

TEST(SliderSmoothing, GlideOf350msAt24ms) {
    TSmootherParams p{};
    TSmootherState s{};
    SetupPositionSmoother(p, 350, 24);
    ResetSmoother(s, 0);
    std::vector<int> shown;
    for (int i = 0; i < 17; ++i) shown.push_back(SmoothPositionSteps(p, s, 100, 1));
    EXPECT_EQ(shown, (std::vector<int>{27, 47, 61, 72, 79, 85, 89, 92, 94, 96, 97, 98, 98, 99, 99, 99, 100}));
    // Missed periods are caught up: two steps at once give the second value.
    ResetSmoother(s, 0);
    EXPECT_EQ(SmoothPositionSteps(p, s, 100, 2), 47);
    // A huge number of steps stops at the target.
    ResetSmoother(s, 0);
    EXPECT_EQ(SmoothPositionSteps(p, s, 100, INT_MAX), 100);
}

TEST(SliderSmoothing, OffForNonPositiveTimeOrInterval) {
    for (auto [time, interval] : {std::pair{0, 24}, std::pair{350, 0}, std::pair{350, -5}, std::pair{-1, 24}}) {
        TSmootherParams p{};
        TSmootherState s{};
        SetupPositionSmoother(p, time, interval);
        EXPECT_EQ(p.Mode, -1) << time << " / " << interval;
        ResetSmoother(s, 0);
        EXPECT_EQ(SmoothPositionSteps(p, s, 100, 1), 100);
    }
}

// The editor's picture panel: 241 x 180 at (10, 20), no border, scroller size 14.
TScrollBoxGeometry EditorPanel(int HMax, int VMax) {
    return TScrollBoxGeometry{10, 20, 241, 180, 241, 180, 0, 14, HMax, VMax, true};
}

TEST(ScrollBoxLayout, EditorPanelHorizontal) {
    struct Case {
        int HMax;
        int Excess;
        bool Visible;
        int Knob;
    };
    const Case cases[] = {
        {300, 59, true, 154},
        {500, 259, true, 25},
        {200, -41, false, 25},
    };
    for (const Case& c : cases) {
        const TScrollBoxLayout l = LayoutScrollBox(EditorPanel(c.HMax, -1));
        EXPECT_EQ(l.HBounds, (TBounds{9, 20 + 180 - 14 + 1, 243, 14})) << c.HMax;
        EXPECT_EQ(l.HExcess, c.Excess) << c.HMax;
        EXPECT_EQ(l.HVisible, c.Visible) << c.HMax;
        EXPECT_FALSE(l.VVisible);
        // The bar's own layout with arrow buttons of 14 pixels, and the range 0..max(excess, 0).
        const TTrackLayout t = LayoutTrack(243, true, c.Excess > 0, 14);
        if (c.Excess > 0) {
            EXPECT_EQ(t.TrackLength, 215);
            EXPECT_EQ(ScrollerKnobLength(t.TrackLength, c.Excess), c.Knob) << c.HMax;
        }
    }
}

TEST(ScrollBoxLayout, BothAxesInExcess) {
    const TScrollBoxLayout l = LayoutScrollBox(EditorPanel(300, 400));
    EXPECT_EQ(l.HExcess, 59 + 13);
    EXPECT_EQ(l.VExcess, 220 + 13);
    EXPECT_EQ(l.HBounds, (TBounds{9, 187, 243, 14}));
    // The vertical one stops at the horizontal one, overlapping it by one pixel.
    EXPECT_EQ(l.VBounds, (TBounds{10 + 241 - 14 + 1, 19, 14, 182 - 13}));
    EXPECT_EQ(l.VBounds.Top + l.VBounds.Height, l.HBounds.Top + 1);
    EXPECT_TRUE(l.HVisible);
    EXPECT_TRUE(l.VVisible);
    // Only the vertical axis in excess: the horizontal range grows by the vertical scroller and
    // then has an excess of its own.
    const TScrollBoxLayout v = LayoutScrollBox(EditorPanel(235, 400));
    EXPECT_EQ(v.HExcess, 235 - 241 + 13);
    EXPECT_EQ(v.VExcess, 220 + 13);
}

TEST(ScrollBoxLayout, ShortOrHiddenBoxesHideTheScrollers) {
    TScrollBoxGeometry g = EditorPanel(1000, -1);
    g.ClientWidth = 26;  // scroller 28 pixels long
    EXPECT_FALSE(LayoutScrollBox(g).HVisible);
    g.ClientWidth = 27;
    EXPECT_TRUE(LayoutScrollBox(g).HVisible);
    g.BoxVisible = false;
    EXPECT_FALSE(LayoutScrollBox(g).HVisible);
    // A box lower than its scroller: the scroller would stick out above it.
    struct TShort {
        int Height, Width;
        bool HVisible, VVisible;
    };
    for (const TShort& c : {TShort{13, 241, true, false}, TShort{12, 241, false, false}, TShort{0, 241, false, false},
                            TShort{180, 13, false, true}, TShort{180, 12, false, false}, TShort{180, 0, false, false}}) {
        TScrollBoxGeometry s = EditorPanel(1000, 1000);
        s.Height = s.ClientHeight = c.Height;
        s.Width = s.ClientWidth = c.Width;
        const TScrollBoxLayout l = LayoutScrollBox(s);
        EXPECT_EQ(l.HVisible, c.HVisible) << c.Height << " x " << c.Width;
        EXPECT_EQ(l.VVisible, c.VVisible) << c.Height << " x " << c.Width;
    }
    // A bordered box: the scrollers cover its inner border line.
    TScrollBoxGeometry d{0, 0, 100, 100, 96, 96, 2, 17, 200, -1, true};
    EXPECT_EQ(LayoutScrollBox(d).HBounds, (TBounds{1, 100 - 17 - 1, 98, 17}));
    // Huge contents don't overflow.
    TScrollBoxGeometry h = EditorPanel(INT_MAX, INT_MAX);
    const TScrollBoxLayout l = LayoutScrollBox(h);
    EXPECT_EQ(l.HExcess, INT_MAX - 241 + 13);
    EXPECT_EQ(l.VExcess, INT_MAX - 180 + 13);
    EXPECT_EQ(ScrollerKnobLength(INT_MAX, INT_MIN), INT_MAX);
    EXPECT_EQ(ScrollerKnobLength(215, INT_MAX), 25);
}

TEST(ScrollBoxLayout, ScrollerColour) {
    InitClampTable();
    EXPECT_EQ(AdjustBrightnessByLuma(0x574934, 192), 0x8A7C67u);
}

}  // namespace
}  // namespace pixtone
