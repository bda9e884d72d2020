// The kit's pointer lists: growth, the two deletion orders, buffer recycling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "controls/QuickLists.h"

namespace pixtone {
namespace {

std::vector<void*> Contents(const TCustomQuickList& L) {
    return std::vector<void*>(L.Items(), L.Items() + L.Count());
}

void* P(int i) { return reinterpret_cast<void*>(static_cast<intptr_t>(0x1000 + 16 * i)); }

TEST(QuickList, GrowsBySixteenThenByAQuarter) {
    // Capacity after adding the n-th item.
    const struct {
        int Items;
        int Capacity;
    } table[] = {{1, 16}, {16, 16}, {17, 32}, {64, 64}, {65, 80}, {80, 80}, {81, 100}, {101, 125}, {126, 156}};
    TQuickList list(false);
    int added = 0;
    for (const auto& row : table) {
        while (added < row.Items) list.Add(P(added++));
        EXPECT_EQ(list.Capacity(), row.Capacity) << row.Items << " items";
    }
    for (int i = 0; i < added; ++i) ASSERT_EQ(list.Get(i), P(i));
}

TEST(QuickList, DeletionKeepsOrderOrFillsTheHoleWithTheLast) {
    const struct {
        bool KeepOrder;
        int Index;
        std::vector<int> Left;
    } table[] = {
        {true, 0, {1, 2}},  {false, 0, {2, 1}}, {true, 1, {0, 2}},
        {false, 1, {0, 2}}, {true, 2, {0, 1}},  {false, 2, {0, 1}},
    };
    for (const auto& row : table) {
        TQuickList list(row.KeepOrder);
        for (int i = 0; i < 3; ++i) list.Add(P(i));
        list.Delete(row.Index);
        std::vector<void*> want;
        for (int i : row.Left) want.push_back(P(i));
        EXPECT_EQ(Contents(list), want) << "keep " << row.KeepOrder << " index " << row.Index;
        EXPECT_EQ(list.IndexOf(P(row.Index)), -1);
        if (!row.KeepOrder && row.Index == 0) {
            EXPECT_EQ(list.IndexOf(P(2)), 0);
        }
    }
}

TEST(QuickList, IndexOfPopAndShrinking) {
    TQuickList list(true);
    EXPECT_EQ(list.IndexOf(P(0)), -1);
    EXPECT_EQ(list.IndexOf(nullptr), -1);
    for (int i = 0; i < 5; ++i) list.Add(P(i));
    list.Add(P(1));
    EXPECT_EQ(list.IndexOf(P(1)), 1);
    EXPECT_EQ(list.IndexOf(P(9)), -1);
    EXPECT_EQ(list.Pop(), P(1));
    EXPECT_EQ(list.Count(), 5);
    // A capacity below the count takes the count down with it.
    list.SetCapacity(3);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(Contents(list), (std::vector<void*>{P(0), P(1), P(2)}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.Items(), nullptr);
}

// Fills each buffer of a list with its tag.
void Tag(void* Buffer, int Value) { std::memcpy(Buffer, &Value, sizeof Value); }
int TagOf(const void* Buffer) {
    int v;
    std::memcpy(&v, Buffer, sizeof v);
    return v;
}

TEST(BufList, DeletedBufferComesBackWithItsContents) {
    for (bool keep : {false, true}) {
        TBufList list(sizeof(int), keep);
        void* bufs[3];
        for (int i = 0; i < 3; ++i) Tag(bufs[i] = list.AddBuffer(), 10 + i);
        list.Delete(0);
        ASSERT_EQ(list.Count(), 2);
        EXPECT_EQ(TagOf(list.Get(0)), keep ? 11 : 12);
        EXPECT_EQ(TagOf(list.Get(1)), keep ? 12 : 11);
        void* again = list.AddBuffer();
        EXPECT_EQ(again, bufs[0]) << "keep " << keep;
        EXPECT_EQ(TagOf(again), 10);
    }
}

TEST(BufList, DeleteThroughTheBaseKeepsEveryBuffer) {
    // Called through the base class, the deletion must still park the buffer rather than lose
    // it (a leak) or leave one buffer in two slots (a double free at Clear).
    for (bool keep : {false, true}) {
        TBufList list(8, keep);
        std::set<void*> all;
        for (int i = 0; i < 6; ++i) all.insert(list.AddBuffer());
        TCustomQuickList& base = list;
        base.Delete(1);
        base.Delete(0);
        base.Delete(base.Count() - 1);
        std::set<void*> slots(list.Items(), list.Items() + list.Capacity());
        slots.erase(nullptr);
        EXPECT_EQ(slots, all) << "keep " << keep;
        for (int i = 0; i < 3; ++i) all.erase(list.AddBuffer());
        EXPECT_EQ(all.size(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(all.count(list.Get(i)), 1u);
    }
}

TEST(BufList, CountAndCapacityParkAndFreeBuffers) {
    TBufList list(16, false);
    list.SetCount(5);
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Capacity(), 5);
    std::vector<void*> first = Contents(list);
    for (void* b : first) EXPECT_NE(b, nullptr);
    // Lowering parks, raising hands the same buffers out again.
    list.SetCount(2);
    list.SetCount(5);
    EXPECT_EQ(Contents(list), first);
    // Shrinking the capacity below the count frees the dropped buffers and lowers the count.
    list.SetCapacity(3);
    EXPECT_EQ(list.Count(), 3);
    list.SetCapacity(20);
    EXPECT_EQ(list.Items()[3], nullptr);
    EXPECT_EQ(list.Items()[19], nullptr);
    void* fresh = list.AddBuffer();
    EXPECT_NE(fresh, nullptr);
    // Parked buffers too go at Clear (the leak checker watches this build).
    list.Delete(0);
    list.Delete(0);
    list.Clear();
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.Items(), nullptr);
}

}  // namespace
}  // namespace pixtone
