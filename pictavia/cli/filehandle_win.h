#pragma once
// Kernel handles of the tool's Windows files, owned by lumaro's one owner
// template, and the system's own name of an open file.

#include <windows.h>

#include <string>

#include "lumaro/uniquehandle.h"

namespace cli {

namespace detail {
inline void CloseKernelHandle(HANDLE handle) {
    CloseHandle(handle);
}
}  // namespace detail

// CreateFile's INVALID_HANDLE_VALUE is the empty value.
using FileHandle = lumaro::UniqueHandle<HANDLE, &detail::CloseKernelHandle, -1>;

// Opens path without any access right, only to ask about it; folders too.
// reparse: the link itself rather than what it leads to.
FileHandle OpenToAsk(const std::string& path, bool reparse);

// The full path the system gives the open file, links followed ("C:\dir\x"
// without the "\\?\" prefix); empty when it cannot tell.
std::string FinalPathOf(HANDLE file);

// True when both spell one path, as the system compares names (any case).
bool SamePathText(const std::string& a, const std::string& b);

}  // namespace cli
