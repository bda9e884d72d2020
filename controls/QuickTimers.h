// The kit's timers: multimedia timers whose ticks reach the user-interface thread as the
// private message WM_QUICKTIMER posted to one hidden window of class "TTimerWindow".
// TQuickCustomTimer is the mechanism, TQuickTimer a component with one OnTimer event,
// TQuickSharedTimer one timer calling a list of registered parameterless methods.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>

#include "controls/QuickTimerCore.h"
#include "platform/vcl/Classes.h"

namespace pixtone {

// wParam: the timer object; lParam: 0.
constexpr UINT WM_QUICKTIMER = 0x8FFC;

// The multimedia timer calls, replaceable by tests.
struct TMultimediaTimerApi {
    MMRESULT(WINAPI* SetEvent)(UINT Delay, UINT Resolution, LPTIMECALLBACK Proc, DWORD_PTR User, UINT Flags);
    MMRESULT(WINAPI* KillEvent)(UINT Id);
};
extern TMultimediaTimerApi MultimediaTimerApi;

class TQuickCustomTimer : public TComponent {
public:
    explicit TQuickCustomTimer(TComponent* AOwner);
    // Stops the timer: no tick of it stays queued.
    ~TQuickCustomTimer() override;

    uint32_t TimerID() const { return FTimerID; }
    TNotifyEvent OnTimer;

    // Milliseconds, 100 by default. A change restarts a running timer; when the restart fails
    // the timer is no longer Enabled.
    int Interval() const { return FInterval; }
    void SetInterval(int Value);
    // Milliseconds, 25 by default; used at the next start.
    int Resolution() const { return FResolution; }
    void SetResolution(int Value) { FResolution = Value; }
    // True while the timer really runs (or at design time).
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Coalesce ticks: at most one waits in the queue; used at the next start.
    bool NoOverflow() const { return FNoOverflow; }
    void SetNoOverflow(bool Value) { FNoOverflow = Value; }

    // Periods that passed while a tick was waiting, and their number when the tick being handled
    // was posted.
    int Missed() const { return FGate.Missed(); }
    int LastMissed() const { return FGate.LastMissed(); }
    bool Pending() const { return FGate.Pending(); }

    // Stops, then starts a multimedia timer; false when the system refuses.
    bool StartTimer();
    // Kills the multimedia timer (waiting for a callback under way) and removes its queued ticks.
    void StopTimer();

private:
    friend void CALLBACK TimerCallbackCoalesce(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR);
    friend LRESULT CALLBACK TimerWindowProc(HWND, UINT, WPARAM, LPARAM);
    friend TQuickCustomTimer* FindLiveTimer(WPARAM Key);
    friend void PurgeTimerMessages(TQuickCustomTimer* Timer);
    friend void QuickTimersDone();

    uint32_t FTimerID = 0;
    int FInterval = 100;
    int FResolution = 25;
    TTickGate FGate;
    bool FEnabled = false;
    bool FNoOverflow = false;
    // Changes at every start and stop: tells the window procedure whether the timer it ticked is
    // still the one it was.
    uint32_t FRunSerial = 0;
    // The live timers of the process (user-interface thread only).
    TQuickCustomTimer* FPrevLive = nullptr;
    TQuickCustomTimer* FNextLive = nullptr;
};

// Publishes OnTimer and Enabled.
class TQuickTimer : public TQuickCustomTimer {
public:
    explicit TQuickTimer(TComponent* AOwner) : TQuickCustomTimer(AOwner) {}
};

class TQuickSharedTimer : public TQuickCustomTimer {
public:
    explicit TQuickSharedTimer(TComponent* AOwner);
    // Stops the timer before the handlers go.
    ~TQuickSharedTimer() override;

    // Registers Tick once (same method of the same object) and runs the timer. False when the
    // timer cannot run: nothing stays registered then.
    bool AddHandler(const TTickMethod& Tick);
    // Deletes the first entry whose method was bound to Obj (whatever the method); the last one
    // going stops the timer.
    void RemoveHandler(const void* Obj);
    int HandlerCount() const { return FHandlers.Count(); }

private:
    void DispatchTick(TObject* Sender);

    TTickHandlers FHandlers;
    bool* FAlive = nullptr;  // the innermost dispatch under way learns that this timer was freed
};

// The hidden window (0 when it does not exist).
HWND TimerWindow();
// Registers the class (anew when it exists with another procedure) and creates the window;
// raises EOutOfResources when it cannot.
void EnsureTimerWindow();
void DestroyTimerWindow();
// Removes the queued ticks of Timer; ticks of other timers are posted again, a quit request
// found on the way is posted again once afterwards. Never throws.
void PurgeTimerMessages(TQuickCustomTimer* Timer);

LRESULT CALLBACK TimerWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// The multimedia callbacks (system timer thread): every period posts one tick, or, with
// NoOverflow, posts only when none is waiting and counts the other periods.
void CALLBACK TimerCallbackPost(UINT Id, UINT Msg, DWORD_PTR User, DWORD_PTR Dw1, DWORD_PTR Dw2);
void CALLBACK TimerCallbackCoalesce(UINT Id, UINT Msg, DWORD_PTR User, DWORD_PTR Dw1, DWORD_PTR Dw2);

// A live timer whose address is Key, else null.
TQuickCustomTimer* FindLiveTimer(WPARAM Key);

// Load steps: nothing at load (the window comes on first use); at unload every timer still
// running is stopped and the window goes.
void QuickTimersInit();
void QuickTimersDone();

}  // namespace pixtone
