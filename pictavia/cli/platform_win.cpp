#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "cli/platform.h"

namespace cli {

bool StderrIsTerminal() {
    return _isatty(_fileno(stderr)) != 0;
}

std::string FullPathOf(const std::string& path) {
    char buffer[1024];
    const DWORD length = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
    return length > 0 && length < sizeof buffer ? std::string(buffer, length) : path;
}

void KeepPictureMemoryForReuse() {}

void OpenWithDefaultViewer(const std::string& path) {
    ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOW);
}

}  // namespace cli
