// Program start: the main window, the picture viewer, the message loop.

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "display/ViewPicFUnit.h"
#include "editor/MainUnit.h"
#include "winui/windowproc.h"

namespace {

int RunProgram(int show) {
    std::vector<std::string> args;
    for (int i = 1; i < __argc; ++i) {
        args.emplace_back(__argv[i]);
    }
    pictavia::TMainForm form(args);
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
