// Captions on the pages and in the web page, and --max-size for pictures the
// full-size 24-bit copy of which would not fit in memory, checked with
// poppler, qpdf and ImageMagick.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include <zlib.h>

#include "../document/testfiles.h"
#include "document/slideshow.h"
#include "pdfexport/export.h"
#include "pdfexport/html.h"
#include "quiethost.h"
#include "shell.h"

namespace {

using pictavia::TSlideshow;
using shell::Quoted;
namespace fs = std::filesystem;

class CaptionAndSizeTools : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = testfiles::ScratchFolder();
        shell::Make("cd " + Quoted(folder) + " && convert -size 40x30 xc:red PNG24:red.png");
    }
    fs::path Export(TSlideshow& doc, const std::string& name,
                    const pdfexport::ExportOptions& options = {}) {
        doc.Settings.ShowPdfAfterCreation = false;
        QuietHost host;
        const fs::path out = folder / name;
        EXPECT_EQ(pdfexport::Export(pdfexport::KindOf(out.string(), false), doc, options,
                                    out.string(), host),
                  pdfexport::ExportResult::Done);
        EXPECT_TRUE(host.errors.empty());
        return out;
    }
    std::string PageText(const fs::path& pdf, int page, const std::string& flags = "") {
        const std::string p = std::to_string(page);
        return shell::Run("pdftotext " + flags + " -f " + p + " -l " + p + " " + Quoted(pdf) + " -")
            .text;
    }
    fs::path folder;
};

// Words of a long caption, each with its right edge as pdftotext finds it.
struct Word {
    std::string text;
    double xMax, yMin;
};
std::vector<Word> Words(const std::string& bbox) {
    std::vector<Word> words;
    const std::regex word(R"re(xMax="([\d.]+)" yMax="[\d.]+">([^<]*)<)re");
    const std::regex yMin(R"re(yMin="([\d.]+)")re");
    for (std::sregex_iterator it(bbox.begin(), bbox.end(), word), end; it != end; ++it) {
        const std::string line = bbox.substr(0, size_t(it->position()));
        std::smatch top;
        const std::string tail = line.substr(line.rfind("<word"));
        std::regex_search(tail, top, yMin);
        words.push_back({(*it)[2].str(), std::stod((*it)[1].str()), std::stod(top[1].str())});
    }
    return words;
}

// A caption far wider than the page is broken into lines that all end on
// the page, every word kept in order; the caption's own break stays one.
TEST_F(CaptionAndSizeTools, LongCaptionsAreWrappedAtThePagesWidth) {
    std::string caption;
    for (int i = 1; i <= 40; ++i) {
        caption += "word" + std::to_string(i) + " ";
    }
    caption += "\nlast";
    TSlideshow doc;
    doc.Settings.FontSize = 40;
    doc.Settings.TextPosX = 10;
    doc.Settings.TextPosY = 10;
    doc.AppendEntry((folder / "red.png").string().c_str(), caption.c_str());
    const fs::path pdf = Export(doc, "long.pdf");
    const std::vector<Word> words = Words(PageText(pdf, 1, "-bbox"));
    ASSERT_EQ(words.size(), 41u);
    std::vector<double> lineTops;
    for (size_t i = 0; i < words.size(); ++i) {
        SCOPED_TRACE(words[i].text);
        EXPECT_EQ(words[i].text, i < 40 ? "word" + std::to_string(i + 1) : "last");
        EXPECT_LE(words[i].xMax, 1024.0) << "on the page";
        if (lineTops.empty() || words[i].yMin > lineTops.back() + 1) {
            lineTops.push_back(words[i].yMin);
        }
    }
    // 40 words of about 2.7 font sizes at 40 units in 920 units: five or six lines.
    EXPECT_GE(lineTops.size(), 6u);
    EXPECT_EQ(words[39].yMin + 1 < words[40].yMin, true) << "\"last\" starts its own line";
}

// A tab or another control character is a space on the page and in the web page.
TEST_F(CaptionAndSizeTools, ControlCharactersAreSpacesInBothOutputs) {
    TSlideshow doc;
    doc.AppendEntry((folder / "red.png").string().c_str(), "one\ttwo\x01three");
    const std::string pageText = PageText(Export(doc, "tabs.pdf"), 1);
    EXPECT_NE(pageText.find("one two three"), std::string::npos) << pageText;
    const std::string html = testfiles::ReadBytes(Export(doc, "tabs.html"));
    EXPECT_NE(html.find(">one two three<"), std::string::npos);
}

// The sizes of the image objects as pdfimages lists them.
std::vector<std::pair<int, int>> PdfImageSizes(const fs::path& pdf) {
    const shell::Output list = shell::Run("pdfimages -list " + Quoted(pdf));
    EXPECT_EQ(list.status, 0);
    std::vector<std::pair<int, int>> sizes;
    const std::regex row(R"(\n\s*\d+\s+\d+\s+image\s+(\d+)\s+(\d+))");
    for (std::sregex_iterator it(list.text.begin(), list.text.end(), row), end; it != end; ++it) {
        sizes.emplace_back(std::stoi((*it)[1].str()), std::stoi((*it)[2].str()));
    }
    return sizes;
}

void AppendBigEndian(std::string& bytes, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes += char((v >> shift) & 0xFF);
    }
}

void AppendChunk(std::string& png, const char* type, const std::string& data) {
    AppendBigEndian(png, uint32_t(data.size()));
    const std::string typed = type + data;
    png += typed;
    AppendBigEndian(
        png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

// A 1-bit grey PNG whose left half is black and right half white, written
// directly (the netpbm tools take many seconds for this size).
std::string HalvesPng(uint32_t side) {
    std::string row(1 + side / 8, '\xFF');
    row[0] = 0;  // no filter
    std::fill(row.begin() + 1, row.begin() + 1 + side / 16, '\0');
    std::string raw;
    raw.reserve(row.size() * side);
    for (uint32_t y = 0; y < side; ++y) {
        raw += row;
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                        reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 1),
              Z_OK);
    packed.resize(packedSize);
    std::string header;
    AppendBigEndian(header, side);
    AppendBigEndian(header, side);
    header += std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit, grey, deflate, no interlace
    std::string png = "\x89PNG\r\n\x1A\n";
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", packed);
    AppendChunk(png, "IEND", "");
    return png;
}

// A 20000 x 20000 1-bit picture: its full-size 24-bit copy would be larger
// than the image library makes, yet both outputs hold it with its longer side
// at --max-size, its halves kept.
TEST_F(CaptionAndSizeTools, MaxSizeHoldsForAHugeOneBitPicture) {
    testfiles::WriteBytes(folder / "huge.png", HalvesPng(20000));
    // ImageMagick's policy refuses pictures this large; file reads the header.
    EXPECT_NE(shell::Run("file " + Quoted(folder / "huge.png")).text.find("20000 x 20000, 1-bit"),
              std::string::npos);
    TSlideshow doc;
    doc.AppendEntry((folder / "huge.png").string().c_str(), nullptr);
    pdfexport::ExportOptions options;
    options.MaxSize = 1000;
    const fs::path pdf = Export(doc, "huge.pdf", options);
    const auto sizes = PdfImageSizes(pdf);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes[0], std::make_pair(1000, 1000));

    const fs::path html = Export(doc, "huge.html", options);
    const std::string page = testfiles::ReadBytes(html);
    const size_t data = page.find("base64,");
    ASSERT_NE(data, std::string::npos);
    const fs::path base64 = folder / "from-html.b64";
    testfiles::WriteBytes(base64, page.substr(data + 7, page.find('"', data) - data - 7));
    const fs::path jpeg = folder / "from-html.jpg";
    shell::Make("base64 -d " + Quoted(base64) + " > " + Quoted(jpeg));
    const shell::Output identify = shell::Run("identify -format '%w %h' " + Quoted(jpeg));
    EXPECT_EQ(identify.text, "1000 1000");
    // Dark on the left, light on the right.
    const shell::Output probes =
        shell::Run("convert " + Quoted(jpeg) +
                   " -format '%[fx:p{250,500}.r*255] %[fx:p{750,500}.r*255]' info:");
    int left = -1, right = -1;
    ASSERT_EQ(std::sscanf(probes.text.c_str(), "%d %d", &left, &right), 2) << probes.text;
    EXPECT_LT(left, 20);
    EXPECT_GT(right, 235);
}

}  // namespace
