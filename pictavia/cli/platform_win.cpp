#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "cli/filehandle_win.h"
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

FileHandle OpenToAsk(const std::string& path, bool reparse) {
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (reparse ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    return FileHandle(CreateFileA(path.c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, flags, nullptr));
}

std::string FinalPathOf(HANDLE file) {
    char path[MAX_PATH * 4];
    const DWORD length =
        file == INVALID_HANDLE_VALUE ? 0 : GetFinalPathNameByHandleA(file, path, sizeof path, 0);
    if (length == 0 || length >= sizeof path) {
        return {};
    }
    const std::string final(path, length);
    if (final.rfind("\\\\?\\UNC\\", 0) == 0) {
        return "\\\\" + final.substr(8);
    }
    return final.rfind("\\\\?\\", 0) == 0 ? final.substr(4) : final;
}

namespace {

struct FileIdentity {
    bool known = false;
    BY_HANDLE_FILE_INFORMATION info{};
};

// Opened without any access right, only to ask which file it is.
FileIdentity IdentityOf(const std::string& path) {
    FileIdentity identity;
    const FileHandle handle = OpenToAsk(path, false);
    identity.known = handle && GetFileInformationByHandle(handle.Get(), &identity.info) != 0;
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

bool SamePathText(const std::string& a, const std::string& b) {
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), int(a.size()), b.data(),
                          int(b.size())) == CSTR_EQUAL;
}

std::string NamedPathOf(const std::string& path) {
    const std::string full = FullPathOf(path);
    const size_t cut = full.find_last_of('\\');
    if (cut == std::string::npos || cut + 1 == full.size()) {
        return full;
    }
    const std::string folder = FinalPathOf(OpenToAsk(full.substr(0, cut + 1), false).Get());
    if (folder.empty()) {
        return full;
    }
    return folder + (folder.back() == '\\' ? "" : "\\") + full.substr(cut + 1);
}

std::string RealPathOf(const std::string& path) {
    const std::string named = NamedPathOf(path);
    const std::string existing = FinalPathOf(OpenToAsk(named, false).Get());
    return existing.empty() || SamePathText(existing, named) ? named : existing;
}

void KeepPictureMemoryForReuse() {}

void OpenWithDefaultViewer(const std::string& path) {
    ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOW);
}

}  // namespace cli
