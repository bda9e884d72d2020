// Window helpers shared by the control kit and the editor: discarding a pending mouse message,
// showing or hiding a form's system caption, the minimize animation, hiding a window by an empty
// region, one timer-resolution request, and the file-dialog filter of the picture formats.
// Windows only; user-interface thread only.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <string>

class TCustomForm;
class TWinControl;

namespace pixtone {

// Removes at most one pending message of Wnd (0: every window of the thread) in First..Last.
// A WM_QUIT taken on the way is posted again with its exit code, so a quit is never lost.
void DiscardMessageInRange(UINT First, UINT Last, HWND Wnd);
// The first pending WM_MOUSEMOVE .. WM_MOUSEWHEEL of Wnd.
void DiscardMouseMessage(HWND Wnd);
// The first pending WM_MOUSEMOVE of Wnd.
void DiscardMouseMove(HWND Wnd);

// Shows or hides the form's system caption through its window style and corrects the form's
// height by the caption's; a maximized form keeps its height either way. Nothing for bsNone or
// when the caption is already as asked.
void SetCaptionVisible(TCustomForm* Form, bool Visible);

// Whether windows animate when minimized and restored; false when the system cannot tell.
bool GetMinAnimate();
// Switches that animation, neither saved in the user's profile nor broadcast.
void SetMinAnimate(bool On);

// An empty window region: nothing of the control's window is shown.
void HideByRegion(TWinControl* Control);
// No window region again, and the window repainted at once.
void RestoreRegion(TWinControl* Control);

// The period in ms of the current timer-resolution request, -1 for none.
extern int TimerPeriod;
// Ends the current request and makes one for Period (clamped to the device's range when it
// reports one); -1 makes none. A request the system refuses is not kept.
void SetTimerResolution(int Period);

// The multimedia calls SetTimerResolution makes: winmm's unless a test replaces them.
struct TTimerResolutionApi {
    MMRESULT(WINAPI* BeginPeriod)(UINT Period);
    MMRESULT(WINAPI* EndPeriod)(UINT Period);
    MMRESULT(WINAPI* GetDevCaps)(LPTIMECAPS Caps, UINT Size);
};
extern TTimerResolutionApi TimerResolutionApi;

// The file-dialog filter of every picture format registered with the class library.
void GetGraphicFilter(std::string& Filter);

// Unload: ends a timer-resolution request that was made (SetTimerResolution(-1)).
void WindowHelpersUnloadStep();

}  // namespace pixtone
