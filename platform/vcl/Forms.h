// Forms, data modules, the application object and the screen object.
//
// Forms and data modules are built in two phases: construct with New<T>(Owner); the second
// phase (AfterConstruction) runs BuildComponents with the form in csLoading (the form makes
// its components and sets their properties as a form reader would), then Loaded for the form
// and every component it made, then OnCreate. Free() fires OnDestroy before anything goes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

class TMonitor;

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum class TPosition {
    poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
    poMainFormCenter, poOwnerFormCenter
};
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TDefaultMonitor { dmDesktop, dmPrimary, dmMainForm, dmActiveForm };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
enum class TMonitorDefaultTo { mdNearest, mdNull, mdPrimary };

using TBorderIcons = uint8_t;
constexpr TBorderIcons biSystemMenu = 1u << 0;
constexpr TBorderIcons biMinimize = 1u << 1;
constexpr TBorderIcons biMaximize = 1u << 2;
constexpr TBorderIcons biHelp = 1u << 3;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = IDOK;
constexpr TModalResult mrCancel = IDCANCEL;
constexpr TModalResult mrAbort = IDABORT;
constexpr TModalResult mrRetry = IDRETRY;
constexpr TModalResult mrIgnore = IDIGNORE;
constexpr TModalResult mrYes = IDYES;
constexpr TModalResult mrNo = IDNO;
constexpr TModalResult mrAll = mrNo + 1;
constexpr TModalResult mrNoToAll = mrAll + 1;
constexpr TModalResult mrYesToAll = mrNoToAll + 1;

using TCloseEvent = TMethod<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = TMethod<void(TObject* Sender, bool& CanClose)>;
using TIdleEvent = TMethod<void(TObject* Sender, bool& Done)>;
using TExceptionEvent = TMethod<void(TObject* Sender, const std::exception* E)>;
using TMessageEvent = TMethod<void(MSG& Msg, bool& Handled)>;
using THelpEvent = TMethod<bool(uint16_t Command, int Data, bool& CallHelp)>;

// ---------------------------------------------------------------------------------------

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;

    void AfterConstruction() override;
    void BeforeDestruction() override;
    void Dispatch(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons Value);
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle Value);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }
    TDefaultMonitor DefaultMonitor() const { return FDefaultMonitor; }
    void SetDefaultMonitor(TDefaultMonitor Value) { FDefaultMonitor = Value; }
    TWindowState WindowState();
    void SetWindowState(TWindowState Value);
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool Value) { FKeyPreview = Value; }
    // Outer size follows so that the client area gets the size asked for.
    void SetClientWidth(int Value) override;
    void SetClientHeight(int Value) override;

    TCanvas* Canvas() const { return FCanvas; }
    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* Control);
    bool Active() const { return FActive; }
    TMonitor* Monitor();

    void Show();
    void Hide() { SetVisible(false); }
    // Runs a modal loop until ModalResult is set or the form closes; the application's idle
    // handling runs whenever the queue is empty. The other windows of the thread are
    // disabled meanwhile. Raises EInvalidOperation ("Cannot make a visible window modal")
    // for a form that is already visible. A form freed by a handler inside its own loop ends
    // it with mrCancel.
    virtual int ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    // Setting a result from an idle or timer handler wakes the modal loop.
    void SetModalResult(TModalResult Value);
    // CloseQuery, then OnClose; the action taken is caHide by default (caFree frees the form
    // later, through Release).
    void Close();
    // Frees the form once the messages now being handled have returned (posts CM_RELEASE).
    void Release();
    virtual bool CloseQuery();

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnPaint;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void PaintWindow(HDC DC) override;
    virtual void Paint();
    virtual void DoCreate();
    virtual void DoDestroy();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& Action);
    virtual void Activate();
    virtual void Deactivate();
    void VisibleChanging() override;
    // A top-level pop-up with WS_EX_TOOLWINDOW or WS_EX_TOPMOST, or any WS_EX_NOACTIVATE form:
    // showing it leaves the active window as it is.
    bool ShowsWithoutActivation();

    TControlCanvas* FCanvas;
    TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
    TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
    TFormStyle FFormStyle = TFormStyle::fsNormal;
    TPosition FPosition = TPosition::poDesigned;
    TDefaultMonitor FDefaultMonitor = TDefaultMonitor::dmActiveForm;
    TWindowState FWindowState = TWindowState::wsNormal;
    TWinControl* FActiveControl = nullptr;
    TModalResult FModalResult = mrNone;
    bool FKeyPreview = false;
    bool FActive = false;
    bool FModal = false;
    bool FReleasing = false;
};

class TForm : public TCustomForm {
public:
    explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
};

class TDataModule : public TComponent {
public:
    explicit TDataModule(TComponent* AOwner) : TComponent(AOwner) {}
    void AfterConstruction() override;
    void BeforeDestruction() override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
};

// ---------------------------------------------------------------------------------------

class TMonitor : public TObject {
public:
    HMONITOR Handle() const { return FHandle; }
    int MonitorNum() const { return FNum; }
    int Left() const { return FBounds.Left; }
    int Top() const { return FBounds.Top; }
    int Width() const { return FBounds.Width(); }
    int Height() const { return FBounds.Height(); }
    TRect BoundsRect() const { return FBounds; }
    TRect WorkareaRect() const { return FWorkArea; }
    bool Primary() const { return FPrimary; }

private:
    friend class TScreen;
    HMONITOR FHandle = nullptr;
    int FNum = 0;
    TRect FBounds;
    TRect FWorkArea;
    bool FPrimary = false;
};

class TScreen : public TComponent {
public:
    explicit TScreen(TComponent* AOwner);
    ~TScreen() override;

    int Width() const;   // the primary screen
    int Height() const;
    int PixelsPerInch() const;
    // The union of all monitors.
    TRect DesktopRect() const;
    int DesktopLeft() const { return DesktopRect().Left; }
    int DesktopTop() const { return DesktopRect().Top; }
    int DesktopWidth() const { return DesktopRect().Width(); }
    int DesktopHeight() const { return DesktopRect().Height(); }
    // The primary monitor's work area.
    TRect WorkAreaRect() const;

    // Monitors, read afresh when the list is asked for.
    int MonitorCount();
    TMonitor* Monitors(int Index);
    TMonitor* MonitorFromPoint(const TPoint& P, TMonitorDefaultTo Default = TMonitorDefaultTo::mdNearest);
    TMonitor* MonitorFromWindow(HWND Wnd, TMonitorDefaultTo Default = TMonitorDefaultTo::mdNearest);
    TMonitor* MonitorFromRect(const TRect& R, TMonitorDefaultTo Default = TMonitorDefaultTo::mdNearest);
    TMonitor* PrimaryMonitor();

    // The cursor table: the standard cursors (crArrow ...) and those registered by the program.
    // Setting an index replaces its cursor (a registered cursor is destroyed at unload); an
    // index without a cursor gives the default arrow.
    HCURSOR Cursors(int Index) const;
    void SetCursors(int Index, HCURSOR Handle);
    // A cursor over the whole application (crDefault: each control's own).
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);

    TCustomForm* ActiveForm() const { return FActiveForm; }
    TCustomForm* ActiveCustomForm() const { return FActiveForm; }
    TWinControl* ActiveControl() const { return FActiveControl; }
    int FormCount() const { return static_cast<int>(FForms.size()); }
    TCustomForm* Forms(int Index) const;

    // Internal bookkeeping of the forms.
    void AddForm(TCustomForm* Form);
    void RemoveForm(TCustomForm* Form);
    void SetActiveForm(TCustomForm* Form);
    void SetActiveControl(TWinControl* Control) { FActiveControl = Control; }

private:
    void GetMonitors();
    void ClearMonitors();

    std::vector<TMonitor*> FMonitors;
    struct TCursorRec {
        int Index;
        HCURSOR Handle;
        bool Owned;
    };
    std::vector<TCursorRec> FCursors;
    TCursor FCursor = crDefault;
    std::vector<TCustomForm*> FForms;
    TCustomForm* FActiveForm = nullptr;
    TWinControl* FActiveControl = nullptr;
};

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    // The application window: top-level forms are owned by it. In a library it is a window
    // of the host, adopted with SetHandle and given back with SetHandle(nullptr).
    HWND Handle() const { return FHandle; }
    void SetHandle(HWND Value);

    TCustomForm* MainForm() const { return FMainForm; }
    void SetMainForm(TCustomForm* Form) { FMainForm = Form; }
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { FTitle = Value; }
    std::string ExeName() const;

    // Setting a different text fires OnHint; the same text fires nothing.
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& Value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value) { FShowHint = Value; }
    // While true the idle processing leaves the hint text alone.
    bool IdleHintDisabled() const { return FIdleHintDisabled; }
    void SetIdleHintDisabled(bool Value) { FIdleHintDisabled = Value; }

    // Handles every message waiting in the queue, then returns.
    void ProcessMessages();
    // Handles one message, waiting for it; runs the idle handling first when the queue is empty.
    void HandleMessage();
    // The message loop of an executable: until Terminate or WM_QUIT.
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }

    // Idle processing: mouse enter and leave, the hint of the control under the mouse (unless
    // IdleHintDisabled), then OnIdle.
    void Idle();
    // Call inside a catch block: passes the current exception to OnException, or shows its
    // message (an EAbort is silent). Never throws.
    void HandleException(TObject* Sender);
    // Asks OnHelp for the topic (HELP_CONTEXT); there is no help file behind it, so the result
    // is OnHelp's (false without a handler).
    bool HelpContext(int Context);
    void ShowException(const std::exception* E);
    int MessageBox(const std::string& Text, const std::string& Caption, UINT Flags);
    // Internal: the control under the mouse changed (CM_MOUSELEAVE to the old, CM_MOUSEENTER to the new).
    void DoMouseIdle();
    void NotifyMouseControl(TControl* Control);
    // A control goes: the mouse tracking forgets it.
    void ControlDestroyed(TControl* Control);
    // The control under the mouse, as tracked for CM_MOUSEENTER and CM_MOUSELEAVE.
    TControl* MouseControl() const { return FMouseControl; }

    TNotifyEvent OnHint;
    TIdleEvent OnIdle;
    TExceptionEvent OnException;
    TMessageEvent OnMessage;
    THelpEvent OnHelp;

    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    bool ProcessMessage(MSG& Msg);

    HWND FHandle = nullptr;
    TCustomForm* FMainForm = nullptr;
    std::string FTitle;
    std::string FHint;
    bool FShowHint = true;
    bool FIdleHintDisabled = false;
    bool FTerminated = false;
    bool FInRun = false;
    TControl* FMouseControl = nullptr;
};

// Created and freed by the class library's load steps.
extern TApplication* Application;
extern TScreen* Screen;

