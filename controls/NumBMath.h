// The arithmetic of the slider TNumBar and of the scroll box that is built from two of them:
// positions, track layout, knob placement, drags, keys, smoothing steps, scroller geometry.
// Windows-free.
#pragma once

#include <cstdint>

#include "platform/vcl/Types.h"
#include "toolbox/Smoother.h"

namespace pixtone {

// ShownPos while no glide runs.
constexpr int NoShownPos = 2147483647;

// Value brought into Min..Max: wrapped (Min + (Value - Min) mod span, the remainder taken
// non-negative) or clamped. Min <= Max.
int WrapOrClampValue(int64_t Value, int Min, int Max, bool Endless);

// The track along the bar's axis. Length is the client length along the axis.
struct TTrackLayout {
    int TrackStart;
    int TrackLength;
    bool ShowArrows;  // only meaningful when the bar has arrow buttons
};
TTrackLayout LayoutTrack(int Length, bool HasArrows, bool Enabled, int ArrowsWidth);

// The knob's length before the owner may change it: TrackLength div (MoveMax - MoveMin + 1) + 2,
// at least MinLength (22, or the widest number plus 16).
int KnobLengthFor(int TrackLength, int MoveMin, int MoveMax, int MinLength);

// The knob's offset along the axis for Position: TrackStart - 1 at MoveMin, TrackStart +
// TrackLength - 1 - KnobSpan at MoveMax.
int KnobOffsetFor(int Position, int MoveMin, int MoveMax, int TrackStart, int TrackLength, int KnobSpan);

// The position an absolute drag gives for the pointer at X (along the axis) and the grab offset
// Accumulator. With no travel left (TrackLength <= KnobSpan) the position stays Current.
int64_t AbsoluteDragPosition(int X, int64_t Accumulator, int TrackStart, int TrackLength, int KnobSpan,
                             int MoveMin, int MoveMax, int Current);

// The grab offset of a press on the knob at X (knob coordinates along the axis).
inline int64_t KnobGrabOffset(int KnobSpan, int X, bool SlideKnob) {
    return SlideKnob ? int64_t(KnobSpan / 2) + 1 - X : 0;
}

// A relocated drag's accumulator (sixteenths of a position) after a motion Delta (last minus
// current, so left and up are positive). Saturates far beyond any position.
int64_t RelocatedAccumulate(int64_t Accumulator, int Delta, int MoveSpeed);
// The position of an accumulator: the floor of a sixteenth.
inline int64_t AccumulatorPosition(int64_t Accumulator) { return Accumulator >> 4; }

// Virtual key codes of the navigation keys (the Windows values).
constexpr int KeyPageUp = 0x21;
constexpr int KeyPageDown = 0x22;
constexpr int KeyEnd = 0x23;
constexpr int KeyHome = 0x24;
constexpr int KeyLeft = 0x25;
constexpr int KeyRight = 0x27;
constexpr int KeyInsert = 0x2D;
bool IsNavigationKey(int Key);
// The position a navigation key asks for, unwrapped.
int64_t NavigationTarget(int Key, int Position, int Min, int Max, int LineSize, int PageSize);

// The one-pole smoother of a smoothing time in milliseconds at an animation interval: off
// (the smoother's mode -1) when either is not positive.
void SetupPositionSmoother(TSmootherParams& P, int SmoothingTime, int Interval);
// Steps (at least one) smoother steps toward Target; the rounded result. Stops early once the
// rounded value has reached Target (later steps only come closer).
int SmoothPositionSteps(const TSmootherParams& P, TSmootherState& S, int Target, int Steps);

// --- the scroll box ---

struct TScrollBoxGeometry {
    int Left, Top, Width, Height;      // the box in its parent's coordinates
    int ClientWidth, ClientHeight;     // inside its border
    int BorderWidth;                   // the box's own border width
    int ScrollerSize;
    int HMax, VMax;                    // content size; negative: no scroller
    bool BoxVisible;
};
struct TBounds {
    int Left, Top, Width, Height;
    friend bool operator==(const TBounds&, const TBounds&) = default;
};
struct TScrollBoxLayout {
    TBounds HBounds;  // of the horizontal scroller
    TBounds VBounds;  // of the vertical one
    int HExcess, VExcess;
    bool HVisible, VVisible;
};
// Places the scrollers that exist (HMax, VMax >= 0) over the bottom and right edges.
TScrollBoxLayout LayoutScrollBox(const TScrollBoxGeometry& G);
// The scrollers' knob: about one pixel of travel per content pixel, a multiple of 3 plus 1, at
// least 25.
int ScrollerKnobLength(int TrackLength, int Max);

}  // namespace pixtone
