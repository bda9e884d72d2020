// The skinned forms and the desktop bounds.
#include <algorithm>

#include "controls/BtnFrames.h"
#include "controls/NewCaption.h"
#include "controls/WPControl.h"
#include "controls/WPControlPaint.h"
#include "platform/rtl/ScopeExit.h"
#include "toolbox/WindowHelpers.h"

namespace pixtone {

// Filled by ComputeDesktopBounds and read by ClampToScreen whenever a form's position is about to
// change. It is a snapshot: a change of the monitor layout shows here only after
// ComputeDesktopBounds has run again.
TRect DesktopBounds;

namespace {


TSize SystemScreenSize() { return TSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)); }

void SystemMonitorRects(std::vector<TRect>& Out) {
    Out.clear();
    // Without a Screen the list stays empty, and ComputeDesktopBounds then passes a monitor count
    // of 0 along with the plain screen size.
    if (!Screen) return;
    for (int i = 0, n = Screen->MonitorCount(); i < n; ++i)
        if (TMonitor* M = Screen->Monitors(i))
            Out.push_back(Bounds(M->Left(), M->Top(), M->Width(), M->Height()));
}

TRect SystemNearestMonitorRect(HWND Wnd) {
    MONITORINFO Info{};
    // GetMonitorInfoA refuses a structure whose cbSize is not set. Info starts zeroed, so a failed
    // call gives an empty rectangle.
    Info.cbSize = sizeof Info;
    GetMonitorInfoA(MonitorFromWindow(Wnd, MONITOR_DEFAULTTONEAREST), &Info);
    return AsTRect(Info.rcMonitor);
}

bool SystemWorkArea(TRect& R) {
    RECT W{};
    // On failure R keeps what it held; the caller has to look at the result before using it.
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &W, 0)) return false;
    R = AsTRect(W);
    return true;
}

// The show command the window's placement reports.
UINT PlacementShowCmd(HWND Wnd) {
    WINDOWPLACEMENT P{};
    P.length = sizeof P;
    // A missing handle or a failed query counts as a normal window, so WMNCCalcSize then sets
    // NotMaximized.
    if (!Wnd || !GetWindowPlacement(Wnd, &P)) return SW_SHOWNORMAL;
    return P.showCmd;
}

}  // namespace

const TDesktopApi SystemDesktopApi{SystemScreenSize, SystemMonitorRects, SystemNearestMonitorRect, SystemWorkArea};
// A modifiable copy: entries replaced here leave SystemDesktopApi intact to restore from.
TDesktopApi DesktopApi = SystemDesktopApi;

void ComputeDesktopBounds() {
    const TSize S = DesktopApi.ScreenSize();
    std::vector<TRect> Monitors;
    DesktopApi.MonitorRects(Monitors);
    DesktopBounds = WPDesktopBoundsFrom(S.cx, S.cy, Monitors.data(), static_cast<int>(Monitors.size()));
}

void WPControlInit() { ComputeDesktopBounds(); }

// ---------------------------------------------------------------------------------------------
// TCustomWPForm

TCustomWPForm::TCustomWPForm(TComponent* AOwner) : TForm(AOwner) {}

void TCustomWPForm::CreateParams(TCreateParams& Params) {
    TForm::CreateParams(Params);
    // The system's sizing loop serves the zones of the hit test; the frame's size is ours.
    Params.Style |= WS_THICKFRAME;
}

// Gathers the limits for the WP... layout functions. It is built afresh on each call, so a change
// to the public size fields counts from the next message on.
TWPFormMetrics TCustomWPForm::Metrics() const {
    TWPFormMetrics M;
    M.BorderRect = FBorderRect;
    M.MinClientWidth = MinClientWidth;
    M.MinClientHeight = MinClientHeight;
    M.MaxClientWidth = MaxClientWidth;
    M.MaxClientHeight = MaxClientHeight;
    M.SizeGrid = SizeGrid;
    M.CaptionizedSize = CaptionizedSize;
    return M;
}

// Makes the minimum and maximum equal to the present client size: at 300 x 200 both limits become
// 300 x 200.
void TCustomWPForm::FixSize() {
    MinClientWidth = MaxClientWidth = ClientWidth();
    MinClientHeight = MaxClientHeight = ClientHeight();
}

// SetBounds takes the outer size, so the borders are added. FBorderRect holds four widths, not
// coordinates: a 300 x 200 client with borders 4, 20, 4, 4 (left, top, right, bottom) gives a
// window of 308 x 224.
void TCustomWPForm::SetClientBounds(int ALeft, int ATop, int AClientWidth, int AClientHeight) {
    SetBounds(ALeft, ATop, AClientWidth + FBorderRect.Left + FBorderRect.Right,
              AClientHeight + FBorderRect.Top + FBorderRect.Bottom);
}

// Corrects X and Y in place. A form inside an ordinary parent is held against that parent's client
// area; a top-level form, or one whose parent is a dock site, against DesktopBounds. The height
// plays no part.
void TCustomWPForm::ClampToScreen(int& X, int& Y, int W) {
    if (FParent && !FParent->DockSite()) WPClampInParent(X, Y, W, FParent->ClientRect());
    else if (KeepFormsOnScreen) WPClampToDesktop(X, Y, W, DesktopBounds);
}

void TCustomWPForm::SetBorderRect(const TRect& R) {
    // The client rectangle is the window's: made now, so the borders take effect at once.
    HandleNeeded();
    // Measured before FBorderRect changes, to compare with the client area the new borders leave.
    const TRect Old = GetClientRect();
    FBorderRect = R;
    SetWidth(Width() + 1);  // the non-client area is computed anew
    SetWidth(Width() - 1);
    const TRect New = GetClientRect();
    // Positive when the client area shrank. With a window width of 308 and side borders going from
    // 4 to 10, the client goes from 300 to 288 and DW is 12.
    const int DW = Old.Right - New.Right, DH = Old.Bottom - New.Bottom;
    if (WindowState() != TWindowState::wsMaximized) {
        const TRect B = WPRecentredBounds(BoundsRect(), DW, DH);
        SetBounds(B.Left, B.Top, B.Width(), B.Height());
    } else {
        WINDOWPLACEMENT P{};
        P.length = sizeof P;
        if (GetWindowPlacement(FHandle, &P)) {
            // A system frame of 4 pixels gives F = -3, so the maximized position starts 3 pixels
            // beyond the top left corner.
            const int F = 1 - GetSystemMetrics(SM_CXFRAME);
            P.ptMaxPosition = POINT{F, F};
            P.flags = 0;
            // Stays maximized, and stays hidden when it is.
            P.showCmd = IsWindowVisible(FHandle) ? SW_SHOWMAXIMIZED : SW_HIDE;
            SetWindowPlacement(FHandle, &P);
        }
    }
}

bool TCustomWPForm::Captionized() { return WPIsCaptionized(Metrics(), ClientWidth(), ClientHeight()); }

void TCustomWPForm::SetCaptionized(bool Value) {
    if (Value == Captionized()) return;
    if (Value) {
        // Must be saved before the collapse, since ClientWidth and ClientHeight report the caption
        // size afterwards.
        RestoreClientSize = TPoint(ClientWidth(), ClientHeight());
        SetClientBounds(Left(), Top(), CaptionizedSize.X, CaptionizedSize.Y);
    } else {
        SetClientBounds(Left(), Top(), RestoreClientSize.X, RestoreClientSize.Y);
    }
}

void TCustomWPForm::SetMaximized(bool Value) {
    if (Value == Maximized()) return;
    // Nothing of the parent shows while the state changes, and no animation plays: the change
    // is drawn once.
    struct TQuietChange {
        TWinControl* Parent;
        bool Animate;
        // Remembers whether animation was on, so that the destructor turns it on again only if it
        // was on before. Being a destructor, it also restores the parent's region when
        // SetWindowState throws.
        explicit TQuietChange(TWinControl* P) : Parent(P), Animate(GetMinAnimate()) {
            if (Parent) HideByRegion(Parent);
            if (Animate) SetMinAnimate(false);
        }
        ~TQuietChange() {
            if (Animate) SetMinAnimate(true);
            if (Parent) RestoreRegion(Parent);
        }
    } Quiet(FParent);
    SetWindowState(Value ? TWindowState::wsMaximized : TWindowState::wsNormal);
}

void TCustomWPForm::WMNCCalcSize(TMessage& Message) {
    const UINT ShowCmd = PlacementShowCmd(FHandle);
    NotMaximized = ShowCmd != SW_SHOWMAXIMIZED;
    // Both forms of the message carry the proposed rectangle first.
    auto* R = reinterpret_cast<RECT*>(Message.LParam);
    if (R) {
        // A form with a parent and the dkDock drag kind gets no borders of its own. OnCalcBorder
        // runs after this step and so has the last word on the client rectangle.
        if (!(FParent && DragKind() == TDragKind::dkDock)) ShrinkRect(*R, FBorderRect);
        if (OnCalcBorder) {
            TRect T = AsTRect(*R);
            OnCalcBorder(this, ShowCmd, T);
            *R = RECT{T.Left, T.Top, T.Right, T.Bottom};
        }
    }
    // The message does not go on to TForm, so the system never subtracts its own frame for
    // WS_THICKFRAME.
    Message.Result = 0;
}

void TCustomWPForm::WMNCHitTest(TMessage& Message) {
    // A maximized or aligned form reports client area everywhere, so its edges can't be dragged.
    if (!NotMaximized || Align() != TAlign::alNone) {
        Message.Result = HTCLIENT;
        return;
    }
    // The casts to short keep the sign, since screen coordinates left of or above the primary
    // monitor are negative: 0xFFF6 must be read as -10, not 65526.
    TPoint P = ScreenToClient(TPoint(static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))));
    // From client to window coordinates, to match Width() and Height(): with a left border of 4,
    // the outer edge at client x = -4 becomes 0.
    P.X += FBorderRect.Left;
    P.Y += FBorderRect.Top;
    Message.Result = WPHitTest(Metrics(), Width(), Height(), P);
}

void TCustomWPForm::WMSizing(TMessage& Message) {
    auto* R = reinterpret_cast<RECT*>(Message.LParam);
    if (R) {
        TRect T = AsTRect(*R);
        WPSnapSizing(Metrics(), static_cast<int>(Message.WParam), Width(), Height(), T);
        *R = RECT{T.Left, T.Top, T.Right, T.Bottom};
        if ((Options & wpNoFlickerSizing) && FParent && (T.Width() != Width() || T.Height() != Height())) {
            // The parent is drawn once per step, when the posted message ends the lock.
            LockWindowUpdate(FParent->Handle());
            PostMessageA(FHandle, WM_ENDSIZINGLOCK, 0, 0);
        }
    }
    TForm::Dispatch(Message);
    Message.Result = -1;  // TRUE: the rectangle was changed
}

void TCustomWPForm::WMGetMinMaxInfo(TMessage& Message) {
    // The inherited handling comes first, so that the track sizes written below are the ones that
    // stay.
    TForm::Dispatch(Message);
    auto* Info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
    if (!Info) return;
    TPoint Min, Max;
    WPTrackLimits(Metrics(), Min, Max);
    Info->ptMinTrackSize = POINT{Min.X, Min.Y};
    Info->ptMaxTrackSize = POINT{Max.X, Max.Y};
}

void TCustomWPForm::WMWindowPosChanging(TMessage& Message) {
    auto* WP = reinterpret_cast<WINDOWPOS*>(Message.LParam);
    // A minimized form stays where the system puts it.
    if (WP && !(FHandle && IsIconic(FHandle))) {
        // With SWP_NOMOVE the position in the structure is meaningless, so the clamp is given the
        // present one. The same goes for cx below; cy is not needed, as the clamp takes only the
        // width.
        if (WP->flags & SWP_NOMOVE) {
            WP->x = Left();
            WP->y = Top();
        }
        if (WP->flags & SWP_NOSIZE) WP->cx = Width();
        const int X = WP->x, Y = WP->y, CX = WP->cx, CY = WP->cy;
        ClampToScreen(WP->x, WP->y, WP->cx);
        // Only a request that both moves and sizes a maximized form is refitted. The area is the
        // parent's client area, or for a top-level form one derived from the nearest monitor and
        // the work area.
        if (!(WP->flags & (SWP_NOSIZE | SWP_NOMOVE)) && PlacementShowCmd(FHandle) == SW_SHOWMAXIMIZED) {
            TRect Area;
            if (FParent) {
                Area = FParent->ClientRect();
            } else {
                TRect Work;
                const bool HaveWork = DesktopApi.WorkArea(Work);
                Area = WPMaximizeArea(DesktopApi.NearestMonitorRect(FHandle), HaveWork, Work);
            }
            WPFitMaximized(FBorderRect, Area, WP->x, WP->y, WP->cx, WP->cy);
        }
        // The system ignores x and y while SWP_NOMOVE is set, so a corrected position needs the
        // flag cleared. X and Y were taken after the substitution above, so an unchanged position
        // leaves it set.
        if (WP->x != X || WP->y != Y) WP->flags &= ~SWP_NOMOVE;
        if (WP->cx != CX || WP->cy != CY) WP->flags &= ~SWP_NOSIZE;
    }
    Message.Result = 0;
    TForm::Dispatch(Message);
}

void TCustomWPForm::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case WM_ERASEBKGND:
            return;  // the forms paint their whole client area
        case WM_NCCALCSIZE:
            WMNCCalcSize(Message);
            return;
        case WM_NCHITTEST:
            WMNCHitTest(Message);
            return;
        case WM_SIZING:
            WMSizing(Message);
            return;
        case WM_GETMINMAXINFO:
            WMGetMinMaxInfo(Message);
            return;
        case WM_WINDOWPOSCHANGING:
            WMWindowPosChanging(Message);
            return;
        case WM_WINDOWPOSCHANGED:
            // Skipped while collapsed; otherwise the caption size would overwrite the size
            // SetCaptionized(false) returns to.
            if (!Captionized()) RestoreClientSize = TPoint(ClientWidth(), ClientHeight());
            break;
        case WM_ENDSIZINGLOCK:
            // Ends the lock taken in WMSizing; the parent then paints at once what was held back.
            LockWindowUpdate(nullptr);
            if (FParent) FParent->Update();
            return;
    }
    TForm::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// TWPForm

TWPForm::TWPForm(TComponent* AOwner) : TCustomWPForm(AOwner), FTiler(new TWallPaper(this)) {
    FTiler->SetMargins(TRect(0, 0, 0, 0));
}

TWPForm::~TWPForm() { FreeAndNil(FTiler); }

void TWPForm::SetBorderRect(const TRect& R) {
    // Client (0, 0) lies inside the borders, so the negative offset lines the bitmap up with the
    // window's outer corner: borders of 4 and 20 give (-4, -20). It is set first because the
    // inherited call resizes the form.
    FTiler->Offset = TPoint(-R.Left, -R.Top);
    TCustomWPForm::SetBorderRect(R);
}

void TWPForm::SetFrame(int Margin, int Border) {
    FTiler->SetMargins(TRect(Margin, Margin, Margin, Margin));
    SetBorderRect(TRect(Border, Border, Border, Border));
}

void TWPForm::PaintWindow(HDC DC) {
    RECT Box{};
    const int Kind = GetClipBox(DC, &Box);
    // With nothing to paint, OnPaint is not called either.
    if (Kind == NULLREGION || Kind == ERROR) return;
    if (Options & wpPlainBackground) {
        FillSolidRect(DC, TRect(Box.left, Box.top, Box.right, Box.bottom), ColorToRGB(Color()));
    } else {
        // Margins of the frame's width, the bitmap aligned to the window's outer corner.
        auto KeepMargins = KeepValue(FTiler->Margins);
        FTiler->Margins = BorderRect();
        // Takes the whole window's size, not the client's, because the tiler's offset starts the
        // pattern at the outer corner.
        FTiler->Paint(DC, Width(), Height());
    }
    // Runs after either background, so the handler draws on top of it.
    if (OnPaint) OnPaint(this);
}

void TWPForm::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case WM_NCACTIVATE:
            // The default handling without its repaint of a system frame, then our frame.
            Message.LParam = -1;
            TCustomWPForm::Dispatch(Message);
            if (FHandle && IsWindowVisible(FHandle)) PaintWallPaperFrame(this, FTiler);
            if (CaptionBar) CaptionBar->SetActive(Message.WParam != 0);
            return;
        case WM_NCPAINT:
            // The inherited handling is left out, as it would draw the system's frame over this
            // one.
            PaintWallPaperFrame(this, FTiler);
            Message.Result = 0;
            return;
    }
    TCustomWPForm::Dispatch(Message);
}

}  // namespace pixtone
