// The timers' window-free core: coalescing of NoOverflow ticks and the shared timer's dispatch
// while handlers remove themselves, one another or add new ones.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "controls/QuickTimerCore.h"

namespace pixtone {
namespace {

TEST(TickGate, CoalescesPeriodsWhileATickWaits) {
    TTickGate g;
    EXPECT_TRUE(g.Period());
    EXPECT_TRUE(g.Pending());
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(g.Period()) << "period " << i << " must not post";
    EXPECT_EQ(g.Missed(), 10);
    g.Handled();
    EXPECT_TRUE(g.Period());
    EXPECT_EQ(g.LastMissed(), 10);
    EXPECT_EQ(g.Missed(), 0);
    // A post that fails leaves nothing waiting: the next period posts.
    g.PostFailed();
    EXPECT_TRUE(g.Period());
    EXPECT_EQ(g.LastMissed(), 0);
    g.Reset();
    EXPECT_FALSE(g.Pending());
    EXPECT_EQ(g.LastMissed(), 0);
}

TEST(TickGate, AtMostOneTickWaitsAndNoPeriodIsLostAcrossThreads) {
    // A timer thread running periods against a user-interface thread taking the ticks: never two
    // ticks queued, and posted ticks plus the periods reported missed account for every period.
    TTickGate g;
    std::atomic<int> queued{0}, maxQueued{0};
    std::atomic<bool> stop{false};
    constexpr int Periods = 200000;
    int posted = 0;
    std::thread timer([&] {
        for (int i = 0; i < Periods; ++i)
            if (g.Period()) {
                ++posted;
                const int q = queued.fetch_add(1) + 1;
                int m = maxQueued.load();
                while (q > m && !maxQueued.compare_exchange_weak(m, q)) {
                }
            }
        stop = true;
    });
    long long handled = 0, missedSeen = 0;
    while (!stop || queued.load() > 0) {
        if (queued.load() == 0) continue;
        queued.fetch_sub(1);  // the message is taken from the queue
        missedSeen += g.LastMissed();
        ++handled;
        g.Handled();
    }
    timer.join();
    EXPECT_EQ(maxQueued.load(), 1);
    EXPECT_EQ(handled, posted);
    EXPECT_EQ(handled + missedSeen + g.Missed(), Periods);
}

// A handler object that logs its calls and runs a scripted action on its first call.
struct THandler {
    std::string Name;
    std::vector<std::string>* Log;
    TTickHandlers* List;
    std::vector<THandler*> RemoveOnTick;  // entries (by object) removed during the call
    THandler* AddOnTick = nullptr;
    bool* FreeOwner = nullptr;
    void Tick() {
        Log->push_back(Name);
        for (THandler* h : RemoveOnTick) List->RemoveObject(h);
        RemoveOnTick.clear();
        if (AddOnTick) List->Add(TTickMethod(AddOnTick, &THandler::Tick));
        AddOnTick = nullptr;
        if (FreeOwner) *FreeOwner = false;
    }
};

struct TFixture {
    std::vector<std::string> Log;
    TTickHandlers List;
    THandler H[6];
    TFixture() {
        for (int i = 0; i < 6; ++i) H[i] = THandler{std::string(1, static_cast<char>('a' + i)), &Log, &List, {}, nullptr, nullptr};
    }
    void Register(int N) {
        for (int i = 0; i < N; ++i) List.Add(TTickMethod(&H[i], &THandler::Tick));
    }
    std::string Tick() {
        Log.clear();
        bool alive = true;
        List.Dispatch(&alive);
        std::string s;
        for (auto& n : Log) s += n;
        return s;
    }
};

TEST(TickHandlers, RemovalDuringADispatch) {
    // Entries a..e (registered in that order, called from the last): who removes whom in the
    // first tick, the calls of that tick and of the next.
    const struct {
        const char* What;
        int Remover;
        std::vector<int> Removed;
        const char* First;
        const char* Second;
    } table[] = {
        {"nobody", 4, {}, "edcba", "edcba"},
        {"self, last", 4, {4}, "edcba", "dcba"},
        {"self, middle", 2, {2}, "edcba", "deba"},
        {"self, first", 0, {0}, "edcba", "dcbe"},
        {"an entry already called", 2, {3}, "edcba", "ecba"},
        {"an entry not yet called", 3, {1}, "edca", "dcea"},
        {"the first entry", 2, {0}, "edcb", "dcbe"},
        {"several, self among them", 3, {0, 3, 1}, "edc", "ce"},
        {"all", 4, {0, 1, 2, 3, 4}, "e", ""},
    };
    for (const auto& row : table) {
        TFixture f;
        f.Register(5);
        for (int r : row.Removed) f.H[row.Remover].RemoveOnTick.push_back(&f.H[r]);
        EXPECT_EQ(f.Tick(), row.First) << row.What;
        EXPECT_EQ(f.Tick(), row.Second) << row.What;
    }
}

TEST(TickHandlers, AddedDuringADispatchRunsFromTheNextTick) {
    TFixture f;
    f.Register(3);
    f.H[1].AddOnTick = &f.H[5];
    f.H[2].RemoveOnTick = {&f.H[0]};  // the hole is filled by the last entry, called already
    EXPECT_EQ(f.Tick(), "cb");
    EXPECT_EQ(f.Tick(), "fbc");
}

TEST(TickHandlers, RegistrationIsByMethodAndObject) {
    TFixture f;
    f.Register(2);
    EXPECT_TRUE(f.List.Contains(TTickMethod(&f.H[1], &THandler::Tick)));
    EXPECT_FALSE(f.List.Contains(TTickMethod(&f.H[2], &THandler::Tick)));
    EXPECT_FALSE(f.List.RemoveObject(&f.H[4]));
    EXPECT_EQ(f.List.Count(), 2);
    EXPECT_TRUE(f.List.RemoveObject(&f.H[0]));
    EXPECT_EQ(f.Tick(), "b");
}

TEST(TickHandlers, StopsWhenTheOwnerGoes) {
    TFixture f;
    f.Register(4);
    bool alive = true;
    f.H[2].FreeOwner = &alive;
    f.List.Dispatch(&alive);
    std::string s;
    for (auto& n : f.Log) s += n;
    EXPECT_EQ(s, "dc");
}

}  // namespace
}  // namespace pixtone
