// TControl, its canvas (TControlCanvas) and TGraphicControl; the mouse capture slot.
#include <algorithm>
#include <cstring>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/PaintScopes.h"
#include "platform/vcl/VclInternal.h"

namespace vclinternal {
TControl* gCaptureControl = nullptr;
}  // namespace vclinternal

using vclinternal::gCaptureControl;

namespace {

bool InvalidPoint(const TPoint& P) { return P.X == -1 && P.Y == -1; }

TShiftState MouseShift(WPARAM Keys) { return KeysToShiftState(static_cast<WORD>(Keys)); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Free routines

TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled) {
    TWinControl* Window = FindVCLWindow(Pos);
    if (!Window) return nullptr;
    TControl* Control = Window->ControlAtPos(Window->ScreenToClient(Pos), AllowDisabled);
    return Control ? Control : Window;
}

TControl* GetCaptureControl() {
    TControl* Result = FindControl(GetCapture());
    if (Result && gCaptureControl && gCaptureControl->Parent() == Result) Result = gCaptureControl;
    return Result;
}

void SetCaptureControl(TControl* Control) {
    TWinControl* Target = Control ? dynamic_cast<TWinControl*>(Control) : nullptr;
    if (Control && !Target) Target = Control->Parent();
    if (Target && Target->HandleAllocated() && GetCapture() == Target->WindowHandle()) {
        // The window keeps the capture: only the holder inside it changes, without the release
        // and re-take that would tell the window it lost the mouse.
        TControl* Old = gCaptureControl && gCaptureControl->Parent() == Target ? gCaptureControl : nullptr;
        gCaptureControl = Control == Target ? nullptr : Control;
        if (Old && Old != gCaptureControl)
            Old->Perform(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(Target->WindowHandle()));
        return;
    }
    // Releasing first lets the old holder hear of the loss (WM_CAPTURECHANGED).
    ReleaseCapture();
    gCaptureControl = nullptr;
    if (!Control) return;
    TWinControl* Window = dynamic_cast<TWinControl*>(Control);
    if (!Window) {
        if (!Control->Parent()) return;
        gCaptureControl = Control;
        Window = Control->Parent();
    }
    SetCapture(Window->Handle());
}

TCustomForm* GetParentForm(TControl* Control) {
    while (Control && Control->Parent()) Control = Control->Parent();
    return dynamic_cast<TCustomForm*>(Control);
}

std::string GetShortHint(const std::string& Hint) {
    size_t P = Hint.find('|');
    return P == std::string::npos ? Hint : Hint.substr(0, P);
}

std::string GetLongHint(const std::string& Hint) {
    size_t P = Hint.find('|');
    return P == std::string::npos ? Hint : Hint.substr(P + 1);
}

void MoveWindowOrg(HDC DC, int DX, int DY) {
    POINT P;
    GetWindowOrgEx(DC, &P);
    SetWindowOrgEx(DC, P.x - DX, P.y - DY, nullptr);
}

char GetHotkey(const std::string& Str) {
    for (size_t I = 0; I + 1 < Str.size(); ++I) {
        if (Str[I] == '&') {
            if (Str[I + 1] == '&') {
                ++I;
                continue;
            }
            return Str[I + 1];
        }
    }
    return 0;
}

bool IsAccel(WORD VK, const std::string& Str) {
    char C = GetHotkey(Str);
    if (!C) return false;
    return AnsiSameText(std::string(1, C), std::string(1, static_cast<char>(VK)));
}

std::string StripHotkey(const std::string& Str) {
    std::string R;
    for (size_t I = 0; I < Str.size(); ++I) {
        if (Str[I] == '&') {
            if (I + 1 < Str.size() && Str[I + 1] == '&') {
                R += '&';
                ++I;
            }
            continue;
        }
        R += Str[I];
    }
    return R;
}

TShiftState KeysToShiftState(WORD Keys) {
    TShiftState S = 0;
    if (Keys & MK_SHIFT) S |= ssShift;
    if (Keys & MK_CONTROL) S |= ssCtrl;
    if (Keys & MK_LBUTTON) S |= ssLeft;
    if (Keys & MK_RBUTTON) S |= ssRight;
    if (Keys & MK_MBUTTON) S |= ssMiddle;
    if (GetKeyState(VK_MENU) < 0) S |= ssAlt;
    return S;
}

TShiftState KeyDataToShiftState(LPARAM KeyData) {
    TShiftState S = 0;
    if (GetKeyState(VK_SHIFT) < 0) S |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) S |= ssCtrl;
    if (KeyData & 0x20000000) S |= ssAlt;
    return S;
}

TShiftState GetShiftState() {
    TShiftState S = 0;
    if (GetKeyState(VK_SHIFT) < 0) S |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) S |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) S |= ssAlt;
    if (GetKeyState(VK_LBUTTON) < 0) S |= ssLeft;
    if (GetKeyState(VK_RBUTTON) < 0) S |= ssRight;
    if (GetKeyState(VK_MBUTTON) < 0) S |= ssMiddle;
    return S;
}
// ---------------------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(new TFont) {
    FFont->OnChange = TNotifyEvent(this, &TControl::FontChanged);
}

TControl::~TControl() {
    vclinternal::ControlDestroyed(this);
    if (FParent) FParent->RemoveControl(this);
    delete FFont;
    FFont = nullptr;
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
    TMessage M{Msg, WParam, LParam, 0};
    WndProc(M);
    return M.Result;
}

void TControl::WndProc(TMessage& Message) {
    if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
        // Without double clicks a second press is an ordinary press.
        if (!(FControlStyle & csDoubleClicks)) {
            switch (Message.Msg) {
                case WM_LBUTTONDBLCLK:
                case WM_RBUTTONDBLCLK:
                case WM_MBUTTONDBLCLK:
                    Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
                    break;
            }
        }
        switch (Message.Msg) {
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
                FControlState |= csLButtonDown;
                break;
            case WM_LBUTTONUP:
                FControlState &= ~csLButtonDown;
                break;
        }
    }
    Dispatch(Message);
}

void TControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case WM_LBUTTONDOWN:
            WMMouseDown(Message, TMouseButton::mbLeft, 0);
            return;
        case WM_LBUTTONDBLCLK:
            WMMouseDown(Message, TMouseButton::mbLeft, ssDouble);
            return;
        case WM_RBUTTONDOWN:
            WMMouseDown(Message, TMouseButton::mbRight, 0);
            return;
        case WM_RBUTTONDBLCLK:
            WMMouseDown(Message, TMouseButton::mbRight, ssDouble);
            return;
        case WM_MBUTTONDOWN:
            WMMouseDown(Message, TMouseButton::mbMiddle, 0);
            return;
        case WM_MBUTTONDBLCLK:
            WMMouseDown(Message, TMouseButton::mbMiddle, ssDouble);
            return;
        case WM_LBUTTONUP:
            WMMouseUp(Message, TMouseButton::mbLeft);
            return;
        case WM_RBUTTONUP:
            WMMouseUp(Message, TMouseButton::mbRight);
            return;
        case WM_MBUTTONUP:
            WMMouseUp(Message, TMouseButton::mbMiddle);
            return;
        case WM_MOUSEMOVE:
            WMMouseMove(Message);
            return;
        case WM_MOUSEWHEEL: {
            TPoint P(static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam)));
            if (DoMouseWheel(MouseShift(GET_KEYSTATE_WPARAM(Message.WParam)), GET_WHEEL_DELTA_WPARAM(Message.WParam), P)) {
                Message.Result = 1;
                return;
            }
            break;
        }
        case WM_CONTEXTMENU:
            WMContextMenu(Message);
            return;
        case WM_CANCELMODE:
            WMCancelMode(Message);
            return;
        case CM_HITTEST:
            Message.Result = HTCLIENT;
            return;
        case CM_DESIGNHITTEST:
            Message.Result = 0;
            return;
        case CM_ENABLEDCHANGED:
        case CM_COLORCHANGED:
        case CM_FONTCHANGED:
            Invalidate();
            return;
        case CM_VISIBLECHANGED:
            InvalidateControl(true, FVisible && (FControlStyle & csOpaque));
            return;
        case CM_PARENTCOLORCHANGED:
            CMParentColorChanged(Message);
            return;
        case CM_PARENTFONTCHANGED:
            CMParentFontChanged(Message);
            return;
        case CM_PARENTSHOWHINTCHANGED:
            CMParentShowHintChanged(Message);
            return;
        case CM_MOUSEENTER:
            // Told first with LParam 0; the parents hear of it with the control in LParam.
            if (FParent) FParent->Perform(CM_MOUSEENTER, 0, Message.LParam ? Message.LParam : reinterpret_cast<LPARAM>(this));
            if (Message.LParam == 0 && OnMouseEnter) OnMouseEnter(this);
            return;
        case CM_MOUSELEAVE:
            if (FParent) FParent->Perform(CM_MOUSELEAVE, 0, Message.LParam ? Message.LParam : reinterpret_cast<LPARAM>(this));
            if (Message.LParam == 0 && OnMouseLeave) OnMouseLeave(this);
            return;
    }
    DefaultHandler(Message);
}

void TControl::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
        case WM_GETTEXTLENGTH:
            Message.Result = static_cast<LRESULT>(FText.size());
            return;
        case WM_GETTEXT: {
            if (Message.WParam == 0 || Message.LParam == 0) return;
            size_t N = std::min<size_t>(FText.size(), Message.WParam - 1);
            std::memcpy(reinterpret_cast<char*>(Message.LParam), FText.data(), N);
            reinterpret_cast<char*>(Message.LParam)[N] = '\0';
            Message.Result = static_cast<LRESULT>(N);
            return;
        }
    }
}

void TControl::WMMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift) {
    DefaultHandler(Message);
    if (Button == TMouseButton::mbLeft) {
        if (FControlStyle & csCaptureMouse) SetMouseCapture(true);
        if (Shift & ssDouble) {
            if (FControlStyle & csClickEvents) {
                // The double-click handler may free the control.
                TSafePointer<TControl> Self(this);
                DblClick();
                if (!Self) return;
            }
        } else if (FControlStyle & csClickEvents) {
            FControlState |= csClicked;
        }
    }
    if (!(FControlStyle & csNoStdEvents)) MouseDown(Button, MouseShift(Message.WParam) | Shift, MsgX(Message), MsgY(Message));
}

void TControl::WMMouseUp(TMessage& Message, TMouseButton Button) {
    // The default processing first: a right release of a window asks for its context menu.
    DefaultHandler(Message);
    if (Button == TMouseButton::mbLeft) {
        if (FControlStyle & csCaptureMouse) {
            TSafePointer<TControl> Self(this);
            FControlState |= csReleasingCapture;
            SetMouseCapture(false);
            if (!Self) return;
            FControlState &= ~csReleasingCapture;
        }
        if (FControlState & csClicked) {
            FControlState &= ~csClicked;
            TRect R = GetClientRect();
            if (R.Contains(MsgPos(Message))) {
                // The click handler may free the control (a button that closes its form).
                TSafePointer<TControl> Self(this);
                Click();
                if (!Self) return;
            }
        }
    }
    if (!(FControlStyle & csNoStdEvents)) MouseUp(Button, MouseShift(Message.WParam), MsgX(Message), MsgY(Message));
}

void TControl::WMMouseMove(TMessage& Message) {
    DefaultHandler(Message);
    if (!(FControlStyle & csNoStdEvents)) MouseMove(MouseShift(Message.WParam), MsgX(Message), MsgY(Message));
}

void TControl::WMContextMenu(TMessage& Message) {
    if (Message.Result != 0) return;
    if (ComponentState() & csDesigning) return;
    TPoint Pt(static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam)));
    TPoint Temp = Pt;
    if (!InvalidPoint(Pt)) {
        Temp = ScreenToClient(Pt);
        if (!GetClientRect().Contains(Temp)) {
            DefaultHandler(Message);
            return;
        }
    }
    bool Handled = false;
    DoContextPopup(Temp, Handled);
    Message.Result = Handled ? 1 : 0;
    if (Handled) return;
    TPopupMenu* Menu = GetPopupMenu();
    if (Menu && Menu->AutoPopup()) {
        if (TControl* C = GetCaptureControl()) C->Perform(WM_CANCELMODE);
        Menu->SetPopupComponent(this);
        if (InvalidPoint(Pt)) Pt = ClientToScreen(TPoint(0, 0));
        // A pop-up may run a nested loop in which this control is freed.
        TSafePointer<TControl> Self(this);
        Menu->Popup(Pt.X, Pt.Y);
        Message.Result = 1;
        if (!Self) return;
    }
    if (Message.Result == 0) DefaultHandler(Message);
}

void TControl::WMCancelMode(TMessage& Message) {
    if (MouseCapture()) SetMouseCapture(false);
    DefaultHandler(Message);
}

void TControl::CMParentColorChanged(TMessage& Message) {
    if (!FParentColor) return;
    if (Message.WParam != 0) SetColor(static_cast<TColor>(Message.LParam));
    else if (FParent) SetColor(FParent->Color());
    FParentColor = true;
}

void TControl::CMParentFontChanged(TMessage& Message) {
    if (!FParentFont) return;
    if (Message.WParam != 0) FFont->Assign(reinterpret_cast<TFont*>(Message.LParam));
    else if (FParent) FFont->Assign(FParent->Font());
    FParentFont = true;
}

void TControl::CMParentShowHintChanged(TMessage&) {
    if (!FParentShowHint || !FParent) return;
    SetShowHint(FParent->ShowHint());
    FParentShowHint = true;
}

void TControl::FontChanged(TObject*) {
    FParentFont = false;
    Perform(CM_FONTCHANGED);
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    bool Handled = false;
    if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, Handled);
    return Handled;
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
    if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

TPopupMenu* TControl::GetPopupMenu() { return FPopupMenu; }

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

void TControl::SetParentComponent(TComponent* Value) {
    if (auto* W = dynamic_cast<TWinControl*>(Value)) SetParent(W);
}

void TControl::SetParent(TWinControl* AParent) {
    if (FParent == AParent) return;
    if (AParent == this) throw EInvalidOperation("Cannot assign a control as its own parent");
    if (FParent) FParent->RemoveControl(this);
    if (AParent) AParent->InsertControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (AWidth < 0) AWidth = 0;
    if (AHeight < 0) AHeight = 0;
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    InvalidateControl(FVisible, false);
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    Invalidate();
    // As for a window, the message carries the new position.
    WINDOWPOS Pos = {};
    Pos.x = FLeft;
    Pos.y = FTop;
    Pos.cx = FWidth;
    Pos.cy = FHeight;
    Pos.flags = SWP_NOZORDER | SWP_NOACTIVATE;
    Perform(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&Pos));
    RequestAlign();
    if (!(ComponentState() & csLoading)) Resize();
}

TRect TControl::GetClientRect() { return TRect(0, 0, FWidth, FHeight); }

void TControl::SetClientWidth(int Value) { SetWidth(FWidth - ClientWidth() + Value); }

void TControl::SetClientHeight(int Value) { SetHeight(FHeight - ClientHeight() + Value); }

TPoint TControl::GetClientOrigin() {
    if (!FParent) return TPoint(FLeft, FTop);
    TPoint P = FParent->GetClientOrigin();
    return TPoint(P.X + FLeft, P.Y + FTop);
}

TPoint TControl::ClientToScreen(const TPoint& P) {
    TPoint O = GetClientOrigin();
    return TPoint(P.X + O.X, P.Y + O.Y);
}

TPoint TControl::ScreenToClient(const TPoint& P) {
    TPoint O = GetClientOrigin();
    return TPoint(P.X - O.X, P.Y - O.Y);
}

void TControl::SetVisible(bool Value) {
    if (FVisible == Value) return;
    VisibleChanging();
    FVisible = Value;
    Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
    RequestAlign();
}

void TControl::Show() { SetVisible(true); }

void TControl::SetEnabled(bool Value) {
    if (FEnabled == Value) return;
    FEnabled = Value;
    Perform(CM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor Value) {
    if (FColor == Value) return;
    FColor = Value;
    FParentColor = false;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value) {
    if (FParentColor == Value) return;
    FParentColor = Value;
    if (FParent && !(ComponentState() & csReading)) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetParentFont(bool Value) {
    if (FParentFont == Value) return;
    FParentFont = Value;
    if (FParent && !(ComponentState() & csReading)) Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetText(const std::string& Value) {
    if (FText == Value) return;
    FText = Value;
    if (auto* W = dynamic_cast<TWinControl*>(this))
        if (W->HandleAllocated()) SetWindowTextA(W->WindowHandle(), FText.c_str());
    Perform(CM_TEXTCHANGED);
}

void TControl::SetShowHint(bool Value) {
    if (FShowHint == Value) return;
    FShowHint = Value;
    FParentShowHint = false;
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value) {
    if (FParentShowHint == Value) return;
    FParentShowHint = Value;
    if (FParent && !(ComponentState() & csReading)) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetCursor(TCursor Value) {
    if (FCursor == Value) return;
    FCursor = Value;
    Perform(CM_CURSORCHANGED);
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
    if (FPopupMenu == Value) return;
    // One link per pair: the old menu may still hold this control as its pop-up component.
    if (FPopupMenu && FPopupMenu->PopupComponent() != this) FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = Value;
    if (Value) Value->FreeNotification(this);
}

void TControl::SetAlign(TAlign Value) {
    if (FAlign == Value) return;
    TAlign Old = FAlign;
    FAlign = Value;
    if (FParent && !(ComponentState() & csLoading)) {
        if (Old != TAlign::alNone || Value != TAlign::alNone) FParent->Realign();
    }
}

void TControl::RequestAlign() {
    if (FParent && FAlign != TAlign::alNone) FParent->Realign();
}

bool TControl::MouseCapture() { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool Value) {
    if (MouseCapture() == Value) return;
    SetCaptureControl(Value ? this : nullptr);
}

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
    if (!IsVisible || !FParent || !FParent->HandleAllocated()) return;
    TRect R = BoundsRect();
    InvalidateRect(FParent->WindowHandle(), PRect(R), !(IsOpaque || (FParent->ControlStyle() & csOpaque)));
}

void TControl::Invalidate() { InvalidateControl(FVisible, (FControlStyle & csOpaque) != 0); }

void TControl::Repaint() {
    if (!FVisible || !FParent || !FParent->HandleAllocated()) return;
    if (FControlStyle & csOpaque) {
        TWindowDC DC(FParent->WindowHandle());
        if (!DC) return;
        IntersectClipRect(DC.DC(), FLeft, FTop, FLeft + FWidth, FTop + FHeight);
        FParent->PaintControls(DC.DC(), this);
    } else {
        Invalidate();
        Update();
    }
}

void TControl::Update() {
    if (FParent) FParent->Update();
}

void TControl::BringToFront() {
    if (FParent) FParent->SetChildZOrder(this, true);
}

void TControl::SendToBack() {
    if (FParent) FParent->SetChildZOrder(this, false);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TControl::Loaded() { TComponent::Loaded(); }

// ---------------------------------------------------------------------------------------
// TControlCanvas

TControlCanvas::~TControlCanvas() {
    FreeHandle();
    vclinternal::RemoveCanvasDC(this);
}

void TControlCanvas::SetControl(TControl* AControl) {
    if (FControl == AControl) return;
    FreeHandle();
    FControl = AControl;
}

void TControlCanvas::FreeHandle() {
    if (!FDeviceContext) return;
    HDC DC = FDeviceContext;
    // The canvas lets go of its own DC wherever it sits in the nesting of bindings.
    if (FHandle == DC) {
        SetHandle(nullptr);
    } else {
        FOuter.erase(std::remove(FOuter.begin(), FOuter.end(), DC), FOuter.end());
    }
    if (FHandle == DC) FHandle = nullptr;
    ReleaseDC(FWindowHandle, DC);
    FDeviceContext = nullptr;
    FWindowHandle = nullptr;
    vclinternal::RemoveCanvasDC(this);
}

void TControlCanvas::CreateHandle() {
    if (!FControl) return;
    if (!FDeviceContext) {
        HWND Window = nullptr;
        HDC DC = nullptr;
        if (auto* W = dynamic_cast<TWinControl*>(FControl)) {
            Window = W->Handle();
            DC = GetDC(Window);
        } else {
            TWinControl* P = FControl->Parent();
            if (!P) throw EInvalidOperation(Format("Control '%s' has no parent window", FControl->Name()));
            Window = P->Handle();
            DC = GetDC(Window);
            if (DC) {
                SetViewportOrgEx(DC, FControl->Left(), FControl->Top(), nullptr);
                IntersectClipRect(DC, 0, 0, FControl->Width(), FControl->Height());
            }
        }
        if (!DC) throw EOutOfResources("Error creating window device context");
        FDeviceContext = DC;
        FWindowHandle = Window;
        vclinternal::AddCanvasDC(this);
    }
    SetHandle(FDeviceContext);
}

// ---------------------------------------------------------------------------------------
// TGraphicControl

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(new TControlCanvas) {
    FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl() {
    delete FCanvas;
    FCanvas = nullptr;
}

void TGraphicControl::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_PAINT) {
        HDC DC = reinterpret_cast<HDC>(Message.WParam);
        if (!DC) return;
        TCanvasBinding Binding(FCanvas, DC);
        Paint();
        return;
    }
    TControl::Dispatch(Message);
}

