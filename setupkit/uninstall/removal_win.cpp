#include "removal_win.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <utility>

#include "command_line.h"
#include "file_types_win.h"
#include "handles_win.h"
#include "link_places.h"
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

constexpr DWORD kLongPath = 32768;  // the longest path the system's wide calls take

bool IsAbsolute(const std::wstring& path) {
    return (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') || path.starts_with(L"\\\\");
}

// A whole path with its "." and ".." steps taken; nullopt for a relative one or one
// that does not fit.
std::optional<std::wstring> FullPath(const std::wstring& path) {
    if (!IsAbsolute(path) || path.size() >= kLongPath) {
        return std::nullopt;
    }
    std::vector<wchar_t> buffer(kLongPath);
    const DWORD length = GetFullPathNameW(path.c_str(), kLongPath, buffer.data(), nullptr);
    if (length == 0 || length >= kLongPath) {
        return std::nullopt;
    }
    return std::wstring(buffer.data(), length);
}

std::optional<std::wstring> WideFromAnsi(const std::string& text) {
    const int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(),
                                           int(text.size()), nullptr, 0);
    if (length <= 0) {
        return std::nullopt;
    }
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), wide.data(),
                        length);
    return wide;
}

std::string Utf8FromWide(const std::wstring& text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string utf8(size_t(std::max(length, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), utf8.data(), length, nullptr,
                        nullptr);
    return utf8;
}

std::optional<std::wstring> ExpandedPath(const std::wstring& text) {
    std::vector<wchar_t> buffer(kLongPath);
    const DWORD length = ExpandEnvironmentStringsW(text.c_str(), buffer.data(), kLongPath);
    if (length == 0 || length > kLongPath) {
        return std::nullopt;
    }
    return std::wstring(buffer.data());
}

// A text place as a whole path; links are resolved later.
std::optional<std::wstring> PathOfText(const TextPlace& place, const std::wstring& linkFolder) {
    std::optional<std::wstring> text;
    if (place.Wide) {
        if (place.Text.size() % 2 != 0) {
            return std::nullopt;
        }
        text.emplace(place.Text.size() / 2, L'\0');
        std::memcpy(text->data(), place.Text.data(), place.Text.size());
    } else {
        text = WideFromAnsi(place.Text);
    }
    if (text && place.Kind == TextPlace::Form::Expandable) {
        text = ExpandedPath(*text);
    } else if (text && place.Kind == TextPlace::Form::RelativeToLink) {
        text = linkFolder + L"\\" + *text;
    }
    return text ? FullPath(*text) : std::nullopt;
}

std::optional<std::wstring> PathOfItems(PCIDLIST_ABSOLUTE items) {
    std::vector<wchar_t> buffer(kLongPath);
    if (!SHGetPathFromIDListEx(items, buffer.data(), kLongPath, GPFIDL_DEFAULT)) {
        return std::nullopt;
    }
    return FullPath(buffer.data());
}

// The item list with its first items replaced by where the system folder now is.
std::optional<std::wstring> PathOfRootedItems(const FolderRoot& root,
                                              const std::vector<uint8_t>& items) {
    PIDLIST_ABSOLUTE folder = nullptr;
    GUID id;
    std::memcpy(&id, root.Id.data(), sizeof id);
    const HRESULT found = root.Known
                              ? SHGetKnownFolderIDList(id, 0, nullptr, &folder)
                              : SHGetSpecialFolderLocation(nullptr, int(root.Special), &folder);
    if (FAILED(found) || folder == nullptr) {
        return std::nullopt;
    }
    const PIDLIST_ABSOLUTE whole =
        ILCombine(folder, reinterpret_cast<PCUIDLIST_RELATIVE>(items.data() + root.Offset));
    ILFree(folder);
    if (whole == nullptr) {
        return std::nullopt;
    }
    std::optional<std::wstring> path = PathOfItems(whole);
    ILFree(whole);
    return path;
}

// The path as the file system resolves it: the part that exists with its links and
// junctions followed, then the rest as written.
std::wstring ResolvedWide(const std::wstring& path) {
    for (size_t cut = path.size(); cut != std::wstring::npos && cut > 2;
         cut = path.rfind(L'\\', cut - 1)) {
        const ScopedFile item(CreateFileW(
            path.substr(0, cut).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!item) {
            continue;
        }
        std::vector<wchar_t> buffer(kLongPath);
        const DWORD length =
            GetFinalPathNameByHandleW(item.Get(), buffer.data(), kLongPath, FILE_NAME_NORMALIZED);
        if (length == 0 || length >= kLongPath) {
            return {};
        }
        std::wstring resolved(buffer.data(), length);
        if (resolved.starts_with(L"\\\\?\\UNC\\")) {
            resolved = L"\\\\" + resolved.substr(8);
        } else if (resolved.starts_with(L"\\\\?\\")) {
            resolved = resolved.substr(4);
        }
        return resolved + path.substr(cut);
    }
    return path;
}

// Every place the link stores its target, each whole and resolved; nullopt when one of
// them cannot be read or made whole, or the link stores none.
std::optional<std::vector<std::wstring>> LinkTargets(HANDLE linkFile) {
    constexpr std::size_t kMaxLinkSize = 64 * 1024;
    const auto bytes = ReadFromStart(linkFile, kMaxLinkSize);
    const auto places = bytes ? ReadLinkPlaces(std::span(
                                    reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()))
                              : std::nullopt;
    const std::string linkPath = FinalPath(linkFile);
    const auto linkFolder = WideFromAnsi(linkPath.substr(0, linkPath.rfind('\\')));
    if (!places || !linkFolder) {
        return std::nullopt;
    }
    std::vector<std::optional<std::wstring>> found;
    for (const std::vector<uint8_t>& items : places->ItemLists) {
        found.push_back(PathOfItems(reinterpret_cast<PCIDLIST_ABSOLUTE>(items.data())));
    }
    for (const FolderRoot& root : places->Roots) {
        found.push_back(PathOfRootedItems(root, places->ItemLists.front()));
    }
    for (const TextPlace& text : places->Texts) {
        found.push_back(PathOfText(text, *linkFolder));
    }
    std::vector<std::wstring> targets;
    for (const auto& path : found) {
        if (!path) {
            return std::nullopt;
        }
        targets.push_back(ResolvedWide(*path));
    }
    return targets.empty() ? std::nullopt : std::optional(targets);
}

bool SameWidePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.data(), int(a.size()), b.data(), int(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// A link of the product: every place it stores its target names one file, inside the
// installation folder.
bool PointsIntoFolder(HANDLE linkFile, const Place& install) {
    const auto targets = LinkTargets(linkFile);
    const auto folder = WideFromAnsi(WithBackslash(install.Resolved));
    if (!targets || !folder || install.Resolved.empty()) {
        return false;
    }
    const std::wstring& target = targets->front();
    for (const std::wstring& other : *targets) {
        if (!SameWidePath(other, target)) {
            return false;
        }
    }
    return target.size() > folder->size() &&
           SameWidePath(target.substr(0, folder->size()), *folder) &&
           setupkit::StaysInsideFolder(Utf8FromWide(target.substr(folder->size())));
}

void RemoveLinks(const setupkit::InstallRecord& record, RemovalReport& report) {
    if (record.MenuFolder.empty()) {
        return;
    }
    const Place menu = PlaceOf(record.MenuFolder);
    if (menu.Resolved.empty()) {
        return;  // gone already
    }
    const Place install = PlaceOf(record.Folder);
    setupkit::ComSession com;
    bool ownLinkRemoved = false;
    for (const RecordedFile& link : record.Links) {
        ownLinkRemoved |= RemoveRecorded(menu, link, report, [&](HANDLE linkFile) {
            return PointsIntoFolder(linkFile, install);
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
    RemoveFileTypes(record, report);
    RemoveFolders(record, install, report);
    DeleteFileA((record.Folder + std::string(setupkit::kInstallRecordName)).c_str());
    ListLeftovers(record.Folder, ownListed, report.Unlisted);
    std::erase_if(report.Unlisted,
                  [&](const std::string& path) { return WasReported(report, path); });
    report.FolderRemoved = RemoveDirectoryA(NoBackslash(record.Folder).c_str()) != 0;
    return report;
}

}  // namespace uninstall
