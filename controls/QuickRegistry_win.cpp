/*
 * Keeps one timer object and one handler at a time: starting again replaces the handler and the
 * interval, and stopping merely disables the timer so that the next start can reuse it.
 */
#include "controls/QuickRegistry.h"

namespace pixtone {

TQuickTimer* RepeatTimer = nullptr;

void StartRepeatTimer(int Interval, const TNotifyEvent& Handler) {
    if (!RepeatTimer) {
        RepeatTimer = New<TQuickTimer>(nullptr);
        RepeatTimer->SetNoOverflow(true);
    }
    RepeatTimer->OnTimer = Handler;
    RepeatTimer->SetInterval(Interval);
    RepeatTimer->SetEnabled(true);
}

void StopRepeatTimer() {
    if (RepeatTimer) RepeatTimer->SetEnabled(false);
}

void StopRepeatTimerFor(const TNotifyEvent& Handler) {
    // The object counts too: two arrow buttons share their method.
    if (RepeatTimer && RepeatTimer->OnTimer == Handler) RepeatTimer->SetEnabled(false);
}

void QuickRegistryInit() {}

// Setting the pointer to null lets a later start create a new timer.
void QuickRegistryDone() { FreeAndNil(RepeatTimer); }

}  // namespace pixtone
