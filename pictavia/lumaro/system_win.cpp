/*
 * Implements the portable core's file services with Win32 calls, widening UTF-8 paths through
 * WidePath. Opening for reading tests the name first and the opened file second, so that neither a
 * device nor a pipe is read. New files go through one helper that passes ownership from handle to
 * descriptor to stream and deletes the file when a step fails. The two tests for special files
 * share one lookup of attributes.
 */
#include "lumaro/system.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <string>
#include <vector>

#include "lumaro/cfile.h"
#include "lumaro/devicename.h"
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

namespace {

// A file read must be on a disk: a device name would reach the device (a
// serial port waits for its line for good), a pipe waits for its writer.
bool IsOnDisk(std::FILE* file) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK;
}

}  // namespace

FilePtr OpenFile(const char* path, const char* mode) {
    const bool reading = mode[0] == 'r';
    // Modes that begin with r, "r+b" as well as "rb", are refused for devices. The name is tested
    // before the open, because the open itself would reach the device; a pipe shows only by its
    // type once open.
    if (reading && IsReservedDeviceName(path)) {
        errno = EINVAL;
        return nullptr;
    }
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    FilePtr file(_wfopen(WidePath(path).c_str(), wideMode.c_str()));
    if (file != nullptr && reading && !IsOnDisk(file.get())) {
        errno = EINVAL;
        return nullptr;
    }
    return file;
}

bool RemoveFile(const std::string& path) {
    return DeleteFileW(WidePath(path).c_str()) != 0;
}

std::string TempFolder() {
    wchar_t buffer[MAX_PATH + 2] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 2, buffer);
    // On success the length leaves out the final null; a buffer too small yields the size needed,
    // which the upper bound rejects. Failure gives ".", made into ".\" below.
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

namespace {

std::FILE* CreateNewFileWith(const std::string& path, SECURITY_ATTRIBUTES* security,
                             bool& existed) {
    // CREATE_NEW fails on any existing name, a link included.
    FileHandle handle(CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, security,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    // Read before a later system call can overwrite it; the value counts only when no handle was
    // made.
    const DWORD error = GetLastError();
    existed = !handle && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
    if (!handle) {
        return nullptr;
    }
    // Each owner closes the file before it is deleted; the next owner takes it over.
    Descriptor fd(_open_osfhandle(reinterpret_cast<intptr_t>(handle.Get()), _O_WRONLY | _O_BINARY));
    if (!fd) {
        // The handle shares reading but not deletion, so DeleteFileW would fail while it is still
        // open.
        handle.Reset();
        RemoveFile(path);
        return nullptr;
    }
    // The descriptor owns the handle now and _close closes both; a handle kept here would be
    // closed twice. The stream takes over the descriptor in the same way below.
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

// The file's access list in self-relative form; empty when it cannot be read.
std::vector<char> AccessListOf(const std::string& path) {
    const std::wstring wide = WidePath(path);
    constexpr SECURITY_INFORMATION kWhat = DACL_SECURITY_INFORMATION;
    DWORD needed = 0;
    // With no buffer this call only reports the size; failing for lack of room is expected, so its
    // result is ignored.
    GetFileSecurityW(wide.c_str(), kWhat, nullptr, 0, &needed);
    std::vector<char> descriptor(needed);
    if (needed == 0 ||
        GetFileSecurityW(wide.c_str(), kWhat, descriptor.data(), needed, &needed) == 0) {
        descriptor.clear();
    }
    return descriptor;
}

}  // namespace

std::FILE* CreateNewFile(const std::string& path, bool /*privateFile*/, bool& existed) {
    return CreateNewFileWith(path, nullptr, existed);
}

std::FILE* CreateNewFileLike(const std::string& path, const std::string& model, bool& existed) {
    std::vector<char> descriptor;
    // IsSpecialFile goes first: it knows reserved device names without touching them, while
    // FileExists would pass the name to the system.
    if (!IsSpecialFile(model) && FileExists(model)) {
        descriptor = AccessListOf(model);
    }
    if (descriptor.empty()) {
        return CreateNewFileWith(path, nullptr, existed);
    }
    // The list takes effect as the file is created, not in a later step. security only points into
    // descriptor, which must live until the call returns.
    SECURITY_ATTRIBUTES security{sizeof security, descriptor.data(), FALSE};
    return CreateNewFileWith(path, &security, existed);
}

std::string FollowLinks(const std::string& path) {
    return path;
}

namespace {

// The attributes of path; INVALID_FILE_ATTRIBUTES when it does not exist.
// A name that leads to a device is never asked about: that may reach it.
DWORD AttributesOf(const std::string& path) {
    return IsReservedDeviceName(path) ? FILE_ATTRIBUTE_DEVICE
                                      : GetFileAttributesW(WidePath(path).c_str());
}

}  // namespace

bool IsSpecialFile(const std::string& path) {
    const DWORD attributes = AttributesOf(path);
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would
    // pass for a folder and a device.
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0;
}

bool IsDeviceOrPipe(const std::string& path) {
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DEVICE) != 0;
}

bool MayReplace(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

std::string ProgramFolder() {
    char buffer[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    // A path that does not fit is cut and reported as the full buffer size; it counts as unknown.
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
