// The viewer's opening of a photo, run by hand under Wine
// (tests/editor/run_viewer_bench.sh): the time from the double click's call
// until the viewer is up with the photo painted, beside the full-size decode
// the viewer made before it showed anything until it decoded for its fitted
// view only (the window's own work is the same in both).
//   editor_viewer_bench.exe PHOTO ROUNDS

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "benchclock.h"
#include "bildkit/bildkit.h"
#include "display/ViewPicFUnit.h"

namespace {

using edbench::Now;
using edbench::Percentile;

pictavia::TViewPicForm* gViewer = nullptr;
double gShownAt = 0;

// Runs in the viewer's modal loop: once it shows, its paint is forced and it closes.
void CALLBACK CloseWhenShown(HWND, UINT, UINT_PTR id, DWORD) {
    if (gViewer == nullptr || !IsWindowVisible(gViewer->Handle())) {
        return;
    }
    UpdateWindow(gViewer->ScrollBoxHandle());
    gShownAt = Now();
    KillTimer(nullptr, id);
    PostMessageA(gViewer->ReadyBtnHandle(), BM_CLICK, 0, 0);
}

void Report(const char* what, const std::vector<double>& values) {
    std::printf("%-52s median %8.1f ms  best %8.1f ms  worst %8.1f ms\n", what,
                Percentile(values, 0.5), Percentile(values, 0.0), Percentile(values, 1.0));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: editor_viewer_bench PHOTO ROUNDS\n");
        return 2;
    }
    const std::string photo = argv[1];
    const int rounds = std::stoi(argv[2]);
    pictavia::TViewPicForm viewer;
    gViewer = &viewer;
    std::vector<double> opened, fullDecode;
    for (int i = 0; i < rounds; ++i) {
        SetTimer(nullptr, 0, 1, &CloseWhenShown);
        const double start = Now();
        viewer.ShowPictureFile(photo.c_str(), nullptr);
        opened.push_back(gShownAt - start);

        const double decodeStart = Now();
        bildkit::DibOwner whole;
        int32_t kind = 0;
        bildkit::OpenTurnedPicture(whole.Out(), photo.c_str(), 0, 0, 0, kind);
        fullDecode.push_back(Now() - decodeStart);
    }
    Report("viewer up with the photo painted (fitted decode)", opened);
    Report("full-size decode alone (what opening took before)", fullDecode);
    return 0;
}
