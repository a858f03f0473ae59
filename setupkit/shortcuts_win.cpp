/*
 * Registers the uninstaller, makes the Start-menu links and opens the marked files.
 * RegisterUninstaller creates the registry entry; DescribeUninstallEntry later opens it again to
 * add details, and returns quietly if it is not there. CreateMenuShortcuts notes its folder and
 * each saved link in the shared run record. Failures are of two kinds: those in the two required
 * registry values or in obtaining the shell link object throw SetupError, while a missing detail
 * or an unsaved link does not stop the run. COM must be initialised on the calling thread before
 * links are written.
 */
#include "shortcuts_win.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>

#include "base_folder.h"
#include "handles_win.h"
#include "hooks_win.h"
#include "install_run_win.h"
#include "program_version_win.h"
#include "registry_win.h"
#include "run_state_win.h"

namespace setupkit {
namespace {

// The code is appended as eight hex digits, for example "(0x80070005)" for access denied. snprintf
// cuts a longer message to fit the buffer.
[[noreturn]] void ThrowComError(const char* what, HRESULT result) {
    char message[128];
    std::snprintf(message, sizeof message, "%s (0x%.8lx)", what,
                  static_cast<unsigned long>(result));
    throw SetupError(message);
}

void SetUninstallValue(HKEY key, const char* name, const std::string& text) {
    // Stored with the terminating zero byte.
    if (RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>(text.size() + 1)) != ERROR_SUCCESS) {
        throw SetupError(std::string("Failed to set data for '") + name + "'");
    }
}

// The details are a courtesy to the list of installed programs: one that cannot be written
// leaves the entry as it is, and the product still uninstalls.
void SetDetail(HKEY key, const char* name, const std::string& text) {
    // An empty text leaves the value alone, so a program whose resource names no company neither
    // creates nor blanks Publisher.
    if (!text.empty()) {
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>(text.size() + 1));
    }
}

void SetDetail(HKEY key, const char* name, DWORD number) {
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
}

// "" when the key or the value is missing.
std::string ReadProgramsFolder() {
    auto key = TheRun().Registry->OpenKey(RegistryRoot::CurrentUser, kShellFoldersKey);
    return key ? WithTrailingBackslash(key->ReadString("Programs")) : std::string();
}

std::wstring ToWide(const std::string& text) {
    // The length -1 makes the count include the terminating zero: "abc" gives 4. If the conversion
    // fails the count is 0, and the result is a single zero character, which reads as an empty
    // string through c_str().
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    return wide;
}

void AnnounceLink(const std::string& linkPath) {
    SHChangeNotify(SHCNE_CREATE, SHCNF_PATHA, linkPath.c_str(), nullptr);
    // SHCNF_FLUSH makes the call wait until the notification has been delivered.
    SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHA | SHCNF_FLUSH, FolderOf(linkPath).c_str(), nullptr);
}

}  // namespace

void RegisterUninstaller(const std::string& fileName, const std::string& destinationFolder) {
    const RunState& run = TheRun();
    const std::string& programFolder = run.Description.ProgramFolder;
    ScopedHKey key;
    // The outcome is seen at the first write, which then reports the error.
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, (kUninstallKey + programFolder).c_str(), 0, nullptr, 0,
                    KEY_ALL_ACCESS, nullptr, key.Out(), nullptr);
    SetUninstallValue(key.Get(), "DisplayName", programFolder);
    SetUninstallValue(key.Get(), "UninstallString",
                      run.WindowsFolder + fileName + " \"" + destinationFolder + "\"");
}

void DescribeUninstallEntry(const InstallDescription& description, const InstallRecord& record) {
    ScopedHKey key;
    // The key is opened, not created, and only with the right to set values, which is all
    // SetDetail needs.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, (kUninstallKey + record.UninstallKey).c_str(), 0,
                      KEY_SET_VALUE, key.Out()) != ERROR_SUCCESS) {
        return;
    }
    if (const InstallEntry* program = MainProgramEntry(description)) {
        const std::string path = record.Folder + program->FileName;
        if (const auto version = ReadProgramVersion(path)) {
            SetDetail(key.Get(), "DisplayVersion", version->ProductVersion);
            SetDetail(key.Get(), "Publisher", version->CompanyName);
        }
        // The icon is set even when the program has no readable version resource; only version and
        // publisher depend on that.
        SetDetail(key.Get(), "DisplayIcon", path);
    }
    SetDetail(key.Get(), "InstallLocation", record.Folder);
    // EstimatedSize is counted in KiB. The braces would refuse to compile if the size came in a
    // type wider than DWORD.
    SetDetail(key.Get(), "EstimatedSize", DWORD{InstalledSizeKiB(record)});
    SetDetail(key.Get(), "NoModify", DWORD{1});
    SetDetail(key.Get(), "NoRepair", DWORD{1});
}

void CreateMenuShortcuts(const InstallDescription& description,
                         const std::string& destinationFolder) {
    const std::string programsFolder = ReadProgramsFolder();
    // Without the user's programs folder the menu folder would land relative to
    // wherever the program was started; then no links are made.
    if (programsFolder.empty()) {
        return;
    }
    const std::string menuFolder = programsFolder + description.MenuFolder + "\\";
    // An existing folder makes this call fail, which changes nothing: the links are still written
    // into it.
    CreateDirectoryA((programsFolder + description.MenuFolder).c_str(), nullptr);
    RunState& run = TheRun();
    // Recorded before the loop, so the record already names the folder if WriteShortcut throws
    // part of the way through.
    run.Record.MenuFolder = menuFolder;
    for (const InstallEntry& entry : description.Entries) {
        // An empty name means that this entry gets no link in the current mode.
        const std::string linkName = ShortcutNameFor(entry, description.PerUserMode);
        if (linkName.empty()) {
            continue;
        }
        const std::string linkPath = menuFolder + linkName;
        // A failed save is skipped; a saved one is the uninstaller's to remove.
        if (WriteShortcut(linkPath, destinationFolder + entry.FileName)) {
            RecordInstalledFile(run.Record.Links, linkName, linkPath);
        }
        AnnounceLink(linkPath);
    }
}

// Failing to get the shell object or its file interface throws and leaves the loop in
// CreateMenuShortcuts, whereas a failed save only returns false, so that the remaining links are
// still tried.
bool WriteShortcut(const std::string& linkPath, const std::string& targetPath) {
    ComPtr<IShellLinkA> link;
    HRESULT result =
        CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                         IID_IShellLinkA, link.OutVoid());
    if (FAILED(result)) {
        ThrowComError("Can not create the shell link object", result);
    }
    link->SetPath(targetPath.c_str());
    link->SetArguments("");
    link->SetShowCmd(SW_SHOW);
    ComPtr<IPersistFile> file;
    result = link->QueryInterface(IID_IPersistFile, file.OutVoid());
    if (FAILED(result)) {
        ThrowComError("Can not save the shell link object", result);
    }
    // IPersistFile takes a wide path. The temporary from ToWide lives until the end of the full
    // expression, so its pointer stays valid during Save.
    return SUCCEEDED(file->Save(ToWide(linkPath).c_str(), TRUE));
}

void OpenMarkedFiles(const InstallDescription& description, const std::string& destinationFolder) {
    for (const InstallEntry& entry : description.Entries) {
        if (entry.Marker == kMarkerOpen) {
            // Needs the progress window as owner, so this has to run before DestroyProgressWindow
            // resets the handle to null.
            OpenWithShell(TheRun().Progress.Window, destinationFolder + entry.FileName);
        }
    }
}

}  // namespace setupkit
