#pragma once
// Every place a shell link file (.lnk) stores its target, read from the file's bytes. A
// link can carry its target several times over (an item list, the location paths, an
// environment path, a path relative to the link), and the shell may follow any of them:
// a link is only known to point somewhere when all of them can be read whole and agree.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace uninstall {

// A target spelled as text, as the link stores it.
struct TextPlace {
    enum class Form {
        Path,            // a whole path
        Expandable,      // a path with %VARIABLE% references
        RelativeToLink,  // relative to the folder the link file lies in
    };
    Form Kind = Form::Path;
    bool Wide = false;  // Text holds UTF-16LE; otherwise the system's ANSI code page
    std::string Text;   // without its terminator; never empty
};

// The item list's first Offset bytes stand for a folder of the system, found anew
// wherever that folder now is: a known folder (Id) or a special folder (Special).
struct FolderRoot {
    bool Known = false;
    std::array<uint8_t, 16> Id{};
    uint32_t Special = 0;
    uint32_t Offset = 0;  // on an item's boundary inside the item list
};

struct LinkPlaces {
    // Shell item lists, each with its two-byte terminator: the target's and the
    // alternative one for later systems.
    std::vector<std::vector<uint8_t>> ItemLists;
    std::vector<FolderRoot> Roots;  // of ItemLists.front()
    std::vector<TextPlace> Texts;
};

// The places of a link file; nullopt when the bytes are no shell link, a structure of it
// is cut short or overruns its size, or it holds a target that cannot be checked here
// (an installer-advertised one, or extra data of an unknown kind).
std::optional<LinkPlaces> ReadLinkPlaces(std::span<const uint8_t> bytes);

}  // namespace uninstall
