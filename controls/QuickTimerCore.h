// The parts of the kit's timers that need no window: the tick gate shared with the system
// timer thread (coalescing of NoOverflow timers) and the handler list of the shared timer.
// Windows-free.
#pragma once

#include <atomic>
#include <cstdint>

#include "controls/QuickLists.h"
#include "platform/vcl/Classes.h"

namespace pixtone {

// Pending, Missed and LastMissed of one timer. Period runs on the timer thread, the rest on the
// user-interface thread.
class TTickGate {
public:
    // One period has passed: true when a tick message is to be posted (none is waiting), else
    // the period is counted in Missed.
    bool Period() {
        if (FPending.exchange(true, std::memory_order_acq_rel)) {
            FMissed.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        FLastMissed.store(FMissed.exchange(0, std::memory_order_relaxed), std::memory_order_relaxed);
        return true;
    }
    // The post failed: no tick is waiting after all.
    void PostFailed() { FPending.store(false, std::memory_order_release); }
    // The tick has been handled.
    void Handled() { FPending.store(false, std::memory_order_release); }
    void ClearPending() { FPending.store(false, std::memory_order_release); }
    // After the timer has been killed.
    void Reset() {
        FPending.store(false, std::memory_order_release);
        FMissed.store(0, std::memory_order_relaxed);
        FLastMissed.store(0, std::memory_order_relaxed);
    }
    void ClearMissed() { FMissed.store(0, std::memory_order_relaxed); }

    bool Pending() const { return FPending.load(std::memory_order_acquire); }
    int Missed() const { return FMissed.load(std::memory_order_relaxed); }
    int LastMissed() const { return FLastMissed.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> FPending{false};
    std::atomic<int> FMissed{0};
    std::atomic<int> FLastMissed{0};
};

using TTickMethod = TMethod<void()>;

// The registered tick methods of a shared timer, in recycled buffers (registering and removing
// allocate nothing in steady state).
class TTickHandlers {
public:
    TTickHandlers();
    ~TTickHandlers();
    TTickHandlers(const TTickHandlers&) = delete;
    TTickHandlers& operator=(const TTickHandlers&) = delete;

    int Count() const { return FList.Count(); }
    bool Contains(const TTickMethod& Tick) const;
    // Appends Tick; an entry added during a dispatch first runs at the next one.
    void Add(const TTickMethod& Tick);
    // Deletes the first entry whose method belongs to Obj; false when there is none.
    bool RemoveObject(const void* Obj);
    void Clear() { FList.Clear(); }

    // Calls every entry once, from the last to the first, reading the list afresh at each step.
    // A handler may remove itself or any other entry, or add entries: no entry is called twice
    // and no deleted entry is called. Stops when *Alive becomes false (the owner was freed by a
    // handler).
    void Dispatch(const bool* Alive);

private:
    struct TEntry {
        TTickMethod Tick;
        uint32_t Stamp;  // the dispatch that last called it
    };
    TEntry* Entry(int Index) const { return static_cast<TEntry*>(FList.Get(Index)); }

    TBufList FList;
    uint32_t FSerial = 0;
};

}  // namespace pixtone
