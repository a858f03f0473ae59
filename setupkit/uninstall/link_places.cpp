/*
 * Walks a link file's bytes in their stored order: header, item list, location structure, counted
 * strings, extra data blocks. One offset moves forward through these parts, and each reader checks
 * a size against the bytes left before using it. What the readers find is gathered in a single
 * LinkPlaces, which is dropped as a whole as soon as one of them fails. The folder roots are
 * checked last, because an item list they refer to may arrive in an extra data block.
 */
#include "link_places.h"

#include <algorithm>

namespace uninstall {
namespace {

constexpr uint32_t kHeaderSize = 0x4C;
constexpr std::array<uint8_t, 16> kLinkClass = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Link flags.
constexpr uint32_t kHasItemList = 0x1;
constexpr uint32_t kHasLinkInfo = 0x2;
constexpr uint32_t kHasName = 0x4;
constexpr uint32_t kHasRelativePath = 0x8;
constexpr uint32_t kHasWorkingDir = 0x10;
constexpr uint32_t kHasArguments = 0x20;
constexpr uint32_t kHasIconLocation = 0x40;
// Applies to the counted strings alone; the location structure shows by its header size whether it
// holds UTF-16.
constexpr uint32_t kIsUnicode = 0x80;
constexpr uint32_t kHasDarwinId = 0x1000;

// Location flags.
constexpr uint32_t kHasLocalPath = 0x1;
constexpr uint32_t kHasNetworkPath = 0x2;

// Extra data blocks.
constexpr uint32_t kEnvironmentBlock = 0xA0000001;
constexpr uint32_t kDarwinBlock = 0xA0000006;
constexpr uint32_t kSpecialFolderBlock = 0xA0000005;
constexpr uint32_t kKnownFolderBlock = 0xA000000B;
constexpr uint32_t kLaterItemListBlock = 0xA000000C;
// Console settings, link tracking, console code page, icon path, shim layer and
// property store: they name no target.
constexpr uint32_t kTargetFreeBlocks[] = {0xA0000002, 0xA0000003, 0xA0000004,
                                          0xA0000007, 0xA0000008, 0xA0000009};
constexpr size_t kEnvironmentAnsiSize = 260;
constexpr size_t kEnvironmentWideSize = 520;

using Bytes = std::span<const uint8_t>;

// Little-endian, and unchecked: callers must make sure that two bytes (four for U32) lie at the
// offset.
uint16_t U16(Bytes b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

uint32_t U32(Bytes b, size_t at) {
    // Each byte is widened before its shift; as a promoted int, a byte of 0x80 or more shifted by
    // 24 would reach the sign bit.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

// A string ending in its terminator inside b from at; nullopt when none ends there.
std::optional<std::string> Terminated(Bytes b, size_t at, bool wide) {
    const size_t unit = wide ? 2 : 1;
    // Stepping by whole units keeps a zero pair that straddles two characters from ending the
    // text: 41 00 00 01 is two UTF-16 units, not a terminator after the first byte.
    for (size_t end = at; end + unit <= b.size(); end += unit) {
        if (b[end] == 0 && (!wide || b[end + 1] == 0)) {
            return std::string(b.begin() + at, b.begin() + end);
        }
    }
    return std::nullopt;
}

void AddText(LinkPlaces& places, TextPlace::Form kind, bool wide, std::string text) {
    // An empty text names no place, so it is dropped without failing the link.
    if (!text.empty()) {
        places.Texts.push_back({kind, wide, std::move(text)});
    }
}

// An item list: items of a two-byte size each, then a zero size; nullopt when it does
// not fill exactly the bytes given. The boundaries are the items' offsets.
std::optional<std::vector<size_t>> ItemBoundaries(Bytes list) {
    std::vector<size_t> boundaries;
    size_t at = 0;
    while (at + 2 <= list.size()) {
        // Recorded before the size is looked at, so the terminator's offset is a boundary as well:
        // a list of one 4-byte item and its terminator gives 0 and 4, and a root may cover all its
        // items.
        boundaries.push_back(at);
        const uint16_t size = U16(list, at);
        if (size == 0) {
            return at + 2 == list.size() ? std::optional(boundaries) : std::nullopt;
        }
        // An item's size includes its own two bytes. Anything smaller would overlap the next size
        // field, and anything beyond the remaining bytes would run out of the list.
        if (size < 2 || size > list.size() - at) {
            return std::nullopt;
        }
        at += size;
    }
    return std::nullopt;
}

// A string at an offset inside b, ending in its terminator there; nullopt otherwise.
std::optional<std::string> TextAt(Bytes b, uint32_t at, bool wide) {
    return at < b.size() ? Terminated(b, at, wide) : std::nullopt;
}

// The share's name of a network location; nullopt when it cannot be read whole. The
// UTF-16 name, where the structure has room for it, goes to wideName.
std::optional<std::string> NetworkName(Bytes info, uint32_t at,
                                       std::optional<std::string>& wideName) {
    // The order of these tests matters: the offset is compared first so that the subtraction can
    // not wrap, and 0x14 bytes are known to be there before the size is read.
    if (at > info.size() || info.size() - at < 0x14 || U32(info, at) < 0x14 ||
        U32(info, at) > info.size() - at) {
        return std::nullopt;
    }
    const Bytes network = info.subspan(at, U32(info, at));
    const uint32_t nameAt = U32(network, 8);
    // The ANSI name follows the header, so an offset above 0x14 means a longer header with two
    // more 4-byte fields, 0x1C bytes in all. The first of them is the offset of the UTF-16 name.
    if (nameAt > 0x14) {
        if (network.size() < 0x1C) {
            return std::nullopt;
        }
        wideName = TextAt(network, U32(network, 0x14), true);
        if (!wideName) {
            return std::nullopt;
        }
    }
    return TextAt(network, nameAt, false);
}

std::string Joined(const std::string& share, const std::string& suffix, bool wide) {
    // The length is given because the UTF-16 backslash ends in a zero byte, at which a plain
    // literal would be cut. Without a suffix no backslash is added.
    return suffix.empty() ? share : share + (wide ? std::string("\\\0", 2) : "\\") + suffix;
}

// The path of a location structure: the local path or the share's name, then the
// common suffix; in ANSI, and in UTF-16 where the structure has room for it.
bool ReadLocation(Bytes info, LinkPlaces& places) {
    // Seven 4-byte fields, the last of them read at offset 24.
    if (info.size() < 0x1C) {
        return false;
    }
    const uint32_t headerSize = U32(info, 4), flags = U32(info, 8);
    if (headerSize < 0x1C || headerSize > info.size()) {
        return false;
    }
    // 0x24 bytes of header leave room for two more offsets, at 28 and 32: the UTF-16 local path
    // and suffix.
    const bool hasWide = headerSize >= 0x24;
    const auto suffix = TextAt(info, U32(info, 24), false);
    // Without the UTF-16 fields an empty text stands in, so that the test below fails only for a
    // field that exists and can not be read.
    const auto wideSuffix =
        hasWide ? TextAt(info, U32(info, 32), true) : std::optional<std::string>("");
    if (!suffix || !wideSuffix) {
        return false;
    }
    // Both flags may be set; then the local path and the network path are each recorded, and the
    // caller has to find them in agreement. The local path is joined to the suffix as it stands,
    // with no backslash put between.
    if (flags & kHasLocalPath) {
        const auto local = TextAt(info, U32(info, 16), false);
        const auto wideLocal =
            hasWide ? TextAt(info, U32(info, 28), true) : std::optional<std::string>("");
        if (!local || !wideLocal) {
            return false;
        }
        AddText(places, TextPlace::Form::Path, false, *local + *suffix);
        if (hasWide) {
            AddText(places, TextPlace::Form::Path, true, *wideLocal + *wideSuffix);
        }
    }
    if (flags & kHasNetworkPath) {
        std::optional<std::string> wideName;
        const auto name = NetworkName(info, U32(info, 20), wideName);
        if (!name) {
            return false;
        }
        AddText(places, TextPlace::Form::Path, false, Joined(*name, *suffix, false));
        // A UTF-16 share name is of use only together with a UTF-16 suffix; otherwise the ANSI
        // path alone is recorded.
        if (wideName && hasWide) {
            AddText(places, TextPlace::Form::Path, true, Joined(*wideName, *wideSuffix, true));
        }
    }
    return true;
}

// The counted strings; the relative path is a place, the rest is skipped. at moves past them.
bool ReadStrings(Bytes b, uint32_t flags, size_t& at, LinkPlaces& places) {
    const bool wide = flags & kIsUnicode;
    // The strings carry no tag of their own: the flags tell which are present and this order tells
    // which is which. Even the skipped ones must be measured to find the next.
    for (const uint32_t which :
         {kHasName, kHasRelativePath, kHasWorkingDir, kHasArguments, kHasIconLocation}) {
        if (!(flags & which)) {
            continue;
        }
        if (at + 2 > b.size()) {
            return false;
        }
        // The count is in characters: 5 stands for 10 bytes in UTF-16 and for 5 in ANSI.
        const size_t length = size_t(U16(b, at)) * (wide ? 2 : 1);
        if (length > b.size() - at - 2) {
            return false;
        }
        if (which == kHasRelativePath) {
            AddText(places, TextPlace::Form::RelativeToLink, wide,
                    std::string(b.begin() + at + 2, b.begin() + at + 2 + length));
        }
        at += 2 + length;
    }
    return true;
}

bool ReadEnvironment(Bytes block, LinkPlaces& places) {
    // The size is fixed: 8 bytes of size and signature, 260 of ANSI and 520 of UTF-16 text, 788
    // together.
    if (block.size() != 8 + kEnvironmentAnsiSize + kEnvironmentWideSize) {
        return false;
    }
    const auto ansi = Terminated(block.subspan(8, kEnvironmentAnsiSize), 0, false);
    const auto wide = Terminated(block.subspan(8 + kEnvironmentAnsiSize), 0, true);
    if (!ansi || !wide) {
        return false;
    }
    AddText(places, TextPlace::Form::Expandable, false, *ansi);
    AddText(places, TextPlace::Form::Expandable, true, *wide);
    return true;
}

// Relies on ReadBlocks for a block of at least 8 bytes, cut to its own size. False rejects the
// whole link.
bool ReadBlock(Bytes block, LinkPlaces& places) {
    const uint32_t signature = U32(block, 4);
    switch (signature) {
        case kEnvironmentBlock:
            return ReadEnvironment(block, places);
        case kKnownFolderBlock: {
            if (block.size() != 0x1C) {
                return false;
            }
            FolderRoot root{true, {}, 0, U32(block, 24)};
            std::copy_n(block.begin() + 8, 16, root.Id.begin());
            places.Roots.push_back(root);
            return true;
        }
        case kSpecialFolderBlock:
            if (block.size() != 0x10) {
                return false;
            }
            places.Roots.push_back({false, {}, U32(block, 8), U32(block, 12)});
            return true;
        case kLaterItemListBlock: {
            const Bytes list = block.subspan(8);
            if (!ItemBoundaries(list)) {
                return false;
            }
            places.ItemLists.emplace_back(list.begin(), list.end());
            return true;
        }
        case kDarwinBlock:
            return false;
        default:
            // An unknown block might hold one more target, so only the listed signatures may be
            // passed over.
            return std::find(std::begin(kTargetFreeBlocks), std::end(kTargetFreeBlocks),
                             signature) != std::end(kTargetFreeBlocks);
    }
}

// The extra data blocks up to the terminal one, which must end the file's data.
bool ReadBlocks(Bytes b, size_t at, LinkPlaces& places) {
    for (;;) {
        if (at + 4 > b.size()) {
            return false;
        }
        const uint32_t size = U32(b, at);
        // Zero ends the walk; 1 to 3 can not even cover the size field and reject the link.
        if (size < 4) {
            return size == 0;
        }
        // The size is checked first, so that the block handed on holds its signature and stays
        // inside the file.
        if (size < 8 || size > b.size() - at || !ReadBlock(b.subspan(at, size), places)) {
            return false;
        }
        at += size;
    }
}

// Each root must cut the item list between two of its items.
bool RootsOnBoundaries(const LinkPlaces& places) {
    if (places.Roots.empty()) {
        return true;
    }
    if (places.ItemLists.empty()) {
        return false;
    }
    // Dereferenced below without a test: a list is stored only after ItemBoundaries has accepted
    // it.
    const auto boundaries = ItemBoundaries(places.ItemLists.front());
    return std::all_of(places.Roots.begin(), places.Roots.end(), [&](const FolderRoot& root) {
        // With boundaries 0, 20 and 45, a root at 20 passes and one at 21 would split an item.
        return std::find(boundaries->begin(), boundaries->end(), root.Offset) != boundaries->end();
    });
}

}  // namespace

std::optional<LinkPlaces> ReadLinkPlaces(Bytes bytes) {
    if (bytes.size() < kHeaderSize || U32(bytes, 0) != kHeaderSize ||
        !std::equal(kLinkClass.begin(), kLinkClass.end(), bytes.begin() + 4)) {
        return std::nullopt;
    }
    const uint32_t flags = U32(bytes, 20);
    if (flags & kHasDarwinId) {
        return std::nullopt;
    }
    LinkPlaces places;
    size_t at = kHeaderSize;
    if (flags & kHasItemList) {
        if (at + 2 > bytes.size() || U16(bytes, at) > bytes.size() - at - 2) {
            return std::nullopt;
        }
        const Bytes list = bytes.subspan(at + 2, U16(bytes, at));
        if (!ItemBoundaries(list)) {
            return std::nullopt;
        }
        places.ItemLists.emplace_back(list.begin(), list.end());
        // The item list's size does not count its own two bytes, unlike the location structure's
        // size below, which includes its four.
        at += 2 + list.size();
    }
    if (flags & kHasLinkInfo) {
        if (at + 4 > bytes.size() || U32(bytes, at) < 4 || U32(bytes, at) > bytes.size() - at ||
            !ReadLocation(bytes.subspan(at, U32(bytes, at)), places)) {
            return std::nullopt;
        }
        at += U32(bytes, at);
    }
    // Evaluated left to right: ReadStrings moves the offset to where ReadBlocks has to start, and
    // the blocks may add the roots and lists that the last check compares.
    if (!ReadStrings(bytes, flags, at, places) || !ReadBlocks(bytes, at, places) ||
        !RootsOnBoundaries(places)) {
        return std::nullopt;
    }
    return places;
}

}  // namespace uninstall
