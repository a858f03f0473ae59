/*
 * Drives TDynaArray, a growable block of fixed-size records, through appending, deleting,
 * exchanging and iterating, and checks its counters after each step. The list can be given the
 * address of a caller's pointer, here cur, and writes its current record there as well. The
 * fixture starts that pointer at a sentinel, so a test can tell "set to null" from "not written".
 * Stored values are read back through Data, independently of the current record.
 */
#include "lumaro/dynaarray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using lumaro::TDynaArray;

struct Rec {
    int32_t a;
    int32_t b;
};

struct ListFixture : ::testing::Test {
    Rec* cur = reinterpret_cast<Rec*>(0x1);  // sentinel: proves when the list writes the variable
    // Declared after cur, so it is destroyed first and the address it holds stays valid until
    // then.
    TDynaArray list{sizeof(Rec), &cur};

    // Appends records with a = 10, 11, 12 and so on, so a value tells which position its record
    // was added at. The last one is left current.
    void Fill(int n) {
        for (int i = 0; i < n; ++i) {
            static_cast<Rec*>(list.Append())->a = 10 + i;
        }
    }
    std::vector<int> Values() {
        std::vector<int> v;
        for (uint32_t i = 0; i < list.Count; ++i) {
            v.push_back(reinterpret_cast<Rec*>(list.Data)[i].a);
        }
        return v;
    }
};

TEST_F(ListFixture, NewListIsEmptyAndLeavesOwnerVariableAlone) {
    EXPECT_EQ(list.Count, 0u);
    EXPECT_EQ(list.Current, nullptr);
    EXPECT_EQ(list.Data, nullptr);
    EXPECT_EQ(list.CurrentIndex, -1);
    EXPECT_EQ(list.AllocatedBytes, 0);
    EXPECT_EQ(list.BlockRecords, 1u);
    EXPECT_EQ(cur, reinterpret_cast<Rec*>(0x1));
}

TEST_F(ListFixture, AppendGivesZeroFilledMirroredRecordAndExactStorage) {
    for (int n = 1; n <= 3; ++n) {
        auto* r = static_cast<Rec*>(list.Append());
        EXPECT_EQ(r->a, 0);
        EXPECT_EQ(r->b, 0);
        EXPECT_EQ(cur, r);
        EXPECT_EQ(list.CurrentIndex, n - 1);
        EXPECT_EQ(list.AllocatedBytes, n * int32_t(sizeof(Rec)));
        r->a = n;
        r->b = -n;
    }
}

TEST_F(ListFixture, DeletingOnlyRecordFreesBlockAndNullsOwnerVariable) {
    Fill(1);
    list.Delete(0);
    EXPECT_EQ(list.Data, nullptr);
    EXPECT_EQ(list.AllocatedBytes, 0);
    EXPECT_EQ(cur, nullptr);
    EXPECT_EQ(list.CurrentIndex, -1);
}

TEST_F(ListFixture, OutOfRangeDeleteAndExchangeChangeNothing) {
    struct Case {
        int fill;
        int del;
        int xa, xb;
    };
    // An index equal to the count is already outside: with 3 records, 3 is refused. For Exchange
    // one bad index of the two is enough, on either side.
    for (Case c : {Case{0, 0, 0, 0}, Case{3, -1, -1, 0}, Case{3, 3, 0, 3}, Case{2, 2, 2, 1}}) {
        list.Clear();
        Fill(c.fill);
        // Clear and Fill have written cur by now; putting the sentinel back shows whether the
        // refused calls touch it.
        cur = reinterpret_cast<Rec*>(0x1);
        const auto before = Values();
        const int32_t index = list.CurrentIndex;
        list.Delete(c.del);
        list.Exchange(c.xa, c.xb);
        EXPECT_EQ(Values(), before) << "fill " << c.fill;
        EXPECT_EQ(list.CurrentIndex, index);
        EXPECT_EQ(cur, reinterpret_cast<Rec*>(0x1));
    }
}

TEST_F(ListFixture, DeleteClosesTheGapWithBytesUnchanged) {
    Fill(3);
    list.Delete(0);
    EXPECT_EQ(Values(), (std::vector<int>{11, 12}));
    EXPECT_EQ(list.AllocatedBytes, 2 * int32_t(sizeof(Rec)));
    list.First();
    EXPECT_TRUE(list.Next());
    list.Delete(1);
    EXPECT_FALSE(list.Next()) << "no iteration after Delete until First";
    EXPECT_EQ(Values(), (std::vector<int>{11}));
}

TEST_F(ListFixture, ExchangeSwapsAndMakesSecondCurrent) {
    Fill(3);
    list.Exchange(0, 2);
    EXPECT_EQ(Values(), (std::vector<int>{12, 11, 10}));
    EXPECT_EQ(list.CurrentIndex, 2);
    EXPECT_EQ(cur, reinterpret_cast<Rec*>(list.Data) + 2);
    // Exchanging a record with itself moves no data but still makes it current, so cur goes from
    // record 2 to record 1.
    list.Exchange(1, 1);
    EXPECT_EQ(Values(), (std::vector<int>{12, 11, 10}));
    EXPECT_EQ(cur, reinterpret_cast<Rec*>(list.Data) + 1);
}

TEST_F(ListFixture, IterationIsOneAhead) {
    list.First();
    EXPECT_EQ(list.CurrentIndex, -1);
    EXPECT_FALSE(list.Next());
    Fill(3);
    list.First();
    std::vector<int> seen;
    std::vector<int> numbers;
    // Inside the loop CurrentIndex is already the index of the following record: while cur shows
    // 10, at index 0, it reads 1.
    while (list.Next()) {
        seen.push_back(cur->a);
        numbers.push_back(list.CurrentIndex);
    }
    EXPECT_EQ(seen, (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(cur->a, 12) << "Current stays on the last record";
}

TEST_F(ListFixture, ClearFreesEverything) {
    Fill(4);
    list.Clear();
    EXPECT_EQ(list.Count, 0u);
    EXPECT_EQ(list.Data, nullptr);
    EXPECT_EQ(list.AllocatedBytes, 0);
    EXPECT_EQ(cur, nullptr);
}

TEST(DynaArray, FailedAppendLeavesListAsItWas) {
    // Two records of 1 GiB exceed what one block may hold: the second Append fails.
    void* cur = nullptr;
    TDynaArray list(0x40000000, &cur);
    void* first = list.Append();
    // 0x40000000 is 2^30, so two records need 2^31 bytes, one more than a signed 32-bit count
    // holds. The first record must survive the throw, as cur still points to it.
    EXPECT_THROW(list.Append(), std::bad_alloc);
    EXPECT_EQ(list.Count, 1u);
    EXPECT_EQ(list.AllocatedBytes, 0x40000000);
    EXPECT_EQ(list.CurrentIndex, 0);
    EXPECT_EQ(cur, first);
}

TEST(DynaArray, NullCurrentVarMeansNoMirroring) {
    TDynaArray list(4, nullptr);
    EXPECT_NE(list.Append(), nullptr);
    list.Clear();
    EXPECT_EQ(list.Current, nullptr);
}

}  // namespace
