// Controls of the class library: TControl (window-less), TGraphicControl (painted by its
// windowed parent), TWinControl on a real HWND, TCustomControl, TControlCanvas, the component
// messages (CM_*), mouse capture and routing.
//
// Messages: WndProc(Message) is the first stop of every message (mouse routing, capture,
// click bookkeeping) and ends in Dispatch(Message). Dispatch is the per-class message handler:
// an override handles its messages in a switch and passes everything else, or the
// "inherited" part of a message it handles, to its base class's Dispatch. The chain ends in
// DefaultHandler, which for a windowed control calls the window's previous procedure
// (DefWindowProc for our own classes). Perform sends a message straight to WndProc.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Types.h"

class TControl;
class TWinControl;
class TCustomForm;
class TPopupMenu;

struct TMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
};

// Signed client coordinates of a mouse message.
inline int MsgX(const TMessage& M) { return static_cast<short>(LOWORD(M.LParam)); }
inline int MsgY(const TMessage& M) { return static_cast<short>(HIWORD(M.LParam)); }
inline TPoint MsgPos(const TMessage& M) { return TPoint(MsgX(M), MsgY(M)); }
inline LPARAM PointToLParam(const TPoint& P) { return MAKELPARAM(static_cast<short>(P.X), static_cast<short>(P.Y)); }

// ---------------------------------------------------------------------------------------
// Component messages. Parameters:
//   CM_MOUSEENTER / CM_MOUSELEAVE  sent with LParam 0 to the control the mouse entered or left,
//                                  which passes it on to its parent with LParam = the control;
//                                  TControl fires OnMouseEnter/OnMouseLeave for LParam 0 only.
//   CM_HITTEST / CM_DESIGNHITTEST  LParam = point in the control's coordinates (PointToLParam);
//                                  Result nonzero: the control takes the mouse there (CM_HITTEST
//                                  defaults to 1, CM_DESIGNHITTEST to 0).
//   CM_DIALOGCHAR                  WParam = character code, LParam = key data; Result 1 when used.
//   CM_DIALOGKEY                   WParam = virtual key, LParam = key data; Result 1 when used.
//   CM_PARENTCOLORCHANGED          WParam 0: take the parent's Color; 1: LParam is the colour.
//   CM_PARENTFONTCHANGED           WParam 0: take the parent's Font; 1: LParam is a TFont*.
//   CM_VISIBLECHANGED              WParam = the new Visible.
//   CM_CONTROLLISTCHANGE           WParam = TControl*, LParam = 1 inserting, 0 removing (to the parent).
//   CM_RELEASE                     posted to a form by Release: the form frees itself.
//   CM_ENABLEDCHANGED, CM_COLORCHANGED, CM_FONTCHANGED, CM_TEXTCHANGED, CM_CURSORCHANGED,
//   CM_SHOWHINTCHANGED, CM_PARENTSHOWHINTCHANGED, CM_SHOWINGCHANGED, CM_ENTER, CM_EXIT: no parameters.

constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_ACTIVATE = CM_BASE + 0;
constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
constexpr UINT CM_GOTFOCUS = CM_BASE + 2;
constexpr UINT CM_LOSTFOCUS = CM_BASE + 3;
constexpr UINT CM_CANCELMODE = CM_BASE + 4;
constexpr UINT CM_DIALOGKEY = CM_BASE + 5;
constexpr UINT CM_DIALOGCHAR = CM_BASE + 6;
constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7;
constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr UINT CM_HITTEST = CM_BASE + 10;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
constexpr UINT CM_CURSORCHANGED = CM_BASE + 15;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 25;
constexpr UINT CM_ENTER = CM_BASE + 26;
constexpr UINT CM_EXIT = CM_BASE + 27;
constexpr UINT CM_DESIGNHITTEST = CM_BASE + 28;
constexpr UINT CM_WANTSPECIALKEY = CM_BASE + 30;
constexpr UINT CM_RELEASE = CM_BASE + 33;
constexpr UINT CM_SHOWHINTCHANGED = CM_BASE + 34;
constexpr UINT CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
constexpr UINT CM_SYSCOLORCHANGE = CM_BASE + 36;
constexpr UINT CM_CONTROLLISTCHANGE = CM_BASE + 44;
constexpr UINT CM_CHILDKEY = CM_BASE + 46;
constexpr UINT CM_RECREATEWND = CM_BASE + 51;
constexpr UINT CM_INVALIDATE = CM_BASE + 52;

// Notifications reflected from a parent window to the child that sent them.
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;
constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
constexpr UINT CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;
constexpr UINT CN_HSCROLL = CN_BASE + WM_HSCROLL;
constexpr UINT CN_VSCROLL = CN_BASE + WM_VSCROLL;
constexpr UINT CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN;
constexpr UINT CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT;
constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;
constexpr UINT CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX;

// ---------------------------------------------------------------------------------------
// Enumerations and sets.

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum class TBorderStyle { bsNone, bsSingle };
enum class TDragKind { dkDrag, dkDock };

using TControlStyle = uint32_t;
constexpr TControlStyle csAcceptsControls = 1u << 0;
constexpr TControlStyle csCaptureMouse = 1u << 1;
constexpr TControlStyle csDesignInteractive = 1u << 2;
constexpr TControlStyle csClickEvents = 1u << 3;
constexpr TControlStyle csFramed = 1u << 4;
constexpr TControlStyle csSetCaption = 1u << 5;
constexpr TControlStyle csOpaque = 1u << 6;
constexpr TControlStyle csDoubleClicks = 1u << 7;
constexpr TControlStyle csFixedWidth = 1u << 8;
constexpr TControlStyle csFixedHeight = 1u << 9;
constexpr TControlStyle csNoDesignVisible = 1u << 10;
constexpr TControlStyle csReplicatable = 1u << 11;
constexpr TControlStyle csNoStdEvents = 1u << 12;
constexpr TControlStyle csDisplayDragImage = 1u << 13;
constexpr TControlStyle csReflector = 1u << 14;
constexpr TControlStyle csActionClient = 1u << 15;
constexpr TControlStyle csMenuEvents = 1u << 16;
constexpr TControlStyle csNeedsBorderPaint = 1u << 17;
constexpr TControlStyle csParentBackground = 1u << 18;

using TControlState = uint32_t;
constexpr TControlState csLButtonDown = 1u << 0;
constexpr TControlState csClicked = 1u << 1;
constexpr TControlState csPalette = 1u << 2;
constexpr TControlState csReadingState = 1u << 3;
constexpr TControlState csAlignmentNeeded = 1u << 4;
constexpr TControlState csFocusing = 1u << 5;
constexpr TControlState csCreating = 1u << 6;
constexpr TControlState csPaintCopy = 1u << 7;
constexpr TControlState csCustomPaint = 1u << 8;
constexpr TControlState csDestroyingHandle = 1u << 9;
constexpr TControlState csDocking = 1u << 10;
// Set while the left-button release lets go of the mouse capture (before MouseUp), so that the
// control can tell the WM_CAPTURECHANGED of its own release from a capture taken away.
constexpr TControlState csReleasingCapture = 1u << 11;

// Cursors: Screen->Cursors(index). Positive indices are registered by the program.
using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// ---------------------------------------------------------------------------------------
// Events.

using TMouseEvent = TMethod<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = TMethod<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent = TMethod<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TKeyEvent = TMethod<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = TMethod<void(TObject* Sender, char& Key)>;
using TContextPopupEvent = TMethod<void(TObject* Sender, TPoint MousePos, bool& Handled)>;

// Window creation parameters, filled by CreateParams.
struct TCreateParams {
    const char* Caption;
    DWORD Style;
    DWORD ExStyle;
    int X, Y;
    int Width, Height;
    HWND WndParent;
    void* Param;
    WNDCLASSA WindowClass;
    char WinClassName[64];
};

// ---------------------------------------------------------------------------------------
// TControl

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    // Message entry point (see the top of this file).
    virtual void WndProc(TMessage& Message);
    virtual void Dispatch(TMessage& Message);
    virtual void DefaultHandler(TMessage& Message);
    LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);

    TWinControl* Parent() const { return FParent; }
    // Removes the control from its old parent's list and inserts it into the new one; the
    // new parent's Color, Font and ShowHint reach the control (CM_PARENTCOLORCHANGED,
    // CM_PARENTFONTCHANGED, CM_PARENTSHOWHINTCHANGED) on insertion.
    virtual void SetParent(TWinControl* AParent);
    bool HasParent() const { return FParent != nullptr; }

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    // Moves and sizes the control (in its parent's client coordinates). A graphic control
    // gets WM_WINDOWPOSCHANGED after every change; the parent realigns.
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return TRect(FLeft, FTop, FLeft + FWidth, FTop + FHeight); }
    void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }

    // The client rectangle, also used for hit testing: by default (0, 0, Width, Height).
    virtual TRect GetClientRect();
    TRect ClientRect() { return GetClientRect(); }
    int ClientWidth() { return GetClientRect().Right; }
    int ClientHeight() { return GetClientRect().Bottom; }
    virtual void SetClientWidth(int Value);
    virtual void SetClientHeight(int Value);
    // Screen position of the client area's (0, 0).
    virtual TPoint GetClientOrigin();
    TPoint ClientToScreen(const TPoint& P);
    TPoint ScreenToClient(const TPoint& P);

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    void Show();
    void Hide() { SetVisible(false); }
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);  // clears ParentColor; CM_COLORCHANGED when the value changes
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    TFont* Font() const { return FFont; }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);

    const std::string& Caption() const { return FText; }
    void SetCaption(const std::string& Value) { SetText(Value); }
    const std::string& Text() const { return FText; }
    // Stores the text (and the window's text); CM_TEXTCHANGED when it changes.
    void SetText(const std::string& Value);

    // "short|long": see GetShortHint and GetLongHint.
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& Value) { FHint = Value; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value);

    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    TDragKind DragKind() const { return FDragKind; }
    void SetDragKind(TDragKind Value) { FDragKind = Value; }
    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
    TControlState ControlState() const { return FControlState; }
    void SetControlState(TControlState Value) { FControlState = Value; }

    // Mouse capture: the parent's window captures the mouse for a graphic control.
    bool MouseCapture();
    void SetMouseCapture(bool Value);
    // The capture change under way is the control's own release at left-button up.
    bool ReleasingCaptureAtMouseUp() const { return (FControlState & csReleasingCapture) != 0; }

    virtual void Invalidate();
    // Paints at once.
    virtual void Repaint();
    void Refresh() { Repaint(); }
    virtual void Update();
    void BringToFront();
    void SendToBack();
    // Invalidates the control's rectangle in the parent's window.
    void InvalidateControl(bool IsVisible, bool IsOpaque);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TMouseWheelEvent OnMouseWheel;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnResize;
    TContextPopupEvent OnContextPopup;

    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;

    // Internal: the parent goes without telling the child.
    void SetParentField(TWinControl* AParent) { FParent = AParent; }
    // Internal: moves the position without a bounds change (the parent scrolled its pixels).
    void OffsetPosition(int DX, int DY) {
        FLeft += DX;
        FTop += DY;
    }

protected:
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
    // Fires OnContextPopup; Handled true stops the pop-up menu.
    virtual void DoContextPopup(TPoint MousePos, bool& Handled);
    virtual TPopupMenu* GetPopupMenu();
    virtual void Resize();
    virtual void SetParentComponent(TComponent* Value);
    void RequestAlign();
    // After a change of the visible state of the control in its parent.
    virtual void VisibleChanging() {}

    // Standard handlers, called from Dispatch (overrides may call them as "inherited").
    void WMMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift);
    void WMMouseUp(TMessage& Message, TMouseButton Button);
    void WMMouseMove(TMessage& Message);
    void WMContextMenu(TMessage& Message);
    void WMCancelMode(TMessage& Message);
    void CMParentColorChanged(TMessage& Message);
    void CMParentFontChanged(TMessage& Message);
    void CMParentShowHintChanged(TMessage& Message);

    void FontChanged(TObject* Sender);

    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    TColor FColor = clWindow;
    bool FParentColor = true;
    TFont* FFont;
    bool FParentFont = true;
    std::string FText;
    std::string FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TCursor FCursor = crDefault;
    TPopupMenu* FPopupMenu = nullptr;
    TAlign FAlign = TAlign::alNone;
    TDragKind FDragKind = TDragKind::dkDrag;
    TControlStyle FControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
    TControlState FControlState = 0;
};

// ---------------------------------------------------------------------------------------
// TControlCanvas: a canvas over a control. Without a bound DC, reading Handle() gets one for
// the control (its window's DC, or its parent's with the origin moved to the control and the
// clip set to it); FreeHandle gives it back.

class TControlCanvas : public TCanvas {
public:
    TControlCanvas() = default;
    ~TControlCanvas() override;
    TControl* Control() const { return FControl; }
    void SetControl(TControl* AControl);
    void FreeHandle();

protected:
    void CreateHandle() override;

private:
    TControl* FControl = nullptr;
    HDC FDeviceContext = nullptr;
    HWND FWindowHandle = nullptr;
};

// ---------------------------------------------------------------------------------------
// TGraphicControl: a window-less control painted by its windowed parent's WM_PAINT (in the
// parent's list order), which sends it WM_PAINT with WParam = a DC whose origin is the
// control's top-left corner and whose clip is the control's rectangle.

class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    void Dispatch(TMessage& Message) override;
    TCanvas* Canvas() const { return FCanvas; }

protected:
    virtual void Paint() {}
    TControlCanvas* FCanvas;
};

// ---------------------------------------------------------------------------------------
// TWinControl

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    // Destroys the window (if it is ours) and takes every child off this control without
    // freeing it: children belong to their owners.
    ~TWinControl() override;

    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

    // The window handle, created (with the parents' windows) when it does not exist yet.
    // Creation failure raises EOutOfResources ("Error creating window").
    HWND Handle();
    HWND WindowHandle() const { return FHandle; }
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded();
    // Destroys the window; it is made again on demand, children included.
    void DestroyHandle();
    void RecreateWnd();

    // A foreign parent window for a control without Parent: the control's window becomes a
    // child of it (kept if it exists: ::SetParent moves it with its children). 0 takes it off
    // again, keeping the window in a hidden parking window until the control gets a parent.
    HWND ParentWindow() const { return FParentWindow; }
    void SetParentWindow(HWND Value);
    void SetParent(TWinControl* AParent) override;

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int Index) const;
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    bool ContainsControl(TControl* Control) const;
    // The topmost child whose client rectangle (moved to the child's position) holds Pos and
    // that answers CM_HITTEST there; disabled children only with AllowDisabled, windowed
    // children only with AllowWinControls.
    TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls = false);
    // Moves a child to the top (last in the list) or the bottom of the z-order.
    void SetChildZOrder(TControl* Child, bool TopMost);
    // Sends Msg to every child.
    void NotifyControls(UINT Msg);
    // Sends the message to each child until one sets a nonzero Result.
    void Broadcast(TMessage& Message);

    TBrush* Brush() const { return FBrush; }
    bool Showing() const { return FShowing; }
    bool DockSite() const { return FDockSite; }
    void SetDockSite(bool Value) { FDockSite = Value; }

    bool CanFocus();
    bool Focused();
    // Gives the window the focus when it can take it; never raises.
    virtual void SetFocus();
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value) { FTabStop = Value; }
    int TabOrder() const;
    void SetTabOrder(int Value);

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    TRect GetClientRect() override;
    TPoint GetClientOrigin() override;
    void Invalidate() override;
    void Repaint() override;
    void Update() override;
    void SetEnabled(bool Value) override;

    // Aligns the children by their Align (top, bottom, left, right, then client).
    void Realign();
    void DisableAlign();
    void EnableAlign();
    bool AlignDisabled() const { return FAlignLevel > 0; }
    // Moves every child by (DeltaX, DeltaY) and scrolls the window's contents.
    void ScrollBy(int DeltaX, int DeltaY);

    // Paints the window's own background and contents; the default fills with Brush.
    virtual void PaintWindow(HDC DC);
    // Paints the visible child graphic controls from First on (nullptr: all), in list order,
    // each through WM_PAINT with its origin and clip.
    void PaintControls(HDC DC, TControl* First);
    // PaintWindow with the visible opaque graphic children clipped out (skipped when they cover
    // the whole clip), then PaintControls.
    void PaintWithControls(HDC DC);
    // WM_PAINT: PaintWithControls on the message's DC, or between BeginPaint and EndPaint.
    void PaintHandler(TMessage& Message);

    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    // The window procedure the window had before it was bound to this object.
    WNDPROC DefWndProc() const { return FDefWndProc; }

protected:
    virtual void CreateParams(TCreateParams& Params);
    virtual void CreateWnd();
    virtual void DestroyWnd();
    virtual void CreateWindowHandle(const TCreateParams& Params);
    virtual void DestroyWindowHandle();
    virtual void CreateHandle();
    virtual void AlignControls(TControl* AControl, TRect& Rect);
    virtual void KeyDown(WORD& Key, TShiftState Shift);
    virtual void KeyUp(WORD& Key, TShiftState Shift);
    virtual void KeyPress(char& Key);
    bool DoKeyDown(TMessage& Message);
    bool DoKeyUp(TMessage& Message);
    bool DoKeyPress(TMessage& Message);
    // Shows or hides the window to match Visible and the parents' showing state.
    void UpdateShowing();
    void UpdateControlState();
    // Routes a mouse message to the child graphic control that gets it; true when one did.
    bool IsControlMouseMsg(TMessage& Message);
    void UpdateBounds();

    // Frees the object once no message of its window is being handled any more.
    void FreeWhenIdle() { FFreeWhenIdle = true; }
    int DispatchDepth() const { return FDispatchDepth; }

    HWND FHandle = nullptr;
    HWND FParentWindow = nullptr;
    WNDPROC FDefWndProc = nullptr;
    std::vector<TControl*> FControls;  // list order = z-order of the graphic children, bottom first
    TBrush* FBrush;
    bool FShowing = false;
    bool FTabStop = false;
    bool FDockSite = false;
    int FAlignLevel = 0;

private:
    static LRESULT CALLBACK InitWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
    LRESULT HandleWindowMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
    void DoAlign(TAlign Kind, TRect& Rect);
    void FinalDestroy();
    // Puts the window among its siblings' windows where the parent's list says: just under the
    // next windowed sibling that has one, or on top.
    void PlaceInZOrder();

    int FDispatchDepth = 0;    // nesting of messages being handled by this object
    bool FFreeWhenIdle = false;
    bool FFinalPending = false;  // the window died while its messages were still being handled
    bool FOwnWindow = false;   // the window was created by this object
};

// ---------------------------------------------------------------------------------------
// TCustomControl: a windowed control with a canvas and Paint.

class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    TCanvas* Canvas() const { return FCanvas; }

protected:
    // Binds Canvas to DC (locked), calls Paint, unbinds.
    void PaintWindow(HDC DC) override;
    virtual void Paint() {}
    TControlCanvas* FCanvas;
};

// ---------------------------------------------------------------------------------------
// Free routines.

// The object of one of our windows, nullptr for any other window.
TWinControl* FindControl(HWND Handle);
// The windowed control at a screen point.
TWinControl* FindVCLWindow(const TPoint& Pos);
// The control at a screen point, graphic children included.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled);

// The control holding the mouse capture (a graphic control's parent window holds the
// Windows capture for it); nullptr when none of ours holds it.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);

TCustomForm* GetParentForm(TControl* Control);

// "short|long": the text before the first "|", and the text after it (the whole text when there is none).
std::string GetShortHint(const std::string& Hint);
std::string GetLongHint(const std::string& Hint);

// Afterwards the logical point (0, 0) lies where (DX, DY) lay before.
void MoveWindowOrg(HDC DC, int DX, int DY);

// True when Str's "&" accelerator is the character VK (case-insensitive).
bool IsAccel(WORD VK, const std::string& Str);
// The accelerator character of Str (after a single "&"), 0 when none.
char GetHotkey(const std::string& Str);
std::string StripHotkey(const std::string& Str);

TShiftState KeysToShiftState(WORD Keys);       // MK_* flags of a mouse message
TShiftState KeyDataToShiftState(LPARAM KeyData);  // key data of a key message
TShiftState GetShiftState();                  // current keyboard and mouse state

// The module that registers the class library's window classes (the DLL when built into one).
HINSTANCE ModuleInstance();

// Registers a window class once. A null hInstance becomes ModuleInstance(). A class of the same
// name whose procedure is another (left behind by an earlier load of the library at another
// address) is replaced. With UnregisterAtUnload the class library's unload step unregisters it;
// without, it stays registered. Raises EOSError when Windows refuses.
void RegisterWindowClass(WNDCLASSA& Class, bool UnregisterAtUnload = true);

// A hidden utility window whose messages go to Proc(Context, ...); exceptions thrown by Proc
// are handled and never leave the window procedure. MessageOnly windows cannot be parents or
// receive broadcasts; the others are hidden tool pop-ups. Raises EOutOfResources when the window
// cannot be made.
using TUtilProc = LRESULT (*)(void* Context, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
HWND AllocateHWnd(TUtilProc Proc, void* Context, bool MessageOnly = false);
// Destroys a window made by AllocateHWnd; 0 or a dead handle does nothing.
void DeallocateHWnd(HWND Wnd);
