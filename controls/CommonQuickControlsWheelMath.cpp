/*
 * Turns mouse motion into wheel values and works out what the line and digit wheels draw, without
 * touching a window. A press fills a TWheelDrag through WheelSyncAccumulator, and each later
 * WheelMoveBy advances that state and maps it back to a value. Both need the same scale during a
 * press, because the accumulator's unit depends on Min and SlowMotionDiv. The hot side, pointer
 * and layout functions keep no state.
 */
#include "controls/CommonQuickControlsWheelMath.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/geometry/Geometry.h"
#include "toolbox/Numeric.h"

namespace pixtone {

namespace {

// Far inside int64: a step (at most 2^52 x 256) added to it cannot overflow.
constexpr int64_t kAccLimit = int64_t(1) << 61;
constexpr int64_t kStepLimit = int64_t(1) << 52;

int64_t Sat(int64_t V, int64_t Limit) { return std::clamp<int64_t>(V, -Limit, Limit); }
int SatInt(int64_t V) { return int(std::clamp<int64_t>(V, INT_MIN, INT_MAX)); }
int64_t Div(const TWheelScale& S) { return int64_t(std::clamp(S.SlowMotionDiv, 1, 256)); }

}  // namespace

// With Min 0 and SlowMotionDiv 4 one value step is 64 units, so value 10 gives 640.
int64_t WheelValueToAccumulator(const TWheelScale& S, int V) { return (int64_t(V) - S.Min) * Div(S) * 16; }

int64_t WheelDetentWidth(const TWheelScale& S) { return int64_t(S.MoveSpeed) * 20 * Div(S); }

void WheelSyncAccumulator(const TWheelScale& S, int Value, TWheelDrag& D) {
    const int64_t base = WheelValueToAccumulator(S, Value);
    D.Accumulator = base;
    D.AtDetent = false;
    if (S.NoDetents || !S.Pauses) return;
    const int64_t width = WheelDetentWidth(S);
    for (int p : *S.Pauses) {
        const int64_t a = WheelValueToAccumulator(S, p);
        // At speed 32 and divisor 4 a width is 2560, so value 10 on a detent at 10 starts at 640 +
        // 2560 = 3200.
        if (a <= base) D.Accumulator = Sat(D.Accumulator + width, kAccLimit);
        if (a == base) D.AtDetent = true;
    }
}

bool WheelMoveBy(const TWheelScale& S, int Delta, bool Fine, TWheelDrag& D, int& NewValue) {
    if (Delta == 0) return false;
    int64_t step = Sat(int64_t(Delta) * S.MoveSpeed, kStepLimit);
    // At speed 32 and divisor 4 a pixel is 128 units, or two values; fine motion leaves it at 32,
    // half a value, and the accumulator carries the fraction to the next move.
    if (!Fine) step *= Div(S);
    D.Accumulator = Sat(D.Accumulator + step, kAccLimit);
    const int64_t width = WheelDetentWidth(S);
    // From 3200 with a detent at 10, one pixel forward gives 3328 - 2560 = 768, value 12; one
    // pixel back gives 3072 - 2560 = 512, value 8.
    if (D.AtDetent) {
        // Jump to the lower end of the zone, so a move either way leaves the detent at once.
        if (step < 0) D.Accumulator = Sat(D.Accumulator - width, kAccLimit);
        D.AtDetent = false;
    }
    int64_t pos = D.Accumulator;
    if (!S.NoDetents && S.Pauses) {
        // The detents must be in ascending order: each one passed takes its width out of pos, and
        // the walk stops at the first one that holds the value or still lies ahead.
        for (int p : *S.Pauses) {
            const int64_t a = WheelValueToAccumulator(S, p);
            if (pos >= a + width) {
                pos -= width;
                continue;
            }
            if (a <= pos) pos = a;
            break;
        }
    }
    NewValue = SatInt(pos / (Div(S) * 16) + S.Min);
    return true;
}

TShiftState WheelFineMask(bool LeftButton) { return LeftButton ? (ssCtrl | ssRight) : (ssCtrl | ssLeft); }

int WheelHotSideAt(int Y, const TRect& Area) {
    // The top is tested first, so it wins where an area under eight pixels high makes the strips
    // overlap.
    if (int64_t(Y) < int64_t(Area.Top) + 4) return 1;
    if (int64_t(Y) >= int64_t(Area.Bottom) - 4) return -1;
    return 0;
}

int WheelHotSideStep(int Value, int MoveSpeed, int HotSide) {
    // Speed 32 steps by 2, and speeds from 0 to 31 step by 1.
    const int step = IntMax(int(uint32_t(MoveSpeed) >> 4), 1);
    return SatInt(int64_t(Value) + int64_t(step) * HotSide);
}

// A 29 x 29 wheel with HotSideY 8 gets rows -8 to 36, so its hot strips are rows -8 to -5 and 33
// to 36, outside the visible control.
TRect WheelClientArea(int Width, int Height, int HotSideX, int HotSideY) {
    return TRect(SatInt(-int64_t(HotSideX)), SatInt(-int64_t(HotSideY)), SatInt(int64_t(Width) + HotSideX),
                 SatInt(int64_t(Height) + HotSideY));
}

// ---------------------------------------------------------------------------------------

float LineWheelAngle(int Value, int Min, int Max) {
    constexpr long double pi = 3.141592653589793238462643383279502884L;
    if (Max == Min) return float(pi * 5 / 4);
    // Widened before subtracting, so extreme int bounds cannot overflow. Halfway between Min and
    // Max this gives 5pi/4 - 3pi/4 = pi/2, straight up.
    const long double a = pi * 5 / 4 - (static_cast<long double>(Value) - Min) * (pi * 3 / 2) /
                                           (static_cast<long double>(Max) - Min);
    // Straight from extended to single: going through double would round twice.
    return static_cast<float>(a);
}

TLineWheelPointer LineWheelGeometry(int Width, int Height, int Value, int Min, int Max, float StartOffset,
                                    bool BigLine) {
    TLineWheelPointer g{};
    g.Angle = LineWheelAngle(Value, Min, Max);
    g.CX = AsSingle((double(Width) - 1) * 0.5);
    g.CY = AsSingle((double(Height) - 1) * 0.5);
    double s = 0, c = 0;
    SinCos(double(g.Angle), s, c);
    // The tip lies one pixel beyond the centre-to-edge distance: at 29 pixels the centre is 14 and
    // the reach 15. Unequal sides make the tip follow an ellipse.
    const float dx = AsSingle((double(g.CX) + 1) * c);
    const float dy = AsSingle((double(g.CY) + 1) * s);
    const float ex = AsSingle(double(g.CX) + dx), ey = AsSingle(double(g.CY) - dy);
    const float sx = AsSingle(double(g.CX) + double(dx) * StartOffset);
    const float sy = AsSingle(double(g.CY) - double(dy) * StartOffset);
    if (BigLine) {
        // Normal n = (sin, cos), direction d = (cos, -sin): half a pixel off the axis, 0.3 shorter at both ends.
        const double nx = s, ny = c, dxu = c, dyu = -s;
        for (int side : {1, -1}) {
            TLineSegment& l = g.Lines[g.Count++];
            l.X1 = AsSingle(sx + side * 0.5 * nx + 0.3 * dxu);
            l.Y1 = AsSingle(sy + side * 0.5 * ny + 0.3 * dyu);
            l.X2 = AsSingle(ex + side * 0.5 * nx - 0.3 * dxu);
            l.Y2 = AsSingle(ey + side * 0.5 * ny - 0.3 * dyu);
        }
    }
    g.Lines[g.Count++] = TLineSegment{sx, sy, ex, ey};
    return g;
}

// ---------------------------------------------------------------------------------------

TDigiWheelLayout DigiWheelLayout(int Width, int Height, bool Border, int StripHeight) {
    TDigiWheelLayout l{};
    TRect r(0, 0, Width, Height);
    l.Framed = StripHeight != Height;
    // Digits as high as the control are drawn bare: no border, no frame.
    l.Border = Border && l.Framed;
    if (l.Border) {
        l.BorderRect = r;
        r = TRect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
    }
    l.Bright = r;
    if (l.Framed) {
        l.Frame1 = r;
        // Only left and top move in, so the two frames share their right and bottom edges: the
        // dark line is two pixels thick at left and top, one at right and bottom.
        r.Left += 1;
        r.Top += 1;
        l.Frame2 = r;
        r = TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
        l.Ring = r;
        r.Top += 1;  // the digits sit one pixel lower
    }
    l.Digits = TPoint(r.Left, r.Top);
    return l;
}

}  // namespace pixtone
