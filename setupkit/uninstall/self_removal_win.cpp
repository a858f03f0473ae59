/*
 * Removes a program's own file in two halves that run in two processes. StartSelfRemoval copies
 * the running program to the temporary folder and starts the copy with an inherited handle to the
 * caller. RunCleanup, in that copy, waits on the handle, compares the target byte for byte with
 * itself, then deletes it and tries the folder. The handle's number travels as text on the command
 * line, so it has to be inheritable and exist before the command is built.
 */
#include "self_removal_win.h"

#include <windows.h>

#include "command_line.h"
#include "handles_win.h"

namespace uninstall {
namespace {

std::string ReadWhole(const std::string& path) {
    setupkit::ScopedFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string bytes;
    if (!file) {
        return bytes;
    }
    char buffer[8192];
    DWORD read = 0;
    while (ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0) {
        bytes.append(buffer, read);
    }
    return bytes;
}

std::string HelperPath() {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + "LumaroUninstall-" + std::to_string(GetCurrentProcessId()) +
           ".exe";
}

// The file being removed must be a byte copy of this helper: nothing else is deleted.
bool IsCopyOfThisProgram(const std::string& file) {
    const std::string self = ReadWhole(OwnProgramPath());
    // A file that cannot be opened reads as empty text, so without the first test two failed reads
    // would count as equal.
    return !self.empty() && ReadWhole(file) == self;
}

// A file that is already gone counts as deleted. Otherwise 50 tries, 100 ms apart, give about five
// seconds.
bool DeleteWithRetries(const std::string& file) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (DeleteFileA(file.c_str()) ||
            GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
            return true;
        }
        Sleep(100);
    }
    return false;
}

}  // namespace

std::string OwnProgramPath() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A return of MAX_PATH means the path was cut off; the result is then empty rather than a
    // wrong path.
    return std::string(path, length < MAX_PATH ? length : 0);
}

bool StartSelfRemoval(const std::string& ownPath, const std::string& file,
                      const std::string& folder) {
    const std::string helper = HelperPath();
    if (!CopyFileA(ownPath.c_str(), helper.c_str(), FALSE)) {
        return false;
    }
    HANDLE self = nullptr;
    // GetCurrentProcess gives a pseudo handle that would mean the helper itself once used there.
    // The duplicate is a real, inheritable handle, good for waiting only.
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self,
                         SYNCHRONIZE, TRUE, 0)) {
        DeleteFileA(helper.c_str());
        return false;
    }
    setupkit::ScopedKernelObject waitable(self);
    std::string command = CleanupCommandLine(
        helper, static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(self)), file, folder);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(helper.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        DeleteFileA(helper.c_str());
        return false;
    }
    setupkit::ScopedKernelObject helperProcess(process.hProcess);
    setupkit::ScopedKernelObject helperThread(process.hThread);
    return true;
}

int RunCleanup(unsigned long long waitHandle, const std::string& file, const std::string& folder) {
    setupkit::ScopedKernelObject parent(
        reinterpret_cast<HANDLE>(static_cast<uintptr_t>(waitHandle)));
    WaitForSingleObject(parent.Get(), 60000);
    int exitCode = 0;
    // A missing or different file is skipped and still gives 0; 1 means a matching file outlasted
    // the retries.
    if (IsCopyOfThisProgram(file) && !DeleteWithRetries(file)) {
        exitCode = 1;
    }
    if (!folder.empty()) {
        RemoveDirectoryA(folder.c_str());  // only when empty
    }
    // The helper's own copy goes when the system next starts (where it may do so).
    MoveFileExA(OwnProgramPath().c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    return exitCode;
}

}  // namespace uninstall
