/*
 * Carries out one install run: RunInstallation makes the destination folder, copies the entries,
 * adds shortcuts and file types, and writes down what was made. The steps share the RunState from
 * TheRun(); its two folders are set first and end with a backslash, because names are joined
 * straight onto them. The record in that state fills up along the way, so its file is written
 * after these steps and before marked files are opened. A failed copy is reported and does not
 * stop the others, while a destination that cannot be made ends the run at once.
 */
#include "install_run_win.h"

#include <windows.h>

#include "base_folder.h"
#include "file_types_win.h"
#include "handles_win.h"
#include "hooks_win.h"
#include "program_version_win.h"
#include "progress_win.h"
#include "run_state_win.h"
#include "shortcuts_win.h"

namespace setupkit {
namespace {

constexpr DWORD kCopyBlockSize = 2048;

// Every error ends the loop: once a block is lost the copy can only be incomplete.
bool CopyBlocks(HANDLE source, HANDLE destination) {
    char buffer[kCopyBlockSize];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(source, buffer, kCopyBlockSize, &read, nullptr)) {
            return false;
        }
        // A successful read of no bytes is the end of the file: 5000 bytes go over as 2048, 2048
        // and 904, then comes a read of 0.
        if (read == 0) {
            return true;
        }
        DWORD written = 0;
        // A short write counts as a failure, since the rest of the block is not written again.
        if (!WriteFile(destination, buffer, read, &written, nullptr) || written < read) {
            return false;
        }
    }
}

bool CopyFileBytes(const std::string& source, const std::string& destination) {
    // Opened before the destination is touched: a missing source must not cost the user an
    // existing file, which CREATE_ALWAYS empties.
    ScopedFile in(CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!in) {
        return false;
    }
    // A read-only file is never replaced, whatever the file system underneath allows.
    const DWORD attributes = GetFileAttributesA(destination.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a destination that does
    // not exist yet would count as read-only.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        return false;
    }
    ScopedFile out(CreateFileA(destination.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out) {
        return false;
    }
    bool ok = CopyBlocks(in.Get(), out.Get());
    // Close stands left of && so that it runs after a failed copy too, and a failed close makes
    // the copy a failure. Both files are closed before DeleteFileA, since the destination was
    // opened without sharing.
    ok = in.Close() && ok;
    ok = out.Close() && ok;
    if (!ok) {
        // A cut-off program file must not stay behind looking installed.
        DeleteFileA(destination.c_str());
    }
    return ok;
}

void ReportCopyFailure(const std::string& source, const std::string& destination) {
    ShowMessageBox(
        nullptr, "Error while copying the file \r\n" + source + "\r\n to \r\n" + destination + " !",
        nullptr, MB_ICONINFORMATION | MB_TASKMODAL);
}

void ReportUninstallerConflict(const std::string& existing) {
    ShowMessageBox(nullptr,
                   "The file " + existing +
                       " already exists and is not an earlier copy of this product's uninstall "
                       "program.\r\nIt stays as it is; the uninstall program is not installed.",
                   nullptr, MB_ICONINFORMATION | MB_TASKMODAL);
}

// Machine-wide: into the Windows folder, where another program's file of that name must
// never be replaced; registered unless that is the case.
void InstallUninstaller(const InstallEntry& entry, RunState& run) {
    const std::string source = run.SourceFolder + entry.FileName;
    const std::string target = run.WindowsFolder + entry.FileName;
    switch (PlaceUninstaller(source, target)) {
        case UninstallerPlacement::Conflict:
            ReportUninstallerConflict(target);
            // Leaves before registration, so UninstallKey stays empty and RunInstallation skips
            // DescribeUninstallEntry.
            return;
        case UninstallerPlacement::Copy:
            CopyInstallFile(source, target);
            break;
        case UninstallerPlacement::KeepExisting:
            break;
    }
    RegisterUninstaller(entry.FileName, run.DestinationFolder);
    run.Record.UninstallKey = run.Description.ProgramFolder;
}

void MakeEntryFolder(const std::string& destination, RunState& run) {
    std::vector<std::string> made;
    MakeFolderPath(FolderOf(destination), &made);  // a failure shows at the copy
    for (const std::string& folder : made) {
        // Only levels below the destination are recorded, relative to it. With the destination
        // "C:\P\" and the file "C:\P\sub\a.txt", the level "C:\P\sub" is stored as "sub".
        if (folder.starts_with(run.DestinationFolder)) {
            run.Record.Folders.push_back(folder.substr(run.DestinationFolder.size()));
        }
    }
}

void CopyEntry(const InstallEntry& entry, RunState& run) {
    // In per-user mode the uninstaller is an ordinary file: it goes to the destination folder and
    // into Record.Files.
    if (entry.Marker == kMarkerUninstaller && !run.Description.PerUserMode) {
        InstallUninstaller(entry, run);
        return;
    }
    const std::string destination = run.DestinationFolder + entry.FileName;
    if (entry.FileName.find('\\') != std::string::npos) {
        MakeEntryFolder(destination, run);
    }
    // A file is recorded only once it is in place, because its size and hash are read back from
    // the destination.
    if (CopyInstallFile(run.SourceFolder + entry.FileName, destination)) {
        RecordInstalledFile(run.Record.Files, entry.FileName, destination);
    }
}

bool FolderExists(const std::string& folder) {
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// "C:" or "\\server": the top of a path, which is never made.
bool IsPathTop(const std::string& folder) {
    // "\\server\share" is no top, as it has a further backslash after the leading two, so
    // MakeFolderPath still tests whether it exists.
    return (folder.size() == 2 && folder[1] == ':') || folder.empty() ||
           folder.find_first_not_of('\\') == std::string::npos ||
           (folder.starts_with("\\\\") && folder.find('\\', 2) == std::string::npos);
}

struct FileContent {
    uint64_t Size = 0;
    uint64_t Hash = 0;
};

// Feeds the hash block by block, so memory use does not grow with the file; nullopt means it could
// not be opened.
std::optional<FileContent> ReadFileContent(const std::string& path) {
    ScopedFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return std::nullopt;
    }
    FileContent content;
    ContentHash hash;
    char buffer[kCopyBlockSize];
    DWORD read = 0;
    while (ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0) {
        hash.Add(std::string_view(buffer, read));
        content.Size += read;
    }
    content.Hash = hash.Value();
    return content;
}

void ReportDestinationFailure(const std::string& folder) {
    ShowMessageBox(nullptr,
                   "The destination folder " + folder +
                       " can not be created! The installation can not be done!",
                   "Installation canceled!", MB_ICONINFORMATION | MB_TASKMODAL);
}

// Without the record the uninstaller finds nothing it may remove: the installation failed.
bool WriteRecordFile(const RunState& run) {
    const std::string path = run.DestinationFolder + std::string(kInstallRecordName);
    const std::string bytes = FormatInstallRecord(run.Record);
    ScopedFile file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    // The tests run in this order so that an unopened file is never written to; a failed Close
    // counts as a failed write.
    if (!file ||
        !WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size() || !file.Close()) {
        DeleteFileA(path.c_str());
        ShowMessageBox(TheRun().Progress.Window,
                       "The installation record " + path +
                           " can not be written, so the uninstall program could not remove this "
                           "installation. The installation has failed!",
                       "Installation failed!", MB_ICONERROR | MB_TASKMODAL);
        return false;
    }
    return true;
}

void ShowFinalMessage() {
    ShowMessageBox(TheRun().Progress.Window, "The installation is finished!",
                   "Installation finished", MB_ICONINFORMATION | MB_TASKMODAL);
}

}  // namespace

// Keeps the separator: "C:\A\b.txt" gives "C:\A\", "C:b.txt" gives "C:", and a bare name gives an
// empty string.
std::string FolderOf(const std::string& path) {
    const std::size_t last = path.find_last_of("\\:");
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

bool MakeFolderPath(const std::string& path, std::vector<std::string>* made) {
    std::string folder = path;
    // Stops at three characters so that "C:\" keeps its backslash; a bare "C:" would mean the
    // drive's current folder.
    while (folder.size() > 3 && folder.back() == '\\') {
        folder.pop_back();
    }
    if (FolderExists(folder)) {
        return true;
    }
    const std::size_t last = folder.find_last_of('\\');
    if (last != std::string::npos && last > 0) {
        const std::string parent = folder.substr(0, last);
        // The parent is made before its child: "C:\A\B" leads to a call for "C:\A", whose parent
        // "C:" is a top and ends the recursion.
        if (!IsPathTop(parent) && !MakeFolderPath(parent, made)) {
            return false;
        }
    }
    // A failed create is accepted when the folder exists by now, for example because another
    // program made it in between.
    if (!CreateDirectoryA(folder.c_str(), nullptr) && !FolderExists(folder)) {
        return false;
    }
    if (made) {
        made->push_back(folder);
    }
    return FolderExists(folder);
}

void RecordInstalledFile(std::vector<RecordedFile>& list, const std::string& name,
                         const std::string& path) {
    const auto content = ReadFileContent(path);
    if (!content) {
        return;
    }
    const RecordedFile file{name, content->Size, content->Hash};
    for (RecordedFile& listed : list) {
        // Windows file names ignore case: if "Readme.txt" and "README.TXT" are both entries, the
        // second copy overwrites the first on disk, and a separate row would leave the first with
        // an outdated hash.
        if (lstrcmpiA(listed.Name.c_str(), name.c_str()) == 0) {
            listed = file;
            return;
        }
    }
    list.push_back(file);
}

bool CopyInstallFile(const std::string& source, const std::string& destination) {
    SetProgressText("Copy " + source + "\r to \r" + destination + "...");
    bool ok = false;
    {
        // The inner block ends the wait cursor's life before the error box can appear.
        WaitCursor wait;
        ok = CopyFileBytes(source, destination);
    }
    if (!ok) {
        ReportCopyFailure(source, destination);
    }
    return ok;
}

void RunInstallation(const std::string& sourceText, const std::string& destinationText,
                     const InstallDescription& description) {
    RunState& run = TheRun();
    ShowWindow(run.Wizard.Window, SW_HIDE);
    if (!CreateProgressWindow()) {
        return;
    }
    run.SourceFolder = WithTrailingBackslash(sourceText);
    run.DestinationFolder = WithTrailingBackslash(destinationText);
    // Nothing is copied or registered for a folder that cannot exist.
    if (!MakeFolderPath(run.DestinationFolder, nullptr)) {
        ReportDestinationFailure(run.DestinationFolder);
        DestroyProgressWindow();
        PostQuitMessage(0);
        return;
    }
    // A fresh record, because the entry loop appends to its lists and a leftover UninstallKey
    // would bring on DescribeUninstallEntry.
    run.Record = InstallRecord{};
    run.Record.ProductName = description.ProductName;
    run.Record.Folder = run.DestinationFolder;
    ShowWindow(run.Progress.Window, SW_SHOW);
    for (const InstallEntry& entry : description.Entries) {
        CopyEntry(entry, run);
    }
    CreateMenuShortcuts(description, run.DestinationFolder);
    run.Record.FileTypes = RegisterFileTypes(description, run.DestinationFolder);
    if (!run.Record.UninstallKey.empty()) {
        DescribeUninstallEntry(description, run.Record);
    }
    // Whatever changes run.Record must come before this line, or the file will not tell the
    // uninstaller about it.
    if (WriteRecordFile(run)) {
        OpenMarkedFiles(description, run.DestinationFolder);
        ShowFinalMessage();
    } else {
        run.InstallationFailed = true;
    }
    DestroyProgressWindow();
    // Only queues WM_QUIT, so this function still returns to its caller before the message loop
    // ends.
    PostQuitMessage(0);
}

}  // namespace setupkit
