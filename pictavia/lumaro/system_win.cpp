#include "lumaro/system.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>

#include "lumaro/cfile.h"
#include "lumaro/uniquehandle.h"
#include "lumaro/widename_win.h"

namespace lumaro {
namespace {

void CloseFileHandle(HANDLE handle) {
    CloseHandle(handle);
}
void CloseDescriptor(int fd) {
    _close(fd);
}
using FileHandle = UniqueHandle<HANDLE, &CloseFileHandle, -1>;
using Descriptor = UniqueHandle<int, &CloseDescriptor, -1>;

}  // namespace

FilePtr OpenFile(const char* path, const char* mode) {
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return FilePtr(_wfopen(WidePath(path).c_str(), wideMode.c_str()));
}

bool RemoveFile(const std::string& path) {
    return DeleteFileW(WidePath(path).c_str()) != 0;
}

std::string TempFolder() {
    wchar_t buffer[MAX_PATH + 2] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 2, buffer);
    std::string folder =
        (length > 0 && length < MAX_PATH + 2) ? Utf8Of(std::wstring_view(buffer, length)) : ".";
    if (folder.back() != '\\') {
        folder += '\\';
    }
    return folder;
}

bool FileExists(const std::string& path) {
    return GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::FILE* CreateNewFile(const std::string& path, bool /*privateFile*/, bool& existed) {
    // CREATE_NEW fails on any existing name, a link included.
    FileHandle handle(CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    const DWORD error = GetLastError();
    existed = !handle && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
    if (!handle) {
        return nullptr;
    }
    // Each owner closes the file before it is deleted; the next owner takes it over.
    Descriptor fd(_open_osfhandle(reinterpret_cast<intptr_t>(handle.Get()), _O_WRONLY | _O_BINARY));
    if (!fd) {
        handle.Reset();
        RemoveFile(path);
        return nullptr;
    }
    handle.Release();
    std::FILE* file = _fdopen(fd.Get(), "wb");
    if (file == nullptr) {
        fd.Reset();
        RemoveFile(path);
        return nullptr;
    }
    fd.Release();
    return file;
}

std::string FollowLinks(const std::string& path) {
    return path;
}

bool IsSpecialFile(const std::string& /*path*/) {
    return false;
}

bool MayReplace(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

std::string ProgramFolder() {
    char buffer[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    if (length == 0 || length >= sizeof buffer) {
        return {};
    }
    const std::string path(buffer, length);
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

char PathSeparator() {
    return '\\';
}

}  // namespace lumaro
