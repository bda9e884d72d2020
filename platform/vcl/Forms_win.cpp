// Forms, data modules, the screen and the application object.
#include "platform/vcl/Forms.h"

#include <algorithm>

#include "platform/vcl/Notifications.h"
#include "platform/vcl/PaintScopes.h"
#include "platform/vcl/VclInternal.h"

// Carries the form life cycle, the modal loop, the screen's lists and the message pump. A form
// enters Screen's list when constructed; a change of visibility arrives in Dispatch as
// CM_VISIBLECHANGED, which leads to CM_SHOWINGCHANGED, where the window is placed and shown or
// hidden. ProcessMessage takes messages from the queue for Run, ProcessMessages and ShowModal
// alike; when it finds none, HandleMessage calls Idle, which follows the mouse, updates the hint
// and then sleeps. Both globals start as null, so forms test them before use.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

// Events raised while forms and data modules are made or freed are reported, not passed on:
// the object is built either way.
template <class F>
void Guarded(TObject* Sender, F&& Call) {
    try {
        Call();
    } catch (...) {
        vclinternal::HandleException(Sender);
    }
}

// Active is the modal form's own window, which stays enabled. Disabled holds just the windows this
// pass has disabled, so that the same ones can be enabled again.
struct TTaskWindows {
    HWND Active;
    std::vector<HWND> Disabled;
};

BOOL CALLBACK DisableTaskWindow(HWND W, LPARAM P) {
    auto* T = reinterpret_cast<TTaskWindows*>(P);
    // A window that was disabled before is not listed. With one modal form opened from another,
    // the end of the inner loop therefore leaves alone what the outer loop had disabled.
    if (W != T->Active && IsWindowVisible(W) && IsWindowEnabled(W)) {
        T->Disabled.push_back(W);
        EnableWindow(W, FALSE);
    }
    return TRUE;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TCustomForm

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner), FCanvas(new TControlCanvas) {
    FCanvas->SetControl(this);
    // A form starts hidden; ShowModal refuses one that is already visible.
    FVisible = false;
    FControlStyle = csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
    FParentColor = false;
    FParentFont = false;
    FParentShowHint = false;
    FColor = clBtnFace;
    FBrush->SetColor(FColor);
    if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
    // Screen and Application drop their pointers before the base destructors run, so neither is
    // left pointing at a half-destroyed form.
    if (Screen) Screen->RemoveForm(this);
    if (Application && Application->MainForm() == this) Application->SetMainForm(nullptr);
    delete FCanvas;
    FCanvas = nullptr;
}

void TCustomForm::AfterConstruction() {
    ReadComponents();
    DoCreate();
}

void TCustomForm::BeforeDestruction() {
    TWinControl::BeforeDestruction();
    // Done here and not in the destructor, because virtual calls such as DoHide still reach the
    // derived class. OnHide thus comes before OnDestroy, and an exception from it is reported
    // without stopping the destruction.
    if (FVisible && FHandle) Guarded(this, [&] { Hide(); });
    DoDestroy();
}

void TCustomForm::DoCreate() {
    if (OnCreate) Guarded(this, [&] { OnCreate(this); });
}

void TCustomForm::DoDestroy() {
    if (OnDestroy) Guarded(this, [&] { OnDestroy(this); });
}

// Unlike in DoCreate and DoDestroy, an exception from the handler is not caught here but goes on
// to the caller.
void TCustomForm::DoShow() {
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action) {
    if (OnClose) OnClose(this, Action);
}

void TCustomForm::Activate() {
    if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
    if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::VisibleChanging() {}

void TCustomForm::Paint() {
    if (OnPaint) OnPaint(this);
}

void TCustomForm::PaintWindow(HDC DC) {
    TCanvasBinding Binding(FCanvas, DC);
    Paint();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    // CreateParams turns the border style into window styles, so the new value takes effect by
    // making the window again.
    RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
    if (FBorderIcons == Value) return;
    FBorderIcons = Value;
    RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
    if (FFormStyle == Value) return;
    FFormStyle = Value;
    // Being top-most can be changed on a live window, so no new window is needed. A form inside a
    // parent has no such state and only keeps the value.
    if (FHandle && !FParent && !FParentWindow)
        SetWindowPos(FHandle, Value == TFormStyle::fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

TWindowState TCustomForm::WindowState() {
    // The real window comes first, since the user may have maximized or minimized it. A hidden
    // window that is neither falls through to the stored state: wsMaximized set before the first
    // showing is reported as wsMaximized.
    if (FHandle) {
        if (IsZoomed(FHandle)) return TWindowState::wsMaximized;
        if (IsIconic(FHandle)) return TWindowState::wsMinimized;
        if (IsWindowVisible(FHandle)) return TWindowState::wsNormal;
    }
    return FWindowState;
}

void TCustomForm::SetWindowState(TWindowState Value) {
    FWindowState = Value;
    // While the form is not showing, the value is only stored; CM_SHOWINGCHANGED applies it later.
    // The table follows the order of TWindowState, so wsMaximized (2) picks SW_MAXIMIZE.
    if (FHandle && FShowing) {
        static const int Cmd[] = {SW_RESTORE, SW_MINIMIZE, SW_MAXIMIZE};
        ShowWindow(FHandle, Cmd[static_cast<int>(Value)]);
    }
}

void TCustomForm::SetClientWidth(int Value) {
    // The outer size depends on the window's borders, so the window must exist before the client
    // size is set.
    HandleNeeded();
    TWinControl::SetClientWidth(Value);
}

void TCustomForm::SetClientHeight(int Value) {
    HandleNeeded();
    TWinControl::SetClientHeight(Value);
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
    if (Control == this) Control = nullptr;
    FActiveControl = Control;
    // Asks to be told when the control is freed; Notification then clears FActiveControl, which
    // would otherwise dangle.
    if (Control) Control->FreeNotification(this);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FActiveControl) FActiveControl = nullptr;
}

TMonitor* TCustomForm::Monitor() {
    if (!Screen) return nullptr;
    // Before there is a window, the stored position decides.
    return FHandle ? Screen->MonitorFromWindow(FHandle) : Screen->MonitorFromPoint(TPoint(FLeft, FTop));
}

void TCustomForm::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    if (!FParent && !FParentWindow) {
        Params.WndParent = Application ? Application->Handle() : nullptr;
        // A top-level form is no child window, so the child bits are taken out before the border
        // style adds its own.
        Params.Style &= ~(WS_CHILD | WS_GROUP | WS_TABSTOP);
    }
    Params.WindowClass.style = CS_DBLCLKS;
    if (FPosition == TPosition::poDefault || FPosition == TPosition::poDefaultPosOnly) {
        Params.X = CW_USEDEFAULT;
        Params.Y = CW_USEDEFAULT;
    }
    TBorderIcons Icons = FBorderIcons;
    TFormBorderStyle Style = FBorderStyle;
    bool TopLevel = !FParent && !FParentWindow;
    switch (Style) {
        case TFormBorderStyle::bsNone:
            if (TopLevel) Params.Style |= WS_POPUP;
            Icons = 0;
            break;
        case TFormBorderStyle::bsSingle:
        case TFormBorderStyle::bsToolWindow:
            Params.Style |= WS_CAPTION | WS_BORDER;
            break;
        case TFormBorderStyle::bsSizeable:
        case TFormBorderStyle::bsSizeToolWin:
            Params.Style |= WS_CAPTION | WS_THICKFRAME;
            break;
        case TFormBorderStyle::bsDialog:
            Params.Style |= WS_POPUP | WS_CAPTION;
            Params.ExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
            // With the default icons (1 + 2 + 4 = 7) a dialog keeps only biSystemMenu: 7 & 9 = 1,
            // so it gets a system menu but no minimize or maximize box. With biHelp added, 15 & 9
            // = 9, and the help button below becomes possible.
            Icons &= biSystemMenu | biHelp;
            break;
    }
    if (Style == TFormBorderStyle::bsToolWindow || Style == TFormBorderStyle::bsSizeToolWin) {
        Params.ExStyle = WS_EX_TOOLWINDOW;
        Icons &= biSystemMenu;
    }
    if (Style == TFormBorderStyle::bsSingle || Style == TFormBorderStyle::bsSizeable || Style == TFormBorderStyle::bsNone) {
        if (Icons & biMinimize) Params.Style |= WS_MINIMIZEBOX;
        if (Icons & biMaximize) Params.Style |= WS_MAXIMIZEBOX;
    }
    if (Icons & biSystemMenu) Params.Style |= WS_SYSMENU;
    // Windows shows the help button only on a window without minimize and maximize boxes.
    if ((Icons & biHelp) && !(Icons & (biMinimize | biMaximize))) Params.ExStyle |= WS_EX_CONTEXTHELP;
    // Must follow the border style code, which assigns ExStyle as a whole and would wipe this bit.
    if (TopLevel && FFormStyle == TFormStyle::fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
}

void TCustomForm::CreateWnd() {
    TWinControl::CreateWnd();
    if (FFormStyle == TFormStyle::fsStayOnTop && !FParent && !FParentWindow)
        SetWindowPos(FHandle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool TCustomForm::ShowsWithoutActivation() {
    if (!FHandle || FParent || FParentWindow) return false;
    // Read from the live window, so bits that a derived form set in its own CreateParams count
    // too. From the styles set here, bsDialog with fsStayOnTop has WS_POPUP and WS_EX_TOPMOST and
    // is shown quietly, while bsToolWindow alone has no WS_POPUP and is activated.
    LONG Style = GetWindowLongA(FHandle, GWL_STYLE), ExStyle = GetWindowLongA(FHandle, GWL_EXSTYLE);
    if (ExStyle & WS_EX_NOACTIVATE) return true;
    return (Style & WS_POPUP) && (ExStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
}

void TCustomForm::Show() {
    SetVisible(true);
    // Brought to the front only: a form that was visible already keeps the activation where it is
    // (the first showing activates through ShowWindow unless the form is a tool or top-most pop-up).
    if (FHandle && !FParent && !FParentWindow)
        SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case WM_CLOSE:
            Close();
            return;
        // With no handler running and a window at hand, the message is posted again to come back
        // through the queue. Without a window nothing could carry it, so FreeWhenIdle is called
        // directly.
        case CM_RELEASE:
            // Freed once the handlers now running on this window have returned.
            if (DispatchDepth() > 0) FreeWhenIdle();
            else if (FHandle) PostMessageA(FHandle, CM_RELEASE, 0, 0);
            else FreeWhenIdle();
            return;
        case WM_ACTIVATE:
            // The default handling of WM_ACTIVATE sets the focus to the form's window itself, so
            // it has to run before SetInitialFocus picks a control.
            DefaultHandler(Message);
            // Set before the handlers run, so OnActivate and OnDeactivate already see the new
            // value of Active.
            FActive = LOWORD(Message.WParam) != WA_INACTIVE;
            if (Screen && FActive) Screen->SetActiveForm(this);
            if (FActive) vclinternal::SetInitialFocus(this);
            if (FActive) Activate();
            else Deactivate();
            return;
        case WM_SIZE:
            // Keeps the stored state in step when the user maximizes, minimizes or restores the
            // window; the message then goes on to the base class.
            if (Message.WParam == SIZE_MAXIMIZED) FWindowState = TWindowState::wsMaximized;
            else if (Message.WParam == SIZE_MINIMIZED) FWindowState = TWindowState::wsMinimized;
            else if (Message.WParam == SIZE_RESTORED) FWindowState = TWindowState::wsNormal;
            break;
        case CM_SHOWINGCHANGED:
            if (FParent || FParentWindow) break;
            if (FShowing) {
                // OnShow runs before the form is placed and shown, so a size, position or window
                // state set by the handler is used below.
                DoShow();
                if (FPosition == TPosition::poScreenCenter || FPosition == TPosition::poDesktopCenter ||
                    FPosition == TPosition::poMainFormCenter || FPosition == TPosition::poOwnerFormCenter) {
                    // The work area is the starting choice and also the fallback: it stays when
                    // the form to centre on is missing, is this form or has no window yet, or when
                    // the owner is not a form.
                    TRect Area = Screen ? Screen->WorkAreaRect() : TRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
                    if (FPosition == TPosition::poDesktopCenter && Screen) Area = Screen->DesktopRect();
                    TCustomForm* Center = nullptr;
                    if (FPosition == TPosition::poMainFormCenter && Application) Center = Application->MainForm();
                    if (FPosition == TPosition::poOwnerFormCenter) Center = dynamic_cast<TCustomForm*>(Owner());
                    if (Center && Center != this && Center->HandleAllocated()) Area = Center->BoundsRect();
                    // In an area of 1920 by 1040 at (0, 0), a form of 800 by 600 goes to left
                    // (1920 - 800) / 2 = 560 and top (1040 - 600) / 2 = 220.
                    SetBounds(Area.Left + (Area.Width() - FWidth) / 2, Area.Top + (Area.Height() - FHeight) / 2, FWidth, FHeight);
                }
                static const int Cmd[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
                // Indexed by FWindowState like Cmd. SW_SHOWMAXIMIZED stands in both tables because
                // Windows has no maximizing command that leaves the activation alone.
                static const int QuietCmd[] = {SW_SHOWNOACTIVATE, SW_SHOWMINNOACTIVE, SW_SHOWMAXIMIZED};
                ShowWindow(FHandle, (ShowsWithoutActivation() ? QuietCmd : Cmd)[static_cast<int>(FWindowState)]);
            } else {
                // OnHide runs while the window is still on the screen.
                DoHide();
                ShowWindow(FHandle, SW_HIDE);
            }
            return;
        case CM_VISIBLECHANGED:
            if (!FParent && !FParentWindow) {
                if (FVisible) {
                    HandleNeeded();
                    // The test keeps a repeated CM_VISIBLECHANGED from firing OnShow twice.
                    // FShowing changes before the message is sent, because CM_SHOWINGCHANGED
                    // chooses its branch by it.
                    if (!FShowing) {
                        FShowing = true;
                        Perform(CM_SHOWINGCHANGED);
                    }
                    UpdateShowing();
                } else if (FShowing) {
                    FShowing = false;
                    Perform(CM_SHOWINGCHANGED);
                }
                return;
            }
            break;
    }
    TWinControl::Dispatch(Message);
}

int TCustomForm::ShowModal() {
    if (FVisible || !FEnabled || FModal) throw EInvalidOperation("Cannot make a visible window modal");
    if (!Application) throw EInvalidOperation("Cannot make a visible window modal");
    // Ends a drag or similar mouse action in progress; otherwise a window about to be disabled
    // would keep the mouse.
    if (HWND Cap = GetCapture()) SendMessageA(Cap, WM_CANCELMODE, 0, 0);
    ReleaseCapture();
    FModal = true;
    HWND ActiveWindow = GetActiveWindow();
    TTaskWindows Task{Handle(), {}};
    EnumThreadWindows(GetCurrentThreadId(), DisableTaskWindow, reinterpret_cast<LPARAM>(&Task));
    // A handler inside the loop may free the form: nothing of it is touched afterwards.
    TSafePointer<TCustomForm> Self(this);
    // Used on each way out once the windows are disabled. They are enabled before the former
    // active window is activated again, and each handle is tested because a handler may have
    // destroyed its window meanwhile.
    auto Restore = [&] {
        for (HWND W : Task.Disabled)
            if (IsWindow(W)) EnableWindow(W, TRUE);
        if (ActiveWindow && IsWindow(ActiveWindow)) SetActiveWindow(ActiveWindow);
        if (Self) FModal = false;
    };
    int Result = mrNone;
    try {
        Show();
        // Cleared after Show, so a result left from an earlier run does not end the loop at once.
        FModalResult = mrNone;
        do {
            Application->HandleMessage();
            // Has to be the first test after a message, because the tests below read members of
            // the form.
            if (!Self) {
                Restore();
                return mrCancel;
            }
            // Termination ends the loop with mrCancel and asks neither CloseQuery nor OnClose.
            if (Application->Terminated()) {
                FModalResult = mrCancel;
            } else if (FModalResult != mrNone) {
                // The form may refuse to close: the loop goes on.
                TCloseAction Action = TCloseAction::caNone;
                // If a button sets mrOk and OnCloseQuery refuses, Action stays caNone, the result
                // goes back to mrNone and the loop runs on. If it agrees, Action is caHide unless
                // OnClose changes it, mrOk stays and the loop ends.
                if (CloseQuery()) {
                    Action = TCloseAction::caHide;
                    if (Self) DoClose(Action);
                }
                if (!Self) {
                    Restore();
                    return mrCancel;
                }
                if (Action == TCloseAction::caNone) FModalResult = mrNone;
                else if (Action == TCloseAction::caFree) Release();
            }
        } while (FModalResult == mrNone);
        // Copied out before Hide, whose handlers may change the result or free the form.
        Result = FModalResult;
        Hide();
    } catch (...) {
        // Guarded, so that a second exception from OnHide does not take the place of the one being
        // passed on.
        if (Self) Guarded(this, [&] { Hide(); });
        Restore();
        throw;
    }
    Restore();
    return Result;
}

void TCustomForm::Close() {
    // A modal form only gets a result here. The modal loop then runs CloseQuery and DoClose
    // itself, so the handlers are not asked twice.
    if (FModal) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction Action = TCloseAction::caHide;
    DoClose(Action);
    switch (Action) {
        case TCloseAction::caNone:
            break;
        case TCloseAction::caHide:
            // Closing the main form ends the application, so it is not merely hidden; caFree below
            // does the same.
            if (Application && Application->MainForm() == this) Application->Terminate();
            else Hide();
            break;
        case TCloseAction::caMinimize:
            SetWindowState(TWindowState::wsMinimized);
            break;
        case TCloseAction::caFree:
            if (Application && Application->MainForm() == this) Application->Terminate();
            else Release();
            break;
    }
}

void TCustomForm::SetModalResult(TModalResult Value) {
    FModalResult = Value;
    // The modal loop may be asleep in WaitMessage: give it a message to wake up to.
    if (FModal && Value != mrNone && FHandle) PostMessageA(FHandle, WM_NULL, 0, 0);
}

void TCustomForm::Release() { PostMessageA(Handle(), CM_RELEASE, 0, 0); }

bool TCustomForm::CloseQuery() {
    bool CanClose = true;
    if (OnCloseQuery) OnCloseQuery(this, CanClose);
    return CanClose;
}

// ---------------------------------------------------------------------------------------
// TDataModule

void TDataModule::AfterConstruction() {
    // The components are made first, so OnCreate finds them in place.
    ReadComponents();
    if (OnCreate) Guarded(this, [&] { OnCreate(this); });
}

void TDataModule::BeforeDestruction() {
    TComponent::BeforeDestruction();
    if (OnDestroy) Guarded(this, [&] { OnDestroy(this); });
}

// ---------------------------------------------------------------------------------------
// TScreen

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

TScreen::~TScreen() {
    // The table holds only cursors registered through SetCursors. The system's shared cursors,
    // which Cursors loads on request, are not in it and must not be destroyed.
    for (const TCursorRec& C : FCursors)
        if (C.Owned && C.Handle) DestroyCursor(C.Handle);
    FCursors.clear();
    ClearMonitors();
}

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

int TScreen::PixelsPerInch() const {
    HDC DC = GetDC(nullptr);
    // If no screen DC can be had, 96 is used, the standard Windows resolution.
    int R = DC ? GetDeviceCaps(DC, LOGPIXELSY) : 96;
    if (DC) ReleaseDC(nullptr, DC);
    return R;
}

TRect TScreen::DesktopRect() const {
    // The origin can be negative: with a second monitor 1920 wide to the left of a primary one of
    // the same width, Left is -1920, the width 3840 and the right edge 1920.
    int L = GetSystemMetrics(SM_XVIRTUALSCREEN), T = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return Bounds(L, T, GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

TRect TScreen::WorkAreaRect() const {
    RECT R;
    if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &R, 0)) return AsTRect(R);
    return TRect(0, 0, Width(), Height());
}

namespace {
BOOL CALLBACK CollectMonitor(HMONITOR M, HDC, LPRECT, LPARAM P) {
    reinterpret_cast<std::vector<HMONITOR>*>(P)->push_back(M);
    return TRUE;
}
}  // namespace

void TScreen::ClearMonitors() {
    for (TMonitor* M : FMonitors) delete M;
    FMonitors.clear();
}

// Refills the objects in place, by position. When three monitors become two, the third object is
// deleted and pointers to it die; pointers to the first two stay valid but may now describe
// another monitor.
void TScreen::GetMonitors() {
    std::vector<HMONITOR> Handles;
    EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&Handles));
    // Monitor objects are kept by position so pointers handed out stay valid.
    while (FMonitors.size() > Handles.size()) {
        delete FMonitors.back();
        FMonitors.pop_back();
    }
    while (FMonitors.size() < Handles.size()) FMonitors.push_back(new TMonitor);
    for (size_t I = 0; I < Handles.size(); ++I) {
        TMonitor* M = FMonitors[I];
        // GetMonitorInfoA needs the structure's size filled in. The other fields start at zero, so
        // a monitor that vanished since the enumeration gets empty rectangles.
        MONITORINFO Info = {sizeof(Info)};
        GetMonitorInfoA(Handles[I], &Info);
        M->FHandle = Handles[I];
        M->FNum = static_cast<int>(I);
        M->FBounds = AsTRect(Info.rcMonitor);
        M->FWorkArea = AsTRect(Info.rcWork);
        M->FPrimary = (Info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    }
}

int TScreen::MonitorCount() {
    GetMonitors();
    return static_cast<int>(FMonitors.size());
}

TMonitor* TScreen::Monitors(int Index) {
    // Reads the monitors only when the list is empty, so a loop that calls MonitorCount once and
    // then this method works on one unchanged list.
    if (FMonitors.empty()) GetMonitors();
    if (Index < 0 || Index >= static_cast<int>(FMonitors.size()))
        throw EListError(Format("List index out of bounds (%d)", Index));
    return FMonitors[Index];
}

namespace {
DWORD MonitorFlag(TMonitorDefaultTo D) {
    switch (D) {
        case TMonitorDefaultTo::mdNull: return MONITOR_DEFAULTTONULL;
        case TMonitorDefaultTo::mdPrimary: return MONITOR_DEFAULTTOPRIMARY;
        default: return MONITOR_DEFAULTTONEAREST;
    }
}
}  // namespace

TMonitor* TScreen::MonitorFromPoint(const TPoint& P, TMonitorDefaultTo Default) {
    HMONITOR H = ::MonitorFromPoint(POINT{P.X, P.Y}, MonitorFlag(Default));
    if (!H) return nullptr;
    // The first pass searches the list as it stands. If the handle is not there, for instance
    // because the list was never read or a monitor was added, GetMonitors refreshes it and the
    // second pass searches again.
    for (int Pass = 0; Pass < 2; ++Pass) {
        for (TMonitor* M : FMonitors)
            if (M->FHandle == H) return M;
        GetMonitors();
    }
    return nullptr;
}

TMonitor* TScreen::MonitorFromWindow(HWND Wnd, TMonitorDefaultTo Default) {
    HMONITOR H = ::MonitorFromWindow(Wnd, MonitorFlag(Default));
    if (!H) return nullptr;
    // The same search as in MonitorFromPoint: the known list first, then a fresh one.
    for (int Pass = 0; Pass < 2; ++Pass) {
        for (TMonitor* M : FMonitors)
            if (M->FHandle == H) return M;
        GetMonitors();
    }
    return nullptr;
}

TMonitor* TScreen::MonitorFromRect(const TRect& R, TMonitorDefaultTo Default) {
    HMONITOR H = ::MonitorFromRect(PRect(R), MonitorFlag(Default));
    if (!H) return nullptr;
    for (int Pass = 0; Pass < 2; ++Pass) {
        for (TMonitor* M : FMonitors)
            if (M->FHandle == H) return M;
        GetMonitors();
    }
    return nullptr;
}

TMonitor* TScreen::PrimaryMonitor() {
    GetMonitors();
    for (TMonitor* M : FMonitors)
        if (M->Primary()) return M;
    return FMonitors.empty() ? nullptr : FMonitors.front();
}

HCURSOR TScreen::Cursors(int Index) const {
    // Registered cursors come first, so the program can replace a standard cursor by registering
    // its index.
    for (const TCursorRec& C : FCursors)
        if (C.Index == Index) return C.Handle;
    LPCSTR Id = IDC_ARROW;
    switch (Index) {
        // Without a cursor handle Windows shows no pointer at all.
        case crNone: return nullptr;
        case crCross: Id = IDC_CROSS; break;
        case crIBeam: Id = IDC_IBEAM; break;
        case crSizeNESW: Id = IDC_SIZENESW; break;
        case crSizeNS:
        case crVSplit: Id = IDC_SIZENS; break;
        case crSizeNWSE: Id = IDC_SIZENWSE; break;
        case crSizeWE:
        case crHSplit: Id = IDC_SIZEWE; break;
        case crUpArrow: Id = IDC_UPARROW; break;
        case crHourGlass:
        case crSQLWait: Id = IDC_WAIT; break;
        case crNoDrop:
        case crNo: Id = IDC_NO; break;
        case crAppStart: Id = IDC_APPSTARTING; break;
        case crHelp: Id = IDC_HELP; break;
        case crHandPoint: Id = IDC_HAND; break;
        case crSizeAll: Id = IDC_SIZEALL; break;
        default: Id = IDC_ARROW; break;
    }
    return LoadCursorA(nullptr, Id);
}

void TScreen::SetCursors(int Index, HCURSOR Handle) {
    for (auto It = FCursors.begin(); It != FCursors.end(); ++It) {
        if (It->Index != Index) continue;
        // Registering the same handle again must not destroy it, as it stays in use.
        if (It->Owned && It->Handle && It->Handle != Handle) DestroyCursor(It->Handle);
        // A null handle removes the entry, after which Cursors gives the standard cursor for this
        // index again. The erase invalidates It, hence the return below.
        if (!Handle) FCursors.erase(It);
        else *It = TCursorRec{Index, Handle, true};
        return;
    }
    if (Handle) FCursors.push_back(TCursorRec{Index, Handle, true});
}

void TScreen::SetCursor(TCursor Value) {
    if (FCursor == Value) return;
    FCursor = Value;
    POINT P;
    GetCursorPos(&P);
    if (Value != crDefault) {
        ::SetCursor(Cursors(Value));
    } else if (HWND W = WindowFromPoint(P)) {
        // Going back to crDefault, the window under the mouse is asked as if the mouse had moved:
        // WM_NCHITTEST finds the part hit, and WM_SETCURSOR lets the window choose its cursor.
        // Otherwise the old one would stay until the next movement.
        SendMessageA(W, WM_SETCURSOR, reinterpret_cast<WPARAM>(W), MAKELPARAM(SendMessageA(W, WM_NCHITTEST, 0, MAKELPARAM(P.x, P.y)), WM_MOUSEMOVE));
    }
}

TCustomForm* TScreen::Forms(int Index) const {
    if (Index < 0 || Index >= FormCount()) throw EListError(Format("List index out of bounds (%d)", Index));
    return FForms[Index];
}

void TScreen::AddForm(TCustomForm* Form) {
    if (std::find(FForms.begin(), FForms.end(), Form) == FForms.end()) FForms.push_back(Form);
}

void TScreen::RemoveForm(TCustomForm* Form) {
    FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
    if (FActiveForm == Form) FActiveForm = nullptr;
    // The active control may sit deep inside the form, so its parent form is compared, not the
    // control itself.
    if (FActiveControl && GetParentForm(FActiveControl) == Form) FActiveControl = nullptr;
}

void TScreen::SetActiveForm(TCustomForm* Form) { FActiveForm = Form; }

// ---------------------------------------------------------------------------------------
// TApplication

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
    std::string Exe = ExeName();
    // For a program file named Demo.exe the title is "Demo".
    FTitle = ChangeFileExt(ExtractFileName(Exe), "");
}

TApplication::~TApplication() {
    // Forms owned by the application go with it (TComponent); the host's window is not ours.
    FHandle = nullptr;
}

std::string TApplication::ExeName() const {
    char Buf[MAX_PATH + 1] = {};
    // A null module means the executable of the process, so code running in a library gets the
    // host's name.
    DWORD N = GetModuleFileNameA(nullptr, Buf, MAX_PATH);
    return std::string(Buf, N);
}

void TApplication::SetHandle(HWND Value) {
    if (FHandle == Value) return;
    HWND Old = FHandle;
    FHandle = Value;
    // Forms that belonged to the old application window now belong to the new one (or to none),
    // so no window of ours stays owned by a window that was given back.
    vclinternal::ReownTopLevelWindows(Old, Value);
}

void TApplication::SetHint(const std::string& Value) {
    if (FHint == Value) return;
    FHint = Value;
    if (OnHint) OnHint(this);
}

bool TApplication::ProcessMessage(MSG& Msg) {
    if (!PeekMessageA(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (Msg.message == WM_QUIT) {
        // The false returned below ends ProcessMessages, and this flag tells HandleMessage that
        // the queue was not simply empty.
        FTerminated = true;
        // Inside someone else's loop the quit request belongs to that loop as well.
        if (!FInRun) PostQuitMessage(static_cast<int>(Msg.wParam));
        return false;
    }
    // Stays false if OnMessage throws before setting it; the message is then still dispatched.
    bool Handled = false;
    if (OnMessage) {
        try {
            OnMessage(Msg, Handled);
        } catch (...) {
            HandleException(this);
        }
    }
    if (!Handled) {
        TranslateMessage(&Msg);
        DispatchMessageA(&Msg);
    }
    return true;
}

void TApplication::ProcessMessages() {
    MSG Msg;
    while (ProcessMessage(Msg)) {
    }
}

void TApplication::HandleMessage() {
    MSG Msg;
    // False means either an empty queue or WM_QUIT; after the latter, Idle must not run.
    if (!ProcessMessage(Msg) && !FTerminated) Idle();
}

void TApplication::Run() {
    FInRun = true;
    while (!FTerminated) HandleMessage();
    FInRun = false;
}

void TApplication::Terminate() {
    FTerminated = true;
    // Only the application's own loop is told to quit. Inside a host's loop just the flag is set,
    // which ShowModal checks after each message.
    if (FInRun) PostQuitMessage(0);
}

void TApplication::NotifyMouseControl(TControl* Control) {
    if (FMouseControl == Control) return;
    TControl* Capture = GetCaptureControl();
    // While a control holds the mouse capture, no other control is told of the mouse entering or
    // leaving, though FMouseControl still changes.
    auto Tell = [&](TControl* C) { return C && (!Capture || C == Capture); };
    TControl* Old = FMouseControl;
    FMouseControl = Control;
    if (Tell(Old)) Old->Perform(CM_MOUSELEAVE);
    // The leave handler may have freed the new control (ControlDestroyed clears the slot).
    if (FMouseControl == Control && Tell(Control)) Control->Perform(CM_MOUSEENTER);
}

void TApplication::DoMouseIdle() {
    POINT P;
    if (!GetCursorPos(&P)) return;
    NotifyMouseControl(FindDragTarget(TPoint(P.x, P.y), true));
}

void TApplication::ControlDestroyed(TControl* Control) {
    if (FMouseControl == Control) FMouseControl = nullptr;
    if (FMainForm == Control) FMainForm = nullptr;
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove) {
        if (AComponent == FMouseControl) FMouseControl = nullptr;
        if (AComponent == FMainForm) FMainForm = nullptr;
    }
}

void TApplication::Idle() {
    // Stays true without an OnIdle handler, so the thread sleeps. A handler that sets it to false
    // makes Idle return at once, to be called again while the queue is empty.
    bool Done = true;
    try {
        DoMouseIdle();
        if (!FIdleHintDisabled) {
            TControl* C = FMouseControl;
            while (C && C->Hint().empty()) C = C->Parent();
            // A control without a hint takes that of its nearest parent that has one. If none has,
            // the text becomes empty, which clears the hint shown for the control before.
            SetHint(C ? GetLongHint(C->Hint()) : std::string());
        }
        if (OnIdle) OnIdle(this, Done);
    } catch (...) {
        HandleException(this);
    }
    // Device contexts that canvases took outside any message go back now.
    vclinternal::FreeDeviceContexts();
    // Sleeps until a new message arrives. After termination none need come, so the wait is
    // skipped.
    if (Done && !FTerminated) WaitMessage();
}

void TApplication::HandleException(TObject* Sender) {
    try {
        // Null outside a catch block; then there is nothing to report.
        std::exception_ptr P = std::current_exception();
        if (!P) return;
        // A window holding the mouse would keep the user from clicking in the message box.
        if (HWND Cap = GetCapture()) SendMessageA(Cap, WM_CANCELMODE, 0, 0);
        try {
            // Thrown again to sort it by type; EAbort has the first clause, so it ends here
            // without a message.
            std::rethrow_exception(P);
        } catch (const EAbort&) {
        } catch (const std::exception& E) {
            if (OnException) OnException(Sender, &E);
            else ShowException(&E);
        } catch (...) {
            // Something thrown that is no std::exception is wrapped, so OnException still gets a
            // valid pointer, though only for the length of the call.
            Exception E("Unknown exception");
            if (OnException) OnException(Sender, &E);
            else ShowException(&E);
        }
    } catch (...) {
        // A failing exception handler is not passed on either.
    }
}

void TApplication::ShowException(const std::exception* E) {
    std::string Msg = E ? E->what() : "";
    while (!Msg.empty() && (Msg.back() == '.' || Msg.back() == ' ')) Msg.pop_back();
    if (!Msg.empty()) Msg += '.';
    MessageBox(Msg, FTitle, MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, UINT Flags) {
    // The box belongs to the active window, so it appears in front of it; the application window
    // stands in when the thread has none active.
    HWND Owner = GetActiveWindow();
    if (!Owner) Owner = FHandle;
    return ::MessageBoxA(Owner, Text.c_str(), Caption.c_str(), Flags);
}

bool TApplication::HelpContext(int Context) {
    bool callHelp = true;
    if (!OnHelp) return false;
    return OnHelp(HELP_CONTEXT, Context, callHelp);
}
