#include <gtest/gtest.h>

#include "kernel/handle_table.h"

namespace {

// A record that says what the table did to it.
struct Record {
    int value = 0;     // what Claim writes
    int leftOver = 7;  // what an object may change and Rest puts back
    int claims = 0, rests = 0;
    void Claim(int v) {
        value = v;
        ++claims;
    }
    void Rest() {
        leftOver = 7;
        ++rests;
    }
};

constexpr uint8_t kTag = 0x42;

TEST(RestingRecords, StayInTheirSlotAndRestBetweenObjects) {
    kernel::InlineHandleTable<Record, kernel::RestingHolder<Record>> table(kTag);
    uintptr_t first = table.Emplace(1);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(kernel::HandleTag(first), kTag);
    Record* record = table.Find(first);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->value, 1);
    record->leftOver = 99;

    EXPECT_TRUE(table.Erase(first));
    EXPECT_EQ(table.Find(first), nullptr);
    EXPECT_FALSE(table.Erase(first));  // stale: nothing to rest again
    uintptr_t second = table.Emplace(2);
    EXPECT_NE(second, first);
    EXPECT_EQ(table.Find(second), record);  // the same slot, under a new handle
    EXPECT_EQ(record->value, 2);
    EXPECT_EQ(record->leftOver, 7);
    EXPECT_EQ(record->claims, 2);  // the record lived on through both objects
    EXPECT_EQ(record->rests, 1);
    EXPECT_EQ(table.Count(), 1u);
}

// A live record at the table's end is not put to rest: it may be in a state Rest does not
// expect (a GDI object still selected when the process ends).
TEST(RestingRecords, EndWithTheTableWithoutResting) {
    static int restsAtEnd = 0;
    struct Watched : Record {
        void Rest() { ++restsAtEnd; }
    };
    {
        kernel::InlineHandleTable<Watched, kernel::RestingHolder<Watched>> table(kTag);
        ASSERT_NE(table.Emplace(3), 0u);
    }
    EXPECT_EQ(restsAtEnd, 0);
}

}  // namespace

// Slot 0 is never handed out: no value that names it finds anything, whatever the table holds.
TEST(HandleTables, NoValueNamesSlotZero) {
    kernel::InlineHandleTable<int> table(kTag);
    uintptr_t live = table.Emplace(5);
    ASSERT_NE(live, 0u);
    EXPECT_NE(live & kernel::HandleLayout::kSlotMask, 0u);
    uintptr_t tagBits = uintptr_t(kTag) << kernel::HandleLayout::kTagShift;
    uintptr_t generation = uintptr_t(1) << kernel::HandleLayout::kSlotBits;
    for (uintptr_t value :
         {uintptr_t(0), tagBits, tagBits | generation, live & ~kernel::HandleLayout::kSlotMask}) {
        EXPECT_EQ(table.Find(value), nullptr) << value;
        EXPECT_FALSE(table.Erase(value)) << value;
    }
    EXPECT_EQ(table.Count(), 1u);
    EXPECT_EQ(*table.Find(live), 5);
}
