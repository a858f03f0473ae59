// Benchmark of the editing commands with large shows, through the real window:
// a drop of many photos (the time until the window answers again; thumbnails
// come afterwards), the undo of a delete of half of them, and the repaints of
// a drag across the grid (frames per second).
//   editor_edit_bench PICTURE [COUNT]   (a 12-megapixel JPEG, dropped COUNT times
//                                        under different names of one folder)

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/MainUnit.h"
#include "benchclock.h"
#include "harness.h"

namespace {

using edbench::Now;
using edbench::Percentile;

// COUNT names of the picture (hard links where possible, else copies).
std::vector<std::string> PictureNames(const std::string& picture, int count) {
    const auto folder = std::filesystem::temp_directory_path() / "pictavia-edit-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        const auto name = folder / ("photo" + std::to_string(10000 + i) + ".jpg");
        std::error_code error;
        std::filesystem::create_hard_link(picture, name, error);
        if (error) {
            std::filesystem::copy_file(picture, name);
        }
        names.push_back(name.string());
    }
    return names;
}

// The time a message takes to be handled, and the queue's answer after it.
double HandleNow(pictavia::TMainForm& form, UINT msg, WPARAM wp, LPARAM lp, HWND target) {
    const double start = Now();
    SendMessageA(target, msg, wp, lp);
    UpdateWindow(form.Handle());
    edtest::PumpMessages(form);
    return Now() - start;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: editor_edit_bench PICTURE [COUNT]\n");
        return 2;
    }
    const int count = argc > 2 ? std::atoi(argv[2]) : 1000;
    edtest::UseOwnDesktopUnderWine();
    INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    const std::vector<std::string> names = PictureNames(argv[1], count);
    pictavia::TMainForm form({});
    ShowWindow(form.Handle(), SW_SHOW);
    UpdateWindow(form.Handle());
    edtest::PumpMessages(form);

    // The drop: in the middle of the grid, handled as the shell's message.
    HWND box = edtest::View(form).Grid().Box();
    POINT at{40, 40};
    MapWindowPoints(box, form.Handle(), &at, 1);
    const double dropMs =
        HandleNow(form, WM_DROPFILES, reinterpret_cast<WPARAM>(edtest::MakeDrop(at, names)), 0,
                  form.Handle());
    const int32_t dropped = edtest::View(form).Doc().Count();

    // Half of them deleted as one change, then the undo.
    std::vector<int32_t> half;
    for (int32_t i = 0; i < dropped; i += 2) {
        half.push_back(i);
    }
    edtest::View(form).History().Delete(half);
    edtest::View(form).Pictures().RepaintGrid();
    const double undoStart = Now();
    form.UndoClick();
    UpdateWindow(form.Handle());
    const double undoMs = Now() - undoStart;

    // A drag from the first cell down across the grid: each move repaints the
    // insertion mark, and near the bottom edge the grid scrolls.
    std::vector<double> frames;
    SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 40));
    const int height = edtest::View(form).Grid().Scroller().ClientHeight();
    for (int i = 0; i < 600; ++i) {
        const int x =
            10 + (i * 37) % std::max(1, edtest::View(form).Grid().Scroller().ClientWidth() - 20);
        const int y = i < 300 ? 20 + (i * 7) % std::max(1, height - 40) : height - 4;
        frames.push_back(HandleNow(form, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y), box));
    }
    SendMessageA(box, WM_LBUTTONUP, 0, MAKELPARAM(40, height - 4));
    double total = 0;
    for (double frame : frames) {
        total += frame;
    }

    std::printf("pictures dropped                 %d\n", dropped);
    std::printf("drop until the window answers    %.1f ms\n", dropMs);
    std::printf("undo of a delete of %zu          %.1f ms\n", half.size(), undoMs);
    std::printf(
        "drag repaint                     median %.2f ms, 95%% %.2f ms, max %.2f ms, "
        "%.0f frames per second (%zu moves)\n",
        Percentile(frames, 0.5), Percentile(frames, 0.95), Percentile(frames, 1.0),
        total > 0 ? 1000.0 * double(frames.size()) / total : 0.0, frames.size());
    edtest::View(form).History().Clear();
    DestroyWindow(form.Handle());  // the thumbnail maker lets go of the photos
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / "pictavia-edit-bench");
    return 0;
}
