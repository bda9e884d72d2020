// TControl, TGraphicControl, TWinControl, TCustomControl and TControlCanvas on Win32.
#include "platform/vcl/Controls.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/VclInternal.h"

namespace {

// HWND -> object, for our own windows only.
std::unordered_map<HWND, TWinControl*>& WindowMap() {
    static std::unordered_map<HWND, TWinControl*> Map;
    return Map;
}

// The object whose window is being created: claimed by the first message of the new window.
// A Win32 TLS slot, not thread_local: the compiler's emulated TLS gives each thread a block
// that nothing frees when the library is unloaded.
DWORD gCreationSlot = TLS_OUT_OF_INDEXES;

TWinControl* CreationControl() {
    return gCreationSlot == TLS_OUT_OF_INDEXES ? nullptr : static_cast<TWinControl*>(TlsGetValue(gCreationSlot));
}

void SetCreationControl(TWinControl* C) {
    if (gCreationSlot == TLS_OUT_OF_INDEXES) {
        const DWORD Slot = TlsAlloc();
        if (Slot == TLS_OUT_OF_INDEXES) RaiseLastOSError();
        if (InterlockedCompareExchange(reinterpret_cast<volatile LONG*>(&gCreationSlot), LONG(Slot),
                                       LONG(TLS_OUT_OF_INDEXES)) != LONG(TLS_OUT_OF_INDEXES))
            TlsFree(Slot);  // another thread made it first
    }
    TlsSetValue(gCreationSlot, C);
}

// A graphic control holding the capture (its parent's window holds the Windows capture).
TControl* gCaptureControl = nullptr;

// Messages being handled by any of our windows; device contexts of control canvases are
// given back when the outermost one returns.
int gMessageDepth = 0;

// Set to false when the object it watches is destroyed.
struct TAliveGuard {
    TAliveGuard* Next;
    bool Alive;
};

std::unordered_map<const TWinControl*, TAliveGuard*>& Guards() {
    static std::unordered_map<const TWinControl*, TAliveGuard*> Map;
    return Map;
}

// Objects whose window died while nested messages were still being handled.
std::unordered_map<const TWinControl*, bool>& PendingFinal() {
    static std::unordered_map<const TWinControl*, bool> Map;
    return Map;
}

bool InvalidPoint(const TPoint& P) { return P.X == -1 && P.Y == -1; }

TShiftState MouseShift(WPARAM Keys) { return KeysToShiftState(static_cast<WORD>(Keys)); }

}  // namespace

// Friend access for the window procedure machinery.
struct TWinControlAccess {
    static int& Depth(TWinControl* C) { return C->FDispatchDepth; }
};

// ---------------------------------------------------------------------------------------
// Free routines

HINSTANCE ModuleInstance() {
    static HINSTANCE Instance = nullptr;
    if (!Instance) {
        HMODULE M = nullptr;
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&ModuleInstance), &M);
        Instance = M ? M : GetModuleHandleA(nullptr);
    }
    return Instance;
}

TWinControl* FindControl(HWND Handle) {
    if (!Handle) return nullptr;
    auto& Map = WindowMap();
    auto It = Map.find(Handle);
    return It == Map.end() ? nullptr : It->second;
}

TWinControl* FindVCLWindow(const TPoint& Pos) {
    HWND H = WindowFromPoint(POINT{Pos.X, Pos.Y});
    while (H) {
        if (TWinControl* C = FindControl(H)) return C;
        H = GetParent(H);
    }
    return nullptr;
}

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
// Internal helpers

namespace vclinternal {

namespace {
std::vector<std::string>& ClassNames() {
    static std::vector<std::string> Names;
    return Names;
}
std::vector<TControlCanvas*>& CanvasList() {
    static std::vector<TControlCanvas*> List;
    return List;
}
HWND gParking = nullptr;
const char* UtilClassName = "PixtoneUtilWindow";

struct TUtilBinding {
    TUtilProc Proc;
    void* Context;
};

LRESULT CALLBACK UtilWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg == WM_NCCREATE) {
        auto* CS = reinterpret_cast<CREATESTRUCTA*>(LParam);
        SetWindowLongPtrA(Wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(CS->lpCreateParams));
    }
    auto* B = reinterpret_cast<TUtilBinding*>(GetWindowLongPtrA(Wnd, GWLP_USERDATA));
    if (Msg == WM_NCDESTROY) {
        SetWindowLongPtrA(Wnd, GWLP_USERDATA, 0);
        delete B;
        return DefWindowProcA(Wnd, Msg, WParam, LParam);
    }
    if (B && B->Proc) {
        try {
            return B->Proc(B->Context, Wnd, Msg, WParam, LParam);
        } catch (...) {
            HandleException(nullptr);
            return 0;
        }
    }
    return DefWindowProcA(Wnd, Msg, WParam, LParam);
}

LRESULT ParkingProc(void*, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    return DefWindowProcA(Wnd, Msg, WParam, LParam);
}
}  // namespace

void RegisterWindowClass(WNDCLASSA& Class) {
    WNDCLASSA Existing;
    if (GetClassInfoA(Class.hInstance, Class.lpszClassName, &Existing)) {
        if (Existing.lpfnWndProc == Class.lpfnWndProc) return;
        UnregisterClassA(Class.lpszClassName, Class.hInstance);
    }
    if (!RegisterClassA(&Class)) RaiseLastOSError();
    auto& Names = ClassNames();
    if (std::find(Names.begin(), Names.end(), Class.lpszClassName) == Names.end()) Names.push_back(Class.lpszClassName);
}

void UnregisterWindowClasses() {
    for (const std::string& N : ClassNames()) UnregisterClassA(N.c_str(), ModuleInstance());
    ClassNames().clear();
}

HWND AllocateHWnd(TUtilProc Proc, void* Context, bool MessageOnly) {
    WNDCLASSA WC = {};
    WC.lpfnWndProc = UtilWndProc;
    WC.hInstance = ModuleInstance();
    WC.lpszClassName = UtilClassName;
    RegisterWindowClass(WC);
    auto* B = new TUtilBinding{Proc, Context};
    HWND W = CreateWindowExA(WS_EX_TOOLWINDOW, UtilClassName, "", WS_POPUP, 0, 0, 0, 0,
                             MessageOnly ? HWND_MESSAGE : nullptr, nullptr, ModuleInstance(), B);
    if (!W) {
        delete B;
        throw EOutOfResources("Error creating window");
    }
    return W;
}

void DeallocateHWnd(HWND Wnd) {
    if (Wnd && IsWindow(Wnd)) DestroyWindow(Wnd);
}

HWND ParkingWindow() {
    if (!gParking || !IsWindow(gParking)) gParking = AllocateHWnd(ParkingProc, nullptr, false);
    return gParking;
}

void DestroyParkingWindow() {
    if (gParking) DeallocateHWnd(gParking);
    gParking = nullptr;
}

void FreeCreationSlot() {
    if (gCreationSlot != TLS_OUT_OF_INDEXES) TlsFree(gCreationSlot);
    gCreationSlot = TLS_OUT_OF_INDEXES;
}

void AddCanvasDC(TControlCanvas* Canvas) {
    auto& L = CanvasList();
    if (std::find(L.begin(), L.end(), Canvas) == L.end()) L.push_back(Canvas);
}

void RemoveCanvasDC(TControlCanvas* Canvas) {
    auto& L = CanvasList();
    L.erase(std::remove(L.begin(), L.end(), Canvas), L.end());
}

void FreeDeviceContexts() {
    auto L = CanvasList();
    for (TControlCanvas* C : L) {
        if (C->TryLock()) {
            C->FreeHandle();
            C->Unlock();
        }
    }
}

void ControlDestroyed(TControl* Control) {
    if (gCaptureControl == Control) gCaptureControl = nullptr;
    if (Application) Application->ControlDestroyed(Control);
    // The screen's focused control is a plain pointer: it must not outlive the control.
    if (Screen && Screen->ActiveControl() == Control) Screen->SetActiveControl(nullptr);
}

void ReownTopLevelWindows(HWND Old, HWND New) {
    if (!Old) return;
    for (auto& Entry : WindowMap()) {
        HWND W = Entry.first;
        if (!(GetWindowLongA(W, GWL_STYLE) & WS_CHILD) && GetWindow(W, GW_OWNER) == Old)
            SetWindowLongPtrA(W, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(New));
    }
}

void HandleException(TObject* Sender) {
    try {
        if (Application) Application->HandleException(Sender);
    } catch (...) {
    }
}

}  // namespace vclinternal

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
            if (FControlStyle & csClickEvents) DblClick();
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
        if (FControlStyle & csCaptureMouse) SetMouseCapture(false);
        if (FControlState & csClicked) {
            FControlState &= ~csClicked;
            TRect R = GetClientRect();
            if (R.Contains(MsgPos(Message))) Click();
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
        Menu->Popup(Pt.X, Pt.Y);
        Message.Result = 1;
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
    Perform(WM_WINDOWPOSCHANGED, 0, 0);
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
        HWND W = FParent->WindowHandle();
        HDC DC = GetDC(W);
        if (!DC) return;
        IntersectClipRect(DC, FLeft, FTop, FLeft + FWidth, FTop + FHeight);
        try {
            FParent->PaintControls(DC, this);
        } catch (...) {
            ReleaseDC(W, DC);
            throw;
        }
        ReleaseDC(W, DC);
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
        FCanvas->Lock();
        FCanvas->SetHandle(DC);
        try {
            Paint();
        } catch (...) {
            FCanvas->SetHandle(nullptr);
            FCanvas->Unlock();
            throw;
        }
        FCanvas->SetHandle(nullptr);
        FCanvas->Unlock();
        return;
    }
    TControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FBrush(new TBrush) {
    FBrush->SetColor(FColor);
}

TWinControl::~TWinControl() {
    Destroying();
    if (FHandle) DestroyHandle();
    // Children belong to their owners: they only lose their parent.
    while (!FControls.empty()) {
        TControl* C = FControls.back();
        FControls.pop_back();
        C->SetParentField(nullptr);
    }
    for (auto* G = Guards()[this]; G; G = G->Next) G->Alive = false;
    Guards().erase(this);
    PendingFinal().erase(this);
    delete FBrush;
    FBrush = nullptr;
}

HWND TWinControl::Handle() {
    HandleNeeded();
    return FHandle;
}

void TWinControl::HandleNeeded() {
    if (FHandle) return;
    if (FParent) FParent->HandleNeeded();
    CreateHandle();
}

void TWinControl::CreateHandle() {
    if (FHandle) return;
    CreateWnd();
    if (FParent && FHandle) {
        // Keep the windows in the parent's list order.
        HWND After = HWND_TOP;
        TWinControl* Prev = nullptr;
        for (TControl* C : FParent->FControls) {
            if (C == this) break;
            if (auto* W = dynamic_cast<TWinControl*>(C))
                if (W->FHandle) Prev = W;
        }
        After = Prev ? Prev->FHandle : HWND_BOTTOM;
        if (Prev) SetWindowPos(FHandle, After, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // Visible windowed children get their windows with the parent's.
    for (size_t I = 0; I < FControls.size(); ++I)
        if (auto* W = dynamic_cast<TWinControl*>(FControls[I]))
            if (W->Visible() && !W->FHandle) W->CreateHandle();
}

void TWinControl::CreateParams(TCreateParams& Params) {
    std::memset(&Params, 0, sizeof(Params));
    Params.Caption = FText.c_str();
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (FControlStyle & csAcceptsControls) {
        Params.Style |= WS_CLIPCHILDREN;
        Params.ExStyle |= WS_EX_CONTROLPARENT;
    }
    if (!FEnabled) Params.Style |= WS_DISABLED;
    if (FTabStop) Params.Style |= WS_TABSTOP;
    Params.X = FLeft;
    Params.Y = FTop;
    Params.Width = FWidth;
    Params.Height = FHeight;
    if (FParent) Params.WndParent = FParent->Handle();
    else Params.WndParent = FParentWindow;
    Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    Params.WindowClass.lpfnWndProc = DefWindowProcA;
    Params.WindowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    Params.WindowClass.hbrBackground = nullptr;
    Params.WindowClass.hInstance = ModuleInstance();
    std::string N = ClassName();
    std::strncpy(Params.WinClassName, N.c_str(), sizeof(Params.WinClassName) - 1);
}

void TWinControl::CreateWnd() {
    TCreateParams Params;
    CreateParams(Params);
    if (Params.Style & WS_CHILD) {
        // A stale foreign parent (the host destroyed it) or none at all: park the window.
        if (Params.WndParent && !IsWindow(Params.WndParent)) Params.WndParent = nullptr;
        if (!Params.WndParent) Params.WndParent = vclinternal::ParkingWindow();
    }
    FDefWndProc = Params.WindowClass.lpfnWndProc;
    WNDCLASSA WC = Params.WindowClass;
    WC.lpfnWndProc = InitWndProc;
    WC.lpszClassName = Params.WinClassName;
    vclinternal::RegisterWindowClass(WC);
    FControlState |= csCreating;
    try {
        CreateWindowHandle(Params);
    } catch (...) {
        FControlState &= ~csCreating;
        throw;
    }
    FControlState &= ~csCreating;
    if (!FHandle) throw EOutOfResources("Error creating window");
    FOwnWindow = true;
    if ((GetWindowLongA(FHandle, GWL_STYLE) & WS_CHILD) && GetWindowLongA(FHandle, GWL_ID) == 0)
        SetWindowLongPtrA(FHandle, GWLP_ID, reinterpret_cast<LONG_PTR>(FHandle));
    UpdateBounds();
    SendMessageA(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FFont->Handle()), 0);
    if (FVisible && (Params.Style & WS_CHILD) && (FParent || FParentWindow)) {
        FShowing = true;
        ShowWindow(FHandle, SW_SHOWNA);
    }
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
    SetCreationControl(this);
    HWND W = CreateWindowExA(Params.ExStyle, Params.WinClassName, Params.Caption, Params.Style, Params.X, Params.Y,
                             Params.Width, Params.Height, Params.WndParent, nullptr, Params.WindowClass.hInstance,
                             Params.Param);
    SetCreationControl(nullptr);
    if (W && !FHandle) {
        // No message reached the window procedure before it returned: bind now.
        FHandle = W;
        WindowMap()[W] = this;
    }
}

void TWinControl::DestroyWnd() {
    // The window text lives on in FText; the window takes its children with it.
    DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
    if (!FHandle) return;
    FControlState |= csDestroyingHandle;
    HWND W = FHandle;
    if (FOwnWindow && IsWindow(W)) DestroyWindow(W);
    FControlState &= ~csDestroyingHandle;
    FinalDestroy();
}

void TWinControl::DestroyHandle() {
    if (!FHandle) return;
    // Windowed children lose their windows with ours.
    for (TControl* C : FControls)
        if (auto* W = dynamic_cast<TWinControl*>(C)) W->DestroyHandle();
    DestroyWnd();
}

void TWinControl::FinalDestroy() {
    if (FHandle) {
        auto& Map = WindowMap();
        auto It = Map.find(FHandle);
        if (It != Map.end() && It->second == this) Map.erase(It);
    }
    if (gCaptureControl && gCaptureControl->Parent() == this) gCaptureControl = nullptr;
    FHandle = nullptr;
    FShowing = false;
    FOwnWindow = false;
    PendingFinal().erase(this);
}

void TWinControl::RecreateWnd() {
    if (!FHandle) return;
    DestroyHandle();
    UpdateControlState();
}

LRESULT CALLBACK TWinControl::InitWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    TWinControl* C = FindControl(Wnd);
    if (!C && (C = CreationControl()) != nullptr) {
        // The first message of a window we are creating binds it to its object.
        SetCreationControl(nullptr);
        C->FHandle = Wnd;
        WindowMap()[Wnd] = C;
    }
    if (!C) return DefWindowProcA(Wnd, Msg, WParam, LParam);
    return C->HandleWindowMessage(Wnd, Msg, WParam, LParam);
}

LRESULT CALLBACK TWinControl::MainWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    return InitWndProc(Wnd, Msg, WParam, LParam);
}

LRESULT TWinControl::HandleWindowMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    TAliveGuard Guard{Guards()[this], true};
    Guards()[this] = &Guard;
    ++FDispatchDepth;
    ++gMessageDepth;
    TMessage M{Msg, WParam, LParam, 0};
    try {
        WndProc(M);
    } catch (...) {
        // Nothing leaves a window procedure.
        vclinternal::HandleException(this);
        M.Result = 0;
    }
    if (Guard.Alive) {
        Guards()[this] = Guard.Next;
        if (!Guard.Next) Guards().erase(this);
        --FDispatchDepth;
        if (Msg == WM_NCDESTROY && Wnd == FHandle) {
            // The window is gone; the object lets go of it once no handler of it is running.
            auto& Map = WindowMap();
            auto It = Map.find(Wnd);
            if (It != Map.end() && It->second == this) Map.erase(It);
            if (FDispatchDepth == 0) FinalDestroy();
            else PendingFinal()[this] = true;
        } else if (FDispatchDepth == 0 && PendingFinal().count(this)) {
            FinalDestroy();
        }
        if (FDispatchDepth == 0 && FFreeWhenIdle && !(ComponentState() & csDestroying)) {
            FFreeWhenIdle = false;
            // Self-deletion waits until no message of this window is being handled.
            if (--gMessageDepth == 0) vclinternal::FreeDeviceContexts();
            Free();
            return M.Result;
        }
    }
    if (--gMessageDepth == 0) vclinternal::FreeDeviceContexts();
    return M.Result;
}

void TWinControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case WM_MOUSEMOVE:
            if (Application && FHandle) {
                // Mouse enter and leave follow the pointer even inside a foreign message loop.
                TRACKMOUSEEVENT T = {sizeof(T), TME_LEAVE, FHandle, 0};
                TrackMouseEvent(&T);
                POINT P;
                GetCursorPos(&P);
                Application->NotifyMouseControl(FindDragTarget(TPoint(P.x, P.y), true));
            }
            break;
        case WM_MOUSELEAVE:
            if (Application) {
                POINT P;
                GetCursorPos(&P);
                Application->NotifyMouseControl(FindDragTarget(TPoint(P.x, P.y), true));
            }
            break;
        case WM_CAPTURECHANGED:
            // The graphic child holding the capture hears that it lost it.
            if (gCaptureControl && gCaptureControl->Parent() == this) {
                TControl* C = gCaptureControl;
                gCaptureControl = nullptr;
                C->Perform(WM_CAPTURECHANGED, Message.WParam, Message.LParam);
            }
            break;
        case WM_CANCELMODE:
            if (GetCapture() == FHandle && gCaptureControl && gCaptureControl->Parent() == this)
                gCaptureControl->Perform(WM_CANCELMODE);
            break;
    }
    if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL &&
        Message.Msg != WM_MOUSEHWHEEL) {
        if (IsControlMouseMsg(Message)) {
            // The graphic child handled it; the window's default processing (WM_CONTEXTMENU on a
            // right release) still runs.
            if (Message.Result == 0 && FHandle)
                DefWindowProcA(FHandle, Message.Msg, Message.WParam, Message.LParam);
            return;
        }
    }
    TControl::WndProc(Message);
}

bool TWinControl::IsControlMouseMsg(TMessage& Message) {
    if (!FHandle) return false;
    TControl* Control = nullptr;
    if (GetCapture() == FHandle) {
        if (gCaptureControl && gCaptureControl->Parent() == this) Control = gCaptureControl;
    } else {
        Control = ControlAtPos(MsgPos(Message), false);
    }
    if (!Control) return false;
    TPoint P(MsgX(Message) - Control->Left(), MsgY(Message) - Control->Top());
    Message.Result = Control->Perform(Message.Msg, Message.WParam, PointToLParam(P));
    return true;
}

void TWinControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case WM_PAINT:
            PaintHandler(Message);
            return;
        case WM_ERASEBKGND: {
            HDC DC = reinterpret_cast<HDC>(Message.WParam);
            RECT R;
            ::GetClientRect(FHandle, &R);
            if (FBrush->Style() != TBrushStyle::bsClear) ::FillRect(DC, &R, FBrush->Handle());
            Message.Result = 1;
            return;
        }
        case WM_WINDOWPOSCHANGED:
            UpdateBounds();
            DefaultHandler(Message);
            return;
        case WM_MOVE:
            DefaultHandler(Message);
            UpdateBounds();
            return;
        case WM_SIZE:
            UpdateBounds();
            DefaultHandler(Message);
            Realign();
            if (!(ComponentState() & csLoading)) Resize();
            return;
        case WM_SETCURSOR:
            if (reinterpret_cast<HWND>(Message.WParam) == FHandle && LOWORD(Message.LParam) == HTCLIENT) {
                TCursor C = Screen ? Screen->Cursor() : crDefault;
                if (C == crDefault) {
                    POINT P;
                    GetCursorPos(&P);
                    TControl* Ctl = ControlAtPos(ScreenToClient(TPoint(P.x, P.y)), false);
                    if (Ctl) C = Ctl->Cursor();
                    if (C == crDefault) C = FCursor;
                }
                if (C != crDefault && Screen) {
                    ::SetCursor(Screen->Cursors(C));
                    Message.Result = 1;
                    return;
                }
            }
            break;
        case WM_CONTEXTMENU: {
            if (Message.Result != 0) return;
            TPoint Pt(static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam)));
            if (!InvalidPoint(Pt)) {
                TControl* Ctl = ControlAtPos(ScreenToClient(Pt), false);
                if (Ctl) Message.Result = Ctl->Perform(WM_CONTEXTMENU, 0, Message.LParam);
            }
            if (Message.Result == 0) WMContextMenu(Message);
            return;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (DoKeyDown(Message)) return;
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            if (DoKeyUp(Message)) return;
            break;
        case WM_CHAR:
        case WM_SYSCHAR: {
            if (DoKeyPress(Message)) return;
            // Characters nobody took are offered to the controls as accelerators.
            TWinControl* Root = this;
            while (Root->FParent) Root = Root->FParent;
            if (Root->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0) {
                Message.Result = 0;
                return;
            }
            break;
        }
        case WM_SETFOCUS:
            DefaultHandler(Message);
            if (Screen) Screen->SetActiveControl(this);
            if (TCustomForm* F = GetParentForm(this))
                if (F != this) F->SetActiveControl(this);
            Perform(CM_ENTER);
            return;
        case WM_KILLFOCUS:
            DefaultHandler(Message);
            Perform(CM_EXIT);
            return;
        case WM_NCHITTEST:
            DefaultHandler(Message);
            if (Message.Result == HTTRANSPARENT) {
                TPoint P = ScreenToClient(TPoint(static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))));
                if (ControlAtPos(P, false)) Message.Result = HTCLIENT;
            }
            return;
        case CM_ENTER:
            if (OnEnter) OnEnter(this);
            return;
        case CM_EXIT:
            if (OnExit) OnExit(this);
            return;
        case CM_DIALOGCHAR:
        case CM_DIALOGKEY:
            Broadcast(Message);
            return;
        case CM_COLORCHANGED:
            TControl::Dispatch(Message);
            FBrush->SetColor(FColor);
            if (FHandle) InvalidateRect(FHandle, nullptr, TRUE);
            NotifyControls(CM_PARENTCOLORCHANGED);
            return;
        case CM_FONTCHANGED:
            TControl::Dispatch(Message);
            if (FHandle) SendMessageA(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FFont->Handle()), 0);
            NotifyControls(CM_PARENTFONTCHANGED);
            return;
        case CM_SHOWHINTCHANGED:
            NotifyControls(CM_PARENTSHOWHINTCHANGED);
            return;
        case CM_ENABLEDCHANGED:
            if (FHandle) EnableWindow(FHandle, FEnabled);
            Invalidate();
            return;
        case CM_VISIBLECHANGED:
            UpdateControlState();
            return;
        case CM_SHOWINGCHANGED:
            if (FHandle)
                SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                             SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                                 (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
            return;
        case CM_INVALIDATE:
            if (FHandle) InvalidateRect(FHandle, nullptr, !(FControlStyle & csOpaque));
            return;
        case CM_RECREATEWND:
            RecreateWnd();
            return;
    }
    TControl::Dispatch(Message);
}

void TWinControl::DefaultHandler(TMessage& Message) {
    if (FHandle) {
        Message.Result = CallWindowProcA(FDefWndProc ? FDefWndProc : DefWindowProcA, FHandle, Message.Msg,
                                         Message.WParam, Message.LParam);
        return;
    }
    TControl::DefaultHandler(Message);
}

void TWinControl::SetParent(TWinControl* AParent) {
    if (FParent == AParent) return;
    if (AParent == this) throw EInvalidOperation("Cannot assign a control as its own parent");
    if (AParent) FParentWindow = nullptr;
    if (FParent) FParent->RemoveControl(this);
    if (AParent) AParent->InsertControl(this);
}

void TWinControl::SetParentWindow(HWND Value) {
    if (FParent) SetParent(nullptr);
    if (FParentWindow == Value) return;
    FParentWindow = Value;
    if (FHandle) {
        // The window moves with its children: nothing of it is recreated.
        ::SetParent(FHandle, Value ? Value : vclinternal::ParkingWindow());
        SetWindowPos(FHandle, nullptr, FLeft, FTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        UpdateBounds();
    }
    if (Value) UpdateShowing();
    else FShowing = false;
}

TControl* TWinControl::Controls(int Index) const {
    if (Index < 0 || Index >= ControlCount()) throw EListError(Format("List index out of bounds (%d)", Index));
    return FControls[Index];
}

void TWinControl::InsertControl(TControl* AControl) {
    if (!AControl || AControl->Parent() == this) return;
    if (AControl == this) throw EInvalidOperation("Cannot assign a control as its own parent");
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
    FControls.push_back(AControl);
    AControl->SetParentField(this);
    auto* W = dynamic_cast<TWinControl*>(AControl);
    if (W) W->FParentWindow = nullptr;
    if (W && W->FHandle) {
        // A window taken from elsewhere (parked or lent) moves in with its children.
        if (FHandle || Visible()) {
            ::SetParent(W->FHandle, Handle());
            SetWindowPos(W->FHandle, nullptr, W->FLeft, W->FTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            ::SetParent(W->FHandle, vclinternal::ParkingWindow());
        }
    }
    // The parent's colour, font and hint setting reach the new child.
    AControl->Perform(CM_PARENTCOLORCHANGED);
    AControl->Perform(CM_PARENTFONTCHANGED);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED);
    if (W) W->UpdateControlState();
    else if (FHandle) AControl->Invalidate();
    if (AControl->Align() != TAlign::alNone) Realign();
}

void TWinControl::RemoveControl(TControl* AControl) {
    auto It = std::find(FControls.begin(), FControls.end(), AControl);
    if (It == FControls.end()) return;
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
    auto* W = dynamic_cast<TWinControl*>(AControl);
    if (W) {
        if (W->FHandle && !(W->ComponentState() & csDestroying)) {
            // Keep the window: it waits in the parking window for a new parent.
            if (GetFocus() == W->FHandle || IsChild(W->FHandle, GetFocus())) ::SetFocus(nullptr);
            ::SetParent(W->FHandle, vclinternal::ParkingWindow());
        }
        W->FShowing = false;
    } else if (FHandle) {
        AControl->InvalidateControl(AControl->Visible(), false);
    }
    if (gCaptureControl == AControl) gCaptureControl = nullptr;
    It = std::find(FControls.begin(), FControls.end(), AControl);
    if (It != FControls.end()) FControls.erase(It);
    AControl->SetParentField(nullptr);
    if (AControl->Align() != TAlign::alNone) Realign();
}

bool TWinControl::ContainsControl(TControl* Control) const {
    while (Control && Control != this) Control = Control->Parent();
    return Control == this;
}

TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls) {
    auto Hit = [&](TControl* C) {
        TPoint P(Pos.X - C->Left(), Pos.Y - C->Top());
        return C->ClientRect().Contains(P) && C->Visible() && (C->Enabled() || AllowDisabled) &&
               C->Perform(CM_HITTEST, 0, PointToLParam(P)) != 0;
    };
    if (AllowWinControls)
        for (size_t I = FControls.size(); I > 0; --I)
            if (dynamic_cast<TWinControl*>(FControls[I - 1]) && Hit(FControls[I - 1])) return FControls[I - 1];
    for (size_t I = FControls.size(); I > 0; --I)
        if (!dynamic_cast<TWinControl*>(FControls[I - 1]) && Hit(FControls[I - 1])) return FControls[I - 1];
    return nullptr;
}

void TWinControl::NotifyControls(UINT Msg) {
    TMessage M{Msg, 0, 0, 0};
    Broadcast(M);
}

void TWinControl::Broadcast(TMessage& Message) {
    for (size_t I = 0; I < FControls.size(); ++I) {
        FControls[I]->WndProc(Message);
        if (Message.Result != 0) return;
    }
}

void TWinControl::SetBorderWidth(int Value) {
    if (FBorderWidth == Value) return;
    FBorderWidth = Value;
    if (FHandle) SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool TWinControl::CanFocus() {
    for (TWinControl* C = this; C; C = C->FParent)
        if (!C->Visible() || !C->Enabled()) return false;
    return true;
}

bool TWinControl::Focused() { return FHandle && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
    if (!CanFocus()) return;
    try {
        HWND W = Handle();
        if (IsWindowVisible(W) && IsWindowEnabled(W)) ::SetFocus(W);
    } catch (...) {
        vclinternal::HandleException(this);
    }
}

int TWinControl::TabOrder() const {
    if (!FParent) return -1;
    int N = 0;
    for (TControl* C : FParent->FControls) {
        if (C == this) return N;
        if (dynamic_cast<TWinControl*>(C)) ++N;
    }
    return -1;
}

void TWinControl::SetTabOrder(int Value) {
    if (!FParent || Value < 0) return;
    auto& L = FParent->FControls;
    L.erase(std::find(L.begin(), L.end(), this));
    int N = 0;
    auto It = L.begin();
    for (; It != L.end(); ++It) {
        if (dynamic_cast<TWinControl*>(*It)) {
            if (N == Value) break;
            ++N;
        }
    }
    L.insert(It, this);
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (AWidth < 0) AWidth = 0;
    if (AHeight < 0) AHeight = 0;
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    if (FHandle && !IsIconic(FHandle)) {
        SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        FLeft = ALeft;
        FTop = ATop;
        FWidth = AWidth;
        FHeight = AHeight;
        if (!(ComponentState() & csLoading)) Resize();
        Realign();
    }
    RequestAlign();
}

void TWinControl::UpdateBounds() {
    if (!FHandle) return;
    RECT R;
    if (IsIconic(FHandle)) {
        WINDOWPLACEMENT WP = {sizeof(WP)};
        GetWindowPlacement(FHandle, &WP);
        R = WP.rcNormalPosition;
    } else {
        GetWindowRect(FHandle, &R);
        HWND P = GetParent(FHandle);
        if (GetWindowLongA(FHandle, GWL_STYLE) & WS_CHILD) {
            if (P) MapWindowPoints(HWND_DESKTOP, P, reinterpret_cast<POINT*>(&R), 2);
        }
    }
    FLeft = R.left;
    FTop = R.top;
    FWidth = R.right - R.left;
    FHeight = R.bottom - R.top;
}

TRect TWinControl::GetClientRect() {
    if (!FHandle) return TRect(0, 0, FWidth, FHeight);
    RECT R;
    ::GetClientRect(FHandle, &R);
    return AsTRect(R);
}

TPoint TWinControl::GetClientOrigin() {
    if (!FHandle && FParent) return TControl::GetClientOrigin();
    POINT P = {0, 0};
    ::ClientToScreen(Handle(), &P);
    return TPoint(P.x, P.y);
}

void TWinControl::Invalidate() { Perform(CM_INVALIDATE); }

void TWinControl::Repaint() {
    Invalidate();
    Update();
}

void TWinControl::Update() {
    if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::SetEnabled(bool Value) { TControl::SetEnabled(Value); }

void TWinControl::DisableAlign() { ++FAlignLevel; }

void TWinControl::EnableAlign() {
    if (FAlignLevel > 0 && --FAlignLevel == 0 && (FControlState & csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() {
    if (FAlignLevel > 0 || (ComponentState() & csDestroying)) {
        FControlState |= csAlignmentNeeded;
        return;
    }
    FControlState &= ~csAlignmentNeeded;
    ++FAlignLevel;
    try {
        TRect R = GetClientRect();
        AlignControls(nullptr, R);
    } catch (...) {
        --FAlignLevel;
        throw;
    }
    --FAlignLevel;
}

void TWinControl::DoAlign(TAlign Kind, TRect& R) {
    std::vector<TControl*> List;
    for (TControl* C : FControls)
        if (C->Align() == Kind && C->Visible()) List.push_back(C);
    auto Key = [Kind](TControl* C) -> int {
        switch (Kind) {
            case TAlign::alTop: return C->Top();
            case TAlign::alBottom: return -(C->Top() + C->Height());
            case TAlign::alLeft: return C->Left();
            case TAlign::alRight: return -(C->Left() + C->Width());
            default: return 0;
        }
    };
    std::stable_sort(List.begin(), List.end(), [&](TControl* A, TControl* B) { return Key(A) < Key(B); });
    for (TControl* C : List) {
        int W = C->Width(), H = C->Height();
        switch (Kind) {
            case TAlign::alTop:
                C->SetBounds(R.Left, R.Top, R.Width(), H);
                R.Top += C->Height();
                break;
            case TAlign::alBottom:
                C->SetBounds(R.Left, R.Bottom - H, R.Width(), H);
                R.Bottom -= C->Height();
                break;
            case TAlign::alLeft:
                C->SetBounds(R.Left, R.Top, W, R.Height());
                R.Left += C->Width();
                break;
            case TAlign::alRight:
                C->SetBounds(R.Right - W, R.Top, W, R.Height());
                R.Right -= C->Width();
                break;
            case TAlign::alClient:
                C->SetBounds(R.Left, R.Top, R.Width(), R.Height());
                break;
            default:
                break;
        }
    }
}

void TWinControl::AlignControls(TControl*, TRect& Rect) {
    DoAlign(TAlign::alTop, Rect);
    DoAlign(TAlign::alBottom, Rect);
    DoAlign(TAlign::alLeft, Rect);
    DoAlign(TAlign::alRight, Rect);
    DoAlign(TAlign::alClient, Rect);
}

void TWinControl::ScrollBy(int DeltaX, int DeltaY) {
    if (DeltaX == 0 && DeltaY == 0) return;
    DisableAlign();
    try {
        // The pixels move with the scroll; graphic children follow without a bounds change
        // of their own, child windows are moved one by one.
        if (FHandle) ScrollWindowEx(FHandle, DeltaX, DeltaY, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
        for (TControl* C : FControls) {
            auto* W = dynamic_cast<TWinControl*>(C);
            if (W && W->FHandle)
                SetWindowPos(W->FHandle, nullptr, W->FLeft + DeltaX, W->FTop + DeltaY, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            else
                C->OffsetPosition(DeltaX, DeltaY);
        }
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
}

void TWinControl::PaintWindow(HDC DC) {
    if (FBrush->Style() == TBrushStyle::bsClear) return;
    RECT R;
    if (GetClipBox(DC, &R) == NULLREGION) return;
    ::FillRect(DC, &R, FBrush->Handle());
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
    size_t I = 0;
    if (First) {
        auto It = std::find(FControls.begin(), FControls.end(), First);
        if (It != FControls.end()) I = It - FControls.begin();
    }
    for (; I < FControls.size(); ++I) {
        TControl* C = FControls[I];
        if (dynamic_cast<TWinControl*>(C) || !C->Visible()) continue;
        RECT R = {C->Left(), C->Top(), C->Left() + C->Width(), C->Top() + C->Height()};
        if (!RectVisible(DC, &R)) continue;
        int Save = SaveDC(DC);
        MoveWindowOrg(DC, C->Left(), C->Top());
        IntersectClipRect(DC, 0, 0, C->Width(), C->Height());
        C->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
        RestoreDC(DC, Save);
    }
}

void TWinControl::PaintHandler(TMessage& Message) {
    HDC DC = reinterpret_cast<HDC>(Message.WParam);
    PAINTSTRUCT PS;
    bool Began = false;
    if (!DC) {
        DC = BeginPaint(FHandle, &PS);
        Began = true;
    }
    try {
        bool HasGraphic = false;
        for (TControl* C : FControls)
            if (!dynamic_cast<TWinControl*>(C)) HasGraphic = true;
        if (!HasGraphic) {
            PaintWindow(DC);
        } else {
            int Save = SaveDC(DC);
            int Clip = SIMPLEREGION;
            for (TControl* C : FControls) {
                if (dynamic_cast<TWinControl*>(C) || !C->Visible() || !(C->ControlStyle() & csOpaque)) continue;
                Clip = ExcludeClipRect(DC, C->Left(), C->Top(), C->Left() + C->Width(), C->Top() + C->Height());
                if (Clip == NULLREGION) break;
            }
            if (Clip != NULLREGION) PaintWindow(DC);
            RestoreDC(DC, Save);
        }
        PaintControls(DC, nullptr);
    } catch (...) {
        if (Began) EndPaint(FHandle, &PS);
        throw;
    }
    if (Began) EndPaint(FHandle, &PS);
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift) {
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(WORD& Key, TShiftState Shift) {
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key) {
    if (OnKeyPress) OnKeyPress(this, Key);
}

bool TWinControl::DoKeyDown(TMessage& Message) {
    TShiftState Shift = KeyDataToShiftState(Message.LParam);
    WORD Key = static_cast<WORD>(Message.WParam);
    TCustomForm* Form = GetParentForm(this);
    if (Form && Form != this && Form->KeyPreview()) {
        if (Form->OnKeyDown) Form->OnKeyDown(Form, Key, Shift);
        if (Key == 0) return true;
    }
    KeyDown(Key, Shift);
    Message.WParam = Key;
    return Key == 0;
}

bool TWinControl::DoKeyUp(TMessage& Message) {
    TShiftState Shift = KeyDataToShiftState(Message.LParam);
    WORD Key = static_cast<WORD>(Message.WParam);
    TCustomForm* Form = GetParentForm(this);
    if (Form && Form != this && Form->KeyPreview()) {
        if (Form->OnKeyUp) Form->OnKeyUp(Form, Key, Shift);
        if (Key == 0) return true;
    }
    KeyUp(Key, Shift);
    Message.WParam = Key;
    return Key == 0;
}

bool TWinControl::DoKeyPress(TMessage& Message) {
    char Key = static_cast<char>(Message.WParam);
    TCustomForm* Form = GetParentForm(this);
    if (Form && Form != this && Form->KeyPreview()) {
        if (Form->OnKeyPress) Form->OnKeyPress(Form, Key);
        if (Key == 0) return true;
    }
    KeyPress(Key);
    Message.WParam = static_cast<unsigned char>(Key);
    return Key == 0;
}

void TWinControl::UpdateShowing() {
    bool ShowControl = FVisible && !(FControlState & csReadingState);
    if (ShowControl) {
        if (!FHandle) CreateHandle();
        for (size_t I = 0; I < FControls.size(); ++I)
            if (auto* W = dynamic_cast<TWinControl*>(FControls[I])) W->UpdateShowing();
    }
    if (FHandle && FShowing != ShowControl) {
        FShowing = ShowControl;
        try {
            Perform(CM_SHOWINGCHANGED);
        } catch (...) {
            FShowing = !ShowControl;
            throw;
        }
    }
}

void TWinControl::UpdateControlState() {
    TWinControl* Root = this;
    bool ParentsShowing = true;
    while (Root->FParent) {
        Root = Root->FParent;
        if (!Root->FShowing) ParentsShowing = false;
    }
    if (ParentsShowing && (dynamic_cast<TCustomForm*>(Root) || Root->FParentWindow)) {
        UpdateShowing();
        return;
    }
    // Inside a hidden parent an existing window still follows its own Visible.
    if (FHandle && FShowing != FVisible) {
        FShowing = FVisible;
        Perform(CM_SHOWINGCHANGED);
    }
}

void TWinControl::SetChildZOrder(TControl* Child, bool TopMost) {
    auto It = std::find(FControls.begin(), FControls.end(), Child);
    if (It == FControls.end()) return;
    FControls.erase(It);
    if (TopMost) FControls.push_back(Child);
    else FControls.insert(FControls.begin(), Child);
    if (auto* W = dynamic_cast<TWinControl*>(Child)) {
        if (W->FHandle)
            SetWindowPos(W->FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else {
        Child->Invalidate();
    }
}

// ---------------------------------------------------------------------------------------
// TCustomControl

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(new TControlCanvas) {
    FCanvas->SetControl(this);
}

TCustomControl::~TCustomControl() {
    delete FCanvas;
    FCanvas = nullptr;
}

void TCustomControl::PaintWindow(HDC DC) {
    vclinternal::PaintOnCanvas(FCanvas, DC, [this] { Paint(); });
}
