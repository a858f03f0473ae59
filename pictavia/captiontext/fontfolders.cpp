/*
 * Builds the ordered list of folders to search for caption fonts, without checking that they
 * exist.
 */
#include "captiontext/fontfolders.h"

#include <cstdlib>
#include <iterator>

#include "lumaro/system.h"

namespace captiontext {

namespace {

// Debian's folders of the font packages.
constexpr const char* kDebianFontFolders[] = {
    "/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/droid",
    "/usr/share/fonts/truetype/nanum", "/usr/share/fonts/truetype/ancient-scripts"};

}  // namespace

std::vector<std::string> CaptionFontFolders() {
    const char* chosen = std::getenv("PICTAVIA_FONTS");
    // An empty variable counts as unset.
    if (chosen != nullptr && *chosen != '\0') {
        return {chosen};
    }
    std::vector<std::string> folders;
    const std::string program = lumaro::ProgramFolder();
    // With an unknown program folder, the path would wrongly begin at the root, so it is left out.
    if (!program.empty()) {
        folders.push_back(program + lumaro::PathSeparator() + "fonts");
    }
    folders.insert(folders.end(), std::begin(kDebianFontFolders), std::end(kDebianFontFolders));
    return folders;
}

}  // namespace captiontext
