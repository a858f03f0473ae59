#include "install_run_win.h"

#include <windows.h>

#include "base_folder.h"
#include "hooks_win.h"
#include "progress_win.h"
#include "run_state_win.h"
#include "shortcuts_win.h"

namespace setupkit {
namespace {

constexpr DWORD kCopyBlockSize = 2048;

class ScopedFile {
  public:
    explicit ScopedFile(HANDLE handle) : handle_(handle) {}
    ScopedFile(const ScopedFile&) = delete;
    ScopedFile& operator=(const ScopedFile&) = delete;
    ~ScopedFile() { Close(); }
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    bool Close() {
        HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle == INVALID_HANDLE_VALUE || CloseHandle(handle);
    }

  private:
    HANDLE handle_;
};

// Every error ends the loop: once a block is lost the copy can only be incomplete.
bool CopyBlocks(HANDLE source, HANDLE destination) {
    char buffer[kCopyBlockSize];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(source, buffer, kCopyBlockSize, &read, nullptr)) {
            return false;
        }
        if (read == 0) {
            return true;
        }
        DWORD written = 0;
        if (!WriteFile(destination, buffer, read, &written, nullptr) || written < read) {
            return false;
        }
    }
}

bool CopyFileBytes(const std::string& source, const std::string& destination) {
    ScopedFile in(CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!in.IsOpen()) {
        return false;
    }
    // A read-only file is never replaced, whatever the file system underneath allows.
    const DWORD attributes = GetFileAttributesA(destination.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        return false;
    }
    ScopedFile out(CreateFileA(destination.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out.IsOpen()) {
        return false;
    }
    bool ok = CopyBlocks(in.get(), out.get());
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

void CopyEntry(const InstallEntry& entry, const RunState& run) {
    if (entry.Marker == kMarkerUninstaller && !run.Description.PerUserMode) {
        CopyInstallFile(run.SourceFolder + entry.FileName, run.WindowsFolder + entry.FileName);
        RegisterUninstaller(entry.FileName, run.DestinationFolder);
        return;
    }
    const std::string destination = run.DestinationFolder + entry.FileName;
    if (entry.FileName.find('\\') != std::string::npos) {
        CreateDirectoryA(FolderOf(destination).c_str(), nullptr);  // one level; failure ignored
    }
    CopyInstallFile(run.SourceFolder + entry.FileName, destination);
}

void ShowFinalMessage() {
    ShowMessageBox(TheRun().Progress.Window, "The installation is finished!",
                   "Installation finished", MB_ICONINFORMATION | MB_TASKMODAL);
}

}  // namespace

std::string FolderOf(const std::string& path) {
    const std::size_t last = path.find_last_of("\\:");
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

void CopyInstallFile(const std::string& source, const std::string& destination) {
    SetProgressText("Copy " + source + "\r to \r" + destination + "...");
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    const bool ok = CopyFileBytes(source, destination);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    if (!ok) {
        ReportCopyFailure(source, destination);
    }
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
    const std::string destinationFolder =
        run.DestinationFolder.substr(0, run.DestinationFolder.size() - 1);
    CreateDirectoryA(destinationFolder.c_str(), nullptr);  // one level; failure ignored
    ShowWindow(run.Progress.Window, SW_SHOW);
    for (const InstallEntry& entry : description.Entries) {
        CopyEntry(entry, run);
    }
    CreateMenuShortcuts(description, run.DestinationFolder);
    OpenMarkedFiles(description, run.DestinationFolder);
    ShowFinalMessage();
    DestroyProgressWindow();
    PostQuitMessage(0);
}

}  // namespace setupkit
