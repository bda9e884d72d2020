#include "controls/QuickTimerCore.h"

#include <new>

namespace pixtone {

TTickHandlers::TTickHandlers() : FList(static_cast<int>(sizeof(TEntry)), false) {}

TTickHandlers::~TTickHandlers() {
    // Buffers hold trivially destructible entries; the list frees them.
    FList.Clear();
}

bool TTickHandlers::Contains(const TTickMethod& Tick) const {
    for (int i = 0; i < FList.Count(); ++i)
        if (Entry(i)->Tick == Tick) return true;
    return false;
}

void TTickHandlers::Add(const TTickMethod& Tick) {
    void* buf = FList.AddBuffer();
    // The stamp of the dispatch under way (or the last one): skipped by it, called by the next.
    new (buf) TEntry{Tick, FSerial};
}

bool TTickHandlers::RemoveObject(const void* Obj) {
    for (int i = 0; i < FList.Count(); ++i)
        if (Entry(i)->Tick.Data() == Obj) {
            FList.Delete(i);
            return true;
        }
    return false;
}

void TTickHandlers::Dispatch(const bool* Alive) {
    // Deleting moves the last entry into the hole, so entries only ever move down: everything
    // above the current index has been called already or was added during this dispatch, and the
    // stamp keeps an already called entry that moved below from being called again.
    const uint32_t serial = ++FSerial;
    for (int i = FList.Count() - 1; i >= 0; --i) {
        if (i >= FList.Count()) {
            i = FList.Count();
            continue;
        }
        TEntry* e = Entry(i);
        if (e->Stamp == serial) continue;
        e->Stamp = serial;
        const TTickMethod tick = e->Tick;  // the handler may delete its own entry
        tick();
        if (!*Alive) return;
    }
}

}  // namespace pixtone
