#include "removal_win.h"

#include <windows.h>
#include <shlobj.h>

#include "handles_win.h"
#include "registry_names.h"

namespace uninstall {
namespace {

using setupkit::RecordedFile;

bool SamePath(const std::string& a, const std::string& b) {
    return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && SamePath(text.substr(0, prefix.size()), prefix);
}

std::string NoBackslash(std::string folder) {
    while (folder.size() > 3 && folder.back() == '\\') {
        folder.pop_back();
    }
    return folder;
}

// Removes one recorded file when it is as the install left it; a missing one is gone already.
void RemoveRecorded(const std::string& path, const RecordedFile& recorded, RemovalReport& report) {
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return;
    }
    if (!IsUnchanged(path, recorded)) {
        report.Changed.push_back(path);
    } else if (!DeleteFileA(path.c_str())) {
        report.Failed.push_back(path);
    }
}

std::string ReadRegistryString(HKEY key, const char* name) {
    char text[1024] = {};
    DWORD size = sizeof text - 1;
    DWORD type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return {};
    }
    return std::string(text, strnlen(text, size));
}

// The entry is removed only while it still starts the uninstall of this very folder:
// a later install elsewhere under the same name keeps its entry.
void RemoveUninstallEntry(const setupkit::InstallRecord& record, RemovalReport& report) {
    const std::string path = std::string(kUninstallKey) + record.UninstallKey;
    setupkit::ScopedHKey key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, key.Out()) != ERROR_SUCCESS) {
        return;
    }
    const std::string command = ReadRegistryString(key.Get(), "UninstallString");
    key.Reset();
    const std::string tail = "\"" + record.Folder + "\"";
    if (command.size() < tail.size() ||
        !SamePath(command.substr(command.size() - tail.size()), tail)) {
        report.KeptKey = "HKEY_LOCAL_MACHINE\\" + path;
        return;
    }
    if (RegDeleteKeyA(HKEY_LOCAL_MACHINE, path.c_str()) != ERROR_SUCCESS) {
        report.Failed.push_back("HKEY_LOCAL_MACHINE\\" + path);
    }
}

bool IsProgramsFolder(const std::string& folder) {
    for (int which :
         {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS, CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU}) {
        char path[MAX_PATH] = {};
        if (SUCCEEDED(SHGetFolderPathA(nullptr, which, nullptr, SHGFP_TYPE_CURRENT, path)) &&
            SamePath(NoBackslash(path), NoBackslash(folder))) {
            return true;
        }
    }
    return false;
}

void RemoveLinks(const setupkit::InstallRecord& record, RemovalReport& report) {
    if (record.MenuFolder.empty()) {
        return;
    }
    for (const RecordedFile& link : record.Links) {
        RemoveRecorded(record.MenuFolder + link.Name, link, report);
    }
    // Only an empty folder goes; the user's own Programs folder never does.
    if (!IsProgramsFolder(record.MenuFolder)) {
        RemoveDirectoryA(NoBackslash(record.MenuFolder).c_str());
    }
    SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHA | SHCNF_FLUSH,
                   NoBackslash(record.MenuFolder).c_str(), nullptr);
}

// Everything still in the folder after the removal but skipped: the user's, reported and kept.
void ListLeftovers(const std::string& folder, const std::string& skipped,
                   std::vector<std::string>& found) {
    WIN32_FIND_DATAA item;
    setupkit::ScopedFind search(FindFirstFileA((folder + "*").c_str(), &item));
    if (!search) {
        return;
    }
    do {
        const std::string name = item.cFileName;
        if (name == "." || name == "..") {
            continue;
        }
        const std::string path = folder + name;
        if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            ListLeftovers(path + "\\", skipped, found);
        } else if (!SamePath(path, skipped)) {
            found.push_back(path);
        }
    } while (FindNextFileA(search.Get(), &item));
}

}  // namespace

bool IsUnchanged(const std::string& path, const RecordedFile& recorded) {
    setupkit::ScopedFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return false;
    }
    setupkit::ContentHash hash;
    uint64_t size = 0;
    char buffer[8192];
    DWORD read = 0;
    while (ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0) {
        hash.Add(std::string_view(buffer, read));
        size += read;
    }
    return size == recorded.Size && hash.Value() == recorded.Hash;
}

bool AnyUninstallEntryNames(const std::string& programPath) {
    setupkit::ScopedHKey list;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, list.Out()) !=
        ERROR_SUCCESS) {
        return false;
    }
    char name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = sizeof name;
        if (RegEnumKeyExA(list.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            return false;
        }
        setupkit::ScopedHKey entry;
        if (RegOpenKeyExA(list.Get(), name, 0, KEY_READ, entry.Out()) == ERROR_SUCCESS &&
            StartsWithIgnoringCase(ReadRegistryString(entry.Get(), "UninstallString"),
                                   programPath)) {
            return true;
        }
    }
}

RemovalReport RemoveInstallation(const setupkit::InstallRecord& record,
                                 const std::string& ownPath) {
    RemovalReport report;
    std::string ownListed;  // this program's file when the install made it: not a leftover
    for (const RecordedFile& file : record.Files) {
        const std::string path = record.Folder + file.Name;
        if (SamePath(path, ownPath)) {
            ownListed = ownPath;  // removed by the helper once this program has ended
            continue;
        }
        RemoveRecorded(path, file, report);
    }
    RemoveLinks(record, report);
    if (!record.UninstallKey.empty()) {
        RemoveUninstallEntry(record, report);
    }
    for (auto folder = record.Folders.rbegin(); folder != record.Folders.rend(); ++folder) {
        RemoveDirectoryA((record.Folder + *folder).c_str());  // only when empty
    }
    DeleteFileA((record.Folder + std::string(setupkit::kInstallRecordName)).c_str());
    ListLeftovers(record.Folder, ownListed, report.Unlisted);
    std::erase_if(report.Unlisted, [&](const std::string& path) {
        for (const auto* listed : {&report.Changed, &report.Failed}) {
            for (const std::string& reported : *listed) {
                if (SamePath(reported, path)) {
                    return true;
                }
            }
        }
        return false;
    });
    report.FolderRemoved = RemoveDirectoryA(NoBackslash(record.Folder).c_str()) != 0;
    return report;
}

}  // namespace uninstall
