/*
 * Connects the wheel arithmetic to mouse, timer and painting, and draws the wheels and the thin
 * window border. MouseDown claims the single press slot and records the starting value; MouseMove
 * or RepeatTick then changes the value through ChangeValue, and EndPress closes the press, whether
 * it comes from a release, a lost capture, another wheel's press or destruction. PressValue,
 * NoDetents and gPressOwner are shared by all wheels, so an old press must end before a new one
 * writes them. Event handlers may free the wheel, so code that runs after one checks a
 * TSafePointer before touching members.
 */
#include "controls/CommonQuickControlsWheels.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "toolbox/Numeric.h"

namespace pixtone {

int PressValue = NoValue;
bool NoDetents = false;

namespace {

// The wheel whose press is under way (one press at a time).
TCustomWheel* gPressOwner = nullptr;

// Sets the cursor at once instead of waiting for the next mouse message; without a Screen or a
// cursor for Index the current one stays.
void ShowScreenCursor(int Index) {
    if (Screen) {
        if (HCURSOR c = Screen->Cursors(Index)) ::SetCursor(c);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TCustomWheel

TCustomWheel::TCustomWheel(TComponent* AOwner) : TCustomSelector(AOwner) {
    FOptions = wwAutoSize;
    FMoveSpeed = 32;
    FSlowMotionDiv = 4;
    FMin = 0;
    FMax = 65536;
    FValue = 0;
    FDefaultValue = NoValue;
    // Through the setter, so FineMask matches the button.
    SetMouseButton(TMouseButton::mbLeft);
    SetBounds(FLeft, FTop, 29, 29);
    SetParentColor(true);
}

// Virtual calls made from here reach the TCustomWheel versions, so SetPressed only stores the flag
// and no descendant paints. Exceptions are swallowed because one leaving a destructor would end
// the program.
TCustomWheel::~TCustomWheel() {
    try {
        if (InPress() || FPressed) MouseUp(TMouseButton::mbLeft, 0, 0, 0);
        // The timer holds a method pointer to this object, so it must be let go before the object
        // is gone.
        StopRepeatTimerFor(TNotifyEvent(this, &TCustomWheel::RepeatTick));
    } catch (...) {
    }
    if (gPressOwner == this) gPressOwner = nullptr;
}

bool TCustomWheel::InPress() const { return gPressOwner == this; }

void TCustomWheel::Dispatch(TMessage& Message) {
    TSafePointer<TCustomWheel> self(this);
    // The class library gives the capture back before MouseUp: that press ends in MouseUp, where a
    // handler may free the wheel.
    if (Message.Msg == WM_CAPTURECHANGED && InPress() && !ReleasingCaptureAtMouseUp()) {
        // Taken away (a message box, the host grabbing the mouse): the press ends here.
        EndPress();
        // EndPress runs OnRelease, so the inherited dispatch is reached only if the wheel is still
        // alive.
        if (!self) return;
    }
    TCustomSelector::Dispatch(Message);
}

void TCustomWheel::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomSelector::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FLinkedWheel) FLinkedWheel = nullptr;
}

// The free notification pairs with Notification, which clears the link when the other wheel is
// destroyed. A link to itself is dropped, since one drag would then move the same wheel by both
// axes.
void TCustomWheel::SetLinkedWheel(TCustomWheel* Value) {
    if (Value == this) Value = nullptr;
    if (Value == FLinkedWheel) return;
    if (FLinkedWheel) FLinkedWheel->RemoveFreeNotification(this);
    FLinkedWheel = Value;
    if (Value) Value->FreeNotification(this);
}

void TCustomWheel::SetHotSideX(int Value) {
    FHotSideX = Value;
    UpdateClientRect();
}

void TCustomWheel::SetHotSideY(int Value) {
    FHotSideY = Value;
    UpdateClientRect();
}

// The lower bound keeps the divisor in WheelMoveBy above zero, and the upper one matches the range
// its overflow limits are built on.
void TCustomWheel::SetSlowMotionDiv(int Value) { FSlowMotionDiv = IntClamp(Value, 1, 256); }

void TCustomWheel::SetOptions(TWheelOptions Value) {
    FOptions = Value;
    // Applies the default again, so that switching wwPause on puts a detent on it at once.
    // Switching wwPause off leaves the existing detents in place.
    SetDefaultValue(FDefaultValue);
}

void TCustomWheel::SetMouseButton(TMouseButton Value) {
    FMouseButton = Value;
    FFineMask = WheelFineMask(Value == TMouseButton::mbLeft);
}

void TCustomWheel::SetDefaultValue(int V) {
    TCustomSelector::SetDefaultValue(V);
    // Replaces the whole detent list, including one given through SetPauses; with default 100 the
    // list becomes {100}. The no-value leaves the list alone.
    if ((FOptions & wwPause) && V != NoValue) FPauses = {V};
}

// Both drag and hot side steps pass through here. The value is clamped first, so pushing against
// Min or Max neither repaints nor fires OnChange.
void TCustomWheel::ChangeValue(int V, bool Notify) {
    V = IntClamp(V, FMin, FMax);
    if (V == FValue) return;
    FValue = V;
    TSafePointer<TCustomWheel> self(this);
    // The new value is already stored, so the repaint shows it before OnChange runs. Painting can
    // itself run handlers, hence the check after it.
    Redraw();
    if (self && Notify && OnChange) OnChange(this);
}

TWheelScale TCustomWheel::Scale() const {
    TWheelScale s;
    s.Min = FMin;
    s.MoveSpeed = FMoveSpeed;
    s.SlowMotionDiv = FSlowMotionDiv;
    // Points into this wheel, so the scale is meant for a single call and must not be kept.
    s.Pauses = &FPauses;
    s.NoDetents = NoDetents;
    return s;
}

void TCustomWheel::SyncAccumulator() { WheelSyncAccumulator(Scale(), FValue, FDrag); }

void TCustomWheel::MoveBy(int Delta, TShiftState Shift) {
    int v = 0;
    // One shared bit with the mask is enough for fine motion. The accumulator is not clamped to
    // Min..Max, so a drag that overshoots an end must come back the same distance before the value
    // moves again. The wheel may be gone on return, because ChangeValue fires OnChange.
    if (WheelMoveBy(Scale(), Delta, (Shift & FFineMask) != 0, FDrag, v)) ChangeValue(v, true);
}

int TCustomWheel::GetRepeatInterval(bool) { return WheelRepeatInterval; }

void TCustomWheel::UpdateClientRect() { ClientArea = WheelClientArea(FWidth, FHeight, FHotSideX, FHotSideY); }

// Leaves the accumulator untouched, which is enough because each dragging press computes it afresh
// from the value.
void TCustomWheel::StepHotSide() { ChangeValue(WheelHotSideStep(FValue, FMoveSpeed, FHotSide), true); }

void TCustomWheel::RepeatTick(TObject*) {
    // A tick left over from a press that has ended changes nothing.
    if (!InPress() || FHotSide == 0) return;
    TSafePointer<TCustomWheel> self(this);
    StepHotSide();
    // Replaces the longer first delay: a digit wheel waits 250 ms for the first repeat and 50 ms
    // for those after it.
    if (self && RepeatTimer) RepeatTimer->SetInterval(GetRepeatInterval(false));
}

void TCustomWheel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TSafePointer<TCustomWheel> self(this);
    TCustomSelector::MouseDown(Button, Shift, X, Y);
    if (!self) return;
    if (Button == TMouseButton::mbRight && PopupMenu()) return;  // the context menu takes the click
    // The reset gesture returns before the press slot is claimed. MouseUp is called here to finish
    // the click; unless this wheel already owned a press, it fires no OnRelease.
    if ((Shift & (ssAlt | ssMiddle)) && FDefaultValue != NoValue) {
        ResetValue();
        if (!self) return;
        MouseUp(Button, Shift, X, Y);
        if (!self) return;
        if (MouseCapture()) SetMouseCapture(false);
        return;
    }
    // The class library captures for the left button only; a press by another button takes it here,
    // so that its release (or the loss of the capture) ends the press.
    if (Button != TMouseButton::mbLeft) SetMouseCapture(true);
    // Must come before PressValue is overwritten below, because the other wheel compares its value
    // with it to decide on OnRelease. That handler may free this wheel too.
    if (gPressOwner && gPressOwner != this) gPressOwner->EndPress();
    if (!self) return;
    NoDetents = (Shift & (ssShift | ssCtrl)) != 0;
    PressValue = FValue;
    gPressOwner = this;
    SetPressed(true);
    // The hot side was chosen by the last move without capture and stays fixed for the whole
    // press.
    if (FHotSide == 0) {
        FControlStyle |= csDoubleClicks;
        BeginMouseRelocation(ClientToScreen(TPoint(X, Y)));
        SyncAccumulator();
        // The linked wheel will be moved by the same drag, so its accumulator has to start from
        // its current value as well.
        if (FLinkedWheel) FLinkedWheel->SyncAccumulator();
    } else {
        // A quick second click arrives as another press.
        FControlStyle &= ~csDoubleClicks;
        BeginMouseRelocation(ClientToScreen(TPoint(X, Y)));
        // Started before the first step, because that step fires OnChange and nothing of this
        // wheel may be touched afterwards.
        StartRepeatTimer(GetRepeatInterval(true), TNotifyEvent(this, &TCustomWheel::RepeatTick));
        StepHotSide();
    }
}

void TCustomWheel::MouseMove(TShiftState Shift, int X, int Y) {
    TSafePointer<TCustomWheel> self(this);
    if (MouseCapture()) {
        if (FHotSide == 0 && InPress()) {
            GetRelocatedMouseDelta();
            // Copied before MoveBy, whose handlers run before the horizontal part is used.
            const int dx = DragDeltaX, dy = DragDeltaY;
            MoveBy(dy, Shift);
            if (!self) return;
            // Horizontal motion drives the linked wheel with its own speed, detents and fine mask.
            // It fires its own OnChange, but its OnRelease is not part of this press.
            if (FLinkedWheel) FLinkedWheel->MoveBy(-dx, Shift);
            if (!self) return;
        }
    } else if (FOptions & wwIncMode) {
        // Reached only without capture, so a press in progress cannot change sides.
        FHotSide = WheelHotSideAt(Y, ClientArea);
        if (FHotSide != 0) ShowScreenCursor(WheelHotSideCursor(FHotSide));
    }
    TCustomSelector::MouseMove(Shift, X, Y);
}

bool TCustomWheel::EndPress() {
    const bool mine = InPress();
    // Cleared before anything else, so a capture message or timer tick arriving during the steps
    // below finds no press and does not end it twice.
    if (mine) gPressOwner = nullptr;
    EndMouseRelocation();
    if (FHotSide != 0) {
        ShowScreenCursor(WheelHotSideCursor(FHotSide));
        StopRepeatTimerFor(TNotifyEvent(this, &TCustomWheel::RepeatTick));
        FHotSide = 0;
    }
    bool release = false;
    // PressValue belongs to the press owner, so a wheel that does not own the press must neither
    // read nor clear it.
    if (mine && PressValue != NoValue) {
        // A press at 10 dragged to 14 and back to 10 fires no OnRelease unless wwNeedRelease is
        // set.
        release = FValue != PressValue || (FOptions & wwNeedRelease);
        PressValue = NoValue;
    }
    TSafePointer<TCustomWheel> self(this);
    // The press is already over for the handler, which may free the wheel.
    if (release && OnRelease) OnRelease(this);
    if (!self) return false;
    if (MouseCapture()) SetMouseCapture(false);
    if (!self) return false;
    SetPressed(false);
    // SetPressed may repaint and so run handlers; the result tells the caller whether the wheel
    // survived that too.
    return bool(self);
}

void TCustomWheel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (!EndPress()) return;
    TCustomSelector::MouseUp(Button, Shift, X, Y);
}

// ---------------------------------------------------------------------------------------
// TLineWheel

void TLineWheel::SetLineColor(TColor Value) {
    FLineColor = Value;
    Invalidate();
}

void TLineWheel::SetLinePressedColor(TColor Value) {
    FLinePressedColor = Value;
    Invalidate();
}

// Stores the flag before repainting, because Paint picks the line colour from it. An unchanged
// state costs no repaint.
void TLineWheel::SetPressed(bool Value) {
    if (Value == Pressed()) return;
    TCustomWheel::SetPressed(Value);
    RedrawNow();
}

void TLineWheel::Paint() {
    const TDIBArea area{0, 0, FWidth, FHeight};
    TColor c = Pressed() ? FLinePressedColor : FLineColor;
    // The handler changes only this local copy, not the stored colour. It runs before the buffer
    // is taken, so an exception from it leaves nothing to release.
    if (OnAdjustColor) OnAdjustColor(this, c);
    // System colours are resolved first; then red and blue swap places, since a TColor has red in
    // its low byte and a DIB pixel has blue there.
    const uint32_t dibColor = SwapRB(TColorValue(ColorToRGB(c)));
    const TLineWheelPointer g =
        LineWheelGeometry(FWidth, FHeight, FValue, FMin, FMax, StartOffset, (FOptions & wwBigLine) != 0);
    TDIB* dib = GrabBackground(area);
    try {
        for (int i = 0; i < g.Count; ++i) {
            const TLineSegment& l = g.Lines[i];
            DrawAALine(dib, LineThickness, dibColor, l.X1, l.Y1, l.X2, l.Y2);
        }
    } catch (...) {
        ReleaseTempDIB(dib);
        throw;
    }
    DrawBuffer(area, dib);
}

// ---------------------------------------------------------------------------------------
// TCustomNumWheel

TCustomNumWheel::TCustomNumWheel(TComponent* AOwner) : TCustomWheel(AOwner) {
    // Replaces the base class's wwAutoSize instead of adding to it.
    FOptions = wwBorder;
    SetCursor(crSizeNS);
}

void TCustomNumWheel::Dispatch(TMessage& Message) {
    if (Message.Msg == CM_COLORCHANGED) {
        SetColor(ColorToRGB(Color()));  // system colours become fixed ones
        InitShades(Shades, TColorValue(Color()), 86);
    }
    TCustomWheel::Dispatch(Message);
}

void TCustomNumWheel::Paint() {
    TCanvas* canvas = Canvas();
    TRect r(0, 0, FWidth, FHeight);
    if (FOptions & wwBorder) {
        TShades local;
        // The border takes its shades from the parent's colour, while the frame inside it uses the
        // wheel's own.
        InitShades(local, TColorValue(GetParentColor(this)), 86);
        DrawQuickBorder(TQuickBorderStyle::bsDouble, canvas, r, local);
        r = TRect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
    }
    DrawBtnFrame(TBtnFrameStyle::FS_VekFlat, canvas, r, Shades, 0);
    r.Right -= 3;
    canvas->SetFont(Font());
    if (Shades.Color != TColorValue(Color()))
        canvas->Font()->SetColor(TColor(AdjustBrightnessByLuma(TColorValue(ColorToRGB(canvas->Font()->Color())), 86)));
    HDC dc = canvas->Handle();
    SetBkMode(dc, TRANSPARENT);
    const std::string text = IntToStr(FValue);
    DrawTextA(dc, text.c_str(), int(text.size()), PRect(r), 0x126);
}

// ---------------------------------------------------------------------------------------
// TDigiWheel

TDigiWheel::TDigiWheel(TComponent* AOwner) : TCustomNumWheel(AOwner) {
    FOptions = wwBorder;
    SetCursor(crSizeNS);
    NumDigits = 3;
    NullValue = -1;
}

void TDigiWheel::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomNumWheel::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FBmpList) FBmpList = nullptr;
}

void TDigiWheel::Loaded() {
    TCustomNumWheel::Loaded();
    if (!(ComponentState() & csDesigning)) SetCursor(crSelUpDown);
    // SetOptions would apply the default again and, with wwPause set, overwrite the detent list.
    // The option makes MouseMove look for hot sides.
    FOptions |= wwIncMode;  // the field itself, not through SetOptions
}

// Notification clears the pointer when the list is destroyed, so the notification moves from the
// old list to the new one together with it.
void TDigiWheel::SetBmpList(TDIBmpList* Value) {
    if (Value == FBmpList) return;
    if (FBmpList) FBmpList->RemoveFreeNotification(this);
    FBmpList = Value;
    if (Value) Value->FreeNotification(this);
    Invalidate();
}

void TDigiWheel::SetPressed(bool Value) {
    // With wwNoPress the flag is not set and the face is not brightened, yet dragging works, since
    // InPress depends on the press slot and not on this flag.
    if (Value == Pressed() || (FOptions & wwNoPress)) return;
    TCustomNumWheel::SetPressed(Value);
    RedrawNow();
}

void TDigiWheel::Paint() {
    TDIBmp* strip = FBmpList ? FBmpList->Glyph() : nullptr;
    // Without a usable strip the value is drawn as text instead, so the wheel still shows
    // something.
    if (!strip || strip->GetEmpty() || strip->CellWidth() <= 0) {
        TCustomNumWheel::Paint();
        return;
    }
    const TDigiWheelLayout l = DigiWheelLayout(FWidth, FHeight, (FOptions & wwBorder) != 0, FBmpList->DefaultHeight());
    // Brightening works on finished pixels, so only a pressed framed wheel is composed in a
    // buffer; otherwise drawing goes straight to the canvas.
    const bool composed = Pressed() && l.Framed;
    TDIB* dib = composed ? GetTempDIB(FWidth, FHeight) : nullptr;
    try {
        TCanvas* canvas = composed ? dib->GetCanvas() : Canvas();
        HDC dc = canvas->Handle();
        if (l.Framed) {
            if (l.Border) {
                TShades local;
                InitShades(local, TColorValue(GetParentColor(this)), 86);
                DrawQuickBorder(TQuickBorderStyle::bsDouble, canvas, l.BorderRect, local);
            }
            // The face's shades follow the strip's background colour.
            const TColorValue corner = strip->GetCornerColor();
            // Rebuilt only when the strip's corner colour differs from the one the shades were
            // made for.
            if (Shades.Color != corner) InitShades(Shades, corner, 86);
            canvas->Brush()->SetColor(TColor(Shades.Dark));
            canvas->FrameRect(l.Frame1);
            canvas->FrameRect(l.Frame2);
            canvas->Brush()->SetColor(TColor(corner));
            canvas->FrameRect(l.Ring);
            dc = canvas->Handle();
        }
        // Cells the strip lacks (the minus sign and the null value on a short strip) show blank.
        const int value = FValue == NullValue ? NoValue : FValue;
        strip->DrawNumber(dc, l.Digits.X, l.Digits.Y, value, IntClamp(NumDigits, 0, 64));
        if (composed) {
            // GDI batches its drawing, so it must be flushed before the pixels are read directly,
            // or the brightening could miss the digits.
            GdiFlush();
            // The rectangle leaves out the outer border, which keeps its normal brightness while
            // the wheel is pressed.
            BrightnessRect24(dib, l.Bright, dib, l.Bright.Left, l.Bright.Top, 1.1f);
            dib->BltTo(Canvas()->Handle(), 0, 0, TDIBArea{0, 0, FWidth, FHeight});
        }
    } catch (...) {
        if (dib) ReleaseTempDIB(dib);
        throw;
    }
    if (dib) ReleaseTempDIB(dib);
}

// ---------------------------------------------------------------------------------------
// TQuickPaintBox

TQuickPaintBox::TQuickPaintBox(TComponent* AOwner) : TNoClicksGraphicControl(AOwner) {
    SetBounds(FLeft, FTop, 64, 64);
}

void TQuickPaintBox::Paint() {
    if (OnPaint) OnPaint(this);
}

// ---------------------------------------------------------------------------------------
// TQuickBorderedControl

TQuickBorderedControl::TQuickBorderedControl(TComponent* AOwner) : TExtraQuickCustomControl(AOwner) {
    FBorderStyle = TQuickBorderStyle::bsNone;
    FBevelDepth = 86;
}

void TQuickBorderedControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case WM_NCCALCSIZE: {
            // Both forms of the message start with the proposed rectangle.
            RECT* r = reinterpret_cast<RECT*>(Message.LParam);
            const int w = GetQuickBorderWidth();
            // What is cut off here becomes the non-client border: with a width of 2, a 100 x 50
            // window keeps a 96 x 46 client area.
            if (r) InflateRect(r, -w, -w);
            break;
        }
        case WM_NCHITTEST:
            // Reports the border as client area too, so a click on it reaches the control as an
            // ordinary mouse message.
            Message.Result = HTCLIENT;
            return;
        case WM_NCPAINT:
            PaintBorder();
            Message.Result = 0;
            return;
        case CM_PARENTCOLORCHANGED:
            TExtraQuickCustomControl::Dispatch(Message);
            // The depth stays the same; the call rebuilds the shades from the parent's new colour
            // and repaints the border.
            SetBevelDepth(FBevelDepth);
            return;
    }
    TExtraQuickCustomControl::Dispatch(Message);
}

void TQuickBorderedControl::SetBorderStyle(TQuickBorderStyle Value) {
    if (Value == FBorderStyle) return;
    FBorderStyle = Value;
    // Without a window there is nothing to recreate; the new width is then read when the window is
    // first measured.
    if (HandleAllocated()) RecreateWnd();
}

// Does not return early for an equal depth, because the parent colour message relies on that call
// to refresh the shades.
void TQuickBorderedControl::SetBevelDepth(int Value) {
    FBevelDepth = Value;
    InitShades(Shades, TColorValue(GetParentColor(this)), FBevelDepth);
    Invalidate();
    PaintBorder();
}

void TQuickBorderedControl::PaintBorder() {
    if (FBorderStyle == TQuickBorderStyle::bsNone || !HandleAllocated()) return;
    HWND wnd = WindowHandle();
    HDC dc = GetWindowDC(wnd);
    if (!dc) return;
    RECT wr;
    GetWindowRect(wnd, &wr);
    // A window DC has its origin at the window's top left corner, so only the size of the screen
    // rectangle is used.
    const TRect r(0, 0, wr.right - wr.left, wr.bottom - wr.top);
    TCanvas canvas;
    canvas.Lock();
    try {
        canvas.SetHandle(dc);
        DrawQuickBorder(FBorderStyle, &canvas, r, Shades);
    } catch (...) {
        canvas.SetHandle(nullptr);
        canvas.Unlock();
        ReleaseDC(wnd, dc);
        throw;
    }
    // The canvas only borrows the DC: it is detached before ReleaseDC, here as on the exception
    // path, so the canvas never holds a released handle.
    canvas.SetHandle(nullptr);
    canvas.Unlock();
    ReleaseDC(wnd, dc);
}

}  // namespace pixtone
