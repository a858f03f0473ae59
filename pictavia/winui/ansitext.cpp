/*
 * Converts names and captions through lumaro's UTF routines, and moves dialog file names through a
 * zero-filled buffer that is read back up to its first null.
 */
#include "winui/ansitext.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "lumaro/widename_win.h"

namespace winui {

std::wstring WideText(const std::string& utf8) {
    return lumaro::Utf16Of(utf8);
}

std::string Utf8Text(const std::wstring& wide) {
    return lumaro::Utf8Of(wide);
}

namespace {
// The longest path the system's wide calls take (with the \\?\ prefix).
constexpr size_t kLongestPath = 32768;
}  // namespace

std::vector<wchar_t> FileNameBuffer(const std::string& utf8) {
    std::vector<wchar_t> buffer(kLongestPath, L'\0');
    const std::wstring wide = WideText(utf8);
    // Strictly smaller, so a closing null stays; a name of 32768 units or more is left out and the
    // buffer stays empty.
    if (wide.size() < buffer.size()) {
        std::copy(wide.begin(), wide.end(), buffer.begin());
    }
    return buffer;
}

std::string FileNameIn(const std::vector<wchar_t>& buffer) {
    return Utf8Text(std::wstring(buffer.data(), wcsnlen(buffer.data(), buffer.size())));
}

}  // namespace winui
