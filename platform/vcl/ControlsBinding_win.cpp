// Window binding: our windows and their objects, window classes, utility windows, the parking
// window, and the making and deferred teardown of a TWinControl's window.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclInternal.h"

using vclinternal::gCaptureControl;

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

// Messages being handled by any of our windows; device contexts of control canvases are
// given back when the outermost one returns.
int gMessageDepth = 0;

}  // namespace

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

void UnregisterWindowClasses() {
    for (const std::string& N : ClassNames()) UnregisterClassA(N.c_str(), ModuleInstance());
    ClassNames().clear();
}

}  // namespace vclinternal

void RegisterWindowClass(WNDCLASSA& Class, bool UnregisterAtUnload) {
    if (!Class.hInstance) Class.hInstance = ModuleInstance();
    WNDCLASSA Existing;
    bool Have = GetClassInfoA(Class.hInstance, Class.lpszClassName, &Existing) != 0;
    if (Have && Existing.lpfnWndProc != Class.lpfnWndProc) {
        UnregisterClassA(Class.lpszClassName, Class.hInstance);
        Have = false;
    }
    if (!Have && !RegisterClassA(&Class)) RaiseLastOSError();
    if (!UnregisterAtUnload) return;
    auto& Names = vclinternal::ClassNames();
    if (std::find(Names.begin(), Names.end(), Class.lpszClassName) == Names.end()) Names.push_back(Class.lpszClassName);
}

HWND AllocateHWnd(TUtilProc Proc, void* Context, bool MessageOnly) {
    WNDCLASSA WC = {};
    WC.lpfnWndProc = vclinternal::UtilWndProc;
    WC.hInstance = ModuleInstance();
    WC.lpszClassName = vclinternal::UtilClassName;
    RegisterWindowClass(WC);
    auto* B = new vclinternal::TUtilBinding{Proc, Context};
    HWND W = CreateWindowExA(WS_EX_TOOLWINDOW, vclinternal::UtilClassName, "", WS_POPUP, 0, 0, 0, 0,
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

namespace vclinternal {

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
// TWinControl: the window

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
    PlaceInZOrder();
    // Visible windowed children get their windows with the parent's.
    for (size_t I = 0; I < FControls.size(); ++I)
        if (auto* W = dynamic_cast<TWinControl*>(FControls[I]))
            if (W->Visible() && !W->FHandle) W->CreateHandle();
}

void TWinControl::PlaceInZOrder() {
    if (!FParent || !FHandle || GetParent(FHandle) != FParent->FHandle) return;
    // A later sibling lies over an earlier one.
    auto It = std::find(FParent->FControls.begin(), FParent->FControls.end(), this);
    if (It == FParent->FControls.end()) return;
    HWND Above = HWND_TOP;
    for (++It; It != FParent->FControls.end(); ++It)
        if (auto* W = dynamic_cast<TWinControl*>(*It))
            if (W->FHandle && GetParent(W->FHandle) == FParent->FHandle) {
                Above = W->FHandle;
                break;
            }
    SetWindowPos(FHandle, Above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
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
    RegisterWindowClass(WC);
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
    FFinalPending = false;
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
        try {
            WindowMap()[Wnd] = C;
        } catch (...) {
            return DefWindowProcA(Wnd, Msg, WParam, LParam);  // no memory for the map: left unbound
        }
        C->FHandle = Wnd;
    }
    if (!C) return DefWindowProcA(Wnd, Msg, WParam, LParam);
    return C->HandleWindowMessage(Wnd, Msg, WParam, LParam);
}

LRESULT TWinControl::HandleWindowMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    // The handler may free this object: nothing of it is touched afterwards unless it lives.
    TSafePointer<TWinControl> Self(this);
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
    if (Self) {
        --FDispatchDepth;
        if (Msg == WM_NCDESTROY && Wnd == FHandle) {
            // The window is gone; the object lets go of it once no handler of it is running.
            auto& Map = WindowMap();
            auto It = Map.find(Wnd);
            if (It != Map.end() && It->second == this) Map.erase(It);
            if (FDispatchDepth == 0) FinalDestroy();
            else FFinalPending = true;
        } else if (FDispatchDepth == 0 && FFinalPending) {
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
