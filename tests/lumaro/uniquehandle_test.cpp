/*
 * Records each handle passed to a free function, to show that UniqueHandle frees what it owns
 * exactly once, and not at all after giving it up.
 */
#include "lumaro/uniquehandle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Shared by the tests and both free functions, so a test clears it before it counts.
std::vector<int> freed;

void RecordFree(int handle) {
    freed.push_back(handle);
}

// Descriptor-like handles: 0 is a real handle, -1 means none.
using Descriptor = lumaro::UniqueHandle<int, &RecordFree, -1>;

struct Thing {};
void DeleteThing(Thing* thing) {
    delete thing;
    freed.push_back(1);
}
using ThingOwner = lumaro::UniqueHandle<Thing*, &DeleteThing>;

TEST(UniqueHandle, FreesOnceWhetherMovedResetOrReleased) {
    freed.clear();
    {
        Descriptor zero(0);
        EXPECT_TRUE(zero);
        Descriptor moved(std::move(zero));
        EXPECT_FALSE(zero);
        EXPECT_EQ(moved.Get(), 0);
        moved.Reset(5);  // 0 goes now
        EXPECT_EQ(freed, std::vector<int>{0});
        EXPECT_EQ(moved.Release(), 5);  // the caller owns 5
        EXPECT_EQ(moved.Get(), -1);
    }
    // Neither the moved-from owner nor the released 5 adds an entry when the scope ends.
    EXPECT_EQ(freed, std::vector<int>{0});
}

TEST(UniqueHandle, AssignmentFreesTheOldHandleAndOutEmptiesFirst) {
    freed.clear();
    {
        Descriptor a(3);
        Descriptor b(4);
        a = std::move(b);
        EXPECT_EQ(freed, std::vector<int>{3});
        EXPECT_EQ(a.Get(), 4);
        *a.Out() = 7;
        // Out freed 4 before handing over the address that received 7.
        EXPECT_EQ(freed, (std::vector<int>{3, 4}));
    }
    EXPECT_EQ(freed, (std::vector<int>{3, 4, 7}));
    freed.clear();
    {
        ThingOwner none;
        EXPECT_FALSE(none);
        ThingOwner thing(new Thing);
        EXPECT_TRUE(thing);
    }
    // One entry only: the empty owner never calls DeleteThing.
    EXPECT_EQ(freed, std::vector<int>{1});
}

}  // namespace
