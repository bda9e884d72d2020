// The kit's timers, driven deterministically: the multimedia calls are replaced, the callbacks
// are called directly and the ticks they post are dispatched to the timer window by hand.
// One test runs the real multimedia timer through load, unload and a second load.
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "controls/MyTransBtn.h"
#include "controls/QuickRegistry.h"
#include "controls/QuickTimers.h"
#include "platform/vcl/Controls.h"

namespace pixtone {
namespace {

// State is static because the multimedia API takes plain function pointers, which carry no object.
// No time passes here: a start just records its callback, and Period runs it later.
struct TFakeTimers {
    static inline bool Refuse = false;
    // Counts on across tests, as SetUp leaves it alone, so an id left from an earlier test can't
    // match a new timer. The first start returns 101, and 0 stays free to mean failure.
    static inline UINT NextId = 100;
    static inline std::vector<UINT> Started, Killed;
    static inline std::vector<UINT> Delays;
    // The callback and its value given for each started timer.
    static inline std::map<UINT, std::pair<LPTIMECALLBACK, DWORD_PTR>> Callbacks;
    static MMRESULT WINAPI SetEvent(UINT Delay, UINT, LPTIMECALLBACK Proc, DWORD_PTR User, UINT) {
        // Refused before anything is recorded, so Started and Delays hold successful starts and
        // their sizes can be compared with the number of real runs.
        if (Refuse) return 0;
        Started.push_back(++NextId);
        Delays.push_back(Delay);
        Callbacks[NextId] = {Proc, User};
        return NextId;
    }
    // The entry in Callbacks stays. A stopped timer is still out of reach for Period because its
    // TimerID() is 0, which is no key of the map.
    static MMRESULT WINAPI KillEvent(UINT Id) {
        Killed.push_back(Id);
        return TIMERR_NOERROR;
    }
};

// Every test starts from an empty queue and the fake multimedia calls; the kit's shared timers
// are freed afterwards.
class Timers : public ::testing::Test {
protected:
    // Saves the calls in place before replacing them. Drain comes last, so that neither an earlier
    // test's messages nor any posted while the window was made are counted by this one.
    void SetUp() override {
        FSaved = MultimediaTimerApi;
        MultimediaTimerApi = {TFakeTimers::SetEvent, TFakeTimers::KillEvent};
        TFakeTimers::Refuse = false;
        TFakeTimers::Started.clear();
        TFakeTimers::Killed.clear();
        TFakeTimers::Delays.clear();
        TFakeTimers::Callbacks.clear();
        EnsureTimerWindow();
        Drain();
    }
    // The multimedia calls are put back last: a shared timer that still runs here holds an id from
    // TFakeTimers, and the system's own kill call must not be given it.
    void TearDown() override {
        MyTransBtnDone();
        QuickRegistryDone();
        MyTransBtnInit();
        Drain();
        MultimediaTimerApi = FSaved;
    }
    // The queued ticks' timers, in order (the queue is left as it was).
    static std::vector<WPARAM> Queued() {
        // Ticks can be listed just by taking them out, so each is posted again afterwards in the
        // same order. This works because the test's thread is the one that posts ticks here, and
        // nothing slips in between the two loops.
        std::vector<WPARAM> out;
        MSG m;
        while (PeekMessageA(&m, TimerWindow(), WM_QUICKTIMER, WM_QUICKTIMER, PM_REMOVE)) out.push_back(m.wParam);
        for (WPARAM w : out) PostMessageA(TimerWindow(), WM_QUICKTIMER, w, 0);
        return out;
    }
    // Delivers the ticks queued now (not those their handlers post).
    static int Dispatch() {
        // The count is fixed before the first delivery. With one tick queued whose handler causes
        // another, one is delivered and the second stays. PeekMessage is still checked, since a
        // handler that stops its timer can leave fewer ticks than were counted; the result is the
        // number really delivered.
        const size_t queued = Queued().size();
        int n = 0;
        MSG m;
        while (static_cast<size_t>(n) < queued && PeekMessageA(&m, TimerWindow(), WM_QUICKTIMER, WM_QUICKTIMER, PM_REMOVE)) {
            DispatchMessageA(&m);
            ++n;
        }
        return n;
    }
    // Discards without dispatching, so no handler runs. The null window takes in the thread's own
    // messages too, including a WM_QUIT left behind.
    static void Drain() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // One period of T's multimedia timer: the callback that its start gave the system.
    static void Period(TQuickCustomTimer* T) {
        // Looks up the current id on each call, so after a restart it is the new run's callback
        // that fires. A failed assertion leaves this helper and not the calling test.
        const auto it = TFakeTimers::Callbacks.find(T->TimerID());
        ASSERT_NE(it, TFakeTimers::Callbacks.end()) << "no running timer";
        it->second.first(T->TimerID(), 0, it->second.second, 0, 0);
    }
    // A tick carries its timer's address in wParam, which is how tests tell the ticks of several
    // timers in one window apart.
    static WPARAM Key(TQuickCustomTimer* T) { return reinterpret_cast<WPARAM>(T); }

    TMultimediaTimerApi FSaved{};
};

// Serves both kinds of handler: OnTimer is a timer's own event and receives the sender, while Tick
// is an entry in a shared timer's handler list. During and DuringTick let a test act from inside
// the call.
struct TRecorder : TObject {
    std::vector<TObject*> Senders;
    std::vector<int> LastMissed;
    std::function<void()> During;
    void OnTimer(TObject* Sender) {
        Senders.push_back(Sender);
        // Read before During runs, so periods that During triggers can't change what is recorded
        // for this tick. The cast requires that the sender is a timer.
        LastMissed.push_back(static_cast<TQuickCustomTimer*>(Sender)->LastMissed());
        if (During) During();
    }
    int Ticks = 0;
    std::function<void()> DuringTick;
    void Tick() {
        ++Ticks;
        if (DuringTick) DuringTick();
    }
};

TEST_F(Timers, NoOverflowKeepsOneTickQueuedAndCountsTheRest) {
    TRecorder rec;
    TQuickTimer t(nullptr);
    t.SetNoOverflow(true);
    t.OnTimer = TNotifyEvent(&rec, &TRecorder::OnTimer);
    t.SetEnabled(true);
    ASSERT_TRUE(t.Enabled());
    for (int i = 0; i < 11; ++i) Period(&t);
    EXPECT_EQ(Queued(), std::vector<WPARAM>{Key(&t)});
    // Of eleven periods the first posted the tick and the other ten found it waiting.
    EXPECT_EQ(t.Missed(), 10);
    // Periods passing while the handler runs are counted too.
    rec.During = [&] {
        for (int i = 0; i < 3; ++i) Period(&t);
    };
    EXPECT_EQ(Dispatch(), 1);
    // The tick handled here was posted by the very first period, before anything was missed. The
    // ten are reported with the next tick that gets posted.
    EXPECT_EQ(rec.LastMissed, std::vector<int>{0});
    EXPECT_FALSE(t.Pending());
    rec.During = nullptr;
    // The first period after the slot was freed: it posts, and moves the missed count, 10 + 3,
    // into LastMissed for its handler to read.
    Period(&t);
    EXPECT_EQ(Dispatch(), 1);
    // Ten periods while the tick waited, three while its handler ran.
    EXPECT_EQ(rec.LastMissed, (std::vector<int>{0, 13}));
    EXPECT_EQ(rec.Senders, (std::vector<TObject*>{&t, &t}));
}

TEST_F(Timers, WithoutNoOverflowEveryPeriodPosts) {
    TRecorder rec;
    TQuickTimer t(nullptr);
    t.OnTimer = TNotifyEvent(&rec, &TRecorder::OnTimer);
    t.SetEnabled(true);
    for (int i = 0; i < 3; ++i) Period(&t);
    EXPECT_EQ(Dispatch(), 3);
    EXPECT_EQ(rec.Senders.size(), 3u);
}

TEST_F(Timers, StoppingOneTimerPurgesOnlyItsTicks) {
    TRecorder ra, rb;
    TQuickTimer a(nullptr), b(nullptr);
    a.OnTimer = TNotifyEvent(&ra, &TRecorder::OnTimer);
    b.OnTimer = TNotifyEvent(&rb, &TRecorder::OnTimer);
    a.SetEnabled(true);
    b.SetEnabled(true);
    // Taken while the timer runs, because stopping sets TimerID() to 0.
    const UINT idA = a.TimerID();
    // The ticks are interleaved as a, b, a, b, so a purge has to pick by wParam: dropping by
    // message alone, or from one end of the queue, would lose ticks of b.
    Period(&a);
    Period(&b);
    Period(&a);
    Period(&b);
    a.SetEnabled(false);
    EXPECT_EQ(TFakeTimers::Killed, std::vector<UINT>{idA});
    EXPECT_EQ(a.TimerID(), 0u);
    EXPECT_EQ(Queued(), (std::vector<WPARAM>{Key(&b), Key(&b)}));
    EXPECT_EQ(Dispatch(), 2);
    EXPECT_TRUE(ra.Senders.empty());
    EXPECT_EQ(rb.Senders.size(), 2u);
}

TEST_F(Timers, QuitFoundWhilePurgingIsPostedOnceAfterwards) {
    TQuickTimer a(nullptr), b(nullptr);
    a.SetEnabled(true);
    b.SetEnabled(true);
    Period(&a);
    Period(&b);
    // PeekMessage hands out WM_QUIT whatever message filter it is given, so a filtered purge can
    // meet it. Posting it again inside the purge loop would make the loop find it again without
    // end; dropping it would lose the request to quit.
    PostQuitMessage(7);
    Period(&a);
    Period(&b);
    // A purge that never ends is reported by the watchdog instead of hanging the run.
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread watchdog([done] {
        if (WaitForSingleObject(done, 20000) == WAIT_TIMEOUT) {
            std::fprintf(stderr, "the purge did not return\n");
            std::fflush(stderr);
            // The test's thread would be stuck inside SetEnabled and can't be interrupted, so the
            // whole process ends with an error code.
            ExitProcess(3);
        }
    });
    a.SetEnabled(false);
    // This is the Windows call that signals an event, not TFakeTimers::SetEvent. The thread is
    // joined before the handle is closed because it may still be waiting on it.
    SetEvent(done);
    watchdog.join();
    CloseHandle(done);
    int quits = 0, ticksOfB = 0, others = 0;
    WPARAM code = 0;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            ++quits;
            code = m.wParam;
        } else if (m.message == WM_QUICKTIMER && m.wParam == Key(&b)) {
            ++ticksOfB;
        } else if (m.message == WM_QUICKTIMER) {
            ++others;
        }
    }
    // One quit with its exit code kept, both ticks of b, and none of a.
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(ticksOfB, 2);
    EXPECT_EQ(others, 0);
}

TEST_F(Timers, SettersChangeOnlyOnRealChangesAndReportFailedStarts) {
    TQuickTimer t(nullptr);
    EXPECT_EQ(t.Interval(), 100);
    EXPECT_EQ(t.Resolution(), 25);
    // Both calls set the value already in place, so they must not start anything.
    t.SetInterval(100);
    t.SetEnabled(false);
    EXPECT_TRUE(TFakeTimers::Started.empty());
    t.SetEnabled(true);
    t.SetEnabled(true);
    t.SetInterval(100);
    EXPECT_EQ(TFakeTimers::Started.size(), 1u);
    t.SetInterval(50);
    EXPECT_EQ(TFakeTimers::Started.size(), 2u);
    EXPECT_EQ(TFakeTimers::Delays.back(), 50u);
    // A restart the system refuses leaves the timer stopped, and says so.
    TFakeTimers::Refuse = true;
    // The new interval is kept although the restart fails: the later successful start asks for 40,
    // not 50.
    t.SetInterval(40);
    EXPECT_FALSE(t.Enabled());
    EXPECT_EQ(t.TimerID(), 0u);
    t.SetEnabled(true);
    EXPECT_FALSE(t.Enabled());
    TFakeTimers::Refuse = false;
    t.SetEnabled(true);
    EXPECT_TRUE(t.Enabled());
    EXPECT_EQ(TFakeTimers::Delays.back(), 40u);
}

// The end of the old run's tick must not clear the waiting mark that the new run has set. If it
// did, the next Period would post a second tick beside the one already queued.
TEST_F(Timers, HandlerThatRestartsItsTimerKeepsTheNewTickWaiting) {
    TRecorder rec;
    TQuickTimer t(nullptr);
    t.SetNoOverflow(true);
    t.OnTimer = TNotifyEvent(&rec, &TRecorder::OnTimer);
    t.SetEnabled(true);
    // The auto-repeat's second interval: the handler changes the period, and the new timer
    // ticks before the handler has returned.
    rec.During = [&] {
        rec.During = nullptr;
        t.SetInterval(50);
        Period(&t);
    };
    Period(&t);
    EXPECT_EQ(Dispatch(), 1);
    EXPECT_TRUE(t.Pending()) << "the new run's tick is waiting";
    Period(&t);
    EXPECT_EQ(Queued().size(), 1u) << "never two ticks of one timer in the queue";
    EXPECT_EQ(Dispatch(), 1);
    EXPECT_FALSE(t.Pending());
}

TEST_F(Timers, HandlerMayFreeItsTimer) {
    struct TOneShot : TObject {
        TQuickTimer* Timer = nullptr;
        TQuickTimer* Next = nullptr;
        void Fire(TObject*) {
            // The event now running belongs to the timer freed here, so once Fire returns the
            // dispatching code may not touch that timer again.
            FreeAndNil(Timer);
            // Likely at the freed address: it must not be taken for the timer that ticked.
            Next = new TQuickTimer(nullptr);
            Next->SetNoOverflow(true);
            Next->SetEnabled(true);
            Period(Next);
        }
    } shot;
    shot.Timer = new TQuickTimer(nullptr);
    shot.Timer->SetNoOverflow(true);
    shot.Timer->OnTimer = TNotifyEvent(&shot, &TOneShot::Fire);
    shot.Timer->SetEnabled(true);
    Period(shot.Timer);
    ASSERT_EQ(Dispatch(), 1);
    EXPECT_EQ(shot.Timer, nullptr);
    ASSERT_NE(shot.Next, nullptr);
    // If the old timer's tick were closed by address alone, a new timer at the same address would
    // lose its waiting mark here.
    EXPECT_TRUE(shot.Next->Pending());
    EXPECT_EQ(Queued(), std::vector<WPARAM>{Key(shot.Next)});
    delete shot.Next;
    EXPECT_TRUE(Queued().empty()) << "freeing a timer removes its ticks";
}

TEST_F(Timers, WindowIgnoresTicksOfNoTimerAndSurvivesThrowingHandlers) {
    // SendMessageA reaches the window procedure directly, past the queue. The value names no live
    // timer, so it has to be checked against the known timers before it is used as a pointer.
    SendMessageA(TimerWindow(), WM_QUICKTIMER, 0x12345678, 0);
    SendMessageA(TimerWindow(), WM_QUICKTIMER, 0, 0);
    struct TThrower : TObject {
        int Calls = 0;
        void Fire(TObject*) {
            ++Calls;
            throw Exception("tick failed");
        }
    } thrower;
    TQuickTimer t(nullptr);
    t.SetNoOverflow(true);
    t.OnTimer = TNotifyEvent(&thrower, &TThrower::Fire);
    t.SetEnabled(true);
    Period(&t);
    // Returning 1 also shows that the exception stayed inside the window's handling and did not
    // pass through DispatchMessageA.
    EXPECT_EQ(Dispatch(), 1);
    EXPECT_EQ(thrower.Calls, 1);
    EXPECT_FALSE(t.Pending()) << "a failed tick still frees the slot for the next";
    Period(&t);
    EXPECT_EQ(Dispatch(), 1);
    EXPECT_EQ(thrower.Calls, 2);
}

TEST_F(Timers, SharedTimerRunsWhileHandlersAreRegistered) {
    TRecorder a, b;
    TQuickSharedTimer t(nullptr);
    t.SetNoOverflow(true);
    EXPECT_TRUE(t.AddHandler(TTickMethod(&a, &TRecorder::Tick)));
    EXPECT_TRUE(t.AddHandler(TTickMethod(&a, &TRecorder::Tick)));
    EXPECT_TRUE(t.AddHandler(TTickMethod(&b, &TRecorder::Tick)));
    // Three registrations give two entries, since the same method of the same object counts once.
    // Only the first of them had to start the timer.
    EXPECT_EQ(t.HandlerCount(), 2);
    EXPECT_EQ(TFakeTimers::Started.size(), 1u);
    t.RemoveHandler(&t);  // no entry: nothing
    EXPECT_EQ(t.HandlerCount(), 2);
    // b removes a, then itself: the timer stops inside the tick, with nothing left queued.
    b.DuringTick = [&] {
        // Entries are called from the last, so b runs before a. Removing a at this point takes
        // away its call in the same tick, hence a.Ticks stays 0.
        t.RemoveHandler(&a);
        t.RemoveHandler(&b);
    };
    Period(&t);
    EXPECT_EQ(Dispatch(), 1);
    EXPECT_EQ(b.Ticks, 1);
    EXPECT_EQ(a.Ticks, 0);
    EXPECT_FALSE(t.Enabled());
    EXPECT_EQ(TFakeTimers::Killed.size(), 1u);
    EXPECT_TRUE(Queued().empty());
    EXPECT_FALSE(t.Pending());
}

TEST_F(Timers, SharedTimerThatCannotStartKeepsNoHandler) {
    TRecorder a;
    TQuickSharedTimer t(nullptr);
    TFakeTimers::Refuse = true;
    // A start that fails takes the new entry out again, so a false result means the object is not
    // registered and needs no removal.
    EXPECT_FALSE(t.AddHandler(TTickMethod(&a, &TRecorder::Tick)));
    EXPECT_EQ(t.HandlerCount(), 0);
    EXPECT_FALSE(t.Enabled());
    // A running timer whose restart is refused stops; registering its handler again restarts it.
    TFakeTimers::Refuse = false;
    ASSERT_TRUE(t.AddHandler(TTickMethod(&a, &TRecorder::Tick)));
    TFakeTimers::Refuse = true;
    // Unlike a refused first start, a refused restart keeps the entry. The same registration made
    // again adds no second entry but does start the stopped timer, with the interval of 30 set
    // meanwhile.
    t.SetInterval(30);
    EXPECT_FALSE(t.Enabled());
    EXPECT_EQ(t.HandlerCount(), 1);
    TFakeTimers::Refuse = false;
    EXPECT_TRUE(t.AddHandler(TTickMethod(&a, &TRecorder::Tick)));
    EXPECT_TRUE(t.Enabled());
    EXPECT_EQ(t.HandlerCount(), 1);
    EXPECT_EQ(TFakeTimers::Delays.back(), 30u);
}

TEST_F(Timers, SharedTimerStopsBeforeItsHandlersGo) {
    TRecorder a;
    auto* t = new TQuickSharedTimer(nullptr);
    t->SetNoOverflow(true);
    t->AddHandler(TTickMethod(&a, &TRecorder::Tick));
    Period(t);
    // Computed before the timer is freed; afterwards it serves as a plain number to compare with.
    const WPARAM key = Key(t);
    t->Free();
    EXPECT_EQ(TFakeTimers::Killed.size(), 1u);
    for (WPARAM w : Queued()) EXPECT_NE(w, key);
    Dispatch();
    EXPECT_EQ(a.Ticks, 0);
}

TEST_F(Timers, AnimationsTickAtOnceAndReportWhetherTheyRun) {
    TRecorder a, b;
    SetAnimationInterval(40);
    EXPECT_EQ(AnimationTimer, nullptr) << "setting the interval creates no timer";
    EXPECT_TRUE(AddAnimation(TTickMethod(&a, &TRecorder::Tick)));
    EXPECT_EQ(a.Ticks, 1) << "the first tick comes at once";
    ASSERT_NE(AnimationTimer, nullptr);
    EXPECT_EQ(AnimationTimer->Interval(), 40);
    EXPECT_TRUE(AnimationTimer->NoOverflow());
    Period(AnimationTimer);
    Dispatch();
    EXPECT_EQ(a.Ticks, 2);
    RemoveAnimation(&a);
    EXPECT_FALSE(AnimationTimer->Enabled());
    TFakeTimers::Refuse = true;
    // The immediate tick comes even when the timer can't start: b gets its one step, then false
    // tells the caller that no more will follow.
    EXPECT_FALSE(AddAnimation(TTickMethod(&b, &TRecorder::Tick)));
    EXPECT_EQ(b.Ticks, 1);
    EXPECT_EQ(AnimationTimer->HandlerCount(), 0);
}

TEST_F(Timers, AnimationIntervalIgnoresNonPositiveAndClampsTheRest) {
    const struct {
        int Ms, Want;
    } table[] = {{24, 24}, {0, 24}, {-5, 24}, {INT_MIN, 24}, {1, 1}, {65535, 65535}, {65536, 65535},
                 {1000000, 65535}, {INT_MAX, 65535}, {10, 10}};
    // The ignored rows expect whatever value was in place before them, so the rows depend on their
    // order and on this start. The last row leaves 10, which the check after -1 below relies on.
    SetAnimationInterval(24);
    for (const auto& row : table) {
        SetAnimationInterval(row.Ms);
        EXPECT_EQ(AnimationInterval, row.Want) << row.Ms;
    }
    TRecorder a;
    AddAnimation(TTickMethod(&a, &TRecorder::Tick));
    SetAnimationInterval(-1);
    EXPECT_EQ(AnimationTimer->Interval(), 10);
    // A running timer takes the new interval at once: it is clamped to 65535 and the timer
    // restarts with it.
    SetAnimationInterval(70000);
    EXPECT_EQ(AnimationTimer->Interval(), 65535);
    EXPECT_TRUE(AnimationTimer->Enabled());
    EXPECT_EQ(TFakeTimers::Delays.back(), 65535u);
}

TEST_F(Timers, RepeatTimerStopsOnlyForItsOwnHandler) {
    TRecorder one, two;
    StartRepeatTimer(250, TNotifyEvent(&one, &TRecorder::OnTimer));
    ASSERT_NE(RepeatTimer, nullptr);
    EXPECT_TRUE(RepeatTimer->NoOverflow());
    EXPECT_TRUE(RepeatTimer->Enabled());
    StartRepeatTimer(250, TNotifyEvent(&one, &TRecorder::OnTimer));
    EXPECT_EQ(TFakeTimers::Started.size(), 1u) << "same period: no restart";
    // The same method of another object is another handler.
    StopRepeatTimerFor(TNotifyEvent(&two, &TRecorder::OnTimer));
    EXPECT_TRUE(RepeatTimer->Enabled());
    StopRepeatTimerFor(TNotifyEvent(&one, &TRecorder::OnTimer));
    EXPECT_FALSE(RepeatTimer->Enabled());
    // The wheel's second interval, set from inside the tick.
    one.During = [&] { StartRepeatTimer(50, TNotifyEvent(&one, &TRecorder::OnTimer)); };
    StartRepeatTimer(250, TNotifyEvent(&one, &TRecorder::OnTimer));
    Period(RepeatTimer);
    Dispatch();
    EXPECT_EQ(TFakeTimers::Delays.back(), 50u);
    EXPECT_TRUE(RepeatTimer->Enabled());
    // The restart happened inside the tick and no period of the new run has passed yet, so nothing
    // may be left waiting.
    EXPECT_FALSE(RepeatTimer->Pending());
    StopRepeatTimer();
    EXPECT_FALSE(RepeatTimer->Enabled());
}

TEST_F(Timers, WindowClassOfAnotherProcedureIsRegisteredAnew) {
    // Windows refuses to unregister a class while a window of it exists, so the window goes first.
    DestroyTimerWindow();
    const HINSTANCE instance = ModuleInstance();
    UnregisterClassA("TTimerWindow", instance);
    WNDCLASSA foreign = {};
    // With this procedure a window could be created under the expected name, but ticks sent to it
    // would vanish. The class therefore has to be recognised by its procedure, not just by its
    // name.
    foreign.lpfnWndProc = DefWindowProcA;
    foreign.hInstance = instance;
    foreign.lpszClassName = "TTimerWindow";
    ASSERT_TRUE(RegisterClassA(&foreign));
    EnsureTimerWindow();
    WNDCLASSA now = {};
    ASSERT_TRUE(GetClassInfoA(instance, "TTimerWindow", &now));
    EXPECT_EQ(now.lpfnWndProc, TimerWindowProc);
    TRecorder rec;
    TQuickTimer t(nullptr);
    t.OnTimer = TNotifyEvent(&rec, &TRecorder::OnTimer);
    t.SetEnabled(true);
    Period(&t);
    Dispatch();
    EXPECT_EQ(rec.Senders.size(), 1u);
    // A window that exists is kept; one that goes is made again on the next start.
    const HWND w = TimerWindow();
    EnsureTimerWindow();
    EXPECT_EQ(TimerWindow(), w);
}

// Pumps messages until Done() or about ten seconds have passed.
template <class F>
bool PumpUntil(F Done) {
    const DWORD start = GetTickCount();
    while (!Done()) {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32 ms.
        if (GetTickCount() - start > 10000) return false;
        // Waits at most 50 ms, so the deadline is checked even if no message comes. The queue is
        // then emptied completely, because the wait does not wake for messages that an earlier
        // peek has already seen.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    return true;
}

TEST_F(Timers, UnloadStopsTimersLeftRunning) {
    TQuickTimer leaked(nullptr);
    leaked.SetEnabled(true);
    const UINT id = leaked.TimerID();
    // The timer is still enabled here, so the unload itself has to kill it, exactly once, before
    // the window goes.
    QuickTimersDone();
    EXPECT_EQ(TFakeTimers::Killed, std::vector<UINT>{id});
    EXPECT_EQ(TimerWindow(), nullptr);
    // The destructor of leaked and TearDown run after this point, so the module and its window are
    // set up again for them.
    QuickTimersInit();
    EnsureTimerWindow();
}

TEST(QuickRegistry, RegIniFileIsTheLibrarysOnTheCurrentUser) {
    TQuickRegIniFile ini;
    EXPECT_EQ(ini.RootKey(), HKEY_CURRENT_USER);
    EXPECT_EQ(ini.ReadString("Software\\Pixtone\\NoSuchKey", "NoSuchValue", "default"), "default");
}

// Uses no fixture, so the real multimedia calls are in place; TearDown of the other tests has put
// them back. The set-up order is timers, registry, button, and the unload goes the opposite way.
TEST(TimersLifecycle, LoadStartUnloadAndLoadAgain) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QuickTimersInit();
        QuickRegistryInit();
        MyTransBtnInit();
        EXPECT_EQ(AnimationInterval, 24);
        TRecorder rep, anim;
        StartRepeatTimer(10, TNotifyEvent(&rep, &TRecorder::OnTimer));
        ASSERT_TRUE(RepeatTimer->Enabled());
        ASSERT_TRUE(AddAnimation(TTickMethod(&anim, &TRecorder::Tick)));
        const HWND window = TimerWindow();
        ASSERT_NE(window, nullptr);
        // AddAnimation gives the first step itself, so three steps need at least two ticks from
        // the real timer.
        EXPECT_TRUE(PumpUntil([&] { return rep.Senders.size() >= 2 && anim.Ticks >= 3; }))
            << "real ticks: " << rep.Senders.size() << " repeats, " << anim.Ticks << " animation steps";
        // Neither handler has been removed, so both timers are still running and the unload has to
        // stop them.
        MyTransBtnDone();
        QuickRegistryDone();
        QuickTimersDone();
        EXPECT_EQ(AnimationTimer, nullptr);
        EXPECT_EQ(RepeatTimer, nullptr);
        EXPECT_EQ(TimerWindow(), nullptr);
        EXPECT_FALSE(IsWindow(window));
        // Nothing of the stopped timers arrives afterwards.
        const size_t reps = rep.Senders.size();
        const int steps = anim.Ticks;
        // Longer than both periods, 10 and 24 ms, so a timer that still ran would come due before
        // the queue is emptied below.
        Sleep(50);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        EXPECT_EQ(rep.Senders.size(), reps);
        EXPECT_EQ(anim.Ticks, steps);
    }
}

}  // namespace
}  // namespace pixtone
