/*
 * Converts text between UTF-8, other code pages and UTF-16, and makes the names that wide Windows
 * calls open. Each conversion asks for the length first, then fills a string of that size; empty,
 * oversized or failed input gives an empty string. WidePath measures a path's full form to decide
 * whether it needs the long prefix.
 */
#include "lumaro/widename_win.h"

#include <windows.h>

#include <climits>

namespace lumaro {

std::wstring Utf16OfCodePage(std::string_view text, unsigned codePage) {
    if (text.empty() || text.size() > size_t(INT_MAX)) {
        return {};
    }
    const int length = MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(length > 0 ? length : 0), L'\0');
    if (length > 0) {
        MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), wide.data(), length);
    }
    return wide;
}

std::wstring Utf16Of(std::string_view utf8) {
    return Utf16OfCodePage(utf8, CP_UTF8);
}

std::string Utf8Of(std::wstring_view utf16) {
    // One UTF-16 unit takes at most 3 bytes of UTF-8, so this bound keeps the output length within
    // int.
    if (utf16.empty() || utf16.size() > size_t(INT_MAX) / 4) {
        return {};
    }
    const int length = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string text(size_t(length > 0 ? length : 0), '\0');
    if (length > 0) {
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), text.data(), length,
                            nullptr, nullptr);
    }
    return text;
}

namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";

}  // namespace

std::wstring FullWidePath(const std::wstring& path) {
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return {};
    }
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    // The first call counts the final null, this one does not; a length not below needed means the
    // full path grew in between.
    return length > 0 && length < needed ? full.substr(0, length) : std::wstring();
}

std::wstring WidePath(std::string_view utf8) {
    std::wstring wide = Utf16Of(utf8);
    if (wide.empty() || wide.starts_with(kLongPrefix) || wide.starts_with(L"\\\\.\\")) {
        return wide;
    }
    const std::wstring full = FullWidePath(wide);
    if (full.size() < MAX_PATH) {
        return wide;  // short names go as given, device names such as NUL included
    }
    // The prefix brings its own backslashes, so the first two go: \\server\share\x becomes
    // \\?\UNC\server\share\x.
    if (full.starts_with(L"\\\\")) {
        return std::wstring(kLongUncPrefix) + full.substr(2);
    }
    return std::wstring(kLongPrefix) + full;
}

}  // namespace lumaro
