// Shows the real main window with a project, walks through the four pages and
// writes a picture of the window for each (page-1.bmp ... page-4.bmp), so the
// look of the program can be checked by eye.
//   editor_screenshot_tour PROJECT.pdi OUTPUT_FOLDER

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "capture.h"
#include "editor/MainUnit.h"
#include "harness.h"

namespace {

void Settle(pictavia::TMainForm& form) {
    for (int i = 0; i < 10; ++i) {
        edtest::PumpMessages(form);
        Sleep(50);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: editor_screenshot_tour PROJECT.pdi OUTPUT_FOLDER\n");
        return 2;
    }
    INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    pictavia::TMainForm form({argv[1]});
    ShowWindow(form.Handle(), SW_SHOW);
    Settle(form);
    // A selected picture with its caption, and a search with results.
    edtest::View(form).Doc().SelectedPic = 5;
    edtest::View(form).Pictures().adibchanged();
    edtest::View(form).Pictures().ScrollImageInView();
    edtest::View(form).Pictures().RepaintGrid();
    SetWindowTextA(edtest::View(form).Control(pictavia::IdSearchEdit), "holiday");
    edtest::View(form).Find().SearchBtnClick();
    const std::string folder = argv[2];
    for (int page = 0; page < edtest::View(form).Pages().PageCount(); ++page) {
        edtest::View(form).Pages().SetActivePageIndex(page);
        Settle(form);
        const std::string file = folder + "\\page-" + std::to_string(page + 1) + ".bmp";
        if (!edtest::CaptureWindow(form.Handle(), file)) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
