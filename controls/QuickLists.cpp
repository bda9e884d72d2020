#include "controls/QuickLists.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace pixtone {

TCustomQuickList::~TCustomQuickList() { std::free(FItems); }

void TCustomQuickList::Add(void* Item) {
    if (FCount == FCapacity) Grow();
    FItems[FCount++] = Item;
}

void TCustomQuickList::Grow() { SetCapacity(FCapacity <= 64 ? FCapacity + 16 : FCapacity + FCapacity / 4); }

void TCustomQuickList::Delete(int Index) {
    --FCount;
    if (Index >= FCount) return;
    void* gone = FItems[Index];
    if (FKeepOrder) {
        std::memmove(FItems + Index, FItems + Index + 1, sizeof(void*) * static_cast<size_t>(FCount - Index));
    } else {
        FItems[Index] = FItems[FCount];
    }
    FItems[FCount] = gone;
}

void* TCustomQuickList::Pop() { return FItems[--FCount]; }

int TCustomQuickList::IndexOf(const void* Item) const {
    for (int i = 0; i < FCount; ++i)
        if (FItems[i] == Item) return i;
    return -1;
}

void TCustomQuickList::Clear() {
    SetCount(0);
    SetCapacity(0);
}

void TCustomQuickList::Reallocate(int N) {
    if (N == 0) {
        std::free(FItems);
        FItems = nullptr;
        return;
    }
    const uint64_t bytes = static_cast<uint64_t>(N) * sizeof(void*);
    if (bytes > SIZE_MAX) throw EOutOfMemory("Out of memory");
    void* p = std::realloc(FItems, static_cast<size_t>(bytes));
    if (!p) throw EOutOfMemory("Out of memory");
    FItems = static_cast<void**>(p);
}

// ---------------------------------------------------------------------------------------

TQuickList::~TQuickList() { Clear(); }

void TQuickList::SetCapacity(int NewCapacity) {
    if (NewCapacity < 0) NewCapacity = 0;
    if (NewCapacity == FCapacity) return;
    Reallocate(NewCapacity);
    FCapacity = NewCapacity;
    if (FCount > FCapacity) FCount = FCapacity;
}

void TQuickList::SetCount(int NewCount) {
    if (NewCount < 0) NewCount = 0;
    if (NewCount > FCapacity) SetCapacity(NewCount);
    FCount = NewCount;
}

// ---------------------------------------------------------------------------------------

TBufList::~TBufList() { Clear(); }

void* TBufList::NewBuffer() {
    void* p = std::malloc(FBufSize > 0 ? static_cast<size_t>(FBufSize) : 1);
    if (!p) throw EOutOfMemory("Out of memory");
    return p;
}

void* TBufList::AddBuffer() {
    if (FCount == FCapacity) Grow();
    if (!FItems[FCount]) FItems[FCount] = NewBuffer();
    return FItems[FCount++];
}

void TBufList::SetCapacity(int NewCapacity) {
    if (NewCapacity < 0) NewCapacity = 0;
    if (NewCapacity == FCapacity) return;
    if (NewCapacity < FCapacity) {
        // The dropped slots' buffers go first, so a failing reallocation cannot leak them; the
        // slots are cleared in case it does.
        for (int i = NewCapacity; i < FCapacity; ++i) {
            std::free(FItems[i]);
            FItems[i] = nullptr;
        }
        if (FCount > NewCapacity) FCount = NewCapacity;
    }
    const int old = FCapacity;
    Reallocate(NewCapacity);
    FCapacity = NewCapacity;
    for (int i = old; i < NewCapacity; ++i) FItems[i] = nullptr;
}

void TBufList::SetCount(int NewCount) {
    if (NewCount < 0) NewCount = 0;
    if (NewCount > FCapacity) SetCapacity(NewCount);
    for (int i = FCount; i < NewCount; ++i)
        if (!FItems[i]) FItems[i] = NewBuffer();
    FCount = NewCount;
}

}  // namespace pixtone
