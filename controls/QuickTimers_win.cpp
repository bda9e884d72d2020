#include "controls/QuickTimers.h"

#include <atomic>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace pixtone {

TMultimediaTimerApi MultimediaTimerApi = {timeSetEvent, timeKillEvent};

namespace {

const char TimerClassName[] = "TTimerWindow";

// Read by the timer thread when it posts.
std::atomic<HWND> gTimerWindow{nullptr};
TQuickCustomTimer* gLiveTimers = nullptr;
uint32_t gRunSerial = 0;

uint32_t NextRunSerial() { return ++gRunSerial; }

void ReportException() {
    try {
        if (Application) Application->HandleException(nullptr);
    } catch (...) {
    }
}

}  // namespace

TQuickCustomTimer* FindLiveTimer(WPARAM Key) {
    for (TQuickCustomTimer* t = gLiveTimers; t; t = t->FNextLive)
        if (reinterpret_cast<WPARAM>(t) == Key) return t;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// TQuickCustomTimer

TQuickCustomTimer::TQuickCustomTimer(TComponent* AOwner) : TComponent(AOwner) {
    FRunSerial = NextRunSerial();
    FNextLive = gLiveTimers;
    if (gLiveTimers) gLiveTimers->FPrevLive = this;
    gLiveTimers = this;
}

TQuickCustomTimer::~TQuickCustomTimer() {
    StopTimer();
    if (FPrevLive) FPrevLive->FNextLive = FNextLive;
    else gLiveTimers = FNextLive;
    if (FNextLive) FNextLive->FPrevLive = FPrevLive;
}

void TQuickCustomTimer::SetInterval(int Value) {
    if (Value == FInterval) return;
    StopTimer();
    FInterval = Value;
    if (FEnabled) FEnabled = StartTimer();
}

void TQuickCustomTimer::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    if (Value) {
        FGate.ClearPending();
        FEnabled = StartTimer();
    } else {
        StopTimer();
        FEnabled = false;
    }
}

bool TQuickCustomTimer::StartTimer() {
    if (ComponentState() & csDesigning) return true;
    StopTimer();
    try {
        EnsureTimerWindow();
    } catch (...) {
        return false;
    }
    FGate.ClearMissed();
    FRunSerial = NextRunSerial();
    FTimerID = MultimediaTimerApi.SetEvent(static_cast<UINT>(FInterval), static_cast<UINT>(FResolution),
                                           FNoOverflow ? TimerCallbackCoalesce : TimerCallbackPost,
                                           reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC | TIME_KILL_SYNCHRONOUS);
    return FTimerID != 0;
}

void TQuickCustomTimer::StopTimer() {
    if (FTimerID == 0) return;
    MultimediaTimerApi.KillEvent(FTimerID);
    FTimerID = 0;
    PurgeTimerMessages(this);
    FGate.Reset();
    FRunSerial = NextRunSerial();
}

// ---------------------------------------------------------------------------------------
// TQuickSharedTimer

TQuickSharedTimer::TQuickSharedTimer(TComponent* AOwner) : TQuickCustomTimer(AOwner) {
    OnTimer = TNotifyEvent(this, &TQuickSharedTimer::DispatchTick);
}

TQuickSharedTimer::~TQuickSharedTimer() {
    StopTimer();
    if (FAlive) *FAlive = false;
}

bool TQuickSharedTimer::AddHandler(const TTickMethod& Tick) {
    if (!FHandlers.Contains(Tick)) FHandlers.Add(Tick);
    else if (Enabled()) return true;
    SetEnabled(true);
    if (Enabled()) return true;
    FHandlers.Clear();
    return false;
}

void TQuickSharedTimer::RemoveHandler(const void* Obj) {
    if (FHandlers.RemoveObject(Obj) && FHandlers.Count() == 0) SetEnabled(false);
}

void TQuickSharedTimer::DispatchTick(TObject*) {
    bool alive = true;
    bool* outer = FAlive;
    FAlive = &alive;
    try {
        FHandlers.Dispatch(&alive);
    } catch (...) {
        if (alive) FAlive = outer;
        else if (outer) *outer = false;
        throw;
    }
    if (alive) FAlive = outer;
    else if (outer) *outer = false;
}

// ---------------------------------------------------------------------------------------
// The window and the callbacks

HWND TimerWindow() { return gTimerWindow.load(std::memory_order_acquire); }

void EnsureTimerWindow() {
    if (TimerWindow()) return;
    const HINSTANCE instance = ModuleInstance();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = TimerWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = TimerClassName;
    WNDCLASSA existing = {};
    if (GetClassInfoA(instance, TimerClassName, &existing)) {
        // Left registered by an earlier load of this library, whose code may be gone.
        if (existing.lpfnWndProc != TimerWindowProc) {
            UnregisterClassA(TimerClassName, instance);
            if (!RegisterClassA(&wc)) throw EOutOfResources("Error creating window class");
        }
    } else if (!RegisterClassA(&wc)) {
        throw EOutOfResources("Error creating window class");
    }
    HWND w = CreateWindowA(TimerClassName, "", 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (!w) throw EOutOfResources("Error creating window");
    gTimerWindow.store(w, std::memory_order_release);
}

void DestroyTimerWindow() {
    HWND w = gTimerWindow.exchange(nullptr);
    if (w) DestroyWindow(w);
}

void PurgeTimerMessages(TQuickCustomTimer* Timer) {
    const HWND w = TimerWindow();
    if (!w) return;
    TQuickList* others = nullptr;
    bool quit = false;
    WPARAM quitCode = 0;
    MSG m;
    // PeekMessage hands out WM_QUIT whatever the filter: posting it again at once would make the
    // loop find it for ever, so it is posted once when the queue holds no more ticks.
    while (PeekMessageA(&m, w, WM_QUICKTIMER, WM_QUICKTIMER, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            quit = true;
            quitCode = m.wParam;
            continue;
        }
        if (m.message != WM_QUICKTIMER || m.wParam == reinterpret_cast<WPARAM>(Timer)) continue;
        try {
            if (!others) others = new TQuickList(false);
            others->Add(reinterpret_cast<void*>(m.wParam));
        } catch (...) {
            // The tick is lost: its timer must not wait for it.
            if (TQuickCustomTimer* t = FindLiveTimer(m.wParam)) t->FGate.Handled();
        }
    }
    if (others) {
        while (others->Count() > 0) {
            const WPARAM k = reinterpret_cast<WPARAM>(others->Pop());
            // A tick that can't be queued again is lost: its timer must not wait for it.
            if (!PostMessageA(w, WM_QUICKTIMER, k, 0))
                if (TQuickCustomTimer* t = FindLiveTimer(k)) t->FGate.Handled();
        }
        delete others;
    }
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
}

LRESULT CALLBACK TimerWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    try {
        if (Msg != WM_QUICKTIMER) return DefWindowProcA(Wnd, Msg, WParam, LParam);
        // Anyone may post to the window: only a live timer's tick is delivered.
        TQuickCustomTimer* t = FindLiveTimer(WParam);
        if (!t) return 0;
        const uint32_t serial = t->FRunSerial;
        try {
            if (t->OnTimer) t->OnTimer(t);
        } catch (...) {
            ReportException();
        }
        // The handler may have freed, stopped or restarted its timer; only the same run is told
        // that its tick is done (a restarted one may already have a new tick waiting).
        if (FindLiveTimer(WParam) == t && t->FRunSerial == serial) t->FGate.Handled();
        return 0;
    } catch (...) {
        ReportException();
        return 0;
    }
}

void CALLBACK TimerCallbackPost(UINT, UINT, DWORD_PTR User, DWORD_PTR, DWORD_PTR) {
    try {
        PostMessageA(TimerWindow(), WM_QUICKTIMER, User, 0);
    } catch (...) {
    }
}

void CALLBACK TimerCallbackCoalesce(UINT, UINT, DWORD_PTR User, DWORD_PTR, DWORD_PTR) {
    try {
        auto* t = reinterpret_cast<TQuickCustomTimer*>(User);
        if (t->FGate.Period() && !PostMessageA(TimerWindow(), WM_QUICKTIMER, User, 0)) t->FGate.PostFailed();
    } catch (...) {
    }
}

void QuickTimersInit() {}

void QuickTimersDone() {
    // A timer still running here (one its owner never freed) would call into the library's
    // code after it has gone: stop them all before the window.
    for (TQuickCustomTimer* t = gLiveTimers; t; t = t->FNextLive) t->StopTimer();
    DestroyTimerWindow();
}

}  // namespace pixtone
