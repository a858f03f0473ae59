// Benchmark of the window while long work runs, side by side with the same work
// done on the window's thread as before:
//  - adding COUNT photos: the time until the user has the window back, and
//    until the visible cells show their thumbnails;
//  - exporting EXPORTED photos: the repaints of the whole window while the
//    export runs, against the same repaints with nothing running.
//   editor_work_bench PICTURE [COUNT [EXPORTED]]   (PICTURE: a 12-megapixel JPEG)

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/MainUnit.h"
#include "document/gridgeometry.h"
#include "editor/thumbmaker.h"
#include "benchclock.h"
#include "harness.h"
#include "pdfexport/export.h"

namespace {

using edbench::Now;
using edbench::Percentile;

// Copies of the picture under names of their own, so that every cell decodes.
std::vector<std::string> Copies(const std::string& picture, int count) {
    const auto folder = std::filesystem::temp_directory_path() / "pictavia-work-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
        const auto file = folder / ("photo" + std::to_string(1000 + i) + ".jpg");
        std::filesystem::copy_file(picture, file);
        files.push_back(file.string());
    }
    return files;
}

void Pump(pictavia::TMainForm& form) {
    edtest::PumpMessages(form);
}

// Answers the add dialog with the given files (folder, then the names).
void AnswerAddDialog(const std::vector<std::string>& files) {
    winui::SetOpenDialogHook([files](OPENFILENAMEW& ofn) {
        std::wstring buffer;
        const std::string folder = files.front().substr(0, files.front().find_last_of("\\/"));
        buffer.assign(folder.begin(), folder.end());
        for (const std::string& file : files) {
            const std::string name = file.substr(file.find_last_of("\\/") + 1);
            buffer += L'\0';
            buffer.append(name.begin(), name.end());
        }
        buffer.append(2, L'\0');
        if (buffer.size() > ofn.nMaxFile) {
            return false;
        }
        std::copy(buffer.begin(), buffer.end(), ofn.lpstrFile);
        return true;
    });
}

int VisibleCells(pictavia::TMainForm& form) {
    const pictavia::grid::CellSize& cell = edtest::View(form).Grid().Cell();
    const int columns =
        pictavia::grid::Columns(edtest::View(form).Grid().Scroller().PaintBoxWidth(), cell);
    const int rows = edtest::View(form).Grid().Scroller().ClientHeight() / cell.Height + 1;
    return std::min(edtest::View(form).Doc().Count(), columns * rows);
}

bool VisibleThumbnailsReady(pictavia::TMainForm& form) {
    for (int i = 0; i < VisibleCells(form); ++i) {
        if (edtest::View(form).Doc().Entry(i)->Thumbnail.Bits == nullptr) {
            return false;
        }
    }
    return true;
}

void BenchAdding(pictavia::TMainForm& form, const std::vector<std::string>& files) {
    AnswerAddDialog(files);
    const double start = Now();
    SendMessageA(edtest::View(form).Control(pictavia::IdNewFotoBtn), BM_CLICK, 0, 0);
    Pump(form);
    const double back = Now() - start;
    while (!VisibleThumbnailsReady(form)) {
        Pump(form);
        Sleep(1);
    }
    Pump(form);
    const double filled = Now() - start;
    const int visible = VisibleCells(form);

    // As before: the first paint decoded every visible cell on the window's thread.
    const double before = Now();
    for (int i = 0; i < visible; ++i) {
        pictavia::MakeThumbnail(files[size_t(i)], 0, edtest::View(form).Grid().Cell().PictureSide);
    }
    const double inline_ = Now() - before;
    std::printf("adding %zu photos, %d cells visible\n", files.size(), visible);
    std::printf("  window back to the user            %8.0f ms   (before: %.0f ms)\n", back,
                inline_ + back);
    std::printf(
        "  visible thumbnails filled in       %8.0f ms   (before: at once, with the window back)\n",
        filled);
}

std::string Spread(const std::vector<double>& times) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "median %6.1f ms, 95%% %6.1f ms, 99%% %6.1f ms, max %7.1f ms (%zu)",
                  Percentile(times, 0.5), Percentile(times, 0.95), Percentile(times, 0.99),
                  Percentile(times, 1.0), times.size());
    return text;
}

double Repaint(pictavia::TMainForm& form) {
    const double start = Now();
    RedrawWindow(form.Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return Now() - start;
}

struct QuietHost : pdfexport::ExportHost {
    void ShowError(const pdfexport::ExportError& error) override {
        std::fprintf(stderr, "error: %s\n", pdfexport::ErrorText(error).c_str());
    }
    void OpenInViewer(const std::string&) override {}
};

void BenchExport(pictavia::TMainForm& form, const std::vector<std::string>& files) {
    edtest::View(form).Doc().FreeAllPics();
    for (const std::string& file : files) {
        edtest::View(form).Doc().AppendEntry(file.c_str(), "caption");
    }
    edtest::View(form).Pictures().RepaintGrid();
    const auto pdf = std::filesystem::temp_directory_path() / "pictavia-work-bench.pdf";
    const std::string name = pdf.string();
    const std::wstring wideName = pdf.wstring();
    winui::SetSaveDialogHook([wideName](OPENFILENAMEW& ofn) {
        lstrcpynW(ofn.lpstrFile, wideName.c_str(), int(ofn.nMaxFile));
        return true;
    });
    edtest::View(form).Pages().SetActivePageIndex(pictavia::kPdfPage);
    Pump(form);

    // The same repaint loop with nothing running, for the machine's own noise.
    std::vector<double> idle;
    for (const double until = Now() + 10000; Now() < until;) {
        idle.push_back(Repaint(form));
        Pump(form);
        Sleep(2);
    }
    // Now: beside the window, which is repainted in a loop as fast as it can be.
    const double start = Now();
    SendMessageA(edtest::View(form).Control(pictavia::IdSavePDFBtn), BM_CLICK, 0, 0);
    std::vector<double> during;
    while (form.Exporting()) {
        during.push_back(Repaint(form));
        Pump(form);
        Sleep(2);
    }
    const double exportMs = Now() - start;

    // Before: the same export on the window's thread; no repaint until it ends.
    const double before = Now();
    QuietHost host;
    pdfexport::Export(pdfexport::ExportKind::Pdf, edtest::View(form).Doc(), {}, name, host);
    const double blocked = Now() - before;
    Repaint(form);
    std::printf("exporting %zu photos\n", files.size());
    std::printf("  export                             %8.0f ms   (before: %.0f ms)\n", exportMs,
                blocked);
    std::printf("  repaints of the window, idle       %s\n", Spread(idle).c_str());
    std::printf("  repaints during the export         %s\n", Spread(during).c_str());
    std::printf("  before: no repaint for the whole export, %.0f ms\n", blocked);
    std::filesystem::remove(pdf);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: editor_work_bench PICTURE [COUNT [EXPORTED]]\n");
        return 2;
    }
    const int count = argc > 2 ? std::atoi(argv[2]) : 200;
    const int exported = argc > 3 ? std::atoi(argv[3]) : 40;
    edtest::UseOwnDesktopUnderWine();
    INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    const std::vector<std::string> files = Copies(argv[1], std::max(count, exported));
    winui::SetShellOpenHook([](HWND, const char*, int) {});
    winui::SetMessageBoxHook([](HWND, const char* text, const char*, UINT) {
        std::fprintf(stderr, "box: %s\n", text);
        return IDOK;
    });
    pictavia::TMainForm form({});
    ShowWindow(form.Handle(), SW_SHOW);
    UpdateWindow(form.Handle());
    Pump(form);
    BenchAdding(form, std::vector<std::string>(files.begin(), files.begin() + count));
    BenchExport(form, std::vector<std::string>(files.begin(), files.begin() + exported));
    std::filesystem::remove_all(std::filesystem::path(files.front()).parent_path());
    return 0;
}
