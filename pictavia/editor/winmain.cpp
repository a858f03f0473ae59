// Program start: the main window, the picture viewer, the message loop.

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "display/ViewPicFUnit.h"
#include "editor/MainUnit.h"
#include "winui/ansitext.h"
#include "winui/windowproc.h"

namespace {

// The arguments as UTF-8, read from the UTF-16 command line: a project the shell opens
// by double-click ("%1") may have a name the ANSI code page cannot spell.
std::vector<std::string> CommandLineArguments() {
    struct LocalFreer {
        void operator()(LPWSTR* list) const { LocalFree(list); }
    };
    int count = 0;
    const std::unique_ptr<LPWSTR[], LocalFreer> wide(CommandLineToArgvW(GetCommandLineW(), &count));
    std::vector<std::string> args;
    for (int i = 1; wide && i < count; ++i) {
        args.push_back(winui::Utf8Text(wide[i]));
    }
    return args;
}

int RunProgram(int show) {
    pictavia::TMainForm form(CommandLineArguments());
    form.EndLoopOnDestroy();
    pictavia::TViewPicForm viewer;
    form.UseViewer(&viewer);
    form.ShowWhereLeft(show);
    UpdateWindow(form.Handle());
    MSG msg{};
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (!form.PreTranslateMessage(msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return int(msg.wParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
    pictavia::StartApplication();
    try {
        return RunProgram(show);
    } catch (...) {
        // A window that could not be made at start: told, and the program ends.
        winui::ReportException(nullptr);
        return 1;
    }
}
