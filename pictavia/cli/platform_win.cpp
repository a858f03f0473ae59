#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "cli/platform.h"

namespace cli {

bool ArgumentAsProjectText(const std::string& argument, std::string& text,
                           char32_t& /*unstorable*/) {
    text = argument;
    return true;
}

std::string ProjectTextForTerminal(const std::string& text) {
    return text;
}

namespace {

struct FileIdentity {
    bool known = false;
    BY_HANDLE_FILE_INFORMATION info{};
};

// Opened without any access right, only to ask which file it is.
FileIdentity IdentityOf(const std::string& path) {
    FileIdentity identity;
    HANDLE handle =
        CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        identity.known = GetFileInformationByHandle(handle, &identity.info) != 0;
        CloseHandle(handle);
    }
    return identity;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
    const FileIdentity first = IdentityOf(a);
    const FileIdentity second = IdentityOf(b);
    return first.known && second.known &&
           first.info.dwVolumeSerialNumber == second.info.dwVolumeSerialNumber &&
           first.info.nFileIndexHigh == second.info.nFileIndexHigh &&
           first.info.nFileIndexLow == second.info.nFileIndexLow;
}

bool StderrIsTerminal() {
    return _isatty(_fileno(stderr)) != 0;
}

PathKind KindOfPath(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return PathKind::Missing;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::File;
}

// GetFullPathNameA also takes out "." and ".." parts.
std::string FullPathOf(const std::string& path) {
    const DWORD needed = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return path;
    }
    std::string buffer(needed, '\0');
    const DWORD length = GetFullPathNameA(path.c_str(), needed, buffer.data(), nullptr);
    return length > 0 && length < needed ? buffer.substr(0, length) : path;
}

void KeepPictureMemoryForReuse() {}

void OpenWithDefaultViewer(const std::string& path) {
    ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOW);
}

}  // namespace cli
