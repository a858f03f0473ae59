#include "pdfexport/svg.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <utility>
#include <vector>

#include "document/slideshow.h"

namespace {

using pictavia::TSlideshow;

// Six elements, as the last two literals join into one line. The white fill is the background of
// default settings.
const std::vector<std::string> kHeader = {
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>",
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\"",
    "    \"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">",
    "<svg xmlns=\"http://www.w3.org/2000/svg\"",
    "     xmlns:xlink=\"http://www.w3.org/1999/xlink\">",
    "<rect x=\"0\" y=\"0\" width=\"100%\" height=\"100%\" fill=\"#FFFFFF\" stroke=\"none\" "
    "stroke-width=\"0\" />",
};

// The value of attribute name in line.
std::string Attribute(const std::string& line, const std::string& name) {
    // The leading space makes the whole name match: without it, a search for y would hit the end
    // of opacity=\"0.0\". An attribute at the very start of a line is therefore not found.
    const std::string key = " " + name + "=\"";
    const size_t at = line.find(key);
    if (at == std::string::npos) {
        // Differs from an attribute that is present but empty, so a missing one shows up in the
        // failure message.
        return "<none>";
    }
    const size_t start = at + key.size();
    return line.substr(start, line.find('"', start) - start);
}

TEST(Svg, EmptySlideshowIsHeaderEmptyLineAndClose) {
    TSlideshow doc;
    std::vector<std::string> expected = kHeader;
    expected.emplace_back();
    expected.emplace_back("</svg>");
    EXPECT_EQ(pdfexport::BuildSvgLines(doc), expected);
}

// Pins the full text of one picture. The times fit a fade of 1 s and a stop of 3 s: fade-out
// begins at 1 + 3 = 4 s and the picture is visible for 1 + 3 + 1 = 5 s. The link is named by
// position, image1.jpg, not after a.jpg.
TEST(Svg, OnePictureWithDefaultSettingsGivesItsTwelveLines) {
    TSlideshow doc;
    doc.AppendEntry("a.jpg", "Hello");
    const auto lines = pdfexport::BuildSvgLines(doc);
    // Has to stop the test on failure, since the indices below rely on this size.
    ASSERT_EQ(lines.size(), 6u + 12u + 2u);
    const std::string in =
        "<animate attributeName=\"opacity\" attributeType=\"CSS\" from=\"0.0\" to=\"1.0\" "
        "begin=\"0s\" dur=\"1s\" "
        "fill=\"freeze\" />";
    const std::string out =
        "<animate attributeName=\"opacity\" attributeType=\"CSS\" from=\"1.0\" to=\"0.0\" "
        "begin=\"4s\" dur=\"1s\" "
        "fill=\"freeze\" />";
    const std::string set =
        "<set attributeName=\"visibility\" attributeType=\"CSS\" to=\"visible\" begin=\"0s\" "
        "dur=\"5s\" "
        "fill=\"freeze\" />";
    const std::vector<std::string> picture = {
        "<image x=\"0\" y=\"0\" width=\"100%\" height=\"100%\"",
        "xlink:href=\"image1.jpg\" preserveAspectRatio=\"xMinYMin meet\" opacity=\"0.0\" "
        "visibility=\"hidden\">",
        in,
        out,
        set,
        "</image>",
        "<text x=\"2%\" y=\"95%\" font-family=\"Verdana\" font-size=\"40\" opacity=\"0.0\" "
        "visibility=\"hidden\" "
        "fill=\"#FFFF00\" stroke=\"#000000\">",
        "Hello",
        in,
        out,
        set,
        "</text>",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.begin() + 18), picture);
    EXPECT_EQ(lines[18], "");
    EXPECT_EQ(lines[19], "</svg>");
}

// One element per picture in show order: when its fade-in and fade-out begin, and how long it
// stays visible.
struct Schedule {
    std::vector<std::string> fadeIn, fadeOut, visible;
};

// Reads the times of every picture (and checks its caption has the same ones).
Schedule ScheduleOf(TSlideshow& doc) {
    const auto lines = pdfexport::BuildSvgLines(doc);
    Schedule s;
    for (int32_t n = 0; n < doc.Count(); ++n) {
        // Within a picture's twelve lines, 2 to 4 hold fade-in, fade-out and visibility, and 8 to
        // 10 repeat them for the caption.
        const size_t base = 6 + 12 * size_t(n);
        s.fadeIn.push_back(Attribute(lines[base + 2], "begin"));
        s.fadeOut.push_back(Attribute(lines[base + 3], "begin"));
        s.visible.push_back(Attribute(lines[base + 4], "dur"));
        EXPECT_EQ(Attribute(lines[base + 4], "begin"), s.fadeIn.back());
        for (size_t k = 2; k <= 4; ++k) {
            EXPECT_EQ(lines[base + 6 + k], lines[base + k])
                << "caption animations equal the picture's";
        }
    }
    return s;
}

// A picture is visible for two fades plus the stop in both modes; only the distance between
// pictures differs. With Bleeding the next one starts when the last has gone, otherwise together
// with its fade-out. For a fade of 1500 and a stop of 250 that is every 3.25 s or every 1.75 s.
TEST(Svg, SchedulesOfBothTransitionModes) {
    const struct {
        bool bleeding;
        int32_t fade, stop;
        Schedule expected;
    } cases[] = {
        {true, 1000, 3000, {{"0s", "5s", "10s"}, {"4s", "9s", "14s"}, {"5s", "5s", "5s"}}},
        {false, 1000, 3000, {{"0s", "4s", "8s"}, {"4s", "8s", "12s"}, {"5s", "5s", "5s"}}},
        {true,
         1500,
         250,
         {{"0s", "3.25s", "6.5s"}, {"1.75s", "5s", "8.25s"}, {"3.25s", "3.25s", "3.25s"}}},
        {false,
         1500,
         250,
         {{"0s", "1.75s", "3.5s"}, {"1.75s", "3.5s", "5.25s"}, {"3.25s", "3.25s", "3.25s"}}},
        {false,
         1,
         1,
         {{"0s", "0.002s", "0.004s"},
          {"0.002s", "0.004s", "0.006s"},
          {"0.003s", "0.003s", "0.003s"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bleeding ? "bleeding" : "cross fade") +
                     " F=" + std::to_string(c.fade) + " S=" + std::to_string(c.stop));
        TSlideshow doc;
        doc.Settings.Bleeding = c.bleeding;
        doc.Settings.FadeDuration = c.fade;
        doc.Settings.StopTime = c.stop;
        for (int i = 0; i < 3; ++i) {
            doc.AppendEntry("p.jpg", nullptr);
        }
        const Schedule s = ScheduleOf(doc);
        EXPECT_EQ(s.fadeIn, c.expected.fadeIn);
        EXPECT_EQ(s.fadeOut, c.expected.fadeOut);
        EXPECT_EQ(s.visible, c.expected.visible);
    }
}

// Many pictures with the largest durations: no rounding residue, no exponent.
TEST(Svg, LongShowsKeepExactTimes) {
    TSlideshow doc;
    doc.Settings.Bleeding = false;
    doc.Settings.FadeDuration = 1000000;
    doc.Settings.StopTime = 999999;
    for (int i = 0; i < 200; ++i) {
        doc.AppendEntry("p.jpg", nullptr);
    }
    const Schedule s = ScheduleOf(doc);
    EXPECT_EQ(s.fadeIn[199], "397999.801s");  // 199 * (1000 + 999.999)
    // One fade and one stop after the fade-in: 397999.801 + 1999.999 = 399999.800, written without
    // the trailing zeros.
    EXPECT_EQ(s.fadeOut[199], "399999.8s");
    EXPECT_EQ(s.visible[0], "2999.999s");
}

// Colours are stored with red in the lowest byte, so 0x00102030 is written as #302010. Positions
// outside 0 to 100 percent pass through unchanged. The line break inside the first caption stays
// within one element, so it does not shift the lines of the second picture, which start at 18.
TEST(Svg, CaptionsPositionsAndColours) {
    TSlideshow doc;
    doc.Settings.TextPosX = -5;
    doc.Settings.TextPosY = 120;
    doc.Settings.FontSize = -40;  // SVG rejects a size below 1: written as 1
    doc.Settings.TextColor = 0x00102030;
    doc.Settings.TextBorderColor = 0x00A0B0C0;
    doc.Settings.BackgroundColor = 0x000000FF;
    doc.AppendEntry("a.jpg", "Fish & Chips <b>\r\nsecond line");
    doc.AppendEntry("b.jpg", nullptr);
    // BuildSvgLines has to visit both entries, so the comparison further down would notice a
    // cursor left on the second one.
    const pictavia::TPictureEntry* const current = doc.Entry(0);
    const auto lines = pdfexport::BuildSvgLines(doc);
    EXPECT_EQ(Attribute(lines[5], "fill"), "#FF0000");
    EXPECT_EQ(lines[12],
              "<text x=\"-5%\" y=\"120%\" font-family=\"Verdana\" font-size=\"1\" opacity=\"0.0\" "
              "visibility=\"hidden\" fill=\"#302010\" stroke=\"#C0B0A0\">");
    EXPECT_EQ(lines[13], "Fish &amp; Chips &lt;b&gt;\r\nsecond line");
    EXPECT_EQ(lines[19],
              "xlink:href=\"image2.jpg\" preserveAspectRatio=\"xMinYMin meet\" opacity=\"0.0\" "
              "visibility=\"hidden\">");
    EXPECT_EQ(lines[25], "") << "no caption gives an empty line";
    EXPECT_EQ(doc.CurPic, current) << "reading the document leaves the cursor where it was";
    for (const auto& [size, written] : {std::pair{0, "1"}, {1, "1"}, {72, "72"}}) {
        doc.Settings.FontSize = size;
        EXPECT_EQ(Attribute(pdfexport::BuildSvgLines(doc)[12], "font-size"), written) << size;
    }
}

TEST(Svg, JoinedWithCrLfAfterEveryLine) {
    EXPECT_EQ(pdfexport::JoinSvgLines({"a", "", "</svg>"}), "a\r\n\r\n</svg>\r\n");
}

// Unpacks with 16 bytes to spare, so a stream slightly longer than expected shows up as a text
// difference instead of a full buffer. uncompress replaces length with the number of bytes
// written, and out is cut to that.
std::string Inflate(const std::string& data, size_t size) {
    std::string out(size + 16, '\0');
    uLongf length = uLongf(out.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                         reinterpret_cast<const Bytef*>(data.data()), uLong(data.size())),
              Z_OK);
    out.resize(length);
    return out;
}

TEST(Svg, CompressedAsOneZlibStreamAtBestCompression) {
    TSlideshow doc;
    for (int i = 0; i < 20; ++i) {
        doc.AppendEntry("p.jpg", "caption");
    }
    const std::string text = pdfexport::JoinSvgLines(pdfexport::BuildSvgLines(doc));
    const std::string z = pdfexport::Deflate(text);
    // Two header bytes and a four-byte checksum are the least a zlib stream has; this also guards
    // the two index reads below.
    ASSERT_GE(z.size(), 6u);
    EXPECT_EQ(uint8_t(z[0]), 0x78) << "deflate, 32K window";
    EXPECT_EQ(uint8_t(z[1]), 0xDA) << "level 9 flag";
    EXPECT_EQ(Inflate(z, text.size()), text);
    // Twenty nearly equal pictures repeat most of their text, so real compression gets far below a
    // fifth, while merely stored data would not.
    EXPECT_LT(z.size(), text.size() / 5);
}

}  // namespace
