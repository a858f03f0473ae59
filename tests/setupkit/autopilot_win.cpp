// Plays the user of another program's windows, from outside its process:
//   setupkit_autopilot <program> [step...]
// Steps run in order once the wizard ("LumaroClass") is on screen:
//   source=<text>  dest=<text>  click=<button text>  close  answer=<OK|Yes|No>
// "answer" steps are used, in order, for the message boxes; an unscripted box is
// answered with OK. Each box is printed as "box: <caption> | <text>"; at the end the
// program's exit code is printed as "exit: <code>". Gives up after 60 seconds.

#include <windows.h>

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

// One look at the screen: answer a box, or take the next wizard step. After a step the
// program is given time to react, so that a box it opens is seen before the next step.
void ActOnce(HANDLE process, DWORD processId) {
    for (HWND window : VisibleWindowsOf(processId)) {
        if (ClassOf(window) == "#32770") {
            AnswerBox(window);
            return;
        }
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
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string command = std::string("\"") + argv[1] + "\"";
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "autopilot: cannot start %s (%lu)\n", argv[1], GetLastError());
        return 2;
    }
    const DWORD deadline = GetTickCount() + 60000;
    while (WaitForSingleObject(process.hProcess, 100) == WAIT_TIMEOUT) {
        if (GetTickCount() > deadline) {
            std::fprintf(stderr, "autopilot: gave up waiting\n");
            TerminateProcess(process.hProcess, 3);
            return 3;
        }
        ActOnce(process.hProcess, process.dwProcessId);
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    std::printf("exit: %lu\n", exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return wizardSteps.empty() && answers.empty() ? 0 : 4;
}
