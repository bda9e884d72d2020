/*
 * Turns sizes, positions, pointer motion and keys into slider and scroll box numbers, keeping no
 * state of its own: accumulators and smoother state belong to the caller. LayoutTrack's track
 * length feeds KnobLengthFor, and both results feed KnobOffsetFor, which maps a position to
 * pixels, and AbsoluteDragPosition, which maps pixels back. Differences of int values are taken in
 * 64 bits, and ToInt saturates the layout results.
 */
#include "controls/NumBMath.h"

#include <climits>

#include "toolbox/Numeric.h"

namespace pixtone {

namespace {

int ToInt(int64_t V) { return static_cast<int>(V < INT_MIN ? INT_MIN : V > INT_MAX ? INT_MAX : V); }

}  // namespace

int WrapOrClampValue(int64_t Value, int Min, int Max, bool Endless) {
    if (Value >= Min && Value <= Max) return static_cast<int>(Value);
    if (!Endless) return Value < Min ? Min : Max;
    // One modulo instead of adding the span turn by turn: far values cost nothing.
    const int64_t Span = int64_t(Max) - Min + 1;
    // The remainder has the dividend's sign, so a value below Min needs one more span: in 0..9, -1
    // gives -1 and then 9, while 25 gives 5 directly.
    int64_t R = (Value - Min) % Span;
    if (R < 0) R += Span;
    return static_cast<int>(Min + R);
}

TTrackLayout LayoutTrack(int Length, bool HasArrows, bool Enabled, int ArrowsWidth) {
    TTrackLayout L{1, Length - 2, false};
    if (HasArrows) {
        // Arrows 23 wide show from a length of 45 on. At exactly 45 they share a pixel and
        // TrackLength is -1, so users of the track must cope with a negative length.
        L.ShowArrows = Enabled && 2 * int64_t(ArrowsWidth) - 1 <= Length;
        if (L.ShowArrows) {
            L.TrackStart = ArrowsWidth;
            L.TrackLength = ToInt(int64_t(Length) - 2 * int64_t(ArrowsWidth));
        }
    }
    return L;
}

int KnobLengthFor(int TrackLength, int MoveMin, int MoveMax, int MinLength) {
    const int64_t Steps = int64_t(MoveMax) - MoveMin + 1;
    // A track of 98 with moves 0..9 gives 98 / 10 + 2 = 11, which MinLength usually raises. The
    // test on Steps keeps a reversed range from dividing by zero.
    const int64_t L = (Steps > 0 ? TrackLength / Steps : TrackLength) + 2;
    return IntMax(ToInt(L), MinLength);
}

int KnobOffsetFor(int Position, int MoveMin, int MoveMax, int TrackStart, int TrackLength, int KnobSpan) {
    if (MoveMin >= MoveMax) return TrackStart;
    const int C = IntClamp(Position, MoveMin, MoveMax);
    // The knob's travel is the track less the knob. With track 1 and 98, knob 22 and range 0..100,
    // position 50 gives 50 * 76 / 100 = 38, and position 100 gives 76.
    const int64_t Num = (int64_t(C) - MoveMin) * (int64_t(TrackLength) - KnobSpan);
    const double Q = static_cast<double>(Num) / static_cast<double>(int64_t(MoveMax) - MoveMin);
    return ToInt(int64_t(TrackStart) - 1 + RoundInt(Q));
}

int64_t AbsoluteDragPosition(int X, int64_t Accumulator, int TrackStart, int TrackLength, int KnobSpan,
                             int MoveMin, int MoveMax, int Current) {
    const int64_t Travel = int64_t(TrackLength) - KnobSpan;
    if (Travel <= 0) return Current;
    // The inverse of KnobOffsetFor, measured from the knob's middle. In that example the knob lies
    // at 38; grabbed 5 pixels in, it has a grab offset of 7 and X is 43, so Offset is 38 and the
    // position stays 50.
    const int64_t Offset = X + Accumulator - TrackStart - KnobSpan / 2;
    const double V = static_cast<double>(Offset) * static_cast<double>(int64_t(MoveMax) - MoveMin) /
                         static_cast<double>(Travel) +
                     MoveMin;
    // RoundInt saturates at the int range; the caller clamps into Min..Max.
    return RoundInt(V);
}

int64_t RelocatedAccumulate(int64_t Accumulator, int Delta, int MoveSpeed) {
    // Far enough for any position in sixteenths, near enough never to overflow.
    constexpr int64_t Limit = int64_t(1) << 60;
    // Delta is positive to the left, so it is subtracted: 3 pixels to the right at speed 16 add 48
    // sixteenths, three positions.
    int64_t A = Accumulator - int64_t(Delta) * MoveSpeed;
    if (A > Limit) A = Limit;
    if (A < -Limit) A = -Limit;
    return A;
}

bool IsNavigationKey(int Key) {
    switch (Key) {
        case KeyPageUp:
        case KeyPageDown:
        case KeyEnd:
        case KeyHome:
        case KeyLeft:
        case KeyRight:
        case KeyInsert:
            return true;
        default:
            return false;
    }
}

int64_t NavigationTarget(int Key, int Position, int Min, int Max, int LineSize, int PageSize) {
    switch (Key) {
        case KeyPageUp: return int64_t(Position) - PageSize;
        case KeyPageDown: return int64_t(Position) + PageSize;
        case KeyEnd: return Max;
        case KeyHome: return Min;
        case KeyLeft: return int64_t(Position) - LineSize;
        case KeyRight: return int64_t(Position) + LineSize;
        // The sum is taken in 64 bits and halved toward zero: 0..9 gives 4.
        case KeyInsert: return (int64_t(Min) + Max) / 2;
        default: return Position;
    }
}

void SetupPositionSmoother(TSmootherParams& P, int SmoothingTime, int Interval) {
    if (SmoothingTime <= 0 || Interval <= 0) {
        SetupSmoother(P, 0, 0.0, 0.999);  // off
        return;
    }
    // The time is passed on in animation ticks: 200 ms at an interval of 20 ms is 10.
    SetupSmoother(P, 0, static_cast<double>(SmoothingTime) / static_cast<double>(Interval), 0.999);
}

int SmoothPositionSteps(const TSmootherParams& P, TSmootherState& S, int Target, int Steps) {
    int Shown = Target;
    if (Steps < 1) Steps = 1;
    for (int i = 0; i < Steps; ++i) {
        // Only the returned value is rounded; the rounding is not written back into S.
        Shown = RoundInt(SmoothStep(P, S, Target));
        if (Shown == Target) break;
    }
    return Shown;
}

TScrollBoxLayout LayoutScrollBox(const TScrollBoxGeometry& G) {
    TScrollBoxLayout L{};
    const bool HasH = G.HMax >= 0, HasV = G.VMax >= 0;
    const int B = G.BorderWidth - 1;
    const int S = G.ScrollerSize;
    auto Pass = [&] {
        if (HasH) {
            L.HBounds = TBounds{G.Left + B, G.Top + G.Height - S - B, G.ClientWidth + 2, S};
            int64_t E = int64_t(G.HMax) - G.ClientWidth;
            if (L.VExcess > 0) E += S - 1;
            L.HExcess = ToInt(E);
        }
        if (HasV) {
            int Len = G.ClientHeight + 2;
            int64_t E = int64_t(G.VMax) - G.ClientHeight;
            // A horizontal scroller shortens the vertical one and hides S - 1 rows of content, not
            // S, since it overlaps the border by a pixel.
            if (L.HExcess > 0) {
                Len -= S - 1;
                E += S - 1;
            }
            L.VExcess = ToInt(E);
            L.VBounds = TBounds{G.Left + G.Width - S - B, G.Top + B, S, Len};
        }
    };
    Pass();
    // The horizontal excess then counts the vertical scroller.
    if (L.VExcess > 0) Pass();
    const int T = 2 * S;
    // A box too short (or narrow) for its scroller would leave it floating over what lies above
    // (or left of) the box.
    L.HVisible = HasH && L.HExcess > 0 && L.HBounds.Width > T && L.HBounds.Top >= G.Top && G.BoxVisible;
    L.VVisible = HasV && L.VExcess > 0 && L.VBounds.Height > T && L.VBounds.Left >= G.Left && G.BoxVisible;
    return L;
}

int ScrollerKnobLength(int TrackLength, int Max) {
    const int64_t Room = int64_t(TrackLength) + 2 - Max;
    // Track 98 and Max 40 leave Room 60 and a knob of 58, so its travel is 40, one pixel per
    // content pixel. Long content makes Room small or negative, and 25 takes over.
    return IntMax(ToInt(3 * (Room / 3) - 2), 25);
}

}  // namespace pixtone
