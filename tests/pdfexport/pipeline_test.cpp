// The export decodes the next picture while it writes the current one: the
// file's bytes and order stay those of one picture after another, and pictures
// whose headers claim huge sizes become placeholders without ever being
// allocated.

#include <gtest/gtest.h>

#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include "bildkit/bildkit.h"
#include "document/slideshow.h"
#include "pdfexport/export.h"
#include "pdfexport/jpegprep.h"
#include "pdfparse.h"
#include "../document/testfiles.h"

namespace {

namespace fs = std::filesystem;
using pictavia::TSlideshow;

struct OrderHost : pdfexport::ExportHost {
    std::vector<std::string> events;
    void ShowError(const pdfexport::ExportError& error) override {
        events.push_back("error " + pdfexport::ErrorText(error));
    }
    void PictureUnreadable(int32_t n, const std::string&) override {
        events.push_back("unreadable " + std::to_string(n));
    }
    void OpenInViewer(const std::string&) override {}
    void Progress(int32_t n, int32_t, const std::string&) override {
        events.push_back("progress " + std::to_string(n));
    }
    // The threads the export started, each heard of before it decoded.
    std::mutex helpersLock;
    std::vector<std::thread::id> helpers;
    void HelperThreadStarted() override {
        const std::lock_guard<std::mutex> hold(helpersLock);
        helpers.push_back(std::this_thread::get_id());
    }
};

// The most memory this process has held so far.
uint64_t PeakMemoryBytes() {
#if defined(_WIN32)
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)
               ? uint64_t(counters.PeakWorkingSetSize)
               : 0;
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return uint64_t(usage.ru_maxrss) * 1024;
#endif
}

// A w x h 24-bit picture of a gradient that differs with `seed`, saved as JPEG.
void WriteJpeg(const fs::path& path, int32_t w, int32_t h, int seed) {
    bildkit::DibOwner pic;
    newdib(pic.Out(), w, h, 24, nullptr, 0);
    ASSERT_NE(pic.Get().Bits, nullptr);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            setpixel(pic.Get(), x, y,
                     uint32_t((x * 7 + seed) & 255) | uint32_t((y * 5) & 255) << 8);
        }
    }
    SetJPEGQual(90);
    ASSERT_EQ(SaveDib(pic.Get(), path.string().c_str(), bildkit::kJpegFormat, 0), 1);
}

// A copy of a real JPEG whose frame header claims width x height.
void WriteHostileJpeg(const fs::path& from, const fs::path& to, uint16_t width, uint16_t height) {
    std::string bytes = testfiles::ReadBytes(from);
    const size_t sof = bytes.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    bytes[sof + 5] = char(height >> 8), bytes[sof + 6] = char(height);
    bytes[sof + 7] = char(width >> 8), bytes[sof + 8] = char(width);
    testfiles::WriteBytes(to, bytes);
}

// What one picture after another gives: each picture saved at quality 90 on
// its own, without the export.
std::string SerialJpeg(const fs::path& picture, const fs::path& scratch) {
    pdfexport::DecodedPicture decoded;
    pdfexport::DecodePicture(picture.string().c_str(), 0, nullptr, 0, decoded);
    SetJPEGQual(90);
    EXPECT_EQ(SaveDib(decoded.picture.Get(), scratch.string().c_str(), bildkit::kJpegFormat, 0), 1);
    return testfiles::ReadBytes(scratch);
}

std::string ImageSize(const std::string& pdf, int object) {
    std::smatch m;
    const std::string body = pdfparse::ObjectBody(pdf, object);
    return std::regex_search(body, m, std::regex("/Width (\\d+) /Height (\\d+)"))
               ? m[1].str() + "x" + m[2].str()
               : "none";
}

// Pictures of different sizes with unreadable and hostile ones between them:
// every image object holds exactly the bytes of its own picture, in list order,
// and the host hears of each picture in order.
TEST(ExportPipeline, KeepsTheOrderAndTheBytesOfEachPicture) {
    const fs::path folder = testfiles::ScratchFolder();
    TSlideshow doc;
    doc.Settings.ShowPdfAfterCreation = false;
    struct Picture {
        fs::path path;
        std::string size;  // of its image object
    };
    std::vector<Picture> pictures;
    for (int i = 0; i < 9; ++i) {
        const int32_t w = 40 + 13 * i, h = 30 + 7 * i;
        pictures.push_back({folder / ("p" + std::to_string(i) + ".jpg"),
                            std::to_string(w) + "x" + std::to_string(h)});
        WriteJpeg(pictures.back().path, w, h, i);
    }
    WriteHostileJpeg(pictures[0].path, folder / "huge.jpg", 65000, 65000);
    pictures.insert(pictures.begin() + 2, {folder / "missing.png", ""});
    pictures.insert(pictures.begin() + 5, {folder / "huge.jpg", ""});
    for (const Picture& p : pictures) {
        doc.AppendEntry(p.path.string().c_str(), nullptr);
    }
    OrderHost host;
    const fs::path pdf = folder / "out.pdf";
    ASSERT_EQ(
        pdfexport::Export(pdfexport::ExportKind::Pdf, doc, {.Pages = false}, pdf.string(), host),
        pdfexport::ExportResult::Done);
    const std::string bytes = testfiles::ReadBytes(pdf);
    std::vector<std::string> expectedEvents;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const int n = int(i) + 1;
        SCOPED_TRACE(pictures[i].path.filename().string());
        expectedEvents.push_back("progress " + std::to_string(n));
        if (pictures[i].size.empty()) {
            expectedEvents.push_back("unreadable " + std::to_string(n));
            EXPECT_EQ(ImageSize(bytes, n + 19), "320x200");
            continue;
        }
        EXPECT_EQ(ImageSize(bytes, n + 19), pictures[i].size);
        EXPECT_TRUE(pdfparse::StreamData(bytes, n + 19) ==
                    SerialJpeg(pictures[i].path, folder / "serial.jpg"))
            << "object " << n + 19 << " is not the picture's own JPEG";
    }
    EXPECT_EQ(host.events, expectedEvents);
    // Every picture was decoded on a helper thread the host heard of (and so
    // could lower), never on the exporting thread itself.
    EXPECT_EQ(host.helpers.size(), pictures.size());
    for (const std::thread::id helper : host.helpers) {
        EXPECT_NE(helper, std::this_thread::get_id());
    }
}

// Frame headers claiming 65000 x 65000 and 30000 x 30000 pixels (12.7 and
// 2.7 GB decoded) are refused from the header: the export goes on with the
// placeholder, and the process never holds anything near such a picture.
TEST(ExportPipeline, HostileHeadersBecomePlaceholdersWithoutLargeAllocations) {
    const fs::path folder = testfiles::ScratchFolder();
    WriteJpeg(folder / "real.jpg", 64, 48, 1);
    WriteHostileJpeg(folder / "real.jpg", folder / "claims65000.jpg", 65000, 65000);
    WriteHostileJpeg(folder / "real.jpg", folder / "claims30000.jpg", 30000, 30000);
    for (const char* name : {"claims65000.jpg", "claims30000.jpg"}) {
        TDib dib;
        OpenDib(&dib, (folder / name).string().c_str(), -1, nullptr);
        EXPECT_EQ(dib.Bits, nullptr) << name;
        EXPECT_EQ(dib.Memory, nullptr) << name;
    }
    TSlideshow doc;
    doc.Settings.ShowPdfAfterCreation = false;
    for (const char* name : {"claims65000.jpg", "real.jpg", "claims30000.jpg"}) {
        doc.AppendEntry((folder / name).string().c_str(), nullptr);
    }
    OrderHost host;
    ASSERT_EQ(
        pdfexport::Export(pdfexport::ExportKind::Pdf, doc, {}, (folder / "out.pdf").string(), host),
        pdfexport::ExportResult::Done);
    const std::string bytes = testfiles::ReadBytes(folder / "out.pdf");
    EXPECT_EQ(ImageSize(bytes, 20), "320x200");
    EXPECT_EQ(ImageSize(bytes, 21), "64x48");
    EXPECT_EQ(ImageSize(bytes, 22), "320x200");
    // Far below the 2.7 GB of the smaller claim (the sanitizers' own shadow
    // memory included).
    EXPECT_LT(PeakMemoryBytes(), uint64_t{400} << 20);
}

}  // namespace
