// The slider's parts: the knob and the two arrow buttons, which paint with the bar's look and
// hand their presses to the bar. The bar itself is in NumB_win.cpp.
#include "controls/NumB.h"

#include "controls/MyTransBtn.h"
#include "toolbox/Colors.h"
#include "toolbox/Numeric.h"

namespace pixtone {

namespace {

TRect KnobRect(TControl* C) { return TRect(0, 0, C->Width(), C->Height()); }

}  // namespace

void DrawKnobFrame(TBtnFrameStyle Style, TCanvas* Canvas, const TRect& R, int State, const TShades& Shades) {
    TRect r = R;
    if (State == 0) {
        Canvas->Brush()->SetColor(0);
        Canvas->FrameRect(r);
        r.Left += 1;
        r.Top += 1;
    }
    DrawBtnFrame(Style, Canvas, r, Shades, State);
}

// ---------------------------------------------------------------------------------------
// TKnob

TKnob::TKnob(TComponent* AOwner) : TQuickGraphicControl(AOwner) {
    FControlStyle |= csDesignInteractive | csOpaque;
    PaintFlags |= qpBuffered;
}

// Null when the owner is no bar, which is why the callers test the result before using it.
TNumBar* TKnob::Bar() const { return dynamic_cast<TNumBar*>(Owner()); }

void TKnob::Paint() {
    TNumBar* B = Bar();
    if (!B) return;
    TCanvas* C = Canvas();
    C->SetFont(B->Font());
    // P is both the state handed to the painters and a pixel offset: a pressed knob's text and
    // grip lines move one pixel right and down. KnobDrag is negative while no drag runs.
    const int P = B->KnobDrag() >= 0 && !(B->Options() & nbNotPressed) ? 1 : 0;
    const TRect R = KnobRect(this);
    if (B->OnPaintKnob) {
        B->OnPaintKnob(B, C, R, -2, P);
        return;
    }
    DrawKnobFrame(B->KnobStyle(), C, R, P, B->Shades);
    const int W = FWidth, H = FHeight;
    if (!B->Text.empty()) {
        // A clear brush keeps the text from painting a box over the knob's face.
        C->Brush()->SetStyle(TBrushStyle::bsClear);
        const TSize S = C->TextExtent(B->Text);
        C->TextOut((W - S.cx + 1) / 2 + P, (H - S.cy) / 2 + P, B->Text);
        return;
    }
    HDC DC = C->Handle();
    const TShades& Sh = B->Shades;
    if (B->Horizontal()) {
        SetBkColor(DC, Sh.Dark);
        // One dark line every 3 pixels: a knob 22 wide has them at 4, 7, 10, 13 and 16. An
        // unpressed knob also gets a light line just right of each, which makes them look like
        // ridges.
        for (int x = 4 + P; x < W - 4; x += 3) FillOpaqueRect(DC, TRect(x, 2 + P, x + 1, H - 3 + P));
        if (P == 0) {
            SetBkColor(DC, Sh.Light);
            for (int x = 4; x < W - 4; x += 3) FillOpaqueRect(DC, TRect(x + 1, 3, x + 2, H - 2));
        }
    } else {
        SetBkColor(DC, Sh.Dark);
        for (int y = 4 + P; y < H - 4; y += 3) FillOpaqueRect(DC, TRect(3 + P, y, W - 4 + P, y + 1));
        if (P == 0) {
            SetBkColor(DC, Sh.Light);
            for (int y = 4; y < H - 4; y += 3) FillOpaqueRect(DC, TRect(3, y + 1, W - 3, y + 2));
        }
    }
}

void TKnob::MouseDown(TMouseButton Button, TShiftState, int X, int Y) {
    TNumBar* B = Bar();
    // A second button pressed during a drag must not overwrite the running drag's accumulator.
    if (!B || B->KnobDrag() >= 0) return;
    const int Along = B->Horizontal() ? X : Y;
    // The grab offset is stored before the drag begins. A knob of 22 grabbed 5 pixels in gives 11
    // + 1 - 5 = 7, which keeps that point under the pointer; without nbSlideKnob it is 0 and the
    // knob centres itself on the pointer.
    B->DragAccumulator = KnobGrabOffset(B->KnobSpan(), Along, (B->Options() & nbSlideKnob) != 0);
    // The button's number serves as the drag mode: left is 0, absolute, and the others are
    // relocated. Adding the knob's corner turns its coordinates into the bar's.
    B->BeginDrag(static_cast<int>(Button), X + FLeft, Y + FTop);
}

// ---------------------------------------------------------------------------------------
// TNumBarButton

TNumBarButton::TNumBarButton(TComponent* AOwner) : TQuickBtn(AOwner) {}

// A timer left running would call a handler on a destroyed button.
TNumBarButton::~TNumBarButton() { StopRepeatTimerFor(TNotifyEvent(this, &TNumBarButton::RepeatTick)); }

TNumBar* TNumBarButton::Bar() const { return dynamic_cast<TNumBar*>(Owner()); }

void TNumBarButton::RepeatTick(TObject*) {
    // The press starts the timer at 250 ms, so a held button steps at 0, 250, 300, 350 ms and so
    // on. The interval is set before the step, after which this button is not touched again.
    if (RepeatTimer) RepeatTimer->SetInterval(50);
    if (TNumBar* B = Bar()) B->StepByButton(this);
}

void TNumBarButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TNumBar* B = Bar();
    if (!B) return;
    if (Button != TMouseButton::mbLeft) {
        // The other buttons don't step: they start a relocated drag of the bar from the arrow.
        B->BeginDrag(static_cast<int>(Button), X + FLeft, Y + FTop);
        return;
    }
    // Focus changes, the inherited press and the step can all run the application's handlers,
    // which may destroy this button; Self is tested after each of them.
    TSafePointer<TNumBarButton> Self(this);
    if (B->TabStop()) B->SetFocus();
    if (!Self) return;
    TQuickBtn::MouseDown(Button, Shift, X, Y);
    if (!Self) return;
    B->StepByButton(this);
    if (!Self) return;
    // Started last, so a short click makes exactly one step and a button that has gone gets no
    // timer.
    StartRepeatTimer(250, TNotifyEvent(this, &TNumBarButton::RepeatTick));
}

void TNumBarButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TSafePointer<TNumBarButton> Self(this);
    TQuickBtn::MouseUp(Button, Shift, X, Y);
    if (!Self) return;
    // The repeat stops before OnRelease runs, so no step from this press can follow the release.
    StopRepeatTimer();
    TNumBar* B = Bar();
    if (B && B->OnRelease) B->OnRelease(B);
}

void TNumBarButton::EndRepeat() {
    const TNotifyEvent Mine(this, &TNumBarButton::RepeatTick);
    // A timer that is missing, idle or set to another button's handler means that this button has
    // no repeat to end, and OnRelease stays silent.
    if (!RepeatTimer || !RepeatTimer->Enabled() || !(RepeatTimer->OnTimer == Mine)) return;
    StopRepeatTimer();
    TNumBar* B = Bar();
    if (B && B->OnRelease) B->OnRelease(B);
}

void TNumBarButton::Dispatch(TMessage& Message) {
    if (Message.Msg != WM_CAPTURECHANGED) {
        TQuickBtn::Dispatch(Message);
        return;
    }
    // The capture went mid-press (a message box, the host): the held step must not go on. The
    // release at mouse-up gives it back before MouseUp runs: that is no loss.
    TSafePointer<TNumBarButton> Self(this);
    // Read before the inherited handler runs, as that may change the state or destroy the button.
    const bool Lost = !ReleasingCaptureAtMouseUp();
    TQuickBtn::Dispatch(Message);
    if (Self && Lost) EndRepeat();
}

void TNumBarButton::Paint() {
    TNumBar* B = Bar();
    if (!B) return;
    TCanvas* C = Canvas();
    const int P = FDown ? 1 : 0;
    const TRect R = KnobRect(this);
    if (B->OnPaintKnob) {
        // ILIndex doubles as DrawWhat, so the owner's painter learns the arrow's direction from
        // it.
        B->OnPaintKnob(B, C, R, ILIndex(), P);
        return;
    }
    DrawKnobFrame(B->KnobStyle(), C, R, P, B->Shades);
    const int X = (FWidth - 1) / 2 + P, Y = (FHeight - 1) / 2 + P;
    HDC DC = C->Handle();
    // The shaded arrow goes first, one pixel right and down, and the black one over it, leaving a
    // shaded edge.
    DrawArrow(DC, X + 1, Y + 1, 7, ILIndex(), static_cast<TColor>(ShadeOf(Shades, 0.75f)), 0);
    DrawArrow(DC, X, Y, 7, ILIndex(), 0, 0);
}

TNumBarButton* CreateArrowButton(TNumBar* Bar) {
    auto* B = New<TNumBarButton>(Bar);
    B->SetParent(Bar);
    B->StayDown = false;
    B->SetOptions(B->Options() | tbNoLostFocus);
    B->PaintFlags |= qpDesignHitTest;
    return B;
}

void CreateArrows(TNumBar* Bar) {
    // The buttons are made as a pair, so testing one is enough and a repeated call changes
    // nothing.
    if (Bar->FDecButton) return;
    // Horizontal gives 0 and 1, left and right; vertical gives 2 and 3, up and down.
    const int Base = 2 * static_cast<int>(Bar->FOrientation);
    Bar->FDecButton = CreateArrowButton(Bar);
    Bar->FDecButton->SetILIndex(Base);
    Bar->FIncButton = CreateArrowButton(Bar);
    Bar->FIncButton->SetILIndex(Base + 1);
}

}  // namespace pixtone
