/*
 * Checks how numbers and runs of bytes are read from a short array in both byte orders, and what
 * happens at its end. A reader moves forward with each read and remembers a failure, so the tests
 * check values as well as position and state. The functions that take an offset keep no state and
 * answer 0 instead. The tests share one constant array but make their own readers, so no position
 * or failure carries over.
 */
#include "lumaro/bytereader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The last two bytes have their top bit set, so widening a byte as a signed number would spoil the
// results.
const std::vector<uint8_t> kBytes = {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFE};

TEST(ByteReader, ReadsBothByteOrders) {
    lumaro::ByteReader le(kBytes);
    EXPECT_EQ(le.U16le(), 0x0201);
    EXPECT_EQ(le.U32le(), 0xFEFF0403u);
    EXPECT_TRUE(le.Ok());
    EXPECT_TRUE(le.AtEnd());

    lumaro::ByteReader be(kBytes);
    EXPECT_EQ(be.U8(), 0x01);
    EXPECT_EQ(be.U16be(), 0x0203);
    EXPECT_EQ(be.Position(), 3u);
    EXPECT_EQ(be.U16be(), 0x04FF);
    EXPECT_EQ(be.Remaining(), 1u);
    EXPECT_TRUE(be.Ok());

    lumaro::ByteReader be32(kBytes);
    EXPECT_EQ(be32.U32be(), 0x01020304u);
    const std::vector<uint8_t> minusTwo = {0xFE, 0xFF, 0xFF, 0xFF};
    lumaro::ByteReader signedLe(minusTwo);
    EXPECT_EQ(signedLe.I32le(), -2);
}

// A read that would pass the end gives 0 for each byte beyond it, fails the
// reader for good and leaves it at the end, so one check after a group of
// reads is enough.
TEST(ByteReader, ReadingPastTheEndFailsAndStays) {
    const struct {
        const char* what;
        bool (*read)(lumaro::ByteReader&);
    } cases[] = {
        {"a 32-bit number across the end",
         [](lumaro::ByteReader& in) { return in.Skip(4) && in.U32le() == 0xFEFFu; }},
        {"a 16-bit number at the end",
         [](lumaro::ByteReader& in) { return in.Skip(6) && in.U16be() == 0; }},
        {"more bytes than are left",
         [](lumaro::ByteReader& in) { return in.Take(7).empty() && in.AtEnd(); }},
        {"a seek past the end", [](lumaro::ByteReader& in) { return !in.Seek(7); }},
        {"one byte after the last",
         [](lumaro::ByteReader& in) { return in.Skip(6) && in.U8() == 0; }},
    };
    for (const auto& c : cases) {
        lumaro::ByteReader in(kBytes);
        EXPECT_TRUE(c.read(in)) << c.what;
        EXPECT_FALSE(in.Ok()) << c.what;
        // Goes back to where reading works, to show that the failure stays.
        in.Seek(0);
        in.U8();
        EXPECT_FALSE(in.Ok()) << c.what << ": a later good read does not undo it";
    }
}

TEST(ByteReader, TakesExactlyWhatIsLeftAndSeeksToTheEnd) {
    lumaro::ByteReader in(kBytes);
    EXPECT_TRUE(in.Seek(2));
    const auto rest = in.Take(4);
    ASSERT_EQ(rest.size(), 4u);
    EXPECT_EQ(rest[0], 0x03);
    // The end itself is a valid position, and taking nothing there is no failure.
    EXPECT_TRUE(in.Seek(in.Size()));
    EXPECT_TRUE(in.Take(0).empty());
    EXPECT_TRUE(in.Ok());
}

// Fields at fixed offsets of a header: 0 where the field does not lie whole
// inside it.
TEST(ByteReader, FieldsAtOffsetsNeverReadPastTheHeader) {
    EXPECT_EQ(lumaro::U16leAt(kBytes, 4), 0xFEFF);
    EXPECT_EQ(lumaro::U16beAt(kBytes, 1), 0x0203);
    EXPECT_EQ(lumaro::U32leAt(kBytes, 2), 0xFEFF0403u);
    EXPECT_EQ(lumaro::U32beAt(kBytes, 0), 0x01020304u);
    // One byte is left at offset 5, yet the result is 0 and not 0xFE: unlike a reader, these
    // functions give no partial value.
    EXPECT_EQ(lumaro::U16leAt(kBytes, 5), 0);
    EXPECT_EQ(lumaro::U32beAt(kBytes, 3), 0u);
    EXPECT_EQ(lumaro::U32leAt(kBytes, 100), 0u);
    EXPECT_EQ(lumaro::U16beAt({}, 0), 0);
}

}  // namespace
