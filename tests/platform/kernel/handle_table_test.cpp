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
