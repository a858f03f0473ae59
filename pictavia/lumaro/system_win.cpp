#include "lumaro/system.h"

#include <windows.h>

namespace lumaro {

std::string TempFolder() {
    char buffer[1024] = {};
    const DWORD length = GetTempPathA(sizeof buffer, buffer);
    std::string folder = (length > 0 && length < sizeof buffer) ? std::string(buffer, length) : ".";
    if (folder.back() != '\\') {
        folder += '\\';
    }
    return folder;
}

bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

char PathSeparator() { return '\\'; }

}  // namespace lumaro
