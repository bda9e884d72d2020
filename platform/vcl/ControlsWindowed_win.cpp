// TWinControl (children, routing, painting, alignment, keyboard) and TCustomControl.
#include <algorithm>
#include <cstring>

#include "platform/rtl/ScopeExit.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Notifications.h"
#include "platform/vcl/PaintScopes.h"
#include "platform/vcl/VclInternal.h"

using vclinternal::gCaptureControl;

namespace {

bool InvalidPoint(const TPoint& P) { return P.X == -1 && P.Y == -1; }

}  // namespace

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
    delete FBrush;
    FBrush = nullptr;
}


void TWinControl::WndProc(TMessage& Message) {
    // Enter, leave and capture-loss handlers may free this window.
    TSafePointer<TWinControl> Self(this);
    switch (Message.Msg) {
        case WM_MOUSEMOVE:
            if (Application && FHandle) {
                // Mouse enter and leave follow the pointer even inside a foreign message loop.
                TRACKMOUSEEVENT T = {sizeof(T), TME_LEAVE, FHandle, 0};
                TrackMouseEvent(&T);
                POINT P;
                GetCursorPos(&P);
                Application->NotifyMouseControl(FindDragTarget(TPoint(P.x, P.y), true));
                if (!Self) return;
            }
            break;
        case WM_MOUSELEAVE:
            if (Application) {
                POINT P;
                GetCursorPos(&P);
                Application->NotifyMouseControl(FindDragTarget(TPoint(P.x, P.y), true));
                if (!Self) return;
            }
            break;
        case WM_CAPTURECHANGED:
            // The graphic child holding the capture hears that it lost it.
            if (gCaptureControl && gCaptureControl->Parent() == this) {
                TControl* C = gCaptureControl;
                gCaptureControl = nullptr;
                C->Perform(WM_CAPTURECHANGED, Message.WParam, Message.LParam);
                if (!Self) return;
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
            // right release) still runs, unless the child's handler freed this window.
            if (Self && Message.Result == 0 && FHandle)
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
    if (vclinternal::ReflectNotification(Message)) return;  // the child that sent it first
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
            W->PlaceInZOrder();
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
        // Each child gets the DC as it was, whatever the one before it did to it.
        TSavedDC Saved(DC);
        MoveWindowOrg(DC, C->Left(), C->Top());
        IntersectClipRect(DC, 0, 0, C->Width(), C->Height());
        C->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    }
}

void TWinControl::PaintWithControls(HDC DC) {
    RECT Box;
    if (GetClipBox(DC, &Box) == ERROR) return;  // a DC the system refuses: nothing to paint into
    bool HasGraphic = false;
    for (TControl* C : FControls)
        if (!dynamic_cast<TWinControl*>(C)) HasGraphic = true;
    if (!HasGraphic) {
        PaintWindow(DC);
        return;
    }
    {
        TSavedDC Saved(DC);
        int Clip = SIMPLEREGION;
        for (TControl* C : FControls) {
            if (dynamic_cast<TWinControl*>(C) || !C->Visible() || !(C->ControlStyle() & csOpaque)) continue;
            Clip = ExcludeClipRect(DC, C->Left(), C->Top(), C->Left() + C->Width(), C->Top() + C->Height());
            if (Clip == NULLREGION) break;
        }
        if (Clip != NULLREGION) PaintWindow(DC);
    }
    PaintControls(DC, nullptr);
}

void TWinControl::PaintHandler(TMessage& Message) {
    HDC DC = reinterpret_cast<HDC>(Message.WParam);
    PAINTSTRUCT PS;
    bool Began = false;
    if (!DC) {
        DC = BeginPaint(FHandle, &PS);
        Began = true;
    }
    const HWND Wnd = FHandle;
    TScopeExit End([&] {
        if (Began) EndPaint(Wnd, &PS);
    });
    if (DC) PaintWithControls(DC);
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
        W->PlaceInZOrder();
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
    TCanvasBinding Binding(FCanvas, DC);
    Paint();
}
