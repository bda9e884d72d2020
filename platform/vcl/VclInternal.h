// Internal helpers shared by the class library's units; not for use outside platform/vcl.
#pragma once

#include <windows.h>

#include <string>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"

class TControlCanvas;
class TControl;

namespace vclinternal {

// A hidden utility window whose messages go to Proc(Context, ...). MessageOnly windows cannot
// be parents; the others are hidden pop-ups.
using TUtilProc = LRESULT (*)(void* Context, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
HWND AllocateHWnd(TUtilProc Proc, void* Context, bool MessageOnly);
void DeallocateHWnd(HWND Wnd);

// Registers a window class of this module once; it is unregistered at unload.
void RegisterWindowClass(WNDCLASSA& Class);
void UnregisterWindowClasses();

// Hidden window that keeps the windows of controls taken off their parent.
HWND ParkingWindow();
void DestroyParkingWindow();
// The thread slot that binds a window being created to its object; freed at unload.
void FreeCreationSlot();

// Device contexts that control canvases got for themselves, given back after each message.
void AddCanvasDC(TControlCanvas* Canvas);
void RemoveCanvasDC(TControlCanvas* Canvas);
void FreeDeviceContexts();

// Paints through Canvas bound to DC, locked, and unbinds it even when the painting throws.
template <class TPaint>
void PaintOnCanvas(TCanvas* Canvas, HDC DC, TPaint&& Paint) {
    struct TBinding {
        TCanvas* C;
        TBinding(TCanvas* Canvas, HDC DC) : C(Canvas) {
            C->Lock();
            C->SetHandle(DC);
        }
        ~TBinding() {
            C->SetHandle(nullptr);
            C->Unlock();
        }
    } binding(Canvas, DC);
    Paint();
}

// The mouse-enter tracking and the capture slot forget a control that goes.
void ControlDestroyed(TControl* Control);

// Top-level windows of ours owned by Old get New as their owner.
void ReownTopLevelWindows(HWND Old, HWND New);

// Calls the current exception handler of the application (or swallows). Never throws.
void HandleException(TObject* Sender);

// Timer window (ExtCtrls) and pop-up list window teardown at unload.
void DestroyTimerWindow();

}  // namespace vclinternal
