#include "controls/MyTransBtnButtons.h"

#include <algorithm>

#include "toolbox/WindowHelpers.h"

namespace pixtone {

// ---------------------------------------------------------------------------------------
// Construction, state

TCustomQuickBtn::TCustomQuickBtn(TComponent* AOwner) : TCustomSelector(AOwner) {
    FMax = 1;
    FDefaultValue = 0;
    FControlStyle |= csOpaque;
    FControlStyle &= ~csDoubleClicks;  // a quick second click arrives as another press
    FDownByte = 0;
    FPressState = 2;
    SetBounds(0, 0, 32, 32);
    StayDown = true;
    PopupAlign = TPopupAlign::Popup_Right;
    PopupButton = TMouseButton::mbRight;
    FStyle = TBtnFrameStyle::FS_Bitmap;
    FSpacing = 2;
    FTextAlign = TTextAlign::ttaCenter;
    FOptions = tbConstructionOptions;
    BorderStyle = TQuickBorderStyle::bsDouble;
    FGlyph = new TDIBmp;
    FGlyph->OnChange = TNotifyEvent(this, &TCustomQuickBtn::GlyphChanged);
    FFXAttack = 85;
    FFXRelease = 64;
    FXWhen = TFXWhen::FX_OnPress;
    FXBlink = TFXBlink::FX_NoBlink;
    SetFXType(TFXType::FX_None);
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

void TCustomQuickBtn::ReleaseGlyph() {
    if (FGlyph && FGlyph != FSharedGlyph) delete FGlyph;
    FGlyph = nullptr;
    FSharedGlyph = nullptr;
    if (FGlyphSource && FGlyphSource != FBmpList && FGlyphSource != FSourceButton)
        FGlyphSource->RemoveFreeNotification(this);
    FGlyphSource = nullptr;
}

void TCustomQuickBtn::OwnEmptyStrip() {
    FGlyph = nullptr;  // the borrowed strip is gone with its owner
    FSharedGlyph = nullptr;
    FGlyphSource = nullptr;
    FGlyph = new TDIBmp;
    FGlyph->OnChange = TNotifyEvent(this, &TCustomQuickBtn::GlyphChanged);
    Invalidate();
}

void TCustomQuickBtn::Borrow(TDIBmp* Strip, TComponent* Source) {
    ReleaseGlyph();
    FGlyph = FSharedGlyph = Strip;
    FGlyphSource = Source;
    if (Source) Source->FreeNotification(this);
}

void TCustomQuickBtn::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomSelector::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove) return;
    if (AComponent == FGlyphSource) OwnEmptyStrip();
    if (AComponent == FBmpList) FBmpList = nullptr;
    if (AComponent == FSourceButton) FSourceButton = nullptr;
}

void TCustomQuickBtn::SetBmpList(TDIBmpList* Value) {
    if (FBmpList && FBmpList != Value && FBmpList != FGlyphSource) FBmpList->RemoveFreeNotification(this);
    const bool wasBorrowed = FBmpList && FGlyphSource == FBmpList;
    FBmpList = Value;
    if (Value) {
        Value->FreeNotification(this);
        TDIBmp* strip = Value->Glyph();
        if (!strip->GetEmpty()) {
            CellWidth = strip->CellWidth();
            CellHeight = strip->Height();
        }
        // While designing the button keeps its own strip and only takes the cell size.
        if (!Designing()) Borrow(strip, Value);
    } else if (wasBorrowed) {
        ReleaseGlyph();
        OwnEmptyStrip();
    }
    UpdateGlyphMap();
}

void TCustomQuickBtn::SetSourceButton(TCustomQuickBtn* Value) {
    if (Value == this) Value = nullptr;
    if (Value == FSourceButton) return;
    if (FSourceButton && FSourceButton != FGlyphSource) FSourceButton->RemoveFreeNotification(this);
    FSourceButton = Value;
    if (Value) Value->FreeNotification(this);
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
    // Watch whoever owns the strip: the source itself, or the list or button it borrows from.
    TComponent* owner = Source->FGlyphSource ? Source->FGlyphSource : Source;
    Borrow(Source->FGlyph, owner);
    if (Source->FILIndex == FILIndex) FMap = Source->FMap;
    CellWidth = Source->CellWidth;
    CellHeight = Source->CellHeight;
    UpdateGlyphMap();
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
// Look

void TCustomQuickBtn::SetStyle(TBtnFrameStyle Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    PaintFlags &= ~qpBuffered;
    if (Value != TBtnFrameStyle::FS_Bitmap) {
        PaintFlags |= qpBuffered;
        if (FOptions & tbTransparent) PaintFlags |= qpParentBackground;
    }
    Invalidate();
}

void TCustomQuickBtn::SetSpacing(int Value) {
    FSpacing = Value;
    Invalidate();
}

void TCustomQuickBtn::SetTextAlign(TTextAlign Value) {
    FTextAlign = Value;
    Invalidate();
}

void TCustomQuickBtn::SetFXType(TFXType Value) {
    if (Value == FFXType) return;
    FFXType = Value;
    UpdateGlyphMap();
    Invalidate();
    if (FDown) FFadeLevel = FadeFull;
}

TRect TCustomQuickBtn::GetGlyphRect(const TRect& R) const {
    return GlyphRectFor(FTextAlign, R, CellWidth, CellHeight, FSpacing);
}

void TCustomQuickBtn::ShrinkToGlyph() {
    if (Designing()) return;
    const bool bare = FStyle == TBtnFrameStyle::FS_Bitmap || FStyle == TBtnFrameStyle::FS_Transparent;
    if (!ShrinkToGlyphApplies(FOptions, bare, FText.empty())) return;
    TShrink s;
    if (!ShrinkToGlyphGeometry(FTextAlign, FLeft, FTop, FWidth, FHeight, CellWidth, CellHeight, FSpacing, s)) return;
    FOptions &= ~tbTransparent;
    SetStyle(TBtnFrameStyle::FS_Bitmap);
    // It still takes the mouse over the whole area it had.
    FAutoSized = true;
    ClientArea = s.ClientArea;
    SetBounds(s.Bounds.Left, s.Bounds.Top, s.Bounds.Width(), s.Bounds.Height());
}

// ---------------------------------------------------------------------------------------
// Fades

void TCustomQuickBtn::StartFade(bool Target) {
    if (FFXType == TFXType::FX_None) return;
    FFadeUp = Target;
    bool shown = false;
    if (FParent) {
        const bool parentVisible = FParent->HandleAllocated() && IsWindowVisible(FParent->WindowHandle());
        shown = (FVisible && parentVisible) || (FOptions & tbHiddenAnim);
    }
    TSafePointer<TCustomQuickBtn> self(this);
    if (shown && AddAnimation(TTickMethod(this, &TCustomQuickBtn::FadeTick))) return;
    if (!self) return;
    // Nothing animates it (hidden, or the timer cannot run): the fade jumps to its end.
    RemoveAnimation(this);
    FFadeLevel = Target ? FadeFull : 0;
    Invalidate();
}

void TCustomQuickBtn::FadeTick() {
    TFadeState f{FFadeLevel, FFadeUp};
    const bool blink = (FXBlink == TFXBlink::FX_BlinkOnPress && FDown) || (FXBlink == TFXBlink::FX_BlinkOnOver && FHover);
    const bool going = FadeTickStep(f, FFXAttack, FFXRelease, AnimationInterval, blink);
    FFadeLevel = f.Level;
    FFadeUp = f.Up;
    if (!going) RemoveAnimation(this);
    RedrawNow();
}

// ---------------------------------------------------------------------------------------
// Painting

void TCustomQuickBtn::Paint() {
    TRect r(0, 0, FWidth, FHeight);
    if (FOptions & tbBorder) {
        TShades local;
        InitShades(local, TColorValue(GetParentColor(this)), 86);
        DrawQuickBorder(BorderStyle, Canvas(), r, local);
        const int w = QuickBorderWidths[IntClamp(int(BorderStyle), 0, QuickBorderStyleCount - 1)];
        r = TRect(r.Left + w, r.Top + w, r.Right - w, r.Bottom - w);
    }
    if (FStyle == TBtnFrameStyle::FS_Bitmap)
        DrawGlyph(r);
    else
        PaintFramedFace(r);
    if (OnPaint) OnPaint(this);
}

void TCustomQuickBtn::DrawStripArea(const TRect& G, TDIBArea Area) {
    // Cut to the strip and to the face before any unclipped copy.
    Area = ClipStripArea(Area, FGlyph->Width(), FGlyph->Height(), G.Width(), G.Height());
    if (Area.Width <= 0 || Area.Height <= 0) return;
    if (FGlyph->DrawMode == TDIBmpDrawMode::dmNormal) {
        FGlyph->BltTo(Canvas()->Handle(), G.Left, G.Top, Area);
        return;
    }
    TRect local;
    GetLocalRect(local);
    const TDIBArea whole{0, 0, local.Right, local.Bottom};
    TDIB* dib = GrabBackground(whole);
    try {
        FGlyph->DrawTo(dib, G.Left, G.Top, Area);
    } catch (...) {
        ReleaseTempDIB(dib);
        throw;
    }
    DrawBuffer(whole, dib);
}

void TCustomQuickBtn::DrawGlyph(const TRect& G) {
    if (FGlyph->GetEmpty()) return;
    TGlyphState s;
    s.FXType = FFXType;
    s.ILIndex = FILIndex;
    s.Map = FMap;
    s.Enabled = FEnabled;
    s.Down = FDown;
    s.Hover = FHover;
    s.FadeLevel = FFadeLevel;
    const TGlyphChoice c = ChooseGlyphCell(s);
    const int cells = FGlyph->CellWidth() > 0 ? FGlyph->Width() / FGlyph->CellWidth() : 0;
    auto valid = [&](int Index) { return Index >= 0 && Index < cells; };
    if (c.Blend && FGlyph->BitCount() == 24 && valid(FILIndex)) {
        // A cell past the end blends with nothing: the base cell shows.
        const int target = valid(c.Index) ? c.Index : FILIndex;
        const int h = FGlyph->Height();
        TDIB* temp = GetTempDIB(IntMax(CellWidth, 1), IntMax(h, 1));
        try {
            const TDIBArea base = ClipStripArea(FGlyph->CellRect(FILIndex), FGlyph->Width(), h, temp->Width(), temp->Height());
            const TDIBArea cell = ClipStripArea(FGlyph->CellRect(target), FGlyph->Width(), h, base.Width, base.Height);
            const int w = std::min(base.Width, cell.Width), hh = std::min(base.Height, cell.Height);
            if (w > 0 && hh > 0) {
                BlendRect24(FGlyph, TRect(cell.Left, cell.Top, cell.Left + w, cell.Top + hh), FGlyph,
                            TPoint(base.Left, base.Top), temp, TPoint(0, 0), c.Alpha);
                temp->BltTo(Canvas()->Handle(), G.Left, G.Top, TDIBArea{0, 0, w, hh});
            }
        } catch (...) {
            ReleaseTempDIB(temp);
            throw;
        }
        ReleaseTempDIB(temp);
        return;
    }
    if (!valid(c.Index)) return;
    DrawStripArea(G, FGlyph->CellRect(c.Index));
}

void TCustomQuickBtn::DrawCaption(TRect& R, const TRect& G) {
    TCanvas* canvas = Canvas();
    canvas->SetFont(Font());
    HDC dc = canvas->Handle();
    const int faceRight = R.Right, faceBottom = R.Bottom;
    TRect fitted = R;
    DrawTextA(dc, FText.c_str(), int(FText.size()), PRect(fitted), 0x420);
    const TCaptionPlace p = CaptionPlacement(FTextAlign, fitted, faceRight, faceBottom, G, FSpacing);
    R = p.R;
    SetBkMode(dc, TRANSPARENT);
    const TColorValue text = TColorValue(ColorToRGB(Font()->Color()));
    auto draw = [&](const TRect& At, TColorValue C) {
        SetTextColor(dc, C & 0xFFFFFF);
        TRect r = At;
        DrawTextA(dc, FText.c_str(), int(FText.size()), PRect(r), p.Flags);
    };
    if (!FEnabled || (FOptions & tbShowDisabled)) {
        TColorValue dark = 0, light = 0;
        MakeShades(TColorValue(ColorToRGB(Color())), dark, light, 86, 60);
        if (FStyle == TBtnFrameStyle::FS_Glass) {
            draw(R, light);
        } else {
            draw(TRect(R.Left + 1, R.Top + 1, R.Right + 1, R.Bottom + 1), light);
            draw(R, dark);  // engraved
        }
        return;
    }
    const bool lit = ((FOptions & tbHighlight) && (FDown || (FHover && (FOptions & tbOnOver)))) ||
                     ((FOptions & tbDownArrow) && FDown);
    draw(R, lit ? AdjustBrightnessByLuma(text, 86) : text);
}

void TCustomQuickBtn::PaintFramedFace(TRect& R) {
    DrawBtnFrame(FStyle, Canvas(), R, Shades, FDown ? 1 : 0);
    if (FDown && (FOptions & tbShowPressed)) R = TRect(R.Left + 1, R.Top + 1, R.Right + 1, R.Bottom + 1);
    const TRect g = GetGlyphRect(R);
    DrawGlyph(g);
    const TRect r0 = R;
    const bool arrow = (FOptions & tbDownArrow) && FEnabled;
    if (arrow && FHover) R.Right -= DownArrowSize(r0) + 4;
    if (!FText.empty())
        DrawCaption(R, g);
    else
        R.Right = 0;
    if (!arrow) return;
    const TDownArrowPlace a = DownArrowPlacement(r0, R.Right, FDown, FHover && (FOptions & tbOnOver));
    if (!a.Show) return;
    const TColorValue text = TColorValue(ColorToRGB(Font()->Color()));
    const TColorValue c = BlendColors(TColorValue(ColorToRGB(Color())), text, a.Weight);
    DrawArrow(Canvas()->Handle(), a.X, a.Y, a.Size, adDown, TColor(c & 0xFFFFFF), 0);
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
        case WM_LBUTTONUP:
            FInLeftUp = true;
            TCustomSelector::Dispatch(Message);
            if (self) FInLeftUp = false;
            return;
        case WM_CAPTURECHANGED:
            // Taken away mid-press (not our own release at mouse-up): back to the state the press began from.
            if (!FInLeftUp && FPressState != 2) {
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
    if (Button == PopupButton && (PopupMenu() || BeforePopup) && PopupAlign != TPopupAlign::Popup_Normal) {
        PopupPress();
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
