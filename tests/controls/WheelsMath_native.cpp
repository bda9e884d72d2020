// The wheels' arithmetic without a window: drags and detents, hot sides, the line wheel's
// pointer and the digit wheel's layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "controls/CommonQuickControlsWheelMath.h"

namespace pixtone {
namespace {

// A wheel of 0..Max that a drag moves through WheelMoveBy, clamping as ChangeValue does.
struct TDragProbe {
    std::vector<int> Pauses;
    TWheelScale Scale;
    TWheelDrag Drag;
    int Max = 4096;
    int Value = 0;

    TDragProbe(int MoveSpeed, int SlowMotionDiv, int AMax) : Max(AMax) {
        Scale.MoveSpeed = MoveSpeed;
        Scale.SlowMotionDiv = SlowMotionDiv;
        Scale.Pauses = &Pauses;
    }
    void Press(int V, bool NoDetents) {
        Value = V;
        Scale.NoDetents = NoDetents;
        WheelSyncAccumulator(Scale, Value, Drag);
    }
    // Moves pixel by pixel (positive is upward) and returns the values seen.
    std::vector<int> Move(int Pixels, bool Fine = false) {
        std::vector<int> seen;
        const int step = Pixels < 0 ? -1 : 1;
        for (int i = 0; i != Pixels; i += step) {
            int v = 0;
            if (WheelMoveBy(Scale, step, Fine, Drag, v)) Value = std::clamp(v, Scale.Min, Max);
            seen.push_back(Value);
        }
        return seen;
    }
};

struct TDragCase {
    const char* Name;
    int Start;
    bool Pause2048;  // the detent of wwPause with DefaultValue 2048
    bool Shift;      // Shift or Ctrl at the press: detents ignored
    int Pixels;
    bool Fine;
    std::vector<int> Expected;  // the value after each pixel
};

TEST(WheelDrag, TheCasesOfTheWheel) {
    // From 1984 the detent at 2048 is reached at the second pixel and holds for 20 more.
    std::vector<int> toDetent = {2016};
    toDetent.insert(toDetent.end(), 21, 2048);
    toDetent.insert(toDetent.end(), {2080, 2112});
    const TDragCase cases[] = {
        {"one pixel up", 2048, false, false, 1, false, {2080}},
        {"one pixel down", 2048, false, false, -1, false, {2016}},
        {"one pixel up, Ctrl", 2048, false, false, 1, true, {2056}},
        {"one pixel down, Ctrl", 2048, false, false, -1, true, {2040}},
        {"up to the detent", 1984, true, false, 24, false, toDetent},
        {"leaving the detent upward", 2048, true, false, 2, false, {2080, 2112}},
        {"leaving the detent downward", 2048, true, false, -2, false, {2016, 1984}},
        {"Shift ignores the detent", 1984, true, true, 4, false, {2016, 2048, 2080, 2112}},
    };
    for (const TDragCase& c : cases) {
        TDragProbe w(512, 4, 4096);
        if (c.Pause2048) w.Pauses = {2048};
        w.Press(c.Start, c.Shift);
        EXPECT_EQ(w.Move(c.Pixels, c.Fine), c.Expected) << c.Name;
    }
}

TEST(WheelDrag, PressOnADetentSitsAtTheUpperEndOfItsZone) {
    TDragProbe w(512, 4, 4096);
    w.Pauses = {1024, 2048};
    w.Press(2048, false);
    const int64_t width = WheelDetentWidth(w.Scale);
    EXPECT_EQ(width, 512 * 20 * 4);
    EXPECT_EQ(w.Drag.Accumulator, WheelValueToAccumulator(w.Scale, 2048) + 2 * width);
    EXPECT_TRUE(w.Drag.AtDetent);
    w.Press(2049, false);
    EXPECT_FALSE(w.Drag.AtDetent);
    w.Press(2048, true);  // Shift: no detents at all
    EXPECT_EQ(w.Drag.Accumulator, WheelValueToAccumulator(w.Scale, 2048));
    EXPECT_FALSE(w.Drag.AtDetent);
}

TEST(WheelDrag, MotionPastMaxMustBeTravelledBack) {
    TDragProbe w(512, 4, 4096);
    w.Press(4000, false);
    std::vector<int> up = w.Move(103);  // 3 pixels to 4096, 100 beyond
    EXPECT_EQ(up[2], 4096);
    EXPECT_EQ(up.back(), 4096);
    std::vector<int> back = w.Move(-100);
    EXPECT_EQ(back.back(), 4096) << "still within the excess";
    EXPECT_EQ(w.Move(-1).back(), 4064);
}

TEST(WheelDrag, SlowWheelsStepEveryFewPixels) {
    TDragProbe w(4, 4, 100);  // one step per 4 pixels, one per 16 in fine motion
    w.Press(10, false);
    EXPECT_EQ(w.Move(8), (std::vector<int>{10, 10, 10, 11, 11, 11, 11, 12}));
    w.Press(10, false);
    EXPECT_EQ(w.Move(16, true).back(), 11);
    EXPECT_EQ(w.Value, 11);
}

TEST(WheelDrag, HugeDragsAndExtremeRangesStayDefined) {
    // Full int range, largest factors: every product would overflow 32 bits, some 64.
    std::vector<int> pauses = {INT_MIN, 0, INT_MAX};
    TWheelScale s;
    s.Min = INT_MIN;
    s.MoveSpeed = INT_MAX;
    s.SlowMotionDiv = 256;
    s.Pauses = &pauses;
    TWheelDrag d;
    WheelSyncAccumulator(s, INT_MAX, d);
    int v = 0;
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(WheelMoveBy(s, INT_MAX, false, d, v));
    EXPECT_EQ(v, INT_MAX);
    for (int i = 0; i < 3000; ++i) WheelMoveBy(s, INT_MIN, false, d, v);
    EXPECT_EQ(v, INT_MIN);
    s.SlowMotionDiv = 0;  // outside 1..256: taken as 1, never a division by zero
    EXPECT_TRUE(WheelMoveBy(s, 1, false, d, v));
    EXPECT_FALSE(WheelMoveBy(s, 0, false, d, v));
}

TEST(WheelInput, FineMaskHotSidesAndTheirStep) {
    EXPECT_EQ(WheelFineMask(true), ssCtrl | ssRight);
    EXPECT_EQ(WheelFineMask(false), ssCtrl | ssLeft);

    // A 29 x 29 wheel with HotSideY 4: the bands just outside the top and bottom edges.
    const TRect area = WheelClientArea(29, 29, 0, 4);
    EXPECT_EQ(area, TRect(0, -4, 29, 33));
    const struct {
        int Y, Side;
    } rows[] = {{-4, 1}, {-1, 1}, {0, 0}, {28, 0}, {29, -1}, {32, -1}};
    for (auto r : rows) EXPECT_EQ(WheelHotSideAt(r.Y, area), r.Side) << r.Y;
    EXPECT_EQ(WheelHotSideCursor(1), 130);
    EXPECT_EQ(WheelHotSideCursor(-1), 128);

    EXPECT_EQ(WheelHotSideStep(10, 512, 1), 42);
    EXPECT_EQ(WheelHotSideStep(10, 4, -1), 9);  // at least one
    EXPECT_EQ(WheelHotSideStep(INT_MAX, 512, 1), INT_MAX);
    EXPECT_EQ(WheelHotSideStep(0, -1, 1), 0x0FFFFFFF) << "the shift is unsigned";
}

TEST(LineWheel, PointerOfA13x13Wheel) {
    const struct {
        int Value;
        float EX, EY;
    } cases[] = {{0, 1.05f, 10.95f}, {50, 6.0f, -1.0f}, {100, 10.95f, 10.95f}};
    for (auto c : cases) {
        const TLineWheelPointer p = LineWheelGeometry(13, 13, c.Value, 0, 100, 0.0f, false);
        ASSERT_EQ(p.Count, 1);
        EXPECT_FLOAT_EQ(p.CX, 6.0f);
        EXPECT_FLOAT_EQ(p.CY, 6.0f);
        EXPECT_FLOAT_EQ(p.Lines[0].X1, 6.0f);
        EXPECT_FLOAT_EQ(p.Lines[0].Y1, 6.0f);
        EXPECT_NEAR(p.Lines[0].X2, c.EX, 0.01f) << c.Value;
        EXPECT_NEAR(p.Lines[0].Y2, c.EY, 0.01f) << c.Value;
    }
    EXPECT_EQ(LineWheelAngle(0, 0, 100), static_cast<float>(3.14159265358979323846L * 5 / 4));
    EXPECT_EQ(LineWheelAngle(7, 7, 7), LineWheelAngle(0, 0, 100)) << "Max = Min draws Min";
    EXPECT_TRUE(std::isfinite(LineWheelGeometry(13, 13, 7, 7, 7, 0.5f, true).Lines[0].X2));
}

TEST(LineWheel, BigLineAddsTwoShorterSideLines) {
    const TLineWheelPointer p = LineWheelGeometry(13, 13, 50, 0, 100, 0.0f, true);
    ASSERT_EQ(p.Count, 3);
    // Straight up: the side lines are half a pixel left and right, 0.3 shorter at both ends.
    EXPECT_NEAR(p.Lines[0].X1, 6.5f, 1e-5f);
    EXPECT_NEAR(p.Lines[0].Y1, 5.7f, 1e-5f);
    EXPECT_NEAR(p.Lines[0].Y2, -0.7f, 1e-5f);
    EXPECT_NEAR(p.Lines[1].X1, 5.5f, 1e-5f);
    EXPECT_NEAR(p.Lines[2].Y2, -1.0f, 1e-5f);
}

TEST(DigiWheel, LayoutOfTheEditorsWheelAndABorderedOne) {
    const TDigiWheelLayout e = DigiWheelLayout(25, 16, false, 11);
    EXPECT_TRUE(e.Framed);
    EXPECT_FALSE(e.Border);
    EXPECT_EQ(e.Frame1, TRect(0, 0, 25, 16));
    EXPECT_EQ(e.Frame2, TRect(1, 1, 25, 16));
    EXPECT_EQ(e.Ring, TRect(2, 2, 24, 15));
    EXPECT_EQ(e.Digits, TPoint(2, 3));
    EXPECT_EQ(e.Bright, TRect(0, 0, 25, 16));

    const TDigiWheelLayout b = DigiWheelLayout(29, 19, true, 11);
    EXPECT_TRUE(b.Border);
    EXPECT_EQ(b.BorderRect, TRect(0, 0, 29, 19));
    EXPECT_EQ(b.Bright, TRect(2, 2, 27, 17));
    EXPECT_EQ(b.Digits, TPoint(4, 5));

    const TDigiWheelLayout bare = DigiWheelLayout(21, 11, true, 11);  // the strip fills the control
    EXPECT_FALSE(bare.Framed);
    EXPECT_FALSE(bare.Border);
    EXPECT_EQ(bare.Digits, TPoint(0, 0));

    EXPECT_EQ(DigiRepeatIntervals[true], 250);
    EXPECT_EQ(DigiRepeatIntervals[false], 50);
}

}  // namespace
}  // namespace pixtone
