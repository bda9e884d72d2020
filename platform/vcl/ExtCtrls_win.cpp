// TTimer on one hidden window of the user-interface thread.
#include "platform/vcl/ExtCtrls.h"

#include <unordered_map>

#include "platform/vcl/Controls.h"
#include "platform/vcl/VclInternal.h"

namespace {
// Lets the timers share one hidden window. UpdateTimer starts a system timer on that window under
// a new id and records the TTimer in the map, and TimerProc uses the map to turn a WM_TIMER back
// into a call of Timer. The window is made on first need, and again if it no longer exists. The
// setters and the destructor leave starting and stopping to UpdateTimer.
HWND gTimerWindow = nullptr;
UINT_PTR gNextId = 1;

// Live timers by id: a tick for a timer that went meanwhile finds nothing.
std::unordered_map<UINT_PTR, TTimer*>& Timers() {
    static std::unordered_map<UINT_PTR, TTimer*> Map;
    return Map;
}
}  // namespace

struct TTimerAccess {
    static void Tick(TTimer* T) { T->Timer(); }
};

namespace {
LRESULT TimerProc(void*, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg == WM_TIMER) {
        auto It = Timers().find(static_cast<UINT_PTR>(WParam));
        if (It != Timers().end()) {
            try {
                // The handler may free its own timer, which erases the map entry, so It is not
                // used after this call.
                TTimerAccess::Tick(It->second);
            } catch (...) {
                vclinternal::HandleException(nullptr);  // the timer may be gone by now
            }
        }
        return 0;
    }
    return DefWindowProcA(Wnd, Msg, WParam, LParam);
}

HWND TimerWindow() {
    if (!gTimerWindow || !IsWindow(gTimerWindow)) gTimerWindow = AllocateHWnd(TimerProc, nullptr, true);
    return gTimerWindow;
}
}  // namespace

void vclinternal::DestroyTimerWindow() {
    if (gTimerWindow) DeallocateHWnd(gTimerWindow);
    gTimerWindow = nullptr;
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

TTimer::~TTimer() {
    // With FEnabled cleared, UpdateTimer can only take its stopping branch.
    FEnabled = false;
    UpdateTimer(false);
}

void TTimer::UpdateTimer(bool Restart) {
    bool ShouldRun = FEnabled && FInterval > 0 && FOnTimer && !(ComponentState() & csDestroying);
    if (!ShouldRun) {
        if (FRunning) {
            KillTimer(gTimerWindow, FId);
            Timers().erase(FId);
            FRunning = false;
        }
        return;
    }
    if (FRunning && !Restart) return;
    if (FRunning) {
        KillTimer(gTimerWindow, FId);
        Timers().erase(FId);
        FRunning = false;
    }
    HWND W = TimerWindow();
    // Ids count up and are not taken again: after a restart from id 3 to id 4, a tick of 3 still
    // in the queue finds no entry and is dropped.
    UINT_PTR Id = gNextId++;
    if (!SetTimer(W, Id, FInterval, nullptr)) throw EOutOfResources("Not enough timers available");
    FId = Id;
    // Recorded only once SetTimer has succeeded, so a throw above leaves the timer plainly
    // stopped.
    Timers()[Id] = this;
    FRunning = true;
}

void TTimer::SetEnabled(bool Value) {
    if (FEnabled == Value) return;
    FEnabled = Value;
    UpdateTimer(true);
}

void TTimer::SetInterval(unsigned Value) {
    if (FInterval == Value) return;
    FInterval = Value;
    UpdateTimer(true);
}

void TTimer::SetOnTimer(const TNotifyEvent& Value) {
    FOnTimer = Value;
    // No restart here: swapping the handler of a running timer keeps its current period going.
    UpdateTimer(false);
}

void TTimer::Timer() {
    if (FOnTimer) FOnTimer(this);
}
