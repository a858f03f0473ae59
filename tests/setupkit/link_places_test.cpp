// The places a shell link stores its target, read from link bytes written here by
// the file format's layout.

#include "link_places.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using uninstall::ReadLinkPlaces;
using uninstall::TextPlace;
using Bytes = std::vector<uint8_t>;

// The low byte goes first, so 0x314 becomes 14 03. Bits above the sixteenth are dropped; a count
// passed here must stay below 0x10000.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// Writes the low half before the high half, which gives little-endian order across all four bytes.
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void PutText(Bytes& b, const std::string& text) {
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
}
// Follows each character with a zero byte, which is UTF-16 little-endian for ASCII text. No
// terminator is added: callers write one where the layout wants it.
std::string Wide(const std::string& ascii) {
    std::string wide;
    for (const char c : ascii) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

// Two items of 6 bytes, then the terminator.
const Bytes kItems = {6, 0, 0x31, 0, 'a', 0, 6, 0, 0x32, 0, 'b', 0, 0, 0};

// A link described by its parts. A test fills in only the members it needs; Build derives the
// matching flag bits from those that are not empty, so flags and content agree unless a test sets
// Flags itself.
struct LinkBytes {
    uint32_t Flags = 0;
    Bytes Items;
    std::string Local;      // location path (ANSI); empty: no location
    std::string WideLocal;  // the same in UTF-16, in the larger location header
    std::string Relative;   // UTF-16 counted string when Flags has 0x8
    std::vector<Bytes> Blocks;

    // Writes the parts in the order the format fixes: header, item list, location, relative path,
    // blocks, terminator. The format has no table of positions for these parts, so each one starts
    // where the previous one ends.
    Bytes Build() const {
        Bytes b;
        Put32(b, 0x4C);
        const uint8_t id[] = {0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
        b.insert(b.end(), std::begin(id), std::end(id));
        // A link with items, location and relative path gets 0x1 | 0x2 | 0x88 = 0x8B. Bits set in
        // Flags are kept, so a case can add one that no member stands for.
        const uint32_t flags = Flags | (Items.empty() ? 0 : 0x1) | (Local.empty() ? 0 : 0x2) |
                               (Relative.empty() ? 0 : 0x8 | 0x80);
        Put32(b, flags);
        // Size, class id and flags take 4 + 16 + 4 = 24 bytes; zeros fill the other 52 header
        // bytes.
        b.resize(0x4C, 0);
        if (!Items.empty()) {
            // The count covers the items and their terminator but not itself: 14 for kItems.
            Put16(b, uint32_t(Items.size()));
            b.insert(b.end(), Items.begin(), Items.end());
        }
        if (!Local.empty()) {
            AppendLocation(b);
        }
        if (!Relative.empty()) {
            // Counts characters, not bytes, and no terminator follows: "app.exe" is stored as 7
            // and then 14 bytes.
            Put16(b, uint32_t(Relative.size()));
            const std::string wide = Wide(Relative);
            b.insert(b.end(), wide.begin(), wide.end());
        }
        for (const Bytes& block : Blocks) {
            b.insert(b.end(), block.begin(), block.end());
        }
        // A zero size ends the blocks, and is needed even when there are none.
        Put32(b, 0);
        return b;
    }

    // Offsets count from the start of the location and are worked out before anything is written,
    // so they hold only while the writes below keep the same order and sizes. For the 14
    // characters of "C:\App\app.exe" in ANSI alone: volume 28, local 28 + 17 = 45, suffix 45 + 15
    // = 60, size 61.
    void AppendLocation(Bytes& b) const {
        // Seven 32-bit fields make 0x1C bytes; the two UTF-16 offsets raise that to 0x24.
        const uint32_t header = WideLocal.empty() ? 0x1C : 0x24;
        const uint32_t volume = header, volumeSize = 0x11;
        const uint32_t local = volume + volumeSize;
        const uint32_t suffix = local + uint32_t(Local.size()) + 1;
        const uint32_t wideLocal = suffix + 1;
        const uint32_t wideSuffix = wideLocal + uint32_t(WideLocal.size()) * 2 + 2;
        const uint32_t size = WideLocal.empty() ? suffix + 1 : wideSuffix + 2;
        Put32(b, size);
        Put32(b, header);
        Put32(b, 1);
        Put32(b, volume);
        Put32(b, local);
        Put32(b, 0);
        Put32(b, suffix);
        if (!WideLocal.empty()) {
            Put32(b, wideLocal);
            Put32(b, wideSuffix);
        }
        // Four 32-bit fields and one zero byte make up the 0x11 bytes; the last field, 0x10, is
        // the offset of that zero byte.
        Put32(b, volumeSize);
        Put32(b, 3);
        Put32(b, 0);
        Put32(b, 0x10);
        b.push_back(0);
        PutText(b, Local);
        // An empty suffix, since Local already holds the whole path.
        b.push_back(0);
        if (!WideLocal.empty()) {
            const std::string wide = Wide(WideLocal);
            b.insert(b.end(), wide.begin(), wide.end());
            // The first zero ends the UTF-16 path, the second is its empty suffix.
            Put16(b, 0);
            Put16(b, 0);
        }
    }
};

// Two fixed fields follow size and signature: 8 + 260 + 520 = 0x314 bytes. Neither text may exceed
// 260 characters, or the copy runs past its field. One of exactly 260 leaves no terminating zero,
// which a refused case below relies on.
Bytes EnvironmentBlock(const std::string& ansi, const std::string& wide) {
    Bytes b;
    Put32(b, 0x314);
    Put32(b, 0xA0000001);
    Bytes ansiField(260, 0), wideField(520, 0);
    std::copy(ansi.begin(), ansi.end(), ansiField.begin());
    const std::string w = Wide(wide);
    std::copy(w.begin(), w.end(), wideField.begin());
    b.insert(b.end(), ansiField.begin(), ansiField.end());
    b.insert(b.end(), wideField.begin(), wideField.end());
    return b;
}

// The offset points into the item list and comes after a 16-byte folder id: 4 + 4 + 16 + 4 = 0x1C.
// The id is filler that no test here compares.
Bytes KnownFolderBlock(uint32_t offset) {
    Bytes b;
    Put32(b, 0x1C);
    Put32(b, 0xA000000B);
    b.resize(b.size() + 16, 0x5A);
    Put32(b, offset);
    return b;
}

// A block with zeros for content. The size counts its own field and the signature, so it must be
// at least 8.
Bytes BlockOf(uint32_t signature, size_t size) {
    Bytes b;
    Put32(b, uint32_t(size));
    Put32(b, signature);
    b.resize(size, 0);
    return b;
}

// A link storing its target in an item list, its location in ANSI and UTF-16, and a path
// relative to itself.
LinkBytes LinkWithEveryPlace(const std::string& path, const std::string& relative) {
    LinkBytes link;
    link.Items = kItems;
    link.Local = path;
    link.WideLocal = path;
    link.Relative = relative;
    return link;
}

TEST(LinkPlaces, EveryPlaceOfTheTargetIsRead) {
    LinkBytes link = LinkWithEveryPlace("C:\\Program Files\\App\\app.exe", "..\\..\\App\\app.exe");
    // Offset 6 is where the second item of kItems begins. The last block is accepted but adds no
    // place to the results.
    link.Blocks = {EnvironmentBlock("%ProgramFiles%\\App\\app.exe", "%ProgramFiles%\\App\\app.exe"),
                   KnownFolderBlock(6), BlockOf(0xA0000003, 0x60)};
    const auto places = ReadLinkPlaces(link.Build());
    ASSERT_TRUE(places);
    ASSERT_EQ(places->ItemLists.size(), 1u);
    EXPECT_EQ(places->ItemLists[0], kItems);
    ASSERT_EQ(places->Roots.size(), 1u);
    EXPECT_TRUE(places->Roots[0].Known);
    EXPECT_EQ(places->Roots[0].Offset, 6u);
    ASSERT_EQ(places->Texts.size(), 5u);
    // Compared by index, so the order counts too: location, relative path, environment block, with
    // ANSI before UTF-16 where both exist.
    const std::vector<std::pair<TextPlace::Form, bool>> kinds = {
        {TextPlace::Form::Path, false},
        {TextPlace::Form::Path, true},
        {TextPlace::Form::RelativeToLink, true},
        {TextPlace::Form::Expandable, false},
        {TextPlace::Form::Expandable, true}};
    for (size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(places->Texts[i].Kind, kinds[i].first) << i;
        EXPECT_EQ(places->Texts[i].Wide, kinds[i].second) << i;
    }
    EXPECT_EQ(places->Texts[0].Text, link.Local);
    // UTF-16 texts come back as their raw bytes, two for each character, without the terminator.
    EXPECT_EQ(places->Texts[1].Text, Wide(link.WideLocal));
    EXPECT_EQ(places->Texts[2].Text, Wide(link.Relative));
}

// A path far beyond 260 characters comes whole, its climbing steps included.
TEST(LinkPlaces, ALongPathIsReadWhole) {
    LinkBytes link;
    // 7 + 240 + 29 = 276 characters. With only Local set, a single text is expected.
    link.Local = "C:\\App\\" + std::string(240, 'x') + "\\..\\..\\..\\windows\\notepad.exe";
    const auto places = ReadLinkPlaces(link.Build());
    ASSERT_TRUE(places);
    ASSERT_EQ(places->Texts.size(), 1u);
    EXPECT_EQ(places->Texts[0].Text, link.Local);
}

// Cut anywhere before its end, a link is refused rather than read in part.
TEST(LinkPlaces, EveryCutLinkIsRefused) {
    LinkBytes link = LinkWithEveryPlace("C:\\App\\app.exe", "app.exe");
    link.Blocks = {EnvironmentBlock("C:\\App\\app.exe", "")};
    const Bytes whole = link.Build();
    // The whole link must be readable first, or the refusals below would prove nothing about the
    // cuts.
    ASSERT_TRUE(ReadLinkPlaces(whole));
    for (size_t size = 0; size < whole.size(); ++size) {
        EXPECT_FALSE(ReadLinkPlaces(std::span(whole.data(), size))) << size;
    }
}

struct RefusedLink {
    const char* name;
    LinkBytes link;
};

std::vector<RefusedLink> RefusedLinks() {
    LinkBytes base;
    base.Items = kItems;
    base.Local = "C:\\App\\app.exe";
    std::vector<RefusedLink> cases;
    // Each case changes its own copy of the base link, so it differs from a plain link in one
    // respect only.
    auto with = [&](const char* name, auto change) {
        LinkBytes link = base;
        change(link);
        cases.push_back({name, link});
    };
    with("AdvertisedTarget", [](LinkBytes& l) { l.Flags |= 0x1000; });
    with("AdvertisedBlock", [](LinkBytes& l) { l.Blocks = {BlockOf(0xA0000006, 0x314)}; });
    with("UnknownBlock", [](LinkBytes& l) { l.Blocks = {BlockOf(0xA00000FF, 0x10)}; });
    // The first item spans bytes 0 to 5, so 3 falls within it; 40 in the next case lies beyond the
    // 14-byte list.
    with("RootInsideAnItem", [](LinkBytes& l) { l.Blocks = {KnownFolderBlock(3)}; });
    with("RootPastTheList", [](LinkBytes& l) { l.Blocks = {KnownFolderBlock(40)}; });
    // Byte 0 is the low byte of the first item's size: 20 is more than the whole list holds.
    with("ItemOverrunsTheList", [](LinkBytes& l) { l.Items[0] = 20; });
    // Drops the two zero bytes at the end. Build then writes 12 as the count, so only the
    // terminator is missing.
    with("ListWithoutTerminator", [](LinkBytes& l) { l.Items.resize(12); });
    with("UnterminatedEnvironmentPath",
         [](LinkBytes& l) { l.Blocks = {EnvironmentBlock(std::string(260, 'x'), "")}; });
    return cases;
}

class RefusedLinkTable : public ::testing::TestWithParam<RefusedLink> {};

TEST_P(RefusedLinkTable, IsNotRead) {
    EXPECT_FALSE(ReadLinkPlaces(GetParam().link.Build()));
}

INSTANTIATE_TEST_SUITE_P(Links, RefusedLinkTable, ::testing::ValuesIn(RefusedLinks()),
                         [](const ::testing::TestParamInfo<RefusedLink>& info) {
                             // Becomes part of the test's name, so each case name must be unique
                             // and made of letters and digits.
                             return std::string(info.param.name);
                         });

TEST(LinkPlaces, BytesThatAreNoLinkAreRefused) {
    LinkBytes link;
    link.Local = "C:\\App\\app.exe";
    Bytes bytes = link.Build();
    // Byte 4 is the first byte of the class id, right after the header size.
    bytes[4] ^= 1;  // another class
    EXPECT_FALSE(ReadLinkPlaces(bytes));
    EXPECT_FALSE(ReadLinkPlaces(Bytes(0x4C, 0)));
}

}  // namespace
