#pragma once
// What the Windows tests of the setup program share: a scratch source folder with its
// Install.log, answers for the modal boxes, and looks at the registry and the disk.

#include <windows.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "registry_win.h"

namespace setupkit_test {

struct ShownBox {
    HWND Owner;
    std::string Text;
    std::string Caption;  // "(default)" for the system's default title
    UINT Type;
};

struct OpenedFile {
    HWND Owner;
    std::string File;
    std::vector<std::string> LinksPresent;  // the expected links that existed at that moment
};

// Installs the hooks for one test: boxes answered from a queue (then IDOK), the folder
// dialog answered by Picked, opened files recorded. Removes them when it goes.
class ScriptedUser {
  public:
    ScriptedUser();
    ~ScriptedUser();
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    std::deque<int> Answers;
    std::function<void(const ShownBox&)> OnBox;  // runs while the box would be open
    std::vector<ShownBox> Boxes;
    std::optional<std::string> Picked;
    std::vector<std::string> DialogTitles;
    std::vector<std::string> ExpectedLinks;  // checked at each open
    std::vector<OpenedFile> Opened;
};

// A folder below the Windows temporary folder, emptied at the start and removed at the end.
class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }  // ends with a backslash

  private:
    std::string path_;
};

std::string TestName();

// Lines 1 and 2, then product, folder, menu folder, an unused line, the count, the
// entry lines, and the closing empty line; CR LF line ends.
std::string InstallLog(const std::string& product, const std::string& programFolder,
                       const std::string& menuFolder,
                       const std::vector<std::pair<std::string, std::string>>& entries);

void WriteFile(const std::string& path, const std::string& bytes);
std::optional<std::string> ReadFile(const std::string& path);
bool Exists(const std::string& path);
void RemoveTree(const std::string& path);

// The user's Start-menu programs folder as the shell reports it, with a backslash.
std::string ProgramsFolder();

// Runs a command line, waits and returns what it wrote to its standard output.
std::string RunAndCapture(const std::string& commandLine);

// Whether this process has a top-level window of that class (other programs running
// beside the tests may have theirs).
bool HasOwnWindowOfClass(const char* className);

// Asks a window for a static control's colours, as painting would: the brush it
// returns and the background mode it leaves on the device context.
std::pair<HBRUSH, int> StaticColours(HWND parent, HWND control);

// The target path stored in a shell link, read back through IShellLinkA.
std::string LinkTarget(const std::string& linkPath);

// A registry that behaves like the real one for a user without administrative rights.
class UserRegistry : public setupkit::Registry {
  public:
    std::unique_ptr<setupkit::RegistryKey> OpenKey(setupkit::RegistryRoot root,
                                                   const std::string& path) const override;

  private:
    setupkit::WinRegistry real_;
};

// The real registry, with the machine-wide key taken from a scratch key below HKCU.
class RedirectedMachineRegistry : public setupkit::Registry {
  public:
    explicit RedirectedMachineRegistry(std::string scratchKey)
        : scratchKey_(std::move(scratchKey)) {}
    std::unique_ptr<setupkit::RegistryKey> OpenKey(setupkit::RegistryRoot root,
                                                   const std::string& path) const override;

  private:
    std::string scratchKey_;
    setupkit::WinRegistry real_;
};

}  // namespace setupkit_test
