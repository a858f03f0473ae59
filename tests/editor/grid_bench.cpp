// Benchmark of the thumbnail grid with a large project: opening it and the
// first paint decode only the visible cells; once their thumbnails are cached
// a repaint of the visible grid is measured many times. Reports the times,
// the number of pictures decoded, and memory (peak, and the cached thumbnails),
// at the display's DPI; then the making of one thumbnail at the 96-DPI side and
// at the 192-DPI one, side by side.
//   editor_grid_bench PICTURE [COUNT]   (a 12-megapixel JPEG, referenced COUNT times)

#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "display/dibinfo.h"
#include "document/projectfile.h"
#include "editor/MainUnit.h"
#include "editor/thumbmaker.h"
#include "winui/dpi.h"
#include "benchclock.h"
#include "harness.h"

namespace {

using edbench::Now;
using edbench::Percentile;

struct Quiet : pictavia::MessageSink {
    void ShowError(const std::string& message) override {
        std::fprintf(stderr, "error: %s\n", message.c_str());
    }
};

std::string MakeProject(const std::string& picture, int count) {
    pictavia::TSlideshow doc;
    for (int i = 0; i < count; ++i) {
        doc.AppendEntry(picture.c_str(), nullptr);
    }
    const auto file = std::filesystem::temp_directory_path() / "pictavia-grid-bench.pdi";
    Quiet sink;
    pictavia::WriteProjectFile(doc, file.string(), sink);
    return file.string();
}

struct Cache {
    int Thumbnails = 0;
    int64_t Bytes = 0;
};

Cache CachedThumbnails(pictavia::TSlideshow& doc) {
    Cache cache;
    for (int32_t i = 0; i < doc.Count(); ++i) {
        const TDib& thumb = doc.Entry(i)->Thumbnail;
        if (thumb.Bits != nullptr) {
            ++cache.Thumbnails;
            cache.Bytes += int64_t(thumb.BytesPerRow) * pictavia::DibHeight(thumb);
        }
    }
    return cache;
}

double PaintOnce(pictavia::TMainForm& form) {
    const double start = Now();
    InvalidateRect(edtest::View(form).Grid().Box(), nullptr, FALSE);
    UpdateWindow(edtest::View(form).Grid().Box());
    return Now() - start;
}

// The picture's thumbnail made for cells at 96 and at 192 DPI in turn, so that
// both sizes meet the same machine.
void BenchThumbnailSides(const std::string& picture) {
    const int sides[] = {pictavia::grid::kPictureSide,
                         winui::Scale(pictavia::grid::kPictureSide, 192)};
    std::vector<double> times[2];
    for (int round = 0; round < 15; ++round) {
        for (int i = 0; i < 2; ++i) {
            const double start = Now();
            const bildkit::DibOwner thumbnail = pictavia::MakeThumbnail(picture, 0, sides[i]);
            times[i].push_back(Now() - start);
            if (!thumbnail.HasPicture()) {
                std::fprintf(stderr, "error: no thumbnail of %s\n", picture.c_str());
                return;
            }
        }
    }
    for (int i = 0; i < 2; ++i) {
        std::printf("one thumbnail, side %3d           median %.1f ms, max %.1f ms (%zu made)\n",
                    sides[i], Percentile(times[i], 0.5), Percentile(times[i], 1.0),
                    times[i].size());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: editor_grid_bench PICTURE [COUNT]\n");
        return 2;
    }
    const int count = argc > 2 ? std::atoi(argv[2]) : 1000;
    edtest::UseOwnDesktopUnderWine();
    INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    const std::string project = MakeProject(argv[1], count);

    // Opening: the project named on the command line, read at the first showing, and the first
    // paint.
    const double openStart = Now();
    pictavia::TMainForm form({project});
    ShowWindow(form.Handle(), SW_SHOW);
    UpdateWindow(form.Handle());
    edtest::PumpMessages(form);
    const double openMs = Now() - openStart;
    const Cache afterOpen = CachedThumbnails(edtest::View(form).Doc());
    const pictavia::grid::CellSize cell = edtest::View(form).Grid().Cell();
    const int columns =
        pictavia::grid::Columns(edtest::View(form).Grid().Scroller().PaintBoxWidth(), cell);
    const int visibleRows = edtest::View(form).Grid().Scroller().ClientHeight() / cell.Height + 2;

    std::vector<double> cached;
    for (int i = 0; i < 200; ++i) {
        cached.push_back(PaintOnce(form));
    }
    // Scrolling to the end decodes only the cells that come into view there.
    edtest::View(form).Doc().SelectedPic = count;
    edtest::View(form).Pictures().ScrollImageInView();
    const double scrollStart = Now();
    edtest::View(form).Pictures().RepaintGrid();
    const double scrollMs = Now() - scrollStart;
    const Cache afterScroll = CachedThumbnails(edtest::View(form).Doc());

    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    std::printf("pictures in the project          %d\n", count);
    std::printf("display                          %d DPI, cells %d x %d, thumbnails up to %d\n",
                edtest::View(form).Dpi(), cell.Width, cell.Height, cell.PictureSide);
    std::printf("grid                             %d columns, at most %d rows visible\n", columns,
                visibleRows);
    std::printf("open + first paint               %.0f ms, %d pictures decoded\n", openMs,
                afterOpen.Thumbnails);
    std::printf(
        "repaint of the cached grid       median %.2f ms, 95%% %.2f ms, max %.2f ms (%zu paints)\n",
        Percentile(cached, 0.5), Percentile(cached, 0.95), Percentile(cached, 1.0), cached.size());
    std::printf("scroll to the end + paint        %.0f ms, %d thumbnails cached in all\n", scrollMs,
                afterScroll.Thumbnails);
    std::printf("cached thumbnails                %lld bytes of pixels\n",
                static_cast<long long>(afterScroll.Bytes));
    std::printf("peak working set                 %.1f MiB\n",
                double(memory.PeakWorkingSetSize) / 1048576.0);
    std::printf("peak private bytes               %.1f MiB\n",
                double(memory.PeakPagefileUsage) / 1048576.0);
    std::filesystem::remove(project);
    BenchThumbnailSides(argv[1]);
    return 0;
}
