#include "win_support.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include "hooks_win.h"

namespace setupkit_test {
namespace {

// Without a window manager on the test display, Wine waits two seconds for every managed
// window it hides. Unmanaged windows for this program only; read when the display
// driver starts, which is after static initialisation.
const bool kUnmanagedWindows = [] {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string exe = path;
    exe = exe.substr(exe.find_last_of('\\') + 1);
    // Keyed by the program's file name without its folder.
    const std::string key = "Software\\Wine\\AppDefaults\\" + exe + "\\X11 Driver";
    HKEY handle = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &handle, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // The size of 2 counts the terminating zero, as a REG_SZ value requires.
    RegSetValueExA(handle, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2);
    RegCloseKey(handle);
    return true;
}();

}  // namespace

// The hooks hold a pointer to this object, so it must stay at its address and outlive whatever
// calls them. Only one instance can be in effect at a time, since a later one replaces the hooks.
ScriptedUser::ScriptedUser() {
    setupkit::SetMessageBoxHook(
        [this](HWND owner, const std::string& text, const char* caption, UINT type) {
            Boxes.push_back({owner, text, caption ? caption : "(default)", type});
            // Runs after the box is recorded and before an answer is chosen, so a test can inspect
            // the open box or still add to Answers. Once the answers run out, each box gets IDOK.
            if (OnBox)
                OnBox(Boxes.back());
            if (Answers.empty())
                return IDOK;
            const int answer = Answers.front();
            Answers.pop_front();
            return answer;
        });
    setupkit::SetFolderDialogHook([this](HWND, const char* title) {
        DialogTitles.push_back(title);
        return Picked;
    });
    setupkit::SetOpenFileHook([this](HWND owner, const std::string& file) {
        OpenedFile opened{owner, file, {}};
        // Looks at the disk during the call itself, which shows whether the links existed before
        // the file was opened.
        for (const std::string& link : ExpectedLinks) {
            if (Exists(link))
                opened.LinksPresent.push_back(link);
        }
        Opened.push_back(opened);
    });
}

// Empty functions take the hooks out again; otherwise they would keep calling into a destroyed
// object.
ScriptedUser::~ScriptedUser() {
    setupkit::SetMessageBoxHook({});
    setupkit::SetFolderDialogHook({});
    setupkit::SetOpenFileHook({});
}

// Works only while a test is running, as there is no current test otherwise. Parameterised tests
// have slashes in their names, which would split a path: "Cases/Suite.Test/3" becomes
// "Cases_Suite.Test_3".
std::string TestName() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        if (c == '/')
            c = '_';
    }
    return name;
}

ScratchFolder::ScratchFolder(const std::string& name) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // CreateDirectoryA makes one level at a time, so the shared parent comes first. If it already
    // exists the call fails, and that is ignored.
    path_ = std::string(temp) + "setupkit-test\\";
    CreateDirectoryA(path_.c_str(), nullptr);
    path_ += name + "\\";
    // Clears what an interrupted earlier run left behind. Two live objects of the same name would
    // therefore delete each other's files.
    RemoveTree(path_);
    CreateDirectoryA(path_.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder() {
    RemoveTree(path_);
}

// Builds the log line by line with CR LF endings: two heading lines, product, two folders, a dash,
// the number of entries, two lines for each entry and an empty line. Two entries give 12 lines.
// Umlauts are single bytes, not UTF-8.
std::string InstallLog(const std::string& product, const std::string& programFolder,
                       const std::string& menuFolder,
                       const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string log =
        "Lumaro Setupkit 2.0 - Install.log\r\nNicht ver\xE4ndern, nicht l\xF6schen!\r\n";
    log += product + "\r\n" + programFolder + "\r\n" + menuFolder + "\r\n-\r\n";
    log += std::to_string(entries.size()) + "\r\n";
    for (const auto& [fileName, marker] : entries) {
        log += fileName + "\r\n" + marker + "\r\n";
    }
    return log + "\r\n";
}

// Replaces an existing file; its folder must already exist. ASSERT needs a function returning void
// and leaves only this one, so the calling test goes on after a failure here.
void WriteFile(const std::string& path, const std::string& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    // Closed before the length is checked, because a failing ASSERT returns at once.
    CloseHandle(file);
    ASSERT_EQ(written, bytes.size());
}

// No value means the file could not be opened; an empty file gives an empty string.
std::optional<std::string> ReadFile(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    // The leading colons pick the Windows function instead of the one being defined.
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        bytes.append(buffer, read);
    }
    CloseHandle(file);
    return bytes;
}

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Deletes the contents depth first, because RemoveDirectoryA takes only empty folders. A path that
// does not exist is passed over without an error.
void RemoveTree(const std::string& path) {
    std::string folder = path;
    if (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            // Following these two entries would recurse into the folder itself and its parent.
            if (name == "." || name == "..")
                continue;
            const std::string child = folder + "\\" + name;
            // A read-only file cannot be deleted, so its attributes are reset first. The directory
            // test below uses the attributes found by the search, which this does not change.
            SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(search, &found));
        // An open search can keep the folder in use, so it ends before the folder is removed.
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

std::string ProgramsFolder() {
    char path[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, path);
    return std::string(path) + "\\";
}

// Runs a program to its end and returns its standard output and error output, mixed in one string.
// The string is also empty if the program could not be started.
std::string RunAndCapture(const std::string& commandLine) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    CreatePipe(&readEnd, &writeEnd, &inherit, 0);
    // The child should inherit the writing end only.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    // CreateProcessA takes a writable buffer, hence the copy.
    std::string command = commandLine;
    const BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    // While this process still held a writing end, the pipe would never report its end and the
    // loop below would wait forever.
    CloseHandle(writeEnd);
    std::string output;
    if (started) {
        char buffer[1024];
        DWORD read = 0;
        while (::ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0) {
            output.append(buffer, read);
        }
        // Waits only after the pipe is drained: a child blocked on a full pipe would never exit.
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(readEnd);
    return output;
}

// Walks the top-level windows of the class, each search starting after the last find, and skips
// those of other processes.
bool HasOwnWindowOfClass(const char* className) {
    for (HWND window = FindWindowExA(nullptr, nullptr, className, nullptr); window;
         window = FindWindowExA(nullptr, window, className, nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId())
            return true;
    }
    return false;
}

std::pair<HBRUSH, int> StaticColours(HWND parent, HWND control) {
    HDC dc = CreateCompatibleDC(nullptr);
    // Starts from OPAQUE, so a result of TRANSPARENT can only come from the parent's handler. The
    // mode is read before the device context is deleted.
    SetBkMode(dc, OPAQUE);
    const LRESULT brush = SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                       reinterpret_cast<LPARAM>(control));
    const int mode = GetBkMode(dc);
    DeleteDC(dc);
    return {reinterpret_cast<HBRUSH>(brush), mode};
}

// COM must already be initialised on the calling thread. Failures come back as text in brackets,
// so a comparison with the expected path fails and shows the reason.
std::string LinkTarget(const std::string& linkPath) {
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link)))) {
        return "(no shell link object)";
    }
    std::string target = "(not loaded)";
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        // Widens byte by byte, which is right for ASCII paths only.
        std::wstring wide(linkPath.begin(), linkPath.end());
        char path[MAX_PATH] = {};
        // SLGP_RAWPATH returns the stored path with environment variables left unexpanded.
        if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ)) &&
            SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH))) {
            target = path;
        }
        file->Release();
    }
    link->Release();
    return target;
}

std::unique_ptr<setupkit::RegistryKey> UserRegistry::OpenKey(setupkit::RegistryRoot root,
                                                             const std::string& path) const {
    if (root == setupkit::RegistryRoot::LocalMachine) {
        return nullptr;  // all access to the machine-wide keys is refused
    }
    return real_.OpenKey(root, path);
}

// Drops the path for the machine-wide root: every such key opens the one scratch key under the
// current user, so values written through different machine paths land together.
std::unique_ptr<setupkit::RegistryKey> RedirectedMachineRegistry::OpenKey(
    setupkit::RegistryRoot root, const std::string& path) const {
    if (root == setupkit::RegistryRoot::LocalMachine) {
        return real_.OpenKey(setupkit::RegistryRoot::CurrentUser, scratchKey_);
    }
    return real_.OpenKey(root, path);
}

}  // namespace setupkit_test
