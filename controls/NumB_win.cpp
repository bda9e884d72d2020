/*
 * Turns mouse drags, arrow buttons and navigation keys into one integer position and keeps a knob
 * child in step with it along a track. These inputs end in SetPositionEx, which stores the value,
 * places the knob, may start a glide and reports through OnChange. During a glide FPosition
 * already holds the target, while SmoothTick brings FShownPos towards it. Geometry runs from
 * UpdateLayout through UpdateKnobSize back to SetPositionEx, so a new size or range also settles
 * the position again. Event handlers may free the bar, hence the TSafePointer tests before members
 * are touched again.
 */
#include "controls/NumB.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "controls/CommonQuickRelocation.h"
#include "controls/MyTransBtn.h"
#include "controls/QuickRegistry.h"
#include "platform/rtl/SysUtils.h"
#include "toolbox/Colors.h"
#include "toolbox/Numeric.h"

namespace pixtone {

namespace {

// Drags clamp at the ends: nbEndless is out of the bar's options while a drag motion is handled,
// and back afterwards even when OnChange throws (unless the bar is gone).
class TEndlessSuspended {
public:
    // FHad is read before the body clears the option, so a bar that was clamping already stays
    // that way afterwards.
    TEndlessSuspended(TNumBar* Bar, TNumBarOptions& Options)
        : FBar(Bar), FOptions(Options), FHad((Options & nbEndless) != 0) {
        FOptions &= static_cast<TNumBarOptions>(~nbEndless);
    }
    ~TEndlessSuspended() {
        // FOptions refers to memory inside the bar, so FBar has to be tested before the write.
        if (FHad && FBar) FOptions |= nbEndless;
    }
    TEndlessSuspended(const TEndlessSuspended&) = delete;
    TEndlessSuspended& operator=(const TEndlessSuspended&) = delete;

private:
    TSafePointer<TNumBar> FBar;
    TNumBarOptions& FOptions;
    bool FHad;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// TNumBar

TNumBar::TNumBar(TComponent* AOwner) : TQuickBorderedControl(AOwner) {
    FControlStyle &= ~(csAcceptsControls | csSetCaption);
    FControlStyle |= csDesignInteractive;
    FOptions = nbSlideKnob | nbHideArrows;
    FOrientation = TTrackBarOrientation::trHorizontal;
    SetColor(clBtnFace);
    Font()->SetStyle(fsBold);
    FKnobStyle = TBtnFrameStyle::FS_Vek3D;
    FKnob = New<TKnob>(this);
    FKnob->SetParent(this);
    FArrowsWidth = 23;
    LineSize = 1;
    PageSize = 10;
    SetRange(0, 100);
    FKnobDrag = -1;
    MoveSpeed = 16;
    FGliding = false;
    FShownPos = NoShownPos;
    SetSmoothingTime(0);
}

TNumBar::~TNumBar() {
    // A drag of this bar ends before anything goes: no capture, no hidden pointer left behind.
    if (FKnobDrag >= 0) {
        // ReleaseCapture sends WM_CAPTURECHANGED at once. With FKnobDrag already -1, CaptureLost
        // does not fire OnRelease from a bar being destroyed.
        FKnobDrag = -1;
        if (HandleAllocated() && GetCapture() == WindowHandle()) ReleaseCapture();
        EndMouseRelocation();
    }
    RemoveAnimation(this);
    FGliding = false;
    if (FLinkedNumBar) FLinkedNumBar->RemoveFreeNotification(this);
    FLinkedNumBar = nullptr;
}

// Clears the pointer to a component that is going away; the other methods test these fields for
// null before use.
void TNumBar::Notification(TComponent* AComponent, TOperation Operation) {
    TQuickBorderedControl::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove) return;
    if (AComponent == FLinkedNumBar) FLinkedNumBar = nullptr;
    if (AComponent == FKnob) FKnob = nullptr;
    if (AComponent == FDecButton) FDecButton = nullptr;
    if (AComponent == FIncButton) FIncButton = nullptr;
}

void TNumBar::SetLinkedNumBar(TNumBar* Value) {
    if (Value == FLinkedNumBar) return;
    // The old bar's notification is withdrawn first. The new one's FreeNotification is what lets
    // Notification null the link when that bar is freed.
    if (FLinkedNumBar) FLinkedNumBar->RemoveFreeNotification(this);
    FLinkedNumBar = Value;
    if (Value) Value->FreeNotification(this);
}

void TNumBar::Loaded() {
    TQuickBorderedControl::Loaded();
    UpdateLayout();
}

// --- range and position ---

void TNumBar::SetMin(int Value) {
    if (Value != FMin) SetRange(Value, FMax);
}

void TNumBar::SetMax(int Value) {
    if (Value != FMax) SetRange(FMin, Value);
}

void TNumBar::SetRange(int AMin, int AMax) {
    FMin = AMin;
    // A maximum below the minimum is raised to it: SetRange(10, 5) gives 10..10, and the last line
    // then disables the bar.
    FMax = IntMax(AMin, AMax);
    TSafePointer<TNumBar> Self(this);
    ClampMoveRange(FMin, FMax);
    if (!Self) return;
    // A shown value outside the new limits is pulled in and the smoother restarted there, or the
    // glide would go on from a value the range no longer has.
    if (FGliding && !IntInRange(FShownPos, FMin, FMax)) {
        FShownPos = IntClamp(FShownPos, FMin, FMax);
        ResetSmoother(SmootherState, FShownPos);
    }
    SetEnabled(FMin < FMax);
}

void TNumBar::ClampMoveRange(int A, int B) {
    // Within the range, and never turned over: the knob length divides by MoveMax - MoveMin + 1.
    FMoveMin = IntClamp(A, FMin, FMax);
    // FMoveMin is settled first and is the floor for B: within 0..100, a call with 80 and 20
    // leaves 80..80.
    FMoveMax = IntClamp(B, FMoveMin, FMax);
    UpdateKnobSize();
}

// Stores and shows the value without firing OnChange. The 64-bit parameter lets callers add a step
// to a position near the int limits without overflow before WrapOrClamp brings it back.
void TNumBar::SetPosition(int64_t Value) {
    const int Old = FPosition;
    FPosition = WrapOrClamp(Value);
    PlaceKnob();
    if (FOptions & nbShowNumber) {
        Text = IntToStr(FPosition);
        if (FPosition != Old && FKnob) FKnob->Invalidate();
    }
}

// Uses FPosition, not FShownPos: the knob goes straight to the target, and only GetShownPosition
// lags behind during a glide.
void TNumBar::PlaceKnob() {
    if (!FKnob) return;
    const int K = KnobOffsetFor(FPosition, FMoveMin, FMoveMax, FTrackStart, FTrackLength, FKnobSpan);
    if (Horizontal())
        FKnob->SetLeft(K);
    else
        FKnob->SetTop(K);
}

bool TNumBar::SmoothingOn() const { return FSmoothingTime != 0 && SmootherParams.Mode == 0 && SmoothingEnabled; }

void TNumBar::StopGlide() {
    if (!FGliding) return;
    RemoveAnimation(this);
    FGliding = false;
    FShownPos = NoShownPos;
}

void TNumBar::SetPositionEx(int64_t Value, bool Notify, bool Smooth) {
    const int Old = FPosition;
    SetPosition(Value);
    // A request that clamps back to the old value ends here, with no OnChange and no effect on a
    // running glide.
    if (FPosition == Old) return;
    TSafePointer<TNumBar> Self(this);
    if (Smooth && SmoothingOn()) {
        // Only a new glide starts from Old. A running one keeps its smoother state and simply
        // heads for the new FPosition, so repeated changes do not make it jump.
        if (!FGliding) {
            FGliding = true;
            FShownPos = Old;
            ResetSmoother(SmootherState, Old);
            // The tick run at once holds back its OnChange until the bar is registered, so a
            // handler that frees the bar leaves nothing behind on the timer.
            FFirstTick = true;
            FFirstTickChanged = false;
            const bool Registered = AddAnimation(TTickMethod(this, &TNumBar::SmoothTick));
            FFirstTick = false;
            if (!Registered || !AnimationTimer || !AnimationTimer->Enabled()) {
                // The glide could never move on: report the true position.
                StopGlide();
            } else {
                // Reports the first shown step, held back until now; the call at the end of the
                // method reports the new target.
                if (FFirstTickChanged && OnChange) OnChange(this);
                if (!Self) return;
                // The first step may have reached the target already, and the handler may have
                // ended the glide itself.
                if (FGliding && FShownPos == FPosition) StopGlide();
            }
        } else if (!AnimationTimer || !AnimationTimer->Enabled()) {
            StopGlide();
        }
    } else {
        StopGlide();
    }
    if (FOptions & nbUpdateOnChange) Update();
    if (Notify && OnChange) OnChange(this);
}

int TNumBar::GetShownPosition() {
    if (!FGliding) return FPosition;
    // A timer that stopped running would freeze the glide for good.
    if (!AnimationTimer || !AnimationTimer->Enabled()) {
        StopGlide();
        return FPosition;
    }
    return IntClamp(FShownPos, FMin, FMax);
}

void TNumBar::SmoothTick() {
    if (!FGliding) return;
    const int Before = FShownPos;
    // The tick run at once is one step: the timer's count of missed periods belongs to an
    // earlier tick.
    const int Steps = FFirstTick || !AnimationTimer ? 1 : AnimationTimer->LastMissed() + 1;
    // Missed timer periods are made up in one go: with LastMissed at 2 this runs three steps, so a
    // late tick does not slow the glide.
    FShownPos = SmoothPositionSteps(SmootherParams, SmootherState, FPosition, Steps);
    if (FFirstTick) {
        FFirstTickChanged = FShownPos != Before;
        return;
    }
    if (FShownPos != Before && OnChange) {
        TSafePointer<TNumBar> Self(this);
        OnChange(this);
        if (!Self) return;
    }
    // Tested after OnChange, since the handler may have set a new target, in which case the glide
    // goes on.
    if (FGliding && FShownPos == FPosition) StopGlide();
}

void TNumBar::SetSmoothingTime(int Value) {
    FSmoothingTime = Value;
    SetupPositionSmoother(SmootherParams, Value, AnimationInterval);
}

// --- layout ---

void TNumBar::SetArrowsWidth(int Value) {
    FArrowsWidth = Value;
    UpdateLayout();
}

void TNumBar::SetOrientation(TTrackBarOrientation Value) {
    FOrientation = Value;
    if (FDecButton && FIncButton) {
        // Each orientation has a pair of images: value 1 gives index 2 for the decrease button and
        // 3 for the increase button.
        FDecButton->SetILIndex(2 * static_cast<int>(Value));
        FIncButton->SetILIndex(2 * static_cast<int>(Value) + 1);
    }
    // PlaceKnob sets only the coordinate along the track, so the other one must be zeroed here
    // when the axis changes.
    if (FKnob) {
        if (Value == TTrackBarOrientation::trVertical)
            FKnob->SetLeft(0);
        else
            FKnob->SetTop(0);
    }
    UpdateLayout();
}

void TNumBar::FreeArrows() {
    TNumBarButton* D = FDecButton;
    TNumBarButton* I = FIncButton;
    // The fields are cleared before the buttons are freed, so code that runs during the freeing
    // finds no half-destroyed arrows.
    FDecButton = nullptr;
    FIncButton = nullptr;
    FreeObject(D);
    FreeObject(I);
}

void TNumBar::SetOptions(TNumBarOptions Value) {
    FOptions = Value;
    if (Value & nbHideArrows)
        FreeArrows();
    else
        CreateArrows(this);
    Text.clear();
    UpdateLayout();
}

void TNumBar::UpdateLayout() {
    // Loaded calls this again once the properties are in.
    if (ComponentState() & csLoading) return;
    const TRect CR = GetClientRect();
    int W = CR.Width(), H = CR.Height();
    // From here W is the length along the track and H the thickness. A vertical bar 30 wide and
    // 200 high has W = 200 and H = 30; with arrows 23 long the increase button sits at top 177.
    if (!Horizontal()) std::swap(W, H);
    const bool HasArrows = FDecButton && FIncButton;
    const TTrackLayout T = LayoutTrack(W, HasArrows, Enabled(), FArrowsWidth);
    FTrackStart = T.TrackStart;
    FTrackLength = T.TrackLength;
    if (HasArrows) {
        FDecButton->SetVisible(T.ShowArrows);
        FIncButton->SetVisible(T.ShowArrows);
        if (T.ShowArrows) {
            if (Horizontal()) {
                FDecButton->SetBounds(0, 0, FArrowsWidth, H);
                FIncButton->SetBounds(W - FArrowsWidth, 0, FArrowsWidth, H);
            } else {
                FDecButton->SetBounds(0, 0, H, FArrowsWidth);
                FIncButton->SetBounds(0, W - FArrowsWidth, H, FArrowsWidth);
            }
        }
    }
    if (FKnob) {
        if (Horizontal())
            FKnob->SetHeight(H);
        else
            FKnob->SetWidth(H);
    }
    UpdateKnobSize();
}

void TNumBar::UpdateKnobSize() {
    if (!Parent() || !FKnob) return;
    int MinLength = 22;
    if (FOptions & nbShowNumber) {
        TCanvas* C = Canvas();
        C->SetFont(Font());
        // Widened to 64 bits first, because the absolute value of the lowest int does not fit an
        // int. A range of -1000..50 is measured by the text 1000.
        const int64_t Widest = std::max(std::abs(int64_t(FMin)), std::abs(int64_t(FMax)));
        const std::string Digits = IntToStr(Widest);
        MinLength = C->TextWidth(Digits) + 16;
    }
    int L = KnobLengthFor(FTrackLength, FMoveMin, FMoveMax, MinLength);
    if (OnSetKnobWidth) {
        TSafePointer<TNumBar> Self(this);
        OnSetKnobWidth(this, L);
        // The handler may have freed the bar or just its knob.
        if (!Self || !FKnob) return;
    }
    FKnobSpan = L - 2;
    // The knob hides when its span fills the track: on a track of 100, L = 101 gives span 99 and
    // shows, L = 102 gives 100 and hides. MouseDown ignores presses while it is hidden.
    FKnob->SetVisible(Enabled() && FKnobSpan < FTrackLength);
    if (Horizontal())
        FKnob->SetWidth(L);
    else
        FKnob->SetHeight(L);
    // Passing the current position again fits it to the present range and places the resized knob;
    // OnChange fires only if the value had to move.
    SetPositionEx(FPosition, true, true);
}

// --- drags ---

void TNumBar::BeginDrag(int Mode, int X, int Y) {
    if (FKnobDrag >= 0) return;  // one drag at a time
    // Mode 0 takes the position from where the pointer is. The other modes work from relative
    // motion, so they start the pointer relocation and an accumulator.
    if (Mode != 0) {
        if (Mode == 1 && PopupMenu()) return;  // the right button belongs to the menu
        BeginMouseRelocation(ClientToScreen(TPoint(X, Y)));
        // The accumulator counts sixteenths of a position, so slow motion is not lost to rounding:
        // position 50 starts as 800.
        DragAccumulator = int64_t(FPosition) * 16;
        if (FLinkedNumBar) FLinkedNumBar->DragAccumulator = int64_t(FLinkedNumBar->FPosition) * 16;
    }
    // Taking focus and capture can run handlers, so the bar is tested after each.
    TSafePointer<TNumBar> Self(this);
    if (TabStop()) SetFocus();
    if (!Self) return;
    SetMouseCapture(true);
    if (!Self) return;
    FKnobDrag = Mode;
    if (GetCapture() != WindowHandle()) {
        // No capture, no drag: nothing would ever end it.
        FKnobDrag = -1;
        EndMouseRelocation();
        return;
    }
    if (FKnob) FKnob->Invalidate();
    // Handles the press itself as a first motion, so a left click moves the knob without waiting
    // for the mouse to move.
    MouseMove(ssLeft, X, Y);
}

void TNumBar::BeginDragFrom(TControl* Sender, int X, int Y) {
    if (!Sender) return;
    // The point arrives in the sender's coordinates and goes through the screen into the bar's
    // own. Mode 2 gives a relative drag that BeginDrag does not yield to the pop-up menu.
    const TPoint P = ScreenToClient(Sender->ClientToScreen(TPoint(X, Y)));
    BeginDrag(2, P.X, P.Y);
}

void TNumBar::StepByButton(TNumBarButton* Button) {
    if (Button == FDecButton)
        SetPositionEx(int64_t(FPosition) - LineSize, true, true);
    else
        SetPositionEx(int64_t(FPosition) + LineSize, true, true);
}

void TNumBar::MouseDown(TMouseButton Button, TShiftState, int X, int Y) {
    if (FKnobDrag >= 0 || !FKnob || !FKnob->Visible()) return;
    DragAccumulator = 0;
    BeginDrag(static_cast<int>(Button), X, Y);
}

void TNumBar::MouseMove(TShiftState Shift, int X, int Y) {
    if (FKnobDrag < 0) {
        TQuickBorderedControl::MouseMove(Shift, X, Y);
        return;
    }
    TEndlessSuspended Clamped(this, FOptions);
    // X is now the coordinate along the track in either orientation.
    if (!Horizontal()) std::swap(X, Y);
    if (FKnobDrag == 0) {
        SetPositionEx(AbsoluteDragPosition(X, DragAccumulator, FTrackStart, FTrackLength, FKnobSpan, FMoveMin,
                                           FMoveMax, FPosition),
                      true, true);
        return;
    }
    GetRelocatedMouseDelta();
    // Both deltas are copied before SetPositionEx can run a handler. Motion along the track moves
    // this bar, motion across it moves the linked one at that bar's own MoveSpeed.
    const int D = Horizontal() ? DragDeltaX : DragDeltaY;
    const int Other = Horizontal() ? DragDeltaY : DragDeltaX;
    DragAccumulator = RelocatedAccumulate(DragAccumulator, D, MoveSpeed);
    TSafePointer<TNumBar> Self(this);
    SetPositionEx(AccumulatorPosition(DragAccumulator), true, true);
    if (!Self) return;
    // The link is read only now, since OnChange may have changed or cleared it.
    if (TNumBar* L = FLinkedNumBar) {
        L->DragAccumulator = RelocatedAccumulate(L->DragAccumulator, Other, L->MoveSpeed);
        L->SetPositionEx(AccumulatorPosition(L->DragAccumulator), true, true);
    }
}

// Only gives up the capture. The drag itself ends in CaptureLost, through WM_CAPTURECHANGED, so a
// button release and a capture taken by another window end it the same way.
void TNumBar::MouseUp(TMouseButton, TShiftState, int, int) {
    if (MouseCapture()) SetMouseCapture(false);
}

void TNumBar::CaptureLost(HWND NewCapture) {
    // Taken again by this same window: the drag goes on.
    if (NewCapture && HandleAllocated() && NewCapture == WindowHandle()) return;
    if (FKnobDrag >= 0) {
        // Cleared before OnRelease, so the handler sees a bar with no drag in progress.
        FKnobDrag = -1;
        if (FKnob) FKnob->Invalidate();
        if (OnRelease) {
            TSafePointer<TNumBar> Self(this);
            OnRelease(this);
            if (!Self) {
                // The pointer relocation is not tied to the bar's life and must end even when the
                // handler freed the bar.
                EndMouseRelocation();
                return;
            }
        }
    }
    EndMouseRelocation();
}

// --- keys ---

void TNumBar::KeyDown(WORD& Key, TShiftState Shift) {
    TSafePointer<TNumBar> Self(this);
    // Runs first, so an inherited handler can change Key before it is tested here.
    TQuickBorderedControl::KeyDown(Key, Shift);
    if (!Self || !IsNavigationKey(Key)) return;
    const int64_t Target = NavigationTarget(Key, FPosition, FMin, FMax, LineSize, PageSize);
    Key = 0;
    // Set before SetPositionEx, whose OnChange may free the bar; it marks a key change whose
    // OnRelease is still due.
    FKeyChanged = true;
    SetPositionEx(Target, true, true);
}

void TNumBar::KeyUp(WORD& Key, TShiftState Shift) {
    TSafePointer<TNumBar> Self(this);
    TQuickBorderedControl::KeyUp(Key, Shift);
    if (!Self || !IsNavigationKey(Key)) return;
    if (OnRelease) {
        OnRelease(this);
        if (!Self) return;
    }
    // Without this, losing focus later would report the same release again.
    FKeyChanged = false;
}

// --- messages and painting ---

void TNumBar::Dispatch(TMessage& Message) {
    TSafePointer<TNumBar> Self(this);
    switch (Message.Msg) {
        case WM_SIZE:
            TQuickBorderedControl::Dispatch(Message);
            // After the inherited handling, so the layout reads the new client size.
            if (Self) UpdateLayout();
            return;
        case CM_ENABLEDCHANGED:
            TQuickBorderedControl::Dispatch(Message);
            if (Self) UpdateLayout();
            return;
        case CM_COLORCHANGED:
            // Resolves a system colour such as clBtnFace to plain RGB before the shades are
            // computed from it.
            SetColor(ColorToRGB(Color()));
            InitShades(Shades, static_cast<TColorValue>(Color()), 86);
            TQuickBorderedControl::Dispatch(Message);
            return;
        case WM_GETDLGCODE:
            // Without this answer a dialog would use the arrow keys to move the focus.
            Message.Result = DLGC_WANTARROWS;
            return;
        case WM_SETFOCUS:
            if (TabStop()) Invalidate();
            FKeyChanged = false;
            // The library's own focus bookkeeping (active control, OnEnter) too.
            TQuickBorderedControl::Dispatch(Message);
            return;
        case WM_KILLFOCUS:
            if (TabStop()) Invalidate();
            // If the focus leaves while a key is down, its key-up goes to another window, so the
            // pending release is reported here.
            if (FKeyChanged && OnRelease) {
                OnRelease(this);
                if (!Self) return;
            }
            TQuickBorderedControl::Dispatch(Message);
            return;
        case WM_CAPTURECHANGED:
            TQuickBorderedControl::Dispatch(Message);
            // LParam holds the window gaining the capture, or null when it was simply released.
            if (Self) CaptureLost(reinterpret_cast<HWND>(Message.LParam));
            return;
    }
    TQuickBorderedControl::Dispatch(Message);
}

void TNumBar::Paint() {
    // One pixel wider than the track at each end: start 23 and length 154 give 22 to 178.
    const TRect R = Horizontal() ? TRect(FTrackStart - 1, 0, FTrackStart + FTrackLength + 1, Height())
                                 : TRect(0, FTrackStart - 1, Width(), FTrackStart + FTrackLength + 1);
    const bool HasFocus = Focused();
    if (OnPaintKnob && (FOptions & nbOnBackPaint)) {
        OnPaintKnob(this, Canvas(), R, -1, HasFocus ? 1 : 0);
        return;
    }
    const TColorValue Fill = HasFocus ? ShadeOf(Shades, -0.5f) : Shades.Dark;
    FrameFillRect(Canvas()->Handle(), R, 0, static_cast<TColor>(Fill));
}

}  // namespace pixtone
