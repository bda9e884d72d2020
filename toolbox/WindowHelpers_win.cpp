// Window helpers over USER, GDI regions and the multimedia timer resolution.
#include "toolbox/WindowHelpers.h"

#include <climits>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Pictures.h"
#include "toolbox/Numeric.h"

namespace pixtone {

void DiscardMessageInRange(UINT First, UINT Last, HWND Wnd) {
    MSG msg;
    // PeekMessage hands out WM_QUIT whatever the filter; taking it must not swallow the quit.
    if (PeekMessageW(&msg, Wnd, First, Last, PM_REMOVE) && msg.message == WM_QUIT)
        PostQuitMessage(static_cast<int>(msg.wParam));
}

void DiscardMouseMessage(HWND Wnd) { DiscardMessageInRange(WM_MOUSEMOVE, WM_MOUSEWHEEL, Wnd); }

void DiscardMouseMove(HWND Wnd) { DiscardMessageInRange(WM_MOUSEMOVE, WM_MOUSEMOVE, Wnd); }

void SetCaptionVisible(TCustomForm* Form, bool Visible) {
    if (Form == nullptr) return;
    using enum TFormBorderStyle;
    const TFormBorderStyle border = Form->BorderStyle();
    if (border == bsNone) return;
    const HWND wnd = Form->Handle();
    LONG style = GetWindowLongW(wnd, GWL_STYLE);
    const bool hasCaption = (style & WS_CAPTION) == WS_CAPTION;
    if (hasCaption == Visible) return;
    const bool small = border == bsToolWindow || border == bsSizeToolWin;
    const int h = GetSystemMetrics(small ? SM_CYSMCAPTION : SM_CYCAPTION);
    if (Visible) {
        style |= WS_CAPTION;
        if (border == bsDialog) style |= DS_MODALFRAME;
    } else {
        style &= ~WS_CAPTION;
        switch (border) {
            case bsDialog: style |= WS_DLGFRAME | DS_MODALFRAME; break;
            case bsToolWindow: style |= WS_DLGFRAME; break;
            default: style |= WS_BORDER; break;
        }
    }
    SetWindowLongW(wnd, GWL_STYLE, style);
    const int height = Form->Height();
    Form->SetHeight(Visible ? height + h : height - h);
    // A maximized form keeps its height, whichever way the caption goes (set back to the height
    // it had, since the system may have clipped the first change); the two size changes still
    // make the system recompute the frame for the new style.
    if (Form->WindowState() == TWindowState::wsMaximized) Form->SetHeight(height);
    Form->Refresh();
}

static_assert(sizeof(ANIMATIONINFO) == 8);

bool GetMinAnimate() {
    ANIMATIONINFO info{};
    info.cbSize = sizeof info;
    if (!SystemParametersInfoW(SPI_GETANIMATION, sizeof info, &info, 0)) return false;
    return info.iMinAnimate != 0;
}

void SetMinAnimate(bool On) {
    ANIMATIONINFO info{};
    info.cbSize = sizeof info;
    info.iMinAnimate = On ? 1 : 0;
    SystemParametersInfoW(SPI_SETANIMATION, sizeof info, &info, 0);
}

void HideByRegion(TWinControl* Control) {
    if (Control == nullptr) return;
    const HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    if (rgn == nullptr) return;
    // Once set, the region belongs to the system.
    if (!SetWindowRgn(Control->Handle(), rgn, FALSE)) DeleteObject(rgn);
}

void RestoreRegion(TWinControl* Control) {
    if (Control == nullptr) return;
    const HWND wnd = Control->Handle();
    SetWindowRgn(wnd, nullptr, TRUE);
    UpdateWindow(wnd);
}

namespace {

MMRESULT WINAPI WinmmBeginPeriod(UINT Period) { return timeBeginPeriod(Period); }
MMRESULT WINAPI WinmmEndPeriod(UINT Period) { return timeEndPeriod(Period); }
MMRESULT WINAPI WinmmGetDevCaps(LPTIMECAPS Caps, UINT Size) { return timeGetDevCaps(Caps, Size); }

}  // namespace

int TimerPeriod = -1;
TTimerResolutionApi TimerResolutionApi = {WinmmBeginPeriod, WinmmEndPeriod, WinmmGetDevCaps};

void SetTimerResolution(int Period) {
    if (TimerPeriod >= 0) TimerResolutionApi.EndPeriod(static_cast<UINT>(TimerPeriod));
    TimerPeriod = -1;
    if (Period < 0) return;
    TIMECAPS caps{};
    if (TimerResolutionApi.GetDevCaps(&caps, sizeof caps) == TIMERR_NOERROR) {
        const auto bound = [](UINT v) { return v > UINT(INT_MAX) ? INT_MAX : static_cast<int>(v); };
        Period = IntClamp(Period, bound(caps.wPeriodMin), bound(caps.wPeriodMax));
    }
    // Kept only when granted, so that no timeEndPeriod is ever made without its timeBeginPeriod.
    if (TimerResolutionApi.BeginPeriod(static_cast<UINT>(Period)) == TIMERR_NOERROR) TimerPeriod = Period;
}

void GetGraphicFilter(std::string& Filter) { Filter = GraphicFilter(&TGraphic::ClassInfo); }

void WindowHelpersUnloadStep() { SetTimerResolution(-1); }

}  // namespace pixtone
