// The arithmetic of the value wheels, apart from any window: accumulator and detents, hot
// sides, the line wheel's pointer and the digit wheel's layout. Windows-free; the wheel
// classes (controls/CommonQuickControlsWheels.h) call it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Types.h"

namespace pixtone {

// TWheelOptions: one 16-bit word, bit n for the n-th option.
using TWheelOptions = uint16_t;
constexpr TWheelOptions wwAutoSize = 1u << 0;
constexpr TWheelOptions wwShadow = 1u << 1;
constexpr TWheelOptions wwBorder = 1u << 2;
constexpr TWheelOptions wwBigLine = 1u << 3;
constexpr TWheelOptions wwPause = 1u << 4;
constexpr TWheelOptions wwNoPress = 1u << 5;
constexpr TWheelOptions wwIncMode = 1u << 6;
constexpr TWheelOptions wwNoMouseRelocation = 1u << 7;
constexpr TWheelOptions wwNeedRelease = 1u << 8;
constexpr TWheelOptions wwNoVisSmoothing = 1u << 9;

// What one wheel's drag arithmetic reads. SlowMotionDiv is 1..256.
struct TWheelScale {
    int Min = 0;
    int MoveSpeed = 32;
    int SlowMotionDiv = 4;
    const std::vector<int>* Pauses = nullptr;
    bool NoDetents = false;
};

// The drag position of a wheel. Kept in 64 bits: value steps times SlowMotionDiv x 16 and
// long drags leave the 32-bit range; it saturates far inside the 64-bit one.
struct TWheelDrag {
    int64_t Accumulator = 0;
    bool AtDetent = false;
};

// (V - Min) x SlowMotionDiv x 16.
int64_t WheelValueToAccumulator(const TWheelScale& S, int V);
// MoveSpeed x 20 x SlowMotionDiv: 20 pixels of normal motion.
int64_t WheelDetentWidth(const TWheelScale& S);
// The accumulator for Value at a press: each detent at or below the value adds one width,
// so a value on a detent sits at the upper end of its zone (AtDetent).
void WheelSyncAccumulator(const TWheelScale& S, int Value, TWheelDrag& D);
// One motion of Delta pixels (Fine: a FineMask key or button held). Returns false for Delta 0;
// otherwise NewValue is the value to show, before the wheel clamps it to Min..Max.
bool WheelMoveBy(const TWheelScale& S, int Delta, bool Fine, TWheelDrag& D, int& NewValue);

// [ssCtrl, ssRight] for the left button, [ssCtrl, ssLeft] for any other.
TShiftState WheelFineMask(bool LeftButton);

// +1 in the four pixels at the top of Area, -1 in the four at its bottom, 0 elsewhere.
int WheelHotSideAt(int Y, const TRect& Area);
// The screen cursor of a hot side: 130 above, 128 below.
constexpr int WheelHotSideCursor(int HotSide) { return 129 + HotSide; }
// Value + IntMax(MoveSpeed shr 4, 1) x HotSide, the shift unsigned, kept in the int range.
int WheelHotSideStep(int Value, int MoveSpeed, int HotSide);

// The rectangle a wheel takes the mouse in: its bounds grown by the hot sides.
TRect WheelClientArea(int Width, int Height, int HotSideX, int HotSideY);

// ---------------------------------------------------------------------------------------
// Line wheel pointer.

struct TLineSegment {
    float X1, Y1, X2, Y2;
};

struct TLineWheelPointer {
    float Angle;   // radians, counter-clockwise with Y up: 5pi/4 at Min, -pi/4 at Max
    float CX, CY;  // centre
    int Count;     // segments in Lines: the two side lines first (wwBigLine), the pointer last
    TLineSegment Lines[3];
};

// The angle for Value, in extended precision, taken as a single. Max = Min gives Min's angle.
float LineWheelAngle(int Value, int Min, int Max);
TLineWheelPointer LineWheelGeometry(int Width, int Height, int Value, int Min, int Max, float StartOffset,
                                    bool BigLine);

// ---------------------------------------------------------------------------------------
// Digit wheel layout (all rectangles right and bottom exclusive).

struct TDigiWheelLayout {
    bool Border;       // wwBorder on a framed wheel: a bsDouble border on BorderRect
    TRect BorderRect;
    bool Framed;       // the strip is not as high as the control
    TRect Frame1, Frame2;  // the two dark frames
    TRect Ring;            // the background ring in the strip's corner colour
    TRect Bright;          // what a pressed framed wheel brightens
    TPoint Digits;         // the top-left corner of the digit places
};

TDigiWheelLayout DigiWheelLayout(int Width, int Height, bool Border, int StripHeight);

// Repeat intervals of the hot sides: 25 ms for every wheel, 250 then 50 for the digit wheel.
constexpr int WheelRepeatInterval = 25;
constexpr int DigiRepeatIntervals[2] = {50, 250};

}  // namespace pixtone
