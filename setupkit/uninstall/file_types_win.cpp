/*
 * Takes each file type of the install record in two steps: first the ProgID's key tree, then the
 * extension's references to it. The second step runs only when the first found the ProgID gone or
 * removed it, so a refused or failed ProgID keeps its extension working. Both steps use the
 * registry root chosen from the type's MachineWide flag. Problems are collected in the caller's
 * report, and the shell is notified once at the end.
 */
#include "file_types_win.h"

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <string>

#include "handles_win.h"

namespace uninstall {
namespace {

using setupkit::RecordedFileType;
using setupkit::ScopedHKey;

constexpr const char* kClasses = "Software\\Classes\\";

// Only a plain REG_SZ counts: a missing value, another type or a text over 1023 bytes reads as
// empty, which RemoveProgId takes for a command that is not the installation's.
std::string DefaultText(HKEY key) {
    char text[1024] = {};
    DWORD size = sizeof text - 1;
    DWORD type = 0;
    if (RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ) {
        return {};
    }
    // The stored size may or may not include the terminator, so the text is cut at the first zero
    // within it.
    return std::string(text, strnlen(text, size));
}

ScopedHKey OpenKey(HKEY root, const std::string& path, REGSAM access) {
    ScopedHKey key;
    RegOpenKeyExA(root, path.c_str(), 0, access, key.Out());
    return key;
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, text.c_str(),
                          static_cast<int>(prefix.size()), prefix.c_str(),
                          static_cast<int>(prefix.size())) == CSTR_EQUAL;
}

bool IsEmptyKey(HKEY key) {
    DWORD subKeys = 0;
    DWORD values = 0;
    return RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                            nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
           subKeys == 0 && values == 0;
}

void DeleteIfEmpty(HKEY root, const std::string& path) {
    if (ScopedHKey key = OpenKey(root, path, KEY_READ); key && IsEmptyKey(key.Get())) {
        // An open handle would keep the deleted key alive until it is closed. RegDeleteKeyA itself
        // fails on a key with subkeys, so one added since the test survives.
        key.Reset();
        RegDeleteKeyA(root, path.c_str());
    }
}

// Read and closed again before the key may be deleted.
std::string OpenCommandOf(HKEY root, const std::string& progIdPath) {
    const ScopedHKey open = OpenKey(root, progIdPath + "\\shell\\open\\command", KEY_READ);
    return open ? DefaultText(open.Get()) : std::string();
}

std::string RootName(const RecordedFileType& type) {
    return type.MachineWide ? "HKEY_LOCAL_MACHINE\\" : "HKEY_CURRENT_USER\\";
}

// True when the ProgID is gone: removed here, or already.
bool RemoveProgId(HKEY root, const RecordedFileType& type, const std::string& folder,
                  RemovalReport& report) {
    const std::string path = kClasses + type.ProgId;
    if (!OpenKey(root, path, KEY_READ)) {
        return true;
    }
    const std::string command = OpenCommandOf(root, path);
    if (!StartsWithIgnoringCase(command, "\"" + folder)) {
        report.Refused.push_back(RootName(type) + path);
        return false;
    }
    if (RegDeleteTreeA(root, path.c_str()) != ERROR_SUCCESS) {
        report.Failed.push_back(RootName(type) + path);
        return false;
    }
    return true;
}

void ReleaseExtension(HKEY root, const RecordedFileType& type) {
    const std::string path = kClasses + type.Extension;
    if (ScopedHKey key = OpenKey(root, path, KEY_ALL_ACCESS)) {
        // The default value may name another program's ProgID by now; then it stays.
        if (lstrcmpiA(DefaultText(key.Get()).c_str(), type.ProgId.c_str()) == 0) {
            RegDeleteValueA(key.Get(), nullptr);
        }
    }
    const std::string offered = path + "\\OpenWithProgids";
    if (ScopedHKey key = OpenKey(root, offered, KEY_ALL_ACCESS)) {
        RegDeleteValueA(key.Get(), type.ProgId.c_str());
    }
    // This order matters: an OpenWithProgids key left in place counts as a subkey and would keep
    // the extension's key from being empty.
    DeleteIfEmpty(root, offered);
    DeleteIfEmpty(root, path);
}

}  // namespace

void RemoveFileTypes(const setupkit::InstallRecord& record, RemovalReport& report) {
    for (const RecordedFileType& type : record.FileTypes) {
        const HKEY root = type.MachineWide ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
        if (RemoveProgId(root, type, record.Folder, report)) {
            ReleaseExtension(root, type);
        }
    }
    if (!record.FileTypes.empty()) {
        SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    }
}

}  // namespace uninstall
