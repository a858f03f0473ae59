// Plays the user of another program's windows, from outside its process:
//   setupkit_autopilot <program> [step...]
//   setupkit_autopilot --uninstall-entry=<name> [step...]   the command line exactly as
//                      HKLM\...\Uninstall\<name> "UninstallString" holds it
//   setupkit_autopilot --open=<file> [step...]   the program the shell starts for a
//                      double-click on the file (its type's default verb)
// Steps run in order once the wizard ("LumaroClass") is on screen:
//   source=<text>  dest=<text>  click=<button text>  close  answer=<OK|Yes|No>
// or, for any other program, once a window of that class is on screen:
//   await=<window class>[:<title start>]   prints "window: <class> | <title>" and closes it
// "answer" steps are used, in order, for the message boxes; an unscripted box is
// answered with OK. Each box is printed as "box: <caption> | <text>"; at the end the
// program's exit code is printed as "exit: <code>". Gives up after 60 seconds.

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace {

struct Step {
    std::string Kind;
    std::string Value;
};

std::deque<Step> wizardSteps;
std::deque<std::string> answers;

std::string TextOf(HWND window) {
    char text[2048] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassOf(HWND window) {
    char name[128] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string OneLine(std::string text) {
    std::string line;
    for (char c : text) {
        if (c == '\r')
            line += "\\r";
        else if (c == '\n')
            line += "\\n";
        else
            line += c;
    }
    return line;
}

struct Search {
    DWORD ProcessId;
    std::vector<HWND> Windows;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<Search*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->ProcessId && IsWindowVisible(window))
        search->Windows.push_back(window);
    return TRUE;
}

std::vector<HWND> VisibleWindowsOf(DWORD processId) {
    Search search{processId, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.Windows;
}

std::vector<HWND> ChildrenOf(HWND parent, const std::string& className) {
    std::vector<HWND> found;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (lstrcmpiA(ClassOf(child).c_str(), className.c_str()) == 0)
            found.push_back(child);
    }
    return found;
}

void AnswerBox(HWND box) {
    std::printf("box: %s | %s\n", TextOf(box).c_str(),
                OneLine(TextOf(GetDlgItem(box, 0xFFFF))).c_str());
    std::fflush(stdout);
    std::string answer = "OK";
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    const int id = answer == "Yes" ? IDYES : answer == "No" ? IDNO : IDOK;
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
    // The same box must not be seen, and answered, a second time.
    for (int i = 0; i < 250 && IsWindow(box) && IsWindowVisible(box); ++i)
        Sleep(20);
}

void RunWizardStep(HWND wizard) {
    const Step step = wizardSteps.front();
    wizardSteps.pop_front();
    const std::vector<HWND> fields = ChildrenOf(wizard, "Edit");
    if ((step.Kind == "source" || step.Kind == "dest") && fields.size() == 2) {
        HWND field = fields[step.Kind == "source" ? 0 : 1];
        SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(step.Value.c_str()));
    } else if (step.Kind == "click") {
        for (HWND button : ChildrenOf(wizard, "Button")) {
            if (TextOf(button) == step.Value)
                PostMessageA(button, BM_CLICK, 0, 0);
        }
    } else if (step.Kind == "close") {
        PostMessageA(wizard, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

bool AwaitWindow(DWORD processId) {
    if (wizardSteps.empty() || wizardSteps.front().Kind != "await") {
        return false;
    }
    // The title may come a moment after the window, once the program has read its file.
    const std::string& awaited = wizardSteps.front().Value;
    const std::size_t colon = awaited.find(':');
    const std::string className = awaited.substr(0, colon);
    const std::string titleStart = colon == std::string::npos ? "" : awaited.substr(colon + 1);
    for (HWND window : VisibleWindowsOf(processId)) {
        if (ClassOf(window) == className && TextOf(window).starts_with(titleStart)) {
            std::printf("window: %s | %s\n", ClassOf(window).c_str(), TextOf(window).c_str());
            std::fflush(stdout);
            wizardSteps.pop_front();
            PostMessageA(window, WM_CLOSE, 0, 0);
            return true;
        }
    }
    return false;
}

// One look at the screen: answer a box, or take the next wizard step. After a step the
// program is given time to react, so that a box it opens is seen before the next step.
void ActOnce(HANDLE process, DWORD processId) {
    for (HWND window : VisibleWindowsOf(processId)) {
        if (ClassOf(window) == "#32770") {
            AnswerBox(window);
            return;
        }
    }
    if (AwaitWindow(processId)) {
        Sleep(300);
        return;
    }
    for (HWND window : VisibleWindowsOf(processId)) {
        if (ClassOf(window) == "LumaroClass" && !wizardSteps.empty()) {
            RunWizardStep(window);
            WaitForInputIdle(process, 5000);
            Sleep(300);
            return;
        }
    }
}

std::string UninstallCommandOf(const std::string& entry) {
    const std::string key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + entry;
    char command[2048] = {};
    DWORD size = sizeof command - 1;
    RegGetValueA(HKEY_LOCAL_MACHINE, key.c_str(), "UninstallString", RRF_RT_REG_SZ, nullptr,
                 command, &size);
    return command;
}

// As Explorer opens a file on a double-click: the default verb of its type.
bool OpenThroughShell(const std::string& file, HANDLE& process, DWORD& processId) {
    std::fprintf(stderr, "autopilot: opening %s\n", file.c_str());
    SHELLEXECUTEINFOA open{};
    open.cbSize = sizeof open;
    open.fMask = SEE_MASK_NOCLOSEPROCESS;
    open.lpFile = file.c_str();
    open.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExA(&open) || open.hProcess == nullptr) {
        return false;
    }
    process = open.hProcess;
    processId = GetProcessId(open.hProcess);
    return true;
}

// The process to play: a program, the command line of an uninstall entry, or the
// program that opens a file.
bool Start(const std::string& what, HANDLE& process, DWORD& processId) {
    const std::string openPrefix = "--open=";
    if (what.starts_with(openPrefix)) {
        return OpenThroughShell(what.substr(openPrefix.size()), process, processId);
    }
    const std::string entryPrefix = "--uninstall-entry=";
    std::string command = what.starts_with(entryPrefix)
                              ? UninstallCommandOf(what.substr(entryPrefix.size()))
                              : "\"" + what + "\"";
    std::fprintf(stderr, "autopilot: starting %s\n", command.c_str());
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (command.empty() || !CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0,
                                           nullptr, nullptr, &startup, &started)) {
        return false;
    }
    CloseHandle(started.hThread);
    process = started.hProcess;
    processId = started.dwProcessId;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: setupkit_autopilot <program> [step...]\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto equals = arg.find('=');
        Step step{arg.substr(0, equals), equals == std::string::npos ? "" : arg.substr(equals + 1)};
        if (step.Kind == "answer")
            answers.push_back(step.Value);
        else
            wizardSteps.push_back(step);
    }
    HANDLE process = nullptr;
    DWORD processId = 0;
    if (!Start(argv[1], process, processId)) {
        std::fprintf(stderr, "autopilot: cannot start %s (%lu)\n", argv[1], GetLastError());
        return 2;
    }
    const DWORD deadline = GetTickCount() + 60000;
    while (WaitForSingleObject(process, 100) == WAIT_TIMEOUT) {
        if (GetTickCount() > deadline) {
            std::fprintf(stderr, "autopilot: gave up waiting\n");
            TerminateProcess(process, 3);
            return 3;
        }
        ActOnce(process, processId);
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(process, &exitCode);
    std::printf("exit: %lu\n", exitCode);
    CloseHandle(process);
    return wizardSteps.empty() && answers.empty() ? 0 : 4;
}
