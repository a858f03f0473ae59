// Captions laid out for the pages: own line breaks kept, long lines broken at
// spaces within the room they have, control characters as spaces.
#include "document/captionwrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pictavia::HelveticaWidth;
using pictavia::WrappedCaptionLines;
using Lines = std::vector<std::string>;

// Helvetica's published advance widths: H 722, e 556, l 222, o 556; W 944, i 222.
TEST(CaptionWrap, WidthsAreHelveticas) {
    EXPECT_DOUBLE_EQ(HelveticaWidth("Hello"), 2.278);
    EXPECT_DOUBLE_EQ(HelveticaWidth("Wi"), 1.166);
    EXPECT_DOUBLE_EQ(HelveticaWidth("\xE9"), 0.556);  // e acute, WinAnsi
    EXPECT_DOUBLE_EQ(HelveticaWidth(""), 0.0);
}

TEST(CaptionWrap, BreaksAtSpacesWithinTheRoom) {
    struct Case {
        const char* caption;
        double room;  // in font sizes (the font size is 1)
        Lines lines;
    };
    // "aaa" is 1.668 wide, "aaa aaa" 3.614, a space 0.278.
    const Case cases[] = {
        {"aaa aaa aaa", 100, {"aaa aaa aaa"}},
        {"aaa aaa aaa", 3.62, {"aaa aaa", "aaa"}},
        {"aaa aaa aaa", 3.6, {"aaa", "aaa", "aaa"}},
        {"aaa   aaa", 2, {"aaa", "aaa"}},        // the spaces at a break go
        {"aaaaaa aa", 2, {"aaa", "aaa", "aa"}},  // a word wider than the room is cut
        {"first line\r\nsecond\rthird\nfourth",
         100,  // own breaks, every convention
         {"first line", "second", "third", "fourth"}},
        {"aaa aaa\n\naaa", 2, {"aaa", "aaa", "", "aaa"}},  // an empty line stays
        {"a\tb\x01"
         "c\x7F"
         "d",
         100,
         {"a b c d"}},    // controls as spaces
        {"x", 0, {"x"}},  // no room: one character a line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(WrappedCaptionLines(c.caption, 1, c.room), c.lines);
    }
}

// The room is in page units: the font size scales the text.
TEST(CaptionWrap, RoomIsMeasuredAtTheFontSize) {
    EXPECT_EQ(WrappedCaptionLines("aaa aaa", 10, 36.2), (Lines{"aaa aaa"}));
    EXPECT_EQ(WrappedCaptionLines("aaa aaa", 20, 36.2), (Lines{"aaa", "aaa"}));
}

// Unicode text in another font: broken between characters, never inside one's
// UTF-8 bytes, at spaces where it can, each character as wide as width says.
TEST(CaptionWrap, UnicodeTextIsMeasuredByCharacter) {
    // Every character one unit wide, a space half a unit.
    const pictavia::CharacterWidth width = [](char32_t c) { return c == U' ' ? 0.5 : 1.0; };
    struct Case {
        const char* caption;  // UTF-8
        double room;
        Lines lines;
    };
    const Case cases[] = {
        {"東京都庁", 2, {"東京", "都庁"}},     // no spaces: cut anywhere
        {"Αθήνα Ρώμη", 6, {"Αθήνα", "Ρώμη"}},  // at the space
        {"Αθήνα Ρώμη", 100, {"Αθήνα Ρώμη"}},
        {"ab\r\nсд\tе", 100, {"ab", "сд е"}},  // own breaks, controls as spaces
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 1, {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(WrappedCaptionLines(c.caption, 1, c.room, width), c.lines);
    }
    EXPECT_EQ(WrappedCaptionLines("東京都庁", 10, 20, width), (Lines{"東京", "都庁"}));
}

}  // namespace
