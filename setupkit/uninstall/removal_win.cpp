#include "removal_win.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "command_line.h"
#include "handles_win.h"
#include "registry_names.h"
#include "safe_path.h"

namespace uninstall {
namespace {

using setupkit::RecordedFile;
using setupkit::ScopedFile;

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

std::string WithBackslash(std::string folder) {
    return folder.empty() || folder.back() == '\\' ? folder : folder + '\\';
}

// Whether path lies below folder (both resolved), not the folder itself.
bool IsStrictlyInside(const std::string& path, const std::string& folder) {
    const std::string prefix = WithBackslash(folder);
    return !folder.empty() && path.size() > prefix.size() && StartsWithIgnoringCase(path, prefix);
}

// The path of an open item as the file system resolved it, every link and junction on
// the way followed; without the "\\?\" prefix. Empty when it cannot be told.
std::string FinalPath(HANDLE item) {
    char text[4 * MAX_PATH];
    const DWORD length = GetFinalPathNameByHandleA(item, text, sizeof text, FILE_NAME_NORMALIZED);
    if (length == 0 || length >= sizeof text) {
        return {};
    }
    const std::string path(text, length);
    if (path.starts_with("\\\\?\\UNC\\")) {
        return "\\\\" + path.substr(8);
    }
    return path.starts_with("\\\\?\\") ? path.substr(4) : path;
}

ScopedFile OpenItem(const std::string& path, DWORD access) {
    return ScopedFile(CreateFileA(path.c_str(), access,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

std::string ResolvedPath(const std::string& path) {
    const ScopedFile item = OpenItem(path, 0);
    return item ? FinalPath(item.Get()) : std::string();
}

// A folder of the record: as the record spells it, and as the file system resolves it.
struct Place {
    std::string Folder;
    std::string Resolved;
};

Place PlaceOf(const std::string& folder) {
    return {folder, NoBackslash(ResolvedPath(folder))};
}

enum class Reach { Own, Missing, Unopenable, Elsewhere };

// Opens folder + name only when it is that very item: it resolves to the resolved folder
// followed by the name, so no link or junction lies on the way nor is the item one.
Reach OpenOwnItem(const Place& place, const std::string& name, DWORD access, ScopedFile& item) {
    const std::string path = place.Folder + name;
    item = OpenItem(path, access);
    if (!item) {
        return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES ? Reach::Missing
                                                                           : Reach::Unopenable;
    }
    std::string expected = WithBackslash(place.Resolved) + name;
    std::replace(expected.begin(), expected.end(), '/', '\\');
    if (place.Resolved.empty() || !SamePath(FinalPath(item.Get()), expected)) {
        item.Reset();
        return Reach::Elsewhere;
    }
    return Reach::Own;
}

bool HasRecordedContent(HANDLE file, const RecordedFile& recorded) {
    setupkit::ContentHash hash;
    uint64_t size = 0;
    char buffer[8192];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        hash.Add(std::string_view(buffer, read));
        size += read;
    }
    return size == recorded.Size && hash.Value() == recorded.Hash;
}

bool DeleteOpenItem(HANDLE item) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(item, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

// Removes one recorded file when it is as the install left it; a missing one is gone
// already. owned, when given, must also accept the open file (a link's target).
template <class Owned>
bool RemoveRecorded(const Place& place, const RecordedFile& recorded, RemovalReport& report,
                    Owned owned) {
    const std::string path = place.Folder + recorded.Name;
    ScopedFile file;
    switch (OpenOwnItem(place, recorded.Name, GENERIC_READ | DELETE, file)) {
        case Reach::Missing:
            return false;
        case Reach::Unopenable:
            report.Failed.push_back(path);
            return false;
        case Reach::Elsewhere:
            report.Refused.push_back(path);
            return false;
        case Reach::Own:
            break;
    }
    if (!HasRecordedContent(file.Get(), recorded)) {
        report.Changed.push_back(path);
    } else if (!owned(file.Get())) {
        report.Refused.push_back(path);
    } else if (!DeleteOpenItem(file.Get())) {
        report.Failed.push_back(path);
    } else {
        return true;
    }
    return false;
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

// The Start menu's Programs folders of this user and of all users, resolved.
std::vector<std::string> ProgramsFolders() {
    std::vector<std::string> folders;
    for (int which : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS}) {
        char path[MAX_PATH] = {};
        if (SUCCEEDED(SHGetFolderPathA(nullptr, which, nullptr, SHGFP_TYPE_CURRENT, path))) {
            if (std::string resolved = ResolvedPath(path); !resolved.empty()) {
                folders.push_back(NoBackslash(resolved));
            }
        }
    }
    return folders;
}

// The bytes of an open file from its start, at most limit of them; nullopt on a read error.
std::optional<std::string> ReadFromStart(HANDLE file, std::size_t limit) {
    if (!SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN)) {
        return std::nullopt;
    }
    std::string bytes;
    char buffer[8192];
    DWORD read = 0;
    while (bytes.size() < limit) {
        if (!ReadFile(file, buffer, sizeof buffer, &read, nullptr)) {
            return std::nullopt;
        }
        if (read == 0) {
            return bytes;
        }
        bytes.append(buffer, read);
    }
    return std::nullopt;  // larger than any link the install writes
}

// A stream over a copy of bytes, freed with the stream.
setupkit::ComPtr<IStream> MemoryStream(const std::string& bytes) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    void* data = memory ? GlobalLock(memory) : nullptr;
    if (!data) {
        if (memory) {
            GlobalFree(memory);
        }
        return setupkit::ComPtr<IStream>();
    }
    std::copy(bytes.begin(), bytes.end(), static_cast<char*>(data));
    GlobalUnlock(memory);
    setupkit::ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, stream.Out()))) {
        GlobalFree(memory);
    }
    return stream;
}

// The target saved in an open link file; empty when it is no shell link. Read from the
// very handle that is checked and deleted: the shell's own open of the path would be
// refused while that handle holds delete access, and could meet another file.
std::string LinkTarget(HANDLE linkFile) {
    constexpr std::size_t kMaxLinkSize = 64 * 1024;
    const auto bytes = ReadFromStart(linkFile, kMaxLinkSize);
    if (!bytes) {
        return {};
    }
    const setupkit::ComPtr<IStream> stream = MemoryStream(*bytes);
    setupkit::ComPtr<IShellLinkA> link;
    setupkit::ComPtr<IPersistStream> persist;
    if (!stream ||
        FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                link.OutVoid())) ||
        FAILED(link->QueryInterface(IID_IPersistStream, persist.OutVoid()))) {
        return {};
    }
    char target[MAX_PATH] = {};
    if (FAILED(persist->Load(stream.Get())) ||
        FAILED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH))) {
        return {};
    }
    return target;
}

// A link of the product points at a file of its installation folder.
bool PointsIntoFolder(HANDLE linkFile, const std::string& folder) {
    const std::string target = LinkTarget(linkFile);
    return StartsWithIgnoringCase(target, folder) && target.size() > folder.size() &&
           setupkit::StaysInsideFolder(target.substr(folder.size()));
}

void RemoveLinks(const setupkit::InstallRecord& record, RemovalReport& report) {
    if (record.MenuFolder.empty()) {
        return;
    }
    const Place menu = PlaceOf(record.MenuFolder);
    if (menu.Resolved.empty()) {
        return;  // gone already
    }
    setupkit::ComSession com;
    bool ownLinkRemoved = false;
    for (const RecordedFile& link : record.Links) {
        ownLinkRemoved |= RemoveRecorded(menu, link, report, [&](HANDLE linkFile) {
            return PointsIntoFolder(linkFile, record.Folder);
        });
    }
    // Only a folder that held a link of this product, and only when it is empty now.
    if (ownLinkRemoved) {
        RemoveDirectoryA(NoBackslash(record.MenuFolder).c_str());
    }
    SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHA | SHCNF_FLUSH,
                   NoBackslash(record.MenuFolder).c_str(), nullptr);
}

void RemoveFolders(const setupkit::InstallRecord& record, const Place& install,
                   RemovalReport& report) {
    for (auto folder = record.Folders.rbegin(); folder != record.Folders.rend(); ++folder) {
        ScopedFile item;
        const Reach reach = OpenOwnItem(install, *folder, 0, item);
        item.Reset();
        if (reach == Reach::Own) {
            RemoveDirectoryA((record.Folder + *folder).c_str());  // only when empty
        } else if (reach == Reach::Elsewhere) {
            report.Refused.push_back(record.Folder + *folder);
        }
    }
}

// Everything still in the folder after the removal but skipped: the user's, reported and
// kept. A link or junction is listed, never entered.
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
        if ((item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !(item.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            ListLeftovers(path + "\\", skipped, found);
        } else if (!SamePath(path, skipped)) {
            found.push_back(path);
        }
    } while (FindNextFileA(search.Get(), &item));
}

bool WasReported(const RemovalReport& report, const std::string& path) {
    for (const auto* listed : {&report.Changed, &report.Failed, &report.Refused}) {
        for (const std::string& reported : *listed) {
            if (SamePath(reported, path)) {
                return true;
            }
        }
    }
    return false;
}

// Volume and file index: one file however its path is spelled.
std::optional<std::pair<DWORD, uint64_t>> FileIdentity(const std::string& path) {
    const ScopedFile file = OpenItem(path, 0);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || !GetFileInformationByHandle(file.Get(), &info)) {
        return std::nullopt;
    }
    return std::make_pair(info.dwVolumeSerialNumber,
                          uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow);
}

// The program an entry's command starts, with environment references expanded and a
// bare name looked up as the system would.
std::string StartedProgram(const std::string& command) {
    const std::string program = ProgramOfCommand(command);
    char expanded[4 * MAX_PATH] = {};
    const DWORD length = ExpandEnvironmentStringsA(program.c_str(), expanded, sizeof expanded);
    std::string path = length > 0 && length <= sizeof expanded ? expanded : program;
    if (path.find('\\') == std::string::npos) {
        char found[MAX_PATH] = {};
        if (SearchPathA(nullptr, path.c_str(), nullptr, MAX_PATH, found, nullptr) > 0) {
            path = found;
        }
    }
    return path;
}

}  // namespace

bool IsUnchanged(const std::string& path, const RecordedFile& recorded) {
    ScopedFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && HasRecordedContent(file.Get(), recorded);
}

bool AnyUninstallEntryNames(const std::string& programPath) {
    setupkit::ScopedHKey list;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, list.Out()) !=
        ERROR_SUCCESS) {
        return false;
    }
    const auto identity = FileIdentity(programPath);
    char name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = sizeof name;
        if (RegEnumKeyExA(list.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            return false;
        }
        setupkit::ScopedHKey entry;
        if (RegOpenKeyExA(list.Get(), name, 0, KEY_READ, entry.Out()) != ERROR_SUCCESS) {
            continue;
        }
        const std::string command = ReadRegistryString(entry.Get(), "UninstallString");
        if (command.empty()) {
            continue;
        }
        const std::string started = StartedProgram(command);
        if (SamePath(started, programPath) || (identity && FileIdentity(started) == identity)) {
            return true;
        }
    }
}

std::string RecordProblem(const setupkit::InstallRecord& record) {
    if (record.MenuFolder.empty()) {
        return {};
    }
    // A menu folder that does not exist (any more) removes nothing; its spelling is judged.
    std::string menu = ResolvedPath(record.MenuFolder);
    if (menu.empty()) {
        menu = record.MenuFolder;
    }
    for (const std::string& programs : ProgramsFolders()) {
        if (IsStrictlyInside(NoBackslash(menu), programs)) {
            return {};
        }
    }
    return "its Start-menu folder " + record.MenuFolder +
           " does not lie inside the Start menu's Programs folder";
}

RemovalReport RemoveInstallation(const setupkit::InstallRecord& record,
                                 const std::string& ownPath) {
    RemovalReport report;
    const Place install = PlaceOf(record.Folder);
    std::string ownListed;  // this program's file when the install made it: not a leftover
    for (const RecordedFile& file : record.Files) {
        if (SamePath(record.Folder + file.Name, ownPath)) {
            ownListed = ownPath;  // removed by the helper once this program has ended
            continue;
        }
        RemoveRecorded(install, file, report, [](HANDLE) { return true; });
    }
    RemoveLinks(record, report);
    if (!record.UninstallKey.empty()) {
        RemoveUninstallEntry(record, report);
    }
    RemoveFolders(record, install, report);
    DeleteFileA((record.Folder + std::string(setupkit::kInstallRecordName)).c_str());
    ListLeftovers(record.Folder, ownListed, report.Unlisted);
    std::erase_if(report.Unlisted,
                  [&](const std::string& path) { return WasReported(report, path); });
    report.FolderRemoved = RemoveDirectoryA(NoBackslash(record.Folder).c_str()) != 0;
    return report;
}

}  // namespace uninstall
