/*
 * Tries a plain A-Z folding search first and asks Windows for a linguistic one only when that
 * fails and the text or the key holds a byte outside ASCII.
 */
#include "editor/findmatch.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>

#include "editor/pathtext.h"
#include "winui/ansitext.h"

namespace pictavia {
namespace {

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool FindsLinguistically(std::string_view text, std::string_view key) {
    const std::wstring wideText = winui::WideText(std::string(text));
    const std::wstring wideKey = winui::WideText(std::string(key));
    // FindNLSStringEx takes its lengths as int, so a longer string counts as no match. It returns
    // the index of the match or -1, hence the test for >= 0.
    if (wideKey.empty() || wideText.size() > INT_MAX || wideKey.size() > INT_MAX) {
        return false;
    }
    return FindNLSStringEx(LOCALE_NAME_USER_DEFAULT, FIND_FROMSTART | LINGUISTIC_IGNORECASE,
                           wideText.c_str(), static_cast<int>(wideText.size()), wideKey.c_str(),
                           static_cast<int>(wideKey.size()), nullptr, nullptr, nullptr, 0) >= 0;
}

}  // namespace

bool FindMatches(std::string_view text, std::string_view key) {
    if (ContainsFolded(text, FoldAZ(key))) {
        return true;
    }
    return !(IsAscii(text) && IsAscii(key)) && FindsLinguistically(text, key);
}

}  // namespace pictavia
