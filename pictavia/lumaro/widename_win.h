#pragma once
// File names between the portable core, which keeps them in UTF-8, and the
// system's UTF-16 calls. Windows only.

#include <string>
#include <string_view>

namespace lumaro {

// UTF-8 text as UTF-16 (broken UTF-8 as U+FFFD).
std::wstring Utf16Of(std::string_view utf8);
// Text in the given Windows code page (CP_ACP: the ANSI code page) as UTF-16.
std::wstring Utf16OfCodePage(std::string_view text, unsigned codePage);

// UTF-16 text as UTF-8 (an unpaired surrogate as U+FFFD).
std::string Utf8Of(std::wstring_view utf16);

// The full form of a path ("." and ".." taken out, also beyond MAX_PATH);
// empty when the system cannot make it.
std::wstring FullWidePath(const std::wstring& path);

// A UTF-8 path as the UTF-16 name to open it by. A path whose full form is
// MAX_PATH characters or more is made full ("." and ".." taken out, "/" as
// "\") and given the "\\?\" prefix, which lifts the limit but also turns off
// that normalisation.
std::wstring WidePath(std::string_view utf8);

}  // namespace lumaro
