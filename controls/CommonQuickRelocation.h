// The mouse relocation of the kit's dragging controls (part of the unit CommonQuickControls):
// while a wheel or slider drag runs, the pointer is hidden, its motion is read as deltas, it is
// wrapped inside DragArea and at the end put back where the press began. One relocated drag per
// process. Windows-free: the pointer is reached through a small table of calls, so tests can
// stand in for it.
#pragma once

#include "platform/vcl/Types.h"

namespace pixtone {

// The pointer calls of the relocation. GetClip gives the current cursor clip rectangle (the whole
// screen when nothing clips it).
struct TCursorApi {
    bool (*GetPos)(TPoint& P);
    void (*SetPos)(int X, int Y);
    void (*Show)(bool Visible);  // one ShowCursor call
    bool (*GetClip)(TRect& R);
};
// The table of the real pointer, installed at load (CommonQuickControls).
void InstallCursorApi(const TCursorApi* Api);
// For tests: another table; nullptr puts back the installed one (or none: every call then does
// nothing).
void SetCursorApi(const TCursorApi* Api);
const TCursorApi* CursorApi();

// X of DragPressPoint while no relocation is pending.
constexpr int RelocationIdle = 2147483647;

extern TPoint DragPressPoint;
extern TPoint DragLastPoint;
// Last minus current position of the last GetRelocatedMouseDelta: left and up are positive.
extern int DragDeltaX;
extern int DragDeltaY;
// The cursor clip shrunk by 32 on every side.
extern TRect DragArea;
extern bool StylusMode;

// DragArea for a clip rectangle.
TRect DragAreaFromClip(const TRect& Clip);
// Reads the current cursor clip into DragArea (kept when the clip cannot be read).
void UpdateDragArea();

// When idle: hides the pointer once, takes DragArea from the current clip and starts at the point.
// A second call while pending does nothing.
void BeginMouseRelocation(const TPoint& ScreenPoint);
// Reads the pointer, sets the deltas, and outside stylus mode wraps the pointer into DragArea
// (an axis too narrow to wrap in is left alone).
void GetRelocatedMouseDelta();
// When pending: puts the pointer back (not in stylus mode), shows it once, goes idle, true.
bool EndMouseRelocation();
void SetStylusMode(bool Value);
bool RelocationPending();

}  // namespace pixtone
