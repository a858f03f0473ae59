/*
 * Takes the file name from a path and searches text regardless of a-z case; the search folds the
 * text itself but expects its key already folded.
 */
#include "editor/pathtext.h"

namespace pictavia {

std::string FileNameOf(std::string_view path) {
    const size_t separator = path.find_last_of("\\/:");
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

std::string FoldAZ(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        if (c >= 'a' && c <= 'z') {
            c = char(c - 'a' + 'A');
        }
    }
    return folded;
}

bool ContainsFolded(std::string_view text, const std::string& foldedKey) {
    // find would report an empty key at position 0, so that case is ruled out first.
    return !foldedKey.empty() && FoldAZ(text).find(foldedKey) != std::string::npos;
}

}  // namespace pictavia
