// Growable pointer lists of the kit: TQuickList (plain pointers) and TBufList (owned
// fixed-size buffers that deleted items leave behind for reuse). Windows-free.
//
// No operation checks an index: callers pass valid ones.
#pragma once

#include "platform/vcl/Classes.h"

namespace pixtone {

class TCustomQuickList : public TObject {
public:
    explicit TCustomQuickList(bool AKeepOrder) : FKeepOrder(AKeepOrder) {}
    ~TCustomQuickList() override;

    int Count() const { return FCount; }
    int Capacity() const { return FCapacity; }
    bool KeepOrder() const { return FKeepOrder; }
    void** Items() const { return FItems; }

    // Capacities run 16, 32, 48, 64, then grow by a quarter: 80, 100, 125, 156, ...
    void Add(void* Item);
    void Grow();
    // Every slot keeps its pointer: the deleted item moves to slot Count (behind the items in
    // use) instead of being overwritten, so a buffer list called through this class stays whole.
    // With KeepOrder the items after Index move down by one; without it the last item fills the hole.
    void Delete(int Index);
    void* Get(int Index) const { return FItems[Index]; }
    // The last item (the list must not be empty).
    void* Pop();
    int IndexOf(const void* Item) const;
    void Clear();

    // Shrinking below Count lowers Count too.
    virtual void SetCapacity(int NewCapacity) = 0;
    virtual void SetCount(int NewCount) = 0;

protected:
    // Items resized to N slots (N >= 0); raises EOutOfMemory and leaves the list as it was when
    // the block cannot be had.
    void Reallocate(int N);

    void** FItems = nullptr;
    int FCount = 0;
    int FCapacity = 0;
    bool FKeepOrder;
};

class TQuickList : public TCustomQuickList {
public:
    explicit TQuickList(bool AKeepOrder) : TCustomQuickList(AKeepOrder) {}
    ~TQuickList() override;

    // New slots are not cleared.
    void SetCapacity(int NewCapacity) override;
    // Growing leaves the new items undefined until the caller sets them.
    void SetCount(int NewCount) override;
};

class TBufList : public TCustomQuickList {
public:
    TBufList(int ABufSize, bool AKeepOrder) : TCustomQuickList(AKeepOrder), FBufSize(ABufSize) {}
    ~TBufList() override;

    int BufSize() const { return FBufSize; }
    // A new block of BufSize bytes (contents undefined).
    void* NewBuffer();
    // The buffer of a new last item: the one parked in its slot (old contents kept) or a new one.
    void* AddBuffer();
    // Frees the buffers of the slots dropped; new slots are empty.
    void SetCapacity(int NewCapacity) override;
    // Growing hands every new item a buffer (a parked one when its slot holds one); lowering
    // parks the buffers of the dropped items.
    void SetCount(int NewCount) override;

private:
    int FBufSize;
};

}  // namespace pixtone
