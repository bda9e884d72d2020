// The buttons' behaviour: construction and state, glyph strips and their owners, mouse,
// keyboard and the pop-up press. Painting and fades are in MyTransBtnPaint_win.cpp.
#include "controls/MyTransBtnButtons.h"

#include "toolbox/WindowHelpers.h"

namespace pixtone {

// ---------------------------------------------------------------------------------------
// Construction, state

TCustomQuickBtn::TCustomQuickBtn(TComponent* AOwner) : TCustomSelector(AOwner) {
    // The other defaults are the members' initialisers.
    FMax = 1;
    FDefaultValue = 0;
    FControlStyle |= csOpaque;
    FControlStyle &= ~csDoubleClicks;  // a quick second click arrives as another press
    SetBounds(0, 0, 32, 32);
    FGlyph = NewOwnStrip();
}

TCustomQuickBtn::~TCustomQuickBtn() {
    RemoveAnimation(this);
    ReleaseGlyph();
}

void TCustomQuickBtn::SetDown(bool Value) {
    if (Value == FDown) return;
    FDown = Value;
    FDownByte = Value ? 1 : 0;
    if (FFXType != TFXType::FX_None && FXWhen == TFXWhen::FX_OnPress) {
        // Released: from the full state look down; pressed: up from where the level is.
        if (!FDown) FFadeLevel = FadeFull;
        StartFade(FDown);
        return;
    }
    if (FOptions & tbInvalidate)
        Invalidate();
    else
        RedrawNow();
}

void TCustomQuickBtn::SetDownNotify(bool Value, bool Notify) {
    if (Value == FDown) return;
    TSafePointer<TCustomQuickBtn> self(this);
    SetDown(Value);
    if (self && Notify && OnClick) OnClick(this);
}

void TCustomQuickBtn::ChangeValue(int V, bool Notify) { SetDownNotify(V > 0, Notify); }

void TCustomQuickBtn::SetDownImmediate(bool Value) {
    if (FFadeLevel > 0 && FFadeLevel < FadeFull) {
        SetDown(Value);
        return;
    }
    const TFXType saved = FFXType;
    SetFXType(TFXType::FX_None);
    SetDown(Value);
    FFadeUp = Value;
    FFadeLevel = Value ? FadeFull : 0;
    SetFXType(saved);
}

void TQuickBtn::SetDown(bool Value) {
    TCustomQuickBtn::SetDown(Value);
    FValue = FDown ? 1 : 0;
}

TQuickCheckBox::TQuickCheckBox(TComponent* AOwner) : TCustomQuickBtn(AOwner) {
    SetStyle(TBtnFrameStyle::FS_Plain);
    SetTextAlign(TTextAlign::ttaBitmapRight);
    SetSpacing(4);
    PopupAlign = TPopupAlign::Popup_Normal;  // a right click goes to the ordinary context menu
}

void TQuickCheckBox::SetDown(bool Value) {
    TCustomQuickBtn::SetDown(Value);
    FValue = FDown ? 1 : 0;
}

void TCustomQuickBtn::SetOptions(TTransBtnOptions Value) {
    FOptions = Value;
    Invalidate();
}

void TCustomQuickBtn::UpdateClientRect() {
    if (!FAutoSized) TCustomSelector::UpdateClientRect();
}

// ---------------------------------------------------------------------------------------
// Glyph strips

void TCustomQuickBtn::GlyphChanged(TObject*) { UpdateGlyphMap(); }

TDIBmp* TCustomQuickBtn::NewOwnStrip() {
    auto* strip = new TDIBmp;
    strip->OnChange = TNotifyEvent(this, &TCustomQuickBtn::GlyphChanged);
    return strip;
}

// Where the strip in use comes from, all here. An own strip (FSharedGlyph none) is freed by the
// button. A borrowed one belongs to FGlyphOwner, a glyph list or a button, whose weak link reads
// none once it is gone; the free notification then swaps in an empty strip at once. A strip given
// by AssignSharedGlyph has no known owner: whoever gave it keeps it alive.

void TCustomQuickBtn::ReleaseGlyph() {
    if (FGlyph && FGlyph != FSharedGlyph) delete FGlyph;
    FGlyph = nullptr;
    FSharedGlyph = nullptr;
    FGlyphOwner.Reset(nullptr);
    FOwnerWatched = false;
}

void TCustomQuickBtn::Borrow(TDIBmp* Strip, TComponent* Owner) {
    ReleaseGlyph();
    FGlyph = FSharedGlyph = Strip;
    FGlyphOwner.Reset(Owner);
    FOwnerWatched = Owner != nullptr;
    if (Owner) Owner->FreeNotification(this);
}

void TCustomQuickBtn::OwnEmptyStrip() {
    ReleaseGlyph();
    FGlyph = NewOwnStrip();
    Invalidate();
}

void TCustomQuickBtn::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomSelector::Notification(AComponent, Operation);
    // The owner went, or left its owner's list, which ends the watch: no word would come when it goes.
    if (Operation == TOperation::opRemove && FOwnerWatched && (!FGlyphOwner || FGlyphOwner.Get() == AComponent))
        OwnEmptyStrip();
}

void TCustomQuickBtn::SetBmpList(TDIBmpList* Value) {
    const bool wasBorrowed = FBmpList && FOwnerWatched && FGlyphOwner.Get() == FBmpList.Get();
    FBmpList.Reset(Value);
    if (Value) {
        TDIBmp* strip = Value->Glyph();
        if (!strip->GetEmpty()) {
            CellWidth = strip->CellWidth();
            CellHeight = strip->Height();
        }
        // While designing the button keeps its own strip and only takes the cell size.
        if (!Designing()) Borrow(strip, Value);
    } else if (wasBorrowed) {
        OwnEmptyStrip();
    }
    UpdateGlyphMap();
}

void TCustomQuickBtn::SetSourceButton(TCustomQuickBtn* Value) {
    FSourceButton.Reset(Value == this ? nullptr : Value);
}

void TCustomQuickBtn::AssignSharedGlyph(TDIBmp* Strip) {
    if (!Strip) return;
    Borrow(Strip, nullptr);
    CellWidth = Strip->CellWidth();
    CellHeight = Strip->Height();
    UpdateGlyphMap();
}

void TCustomQuickBtn::CopyGlyphFrom(TCustomQuickBtn* Source) {
    if (!Source || Source == this || !Source->FGlyph) return;
    // The strip's owner is the source itself, or whoever the source borrows from.
    TComponent* owner = !Source->FSharedGlyph ? Source : Source->FOwnerWatched ? Source->FGlyphOwner.Get() : nullptr;
    Borrow(Source->FGlyph, owner);
    CellWidth = FGlyph->CellWidth();
    CellHeight = FGlyph->Height();
    UpdateGlyphMap();
    // After the map made from this button's own options: the source's offsets and cell size stand.
    if (Source->FILIndex == FILIndex) FMap = Source->FMap;
    CellWidth = Source->CellWidth;
    CellHeight = Source->CellHeight;
}

void TCustomQuickBtn::SetNumGlyphs(int Value) {
    if (FGlyph != FSharedGlyph) FGlyph->SetILCount(Value);  // a borrowed strip is left alone
    Invalidate();
}

void TCustomQuickBtn::SetILIndex(int Value) {
    if (Value == FILIndex) return;
    FILIndex = Value;
    Invalidate();
}

void TCustomQuickBtn::Loaded() {
    TCustomSelector::Loaded();
    if (!Designing() && FSourceButton) CopyGlyphFrom(FSourceButton);
}

void TCustomQuickBtn::UpdateGlyphMap() {
    if (FInGlyphMap) return;  // converting the strip fires its change event
    FInGlyphMap = true;
    try {
        FMap = GlyphMapFor(FOptions);
        if (!FGlyph->GetEmpty()) {
            CellWidth = FGlyph->CellWidth();
            CellHeight = FGlyph->Height();
            if (!Designing() && FFXType == TFXType::FX_Blend && FGlyph->BitCount() != 24) {
                try {
                    FGlyph->ConvertBitCount(24);  // blending works on 24-bit rows
                } catch (const std::exception&) {
                    // Left as it is: the blend then shows the cells without mixing.
                }
            }
            if (FStyle == TBtnFrameStyle::FS_Bitmap && (FOptions & tbAutoSize))
                SetBounds(FLeft, FTop, CellWidth, CellHeight);
        }
        if (FGlyph->DrawMode != TDIBmpDrawMode::dmNormal && FStyle != TBtnFrameStyle::FS_Bitmap)
            PaintFlags |= qpBackgroundInCanvas;
        ShrinkToGlyph();
    } catch (...) {
        FInGlyphMap = false;
        throw;
    }
    FInGlyphMap = false;
    Invalidate();
}

// ---------------------------------------------------------------------------------------
// Mouse and keyboard

bool TCustomQuickBtn::MouseFree() const {
    HWND capture = GetCapture();
    return !capture || (FParent && FParent->HandleAllocated() && capture == FParent->WindowHandle());
}

void TCustomQuickBtn::LeaveHover() {
    FHover = false;
    TSafePointer<TCustomQuickBtn> self(this);
    if (FXWhen == TFXWhen::FX_OnOver) StartFade(false);
    if (self && (FOptions & tbOnOver)) RedrawNow();
}

void TCustomQuickBtn::Dispatch(TMessage& Message) {
    TSafePointer<TCustomQuickBtn> self(this);
    switch (Message.Msg) {
        case CM_MOUSEENTER:
            if (Message.LParam == 0) {
                FHover = FEnabled;
                if (MouseFree()) {
                    if (FXWhen == TFXWhen::FX_OnOver)
                        StartFade(FHover);
                    else if (FOptions & tbOnOver)
                        RedrawNow();
                }
                if (!self) return;
            }
            break;
        case CM_MOUSELEAVE:
            if (Message.LParam == 0) {
                LeaveHover();
                if (!self) return;
            }
            break;
        case CM_DIALOGCHAR: {
            const bool accel = IsAccel(WORD(Message.WParam), FText) || Message.WParam == AccelKey;
            if (accel && AccelKey != 255 && FEnabled && !GetCapture()) {
                Message.Result = 1;
                if (StayDown)
                    Toggle();
                else
                    Click();
                return;
            }
            break;
        }
        case CM_ENABLEDCHANGED:
            // Kept as the system has it: a disabled check box is unchecked too.
            if (!FEnabled) SetDownImmediate(false);
            if (!self) return;
            Invalidate();
            return;
        case CM_COLORCHANGED:
            if (!Designing()) SetColor(ColorToRGB(Color()));
            InitShades(Shades, TColorValue(ColorToRGB(Color())), 86);
            break;
        case CM_TEXTCHANGED:
            Invalidate();
            return;
        case WM_CAPTURECHANGED:
            // Taken away mid-press (not our own release at mouse-up): back to the state the press began from.
            if (!ReleasingCaptureAtMouseUp() && FPressState != 2) {
                const bool start = FPressState == 1;
                FPressState = 2;
                SetDown(start);
                if (!self) return;
            }
            break;
    }
    TCustomSelector::Dispatch(Message);
}

TPopupMenu* TCustomQuickBtn::GetPopupMenu() {
    return PopupAlign == TPopupAlign::Popup_Normal ? PopupMenu() : nullptr;
}

void TCustomQuickBtn::DoContextPopup(TPoint MousePos, bool& Handled) {
    TSafePointer<TCustomQuickBtn> self(this);
    if (PopupMenu()) LeaveHover();
    if (!self) return;
    TCustomSelector::DoContextPopup(MousePos, Handled);
}

void TCustomQuickBtn::PopupPress() {
    TPoint p;
    switch (PopupAlign) {
        case TPopupAlign::Popup_Right: p = TPoint(FWidth, 0); break;
        case TPopupAlign::Popup_Bottom: p = TPoint(0, FHeight); break;
        case TPopupAlign::Popup_Left:
        case TPopupAlign::Popup_Top: p = TPoint(0, 0); break;
        case TPopupAlign::Popup_Normal: return;  // the context-menu path serves it
    }
    TSafePointer<TCustomQuickBtn> self(this);
    const uint8_t remembered = FDownByte;
    SetDown(true);  // looks pressed while its menu is open
    if (!self) return;
    if (BeforePopup) BeforePopup(this, p);
    if (!self) return;
    bool ran = false;
    if (TPopupMenu* menu = PopupMenu()) {
        TSafePointer<TPopupMenu> m(menu);
        p = ClientToScreen(p);
        menu->SetPopupComponent(this);
        const TTrackButton track = menu->TrackButton();
        menu->SetTrackButton(PopupButton == TMouseButton::mbLeft ? TTrackButton::tbLeftButton
                                                                 : TTrackButton::tbRightButton);
        const TFXWhen when = FXWhen;
        const TFXBlink blink = FXBlink;
        const bool hoverLook = FXWhen == TFXWhen::FX_OnOver;
        if (hoverLook) {
            FXWhen = TFXWhen::FX_OnPress;
            FXBlink = TFXBlink::FX_NoBlink;
            StartFade(true);
        }
        menu->Popup(p.X, p.Y);  // returns when the menu has closed
        ran = true;
        if (!self) return;  // destroyed while the menu ran
        if (hoverLook) {
            FXWhen = when;
            FXBlink = blink;
            StartFade(false);
        }
        if (m) m->SetTrackButton(track);
    }
    if (!self) return;
    if (ran && FParent && FParent->HandleAllocated()) DiscardMouseMessage(FParent->WindowHandle());
    SetDown(remembered == 1);
}

void TCustomQuickBtn::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TSafePointer<TCustomQuickBtn> self(this);
    TCustomSelector::MouseDown(Button, Shift, X, Y);
    if (!self) return;
    if (Button == PopupButton && (PopupMenu() || BeforePopup)) {
        PopupPress();  // with Popup_Normal nothing: the context-menu path serves it
        return;
    }
    if (Button != TMouseButton::mbLeft) return;
    if ((FOptions & tbFocusParent) && FParent) FParent->SetFocus();
    if (!self) return;
    if (FPressState == 2) FPressState = FDownByte;
    const bool newDown = FPressState == 0;
    if ((FOptions & tbNoRelease) && !newDown) {
        FPressState = 2;
        if (MouseCapture()) SetMouseCapture(false);
        return;
    }
    SetDown(newDown);
    if (!self) return;
    if (FOptions & tbDirectClick) {
        FControlState &= ~csClicked;  // no second click at mouse-up
        if (StayDown) FPressState = 2;
        if (OnClick) OnClick(this);
    }
}

void TCustomQuickBtn::MouseMove(TShiftState Shift, int X, int Y) {
    TSafePointer<TCustomQuickBtn> self(this);
    TCustomSelector::MouseMove(Shift, X, Y);
    if (!self) return;
    if ((FOptions & tbNoLostFocus) || !(Shift & ssLeft) || FPressState == 2) return;
    const bool inside = X >= 0 && Y >= 0 && X < FWidth && Y < FHeight;
    SetDown(inside != (FPressState == 1));
}

void TCustomQuickBtn::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TSafePointer<TCustomQuickBtn> self(this);
    TCustomSelector::MouseUp(Button, Shift, X, Y);
    if (!self) return;
    if (FEnabled && Button == TMouseButton::mbLeft) {
        FPressState = 2;
        if (!StayDown) SetDown(false);
    }
}

}  // namespace pixtone
