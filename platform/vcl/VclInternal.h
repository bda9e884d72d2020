// Internal helpers shared by the class library's units; not for use outside platform/vcl.
#pragma once

#include <windows.h>

#include <string>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"

class TControlCanvas;
class TControl;

namespace vclinternal {

// The classes registered with UnregisterAtUnload go (the class library's unload step).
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

// The graphic control holding the capture (its parent's window holds the Windows capture).
extern TControl* gCaptureControl;

// The mouse-enter tracking and the capture slot forget a control that goes.
void ControlDestroyed(TControl* Control);

// Top-level windows of ours owned by Old get New as their owner.
void ReownTopLevelWindows(HWND Old, HWND New);

// Calls the current exception handler of the application (or swallows). Never throws.
void HandleException(TObject* Sender);

// Timer window (ExtCtrls) and pop-up list window teardown at unload.
void DestroyTimerWindow();

}  // namespace vclinternal
