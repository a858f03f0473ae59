/*
 * Runs slideshow exports to PDF and to a web page and checks three things: the bytes written, the
 * calls made to the export host, and the files left on disk. A typical test builds a TSlideshow,
 * often from picture files that do not exist, and passes it to the local Export helper, which runs
 * the exporter with a recording host and reads the file back. The PDF is then judged as two parts,
 * the presentation file up to its first end marker and the update appended after it. Failure tests
 * call the exporter directly and put a known old file at the destination, to see whether it
 * survives cancelling, a full disk or a refusal.
 */
#include "pdfexport/export.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "document/slideshow.h"
#include "pdfexport/html.h"
#include "pdfexport/objects.h"
#include "pdfparse.h"
#include "../document/testfiles.h"

namespace {

using pictavia::TSlideshow;
namespace fs = std::filesystem;

// Turns the host calls into strings, so that a test can compare order, count and wording in one
// expectation. Cancelled() is left to the base class here; StoppingHost below adds it.
struct RecordingHost : pdfexport::ExportHost {
    std::vector<std::string> errors;
    std::vector<std::string> opened;
    std::vector<std::string> progress;
    std::vector<std::string> unreadable;
    void ShowError(const pdfexport::ExportError& error) override {
        // The finished message text is stored rather than the error value, so tests can compare
        // the exact wording and the file name in it.
        errors.push_back(pdfexport::ErrorText(error));
    }
    void PictureUnreadable(int32_t n, const std::string& fileName) override {
        // A picture is recorded as its number counted from 1, a space and its name, for example "1
        // /tmp/deleted.jpg".
        unreadable.push_back(std::to_string(n) + " " + fileName);
    }
    void OpenInViewer(const std::string& path) override { opened.push_back(path); }
    void Progress(int32_t n, int32_t count, const std::string& fileName) override {
        progress.push_back(std::to_string(n) + "/" + std::to_string(count) + " " + fileName);
    }
};

// Keeps what one export produced together with the host that watched it, so that results, bytes
// and host calls can be checked after the helper returns.
struct Exported {
    pdfexport::ExportResult result;
    // The complete file, including the update with the playable pages when ExportOptions asks for
    // them.
    std::string whole;
    std::string bytes;  // the presentation file: up to the first %%EOF
    RecordingHost host;
};

// Fits exports whose file can be read back afterwards. Tests that need their own host, or that
// expect the export to fail, call pdfexport::Export themselves.
Exported Export(const TSlideshow& doc, const fs::path& pdf,
                const pdfexport::ExportOptions& options = {}) {
    Exported e;
    e.result = pdfexport::Export(pdfexport::ExportKind::Pdf, doc, options, pdf.string(), e.host);
    e.whole = testfiles::ReadBytes(pdf);
    // The update repeats object numbers such as 1, 3, 9 and 10, so a lookup by number in the whole
    // file could meet either copy. Cutting at the first end marker makes ObjectBody and StreamData
    // on bytes refer to the presentation's own objects.
    e.bytes = pdfparse::OriginalPart(e.whole);
    return e;
}

// The value of the one-number length object n.
int64_t LengthObject(const std::string& pdf, int n) {
    // stoll stops at the first character that is not a digit, so a line end after the number does
    // no harm. A body that does not begin with a number throws, which fails the test.
    return std::stoll(pdfparse::ObjectBody(pdf, n));
}

// Pins the layout of the smallest file byte by byte. An intended change to the fixed objects has
// to be followed here, in the offsets and in the object count.
TEST(Export, EmptyDocumentGivesObjectsOneToNineteen) {
    const auto folder = testfiles::ScratchFolder();
    TSlideshow doc;
    doc.Settings.ShowPdfAfterCreation = false;
    Exported e = Export(doc, folder / "empty.pdf");
    ASSERT_EQ(e.result, pdfexport::ExportResult::Done);
    EXPECT_TRUE(e.host.errors.empty());
    EXPECT_TRUE(e.host.opened.empty());
    const std::string& pdf = e.bytes;
    EXPECT_EQ(pdf.substr(0, 15), "%PDF-1.4\r%\xE2\xE3\xCF\xD3\r");

    int64_t xref = 0;
    const auto entries = pdfparse::XrefEntries(pdf, &xref);
    // Nineteen objects plus entry 0, the head of the free list, make 20 entries.
    ASSERT_EQ(entries.size(), 20u);
    // The 31 characters are "xref\r" (5), "0 20\r\n" (6) and one table entry (20). Readers find an
    // entry by multiplying its number by 20, so each must keep exactly that length, its
    // two-character line end included.
    EXPECT_EQ(pdf.substr(size_t(xref), 31), "xref\r0 20\r\n0000000000 65535 f\r\n");
    // Object 1 starts at 15 because the header checked above is 15 bytes long: 9 for the version
    // line, then the percent sign, four high bytes and a carriage return.
    const int64_t fixed[] = {15, 105, 154, 217, 401};
    for (int n = 1; n <= 19; ++n) {
        SCOPED_TRACE("object " + std::to_string(n));
        EXPECT_EQ(entries[size_t(n)].kind, 'n');
        // The table is compared with where the object really stands in the file, so an offset
        // counted wrongly while writing shows up for the object concerned.
        EXPECT_EQ(entries[size_t(n)].offset, int64_t(pdfparse::ObjectStart(pdf, n)));
        if (n <= 5) {
            EXPECT_EQ(entries[size_t(n)].offset, fixed[n - 1]);
        }
    }
    // Skips the table: 5 + 6 + 20 * 20 = 411 bytes after its start the trailer must begin. The
    // substring runs to the end, so nothing may follow the end marker but its carriage return.
    EXPECT_EQ(pdf.substr(size_t(xref) + 5 + 6 + 20 * 20),
              "trailer\r<< /Size 20\r   /Root 1 0 R\r>>\rstartxref\r" + std::to_string(xref) +
                  "\r%%EOF\r");
    // Without pictures the name tree holds the SVG file alone; each picture adds a further name
    // and object pair, as the test of the byte order shows.
    EXPECT_EQ(pdfparse::ObjectBody(pdf, 13), "<<\r    /Names [ (MySVGFile.svg) 14 0 R ]\r>>\r");
}

// The streams in objects 5, 10 and 16 have their lengths in objects 17, 18 and 19, which come
// later in the numbering. Each length must equal the bytes found between the stream's markers, or
// a reader would cut the stream short or run past it.
TEST(Export, StreamLengthsComeFromTheBytesWritten) {
    const auto folder = testfiles::ScratchFolder();
    for (const bool fullScreen : {true, false}) {
        TSlideshow doc;
        doc.Settings.ShowPdfAfterCreation = false;
        doc.Settings.FullScreen = fullScreen;
        doc.AppendEntry((folder / "missing.jpg").string().c_str(), "a caption");
        Exported e = Export(doc, folder / "s.pdf");
        ASSERT_EQ(e.result, pdfexport::ExportResult::Done);
        const std::string content = pdfparse::StreamData(e.bytes, 5);
        const std::string script = pdfparse::StreamData(e.bytes, 10);
        const std::string svg = pdfparse::StreamData(e.bytes, 16);
        EXPECT_EQ(LengthObject(e.bytes, 17), int64_t(content.size()));
        // The script is one byte longer with FullScreen off, so its length cannot be a constant
        // and both settings are tried.
        EXPECT_EQ(LengthObject(e.bytes, 18), fullScreen ? 147 : 148);
        EXPECT_EQ(LengthObject(e.bytes, 18), int64_t(script.size()));
        EXPECT_EQ(LengthObject(e.bytes, 19), int64_t(svg.size()));
        // Checking the last characters makes sure that the final line end is counted as part of
        // the stream, here and for the script and the SVG below.
        EXPECT_EQ(content.substr(content.size() - 7), "    ET\n");
        EXPECT_EQ(script.substr(script.size() - 2), "}\n");
        EXPECT_EQ(svg.back(), '\n');
        EXPECT_NE(content.find(std::string("        (") + pdfexport::kVendorAddress +
                               " to view the slideshow!) Tj\r"),
                  std::string::npos);
    }
}

// The web page is chosen, or asked for by the name's last extension alone.
TEST(Export, KindFollowsTheChoiceOrTheNamesExtension) {
    // Only the part after the last dot of the last path component counts, in any letter case, and
    // both slash and backslash end a folder name. So "dir.html/show" is a PDF, and so is "html",
    // which has no dot.
    const struct {
        const char* Name;
        bool WebPage;
    } cases[] = {{"show.html", true},
                 {"SHOW.HTM", true},
                 {"C:\\a\\b.Html", true},
                 {".html", true},
                 {"show.pdf", false},
                 {"show.htmlx", false},
                 {"show.html.pdf", false},
                 {"dir.html/show", false},
                 {"dir.html\\show", false},
                 {"html", false},
                 {"", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(pdfexport::IsWebPageName(c.Name), c.WebPage) << c.Name;
        EXPECT_EQ(pdfexport::KindOf(c.Name, false),
                  c.WebPage ? pdfexport::ExportKind::WebPage : pdfexport::ExportKind::Pdf)
            << c.Name;
        // An explicit choice of the web page wins over any name, even "show.pdf" or an empty one.
        EXPECT_EQ(pdfexport::KindOf(c.Name, true), pdfexport::ExportKind::WebPage) << c.Name;
    }
}

// The chosen format's extension replaces the other's, is appended to any
// other name, and a name that already has it stays.
TEST(Export, NameForKindGivesTheChosenFormatsExtension) {
    using pdfexport::ExportKind;
    // Other is true only when the name carries the extension of the format that was not chosen.
    // "a.txt" belongs to neither, so it is not reported and ".html" is appended. In
    // "show.html.pdf" only the last extension is exchanged, which gives "show.html.html".
    const struct {
        const char* Name;
        ExportKind Kind;
        const char* Written;
        bool Other;
    } cases[] = {{"a.pdf", ExportKind::WebPage, "a.html", true},
                 {"Holiday 2026.PDF", ExportKind::WebPage, "Holiday 2026.html", true},
                 {"a.html", ExportKind::Pdf, "a.pdf", true},
                 {"C:\\x\\a.HTM", ExportKind::Pdf, "C:\\x\\a.pdf", true},
                 {"a.pdf", ExportKind::Pdf, "a.pdf", false},
                 {"a.Htm", ExportKind::WebPage, "a.Htm", false},
                 {"a.txt", ExportKind::WebPage, "a.txt.html", false},
                 {"a", ExportKind::Pdf, "a.pdf", false},
                 {"dir.pdf/show", ExportKind::WebPage, "dir.pdf/show.html", false},
                 {"show.html.pdf", ExportKind::WebPage, "show.html.html", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(pdfexport::NameForKind(c.Name, c.Kind), c.Written) << c.Name;
        EXPECT_EQ(pdfexport::NamesOtherKind(c.Name, c.Kind), c.Other) << c.Name;
    }
}

// A show is titled with its file's name, without folders and extension.
TEST(Export, ShowTitleIsTheFilesNameWithoutExtension) {
    // A colon ends the folder part as the slashes do, so "D:show.pdi" gives "show". A dot at the
    // very start of the name does not begin an extension, hence ".pdi" stays whole, and bytes
    // outside ASCII pass through unchanged.
    const struct {
        const char* Path;
        const char* Title;
    } cases[] = {{"C:\\Shows\\Holiday 2026.pdi", "Holiday 2026"},
                 {"/home/me/shows/Caf\xE9 & co.pdi", "Caf\xE9 & co"},
                 {"D:show.pdi", "show"},
                 {"dir.v2/show", "show"},
                 {"two.dots.pdi", "two.dots"},
                 {".pdi", ".pdi"},
                 {"plain", "plain"},
                 {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(pdfexport::ShowTitle(c.Path), c.Title) << c.Path;
    }
}

// Name-tree keys in byte order: image1, image10, image11, image2 ... image9.
TEST(Export, ResourceNamesInByteOrderOfTheirKeys) {
    const auto folder = testfiles::ScratchFolder();
    TSlideshow doc;
    doc.Settings.ShowPdfAfterCreation = false;
    // Eleven is enough to tell byte order from numeric order: "image10.jpg" and "image11.jpg" must
    // come before "image2.jpg". A PDF reader searches the name tree by comparing keys, so names in
    // numeric order could be missed.
    for (int i = 0; i < 11; ++i) {
        doc.AppendEntry((folder / ("p" + std::to_string(i) + ".png")).string().c_str(), nullptr);
    }
    // Remembered before the export, which visits every picture, to prove afterwards that the
    // document's current picture is the same one.
    const pictavia::TPictureEntry* const current = doc.Entry(0);
    Exported e = Export(doc, folder / "names.pdf");
    std::string expected = "    /Names [ (MySVGFile.svg) 14 0 R ";
    // Pictures take the object numbers after the 19 fixed ones, so image1 is object 20 and image11
    // is object 30. Sorting changes the order of the names but not this numbering.
    for (int n : {1, 10, 11, 2, 3, 4, 5, 6, 7, 8, 9}) {
        expected += "(image" + std::to_string(n) + ".jpg) " + std::to_string(n + 19) + " 0 R ";
    }
    EXPECT_EQ(pdfparse::ObjectBody(e.bytes, 13), "<<\r" + expected + "]\r>>\r");
    EXPECT_EQ(doc.CurPic, current) << "the export leaves the cursor where it was";
    EXPECT_EQ(doc.PicList.CurrentIndex, 0);
    // Progress is reported once for each picture, also for those whose file is missing.
    ASSERT_EQ(e.host.progress.size(), 11u);
    EXPECT_EQ(e.host.progress[0], "1/11 " + (folder / "p0.png").string());
}

// A missing picture becomes the black 320 x 200 placeholder.
TEST(Export, MissingPictureBecomesTheBlackPlaceholder) {
    const auto folder = testfiles::ScratchFolder();
    const auto temp = folder / "tmp";
    fs::create_directory(temp);
    // Puts the temporary files into a folder that holds nothing else, so the check for emptiness
    // at the end sees whatever the export leaves behind.
    testfiles::ScopedTempFolder useTemp(temp);
    TSlideshow doc;
    doc.Settings.ShowPdfAfterCreation = false;
    doc.AppendEntry((folder / "deleted.jpg").string().c_str(), "still captioned");
    doc.AppendEntry((folder / "deleted too.bmp").string().c_str(), nullptr);
    Exported e = Export(doc, folder / "placeholder.pdf");
    ASSERT_EQ(e.result, pdfexport::ExportResult::Done);
    EXPECT_EQ(e.host.unreadable,
              (std::vector<std::string>{"1 " + (folder / "deleted.jpg").string(),
                                        "2 " + (folder / "deleted too.bmp").string()}))
        << "the host hears of each placeholder";
    // An unreadable picture is told through PictureUnreadable alone; it is not an error and the
    // export still ends with Done.
    EXPECT_TRUE(e.host.errors.empty());
    const auto entries = pdfparse::XrefEntries(e.bytes);
    // Entries 0 to 19 as in an empty document, plus objects 20 and 21 for the two pictures.
    ASSERT_EQ(entries.size(), 22u);
    for (int n = 20; n <= 21; ++n) {
        SCOPED_TRACE("object " + std::to_string(n));
        ASSERT_EQ(entries[size_t(n)].kind, 'n');
        EXPECT_EQ(entries[size_t(n)].offset, int64_t(pdfparse::ObjectStart(e.bytes, n)));
        const std::string body = pdfparse::ObjectBody(e.bytes, n);
        const std::string jpeg = pdfparse::StreamData(e.bytes, n);
        // Only the dictionary is compared, up to the stream keyword. Its length is written as a
        // plain number, not as a separate length object like those of the streams in objects 5, 10
        // and 16.
        EXPECT_EQ(body.substr(0, body.find("stream\n")),
                  "<< /Type /XObject /Subtype /Image /Width 320 /Height 200 /BitsPerComponent 8 "
                  "/ColorSpace /DeviceRGB /Length " +
                      std::to_string(jpeg.size()) + " /Filter /DCTDecode >>\r");
        // A JPEG begins with the bytes FF D8 and ends with FF D9.
        EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
        EXPECT_EQ(jpeg.substr(jpeg.size() - 2), "\xFF\xD9")
            << "endstream follows the JPEG's last byte";
    }
    EXPECT_TRUE(fs::is_empty(temp)) << "the temporary JPEG files are deleted";
}

// A file of the temporary name that is not ours is neither used nor removed.
TEST(Export, TemporaryJpegsTakeTheFirstFreeNameAndAreRemoved) {
    const auto folder = testfiles::ScratchFolder();
    const auto temp = folder / "tmp";
    fs::create_directory(temp);
    // Occupies the first temporary name before the export starts, so that the exporter has to pick
    // another one.
    testfiles::WriteBytes(temp / "tempim0.jpg", "someone else's");
    testfiles::ScopedTempFolder useTemp(temp);
    TSlideshow doc;
    doc.Settings.ShowPdfAfterCreation = false;
    doc.AppendEntry((folder / "a.jpg").string().c_str(), nullptr);
    doc.AppendEntry((folder / "b.jpg").string().c_str(), nullptr);
    Exported e = Export(doc, folder / "temp.pdf");
    ASSERT_EQ(e.result, pdfexport::ExportResult::Done);
    // The second picture's object shows that the taken name did not cost the export its images.
    EXPECT_NE(pdfparse::ObjectStart(e.bytes, 21), std::string::npos);
    EXPECT_EQ(testfiles::ReadBytes(temp / "tempim0.jpg"), "someone else's");
    // The one file left is the foreign one, so both temporary JPEG files are gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp), fs::directory_iterator()), 1);
}

// When the image library cannot write the temporary JPEG, the picture gets no
// object; its number becomes a free entry so numbers and table agree.
TEST(Export, PictureWithoutImageObjectGetsAFreeEntry) {
    const auto folder = testfiles::ScratchFolder();
    // The temporary folder does not exist, so creating any file in it fails.
    testfiles::ScopedTempFolder useTemp(folder / "no such folder");
    TSlideshow doc;
    doc.Settings.ShowPdfAfterCreation = false;
    doc.AppendEntry("a.jpg", nullptr);
    doc.AppendEntry("b.jpg", nullptr);
    Exported e = Export(doc, folder / "free.pdf");
    ASSERT_EQ(e.result, pdfexport::ExportResult::Done);
    EXPECT_TRUE(e.host.errors.empty()) << "the export finishes without a message";
    const auto entries = pdfparse::XrefEntries(e.bytes);
    // Both picture numbers keep their place in the table although neither has an object, since the
    // name tree and the numbering were laid out for two pictures.
    ASSERT_EQ(entries.size(), 22u);
    EXPECT_EQ(pdfparse::ObjectStart(e.bytes, 20), std::string::npos);
    // Free list: 0 -> 20 -> 21 -> 0.
    EXPECT_EQ(entries[0].kind, 'f');
    // In a free entry the offset field holds the number of the next free object instead of a file
    // position. The head therefore points to 20, and the last free entry points back to 0.
    EXPECT_EQ(entries[0].offset, 20);
    EXPECT_EQ(entries[0].generation, 65535);
    EXPECT_EQ(entries[20].kind, 'f');
    EXPECT_EQ(entries[20].offset, 21);
    EXPECT_EQ(entries[21].kind, 'f');
    EXPECT_EQ(entries[21].offset, 0);
    // Size counts free entries too: the highest number, 21, plus one.
    EXPECT_NE(e.bytes.find("<< /Size 22\r"), std::string::npos);
}

TEST(Export, OpensTheFileOnlyWhenAskedAndOnlyWhenComplete) {
    const auto folder = testfiles::ScratchFolder();
    TSlideshow doc;
    doc.Settings.ShowPdfAfterCreation = true;
    const std::string pdf = (folder / "open.pdf").string();
    // Each run gets its own host, because the lists of a RecordingHost only grow and the second
    // check needs an empty one.
    RecordingHost host;
    ASSERT_EQ(pdfexport::Export(pdfexport::ExportKind::Pdf, doc, {}, pdf, host),
              pdfexport::ExportResult::Done);
    EXPECT_EQ(host.opened, std::vector<std::string>{pdf});

    doc.Settings.ShowPdfAfterCreation = false;
    RecordingHost quiet;
    ASSERT_EQ(pdfexport::Export(pdfexport::ExportKind::Pdf, doc, {}, pdf, quiet),
              pdfexport::ExportResult::Done);
    EXPECT_TRUE(quiet.opened.empty());
}

// A host that asks to stop when asked for the stopAt-th time.
struct StoppingHost : RecordingHost {
    explicit StoppingHost(int stopAt) : StopAt(stopAt) {}
    // Counts first and compares afterwards, so StopAt 1 stops at the first question. Once the
    // limit is reached the answer stays true for further questions.
    bool Cancelled() override { return ++Asked >= StopAt; }
    int StopAt;
    int Asked = 0;
};

// Both exports, the PDF and the web page, stop between two pictures when asked.
TEST(Export, StoppedBetweenPicturesWritesNothingAndKeepsTheOldFile) {
    const struct {
        const char* Name;
        pdfexport::ExportKind Kind;
    } exporters[] = {{"show.pdf", pdfexport::ExportKind::Pdf},
                     {"show.html", pdfexport::ExportKind::WebPage}};
    for (const auto& exporter : exporters) {
        // A new folder for each exporter keeps the later count at one file, the old export.
        const auto folder = testfiles::ScratchFolder();
        TSlideshow doc;
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
            doc.AppendEntry((folder / name).string().c_str(), nullptr);  // missing: placeholders
        }
        // Asks for the viewer on purpose: only then does an empty opened list show that a
        // cancelled export does not open anything.
        doc.Settings.ShowPdfAfterCreation = true;
        const std::string old = (folder / exporter.Name).string();
        testfiles::WriteBytes(old, "the previous export");
        for (int stopAt : {1, 2, 3}) {
            StoppingHost host(stopAt);
            EXPECT_EQ(pdfexport::Export(exporter.Kind, doc, {}, old, host),
                      pdfexport::ExportResult::Cancelled)
                << exporter.Name << " stopped before picture " << stopAt;
            EXPECT_EQ(testfiles::ReadBytes(old), "the previous export");
            EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
                << "nothing left beside it";
            // The question comes before the picture's progress report. Stopping at question 2
            // therefore leaves one report, and stopping at question 1 leaves none.
            EXPECT_EQ(host.progress.size(), size_t(stopAt - 1));
            EXPECT_TRUE(host.errors.empty());
            EXPECT_TRUE(host.opened.empty());
        }
        // With three pictures the fourth question never comes, so this export completes and
        // replaces the old file.
        StoppingHost never(4);
        EXPECT_EQ(pdfexport::Export(exporter.Kind, doc, {}, old, never),
                  pdfexport::ExportResult::Done);
        EXPECT_EQ(never.Asked, 3) << exporter.Name << ": asked once before each picture";
        EXPECT_NE(testfiles::ReadBytes(old), "the previous export");
    }
}

TEST(Export, FileThatCannotBeCreatedIsReportedWithItsName) {
    const auto folder = testfiles::ScratchFolder();
    const std::string pdf = (folder / "no such folder" / "x.pdf").string();
    TSlideshow doc;
    RecordingHost host;
    EXPECT_EQ(pdfexport::Export(pdfexport::ExportKind::Pdf, doc, {}, pdf, host),
              pdfexport::ExportResult::CreateFailed);
#if defined(_WIN32)
    // The Windows message for a PDF adds advice about the reader program; the web page's message
    // further down does not have it.
    const std::string expected =
        " can not be created. Close the file in Acrobat Reader if it is opened there.";
#else
    const std::string expected = " can not be created: No such file or directory";
#endif
    EXPECT_EQ(host.errors, std::vector<std::string>{"The file " + pdf + expected});
    EXPECT_TRUE(host.opened.empty());
}

// The playable pages come after the presentation file, which keeps every byte.
TEST(Export, PagesFollowThePresentationFileWithoutChangingIt) {
    const auto folder = testfiles::ScratchFolder();
    // Covers no picture, one picture and enough pictures for two-digit numbers. The case of 12
    // also turns Bleeding off and FullScreen on, so both combinations are written.
    for (const int count : {0, 1, 12}) {
        SCOPED_TRACE(std::to_string(count) + " pictures");
        TSlideshow doc;
        doc.Settings.ShowPdfAfterCreation = false;
        doc.Settings.Bleeding = count != 12;
        doc.Settings.FullScreen = count == 12;
        for (int i = 0; i < count; ++i) {
            // Every second picture has a caption, with a byte outside ASCII and an opening
            // parenthesis without its partner, which must be escaped inside a PDF string.
            doc.AppendEntry((folder / ("gone" + std::to_string(i) + ".jpg")).string().c_str(),
                            i % 2 == 0 ? "caf\xE9 (" : nullptr);
        }
        pdfexport::ExportOptions without;
        without.Pages = false;
        const Exported alone = Export(doc, folder / "alone.pdf", without);
        const Exported e = Export(doc, folder / "pages.pdf");
        ASSERT_EQ(e.result, pdfexport::ExportResult::Done);
        // Two separate exports are compared byte for byte, so the output may depend on nothing but
        // the document and its options. A time stamp in the presentation file would fail here.
        EXPECT_EQ(alone.whole, e.bytes) << "the presentation file is unchanged";
        EXPECT_EQ(alone.whole.find("%%EOF"), alone.whole.rfind("%%EOF"))
            << "no update without pages";
        EXPECT_GT(e.whole.size(), e.bytes.size());
        EXPECT_EQ(e.whole.substr(e.whole.size() - 6), "%%EOF\r");
    }
}

// Every entry of the update's table points at its object, and the trailer
// chains to the presentation's table.
TEST(Export, UpdateTableFindsEveryObjectAndChainsToThePresentationTable) {
    const auto folder = testfiles::ScratchFolder();
    TSlideshow doc;
    doc.Settings.ShowPdfAfterCreation = false;
    doc.AppendEntry((folder / "a.jpg").string().c_str(), "a");
    doc.AppendEntry((folder / "b.jpg").string().c_str(), nullptr);
    const Exported e = Export(doc, folder / "chain.pdf");
    int64_t originalXref = 0;
    const auto original = pdfparse::XrefEntries(e.bytes, &originalXref);
    // Describes the last table in the file, the update's, as object numbers with their offsets and
    // the text of the trailer.
    const pdfparse::UpdateSection update = pdfparse::LastXrefSection(e.whole);
    ASSERT_TRUE(update.offsets.count(1) == 1 && update.offsets.count(3) == 1);
    int highest = 0;
    for (const auto& [number, offset] : update.offsets) {
        SCOPED_TRACE("object " + std::to_string(number));
        const std::string head = std::to_string(number) + " 0 obj\r";
        // An update lists just what it adds or replaces. Objects it leaves alone are found by
        // following Prev to the first table.
        EXPECT_GE(offset, int64_t(e.bytes.size())) << "only objects of the update";
        EXPECT_EQ(e.whole.compare(size_t(offset), head.size(), head), 0);
        // Revised: the catalog, the page tree, the script names and the start-up script.
        const bool revised = number == 1 || number == 3 || number == 9 || number == 10;
        // With two pictures the first table has 22 entries, 0 to 21, so new objects are numbered
        // from 22 on.
        EXPECT_TRUE(revised || number >= int(original.size())) << "new numbers follow the old";
        // Relies on the offsets being visited in ascending order: the last number assigned is then
        // the highest, which the expected Size below needs.
        highest = number;
    }
    EXPECT_EQ(update.offsets.begin()->first, 1);
    EXPECT_EQ(update.offsets.count(int(original.size())), 1u) << "the first new number is used";
    const size_t startxref = e.whole.rfind("startxref\r");
    // Size covers both tables, so it is the highest number of the update plus one. The text after
    // the last startxref line, whose marker is 10 characters long, is taken from the file itself.
    EXPECT_EQ(update.trailer, "trailer\r<< /Size " + std::to_string(highest + 1) +
                                  " /Root 1 0 R /Prev " + std::to_string(originalXref) +
                                  " >>\rstartxref\r" + e.whole.substr(startxref + 10));
}

// The web page reports its failures as the PDF does, once, naming the file.
TEST(Export, WebPageThatCannotBeWrittenIsReported) {
    const auto folder = testfiles::ScratchFolder();
    TSlideshow doc;
    doc.Settings.ShowPdfAfterCreation = true;
    doc.AppendEntry("nothing.jpg", "x");
    const std::string uncreatable = (folder / "no such folder" / "x.html").string();
    // One host serves all the exports of this test, so errors pile up in call order: index 0 is
    // the failed creation, index 1 the failed write. The opened list has to stay empty until the
    // last export succeeds.
    RecordingHost host;
    EXPECT_EQ(pdfexport::Export(pdfexport::ExportKind::WebPage, doc, {}, uncreatable, host),
              pdfexport::ExportResult::CreateFailed);
#if !defined(_WIN32)
    // This device can be opened but refuses every write as a full disk does, which separates
    // WriteFailed from CreateFailed.
    EXPECT_EQ(pdfexport::Export(pdfexport::ExportKind::WebPage, doc, {}, "/dev/full", host),
              pdfexport::ExportResult::WriteFailed);
    ASSERT_EQ(host.errors.size(), 2u);
    EXPECT_NE(host.errors[1].find("/dev/full"), std::string::npos) << host.errors[1];
#endif
#if defined(_WIN32)
    EXPECT_EQ(host.errors[0], "The file " + uncreatable + " can not be created.");
#else
    EXPECT_EQ(host.errors[0],
              "The file " + uncreatable + " can not be created: No such file or directory");
#endif
    EXPECT_TRUE(host.opened.empty());

    const std::string html = (folder / "show.html").string();
    EXPECT_EQ(pdfexport::Export(pdfexport::ExportKind::WebPage, doc, {}, html, host),
              pdfexport::ExportResult::Done);
    EXPECT_EQ(host.opened, std::vector<std::string>{html}) << "opened when complete, as asked";
}

#if !defined(_WIN32)
TEST(Export, FullDeviceStopsWithAnErrorNamingTheFile) {
    TSlideshow doc;
    doc.Settings.ShowPdfAfterCreation = true;
    doc.AppendEntry("nothing.jpg", "x");
    RecordingHost host;
    EXPECT_EQ(pdfexport::Export(pdfexport::ExportKind::Pdf, doc, {}, "/dev/full", host),
              pdfexport::ExportResult::WriteFailed);
    // Exactly one message, although several writes may fail before the export gives up.
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_NE(host.errors[0].find("/dev/full"), std::string::npos) << host.errors[0];
    EXPECT_TRUE(host.opened.empty()) << "a partly written file is never opened";
}

// The disk fills midway (a file size limit fails writes as a full disk does):
// the export stops and says so, the previous PDF of that name stays as it was,
// no partial file is left and nothing is opened.
TEST(Export, DiskFullMidwayKeepsThePreviousPdf) {
    const auto folder = testfiles::ScratchFolder();
    const std::string pdf = (folder / "show.pdf").string();
    testfiles::WriteBytes(pdf, "the previous export");
    // The limit is applied in a child process, where failed expectations would not reach this
    // test. The child therefore folds its findings into one bool for the parent to check.
    const bool stoppedAndTold = testfiles::InChildWithFileLimit(3000, [&] {
        TSlideshow doc;
        doc.Settings.ShowPdfAfterCreation = true;
        // The 50 captions of 50 characters make 2500 characters by themselves; with an image for
        // each picture the output passes the limit of 3000 well after writing has begun.
        for (int i = 0; i < 50; ++i) {
            doc.AppendEntry("missing.jpg", "a caption long enough to need a few bytes of space");
        }
        RecordingHost host;
        const auto result = pdfexport::Export(pdfexport::ExportKind::Pdf, doc, {}, pdf, host);
        const bool named = host.errors.size() == 1 && host.errors[0].find(pdf) != std::string::npos;
        return result == pdfexport::ExportResult::WriteFailed && named && host.opened.empty();
    });
    EXPECT_TRUE(stoppedAndTold);
    EXPECT_EQ(testfiles::ReadBytes(pdf), "the previous export");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// A link is written through: its target gets the PDF, the link stays a link.
TEST(Export, DestinationThatIsALinkReplacesItsTarget) {
    const auto folder = testfiles::ScratchFolder();
    fs::create_directory(folder / "real");
    testfiles::WriteBytes(folder / "real" / "show.pdf", "old");
    fs::create_symlink(folder / "real" / "show.pdf", folder / "link.pdf");
    TSlideshow doc;
    doc.Settings.ShowPdfAfterCreation = false;
    Exported e = Export(doc, folder / "link.pdf");
    ASSERT_EQ(e.result, pdfexport::ExportResult::Done);
    EXPECT_TRUE(fs::is_symlink(folder / "link.pdf"));
    // The file is read through the link, so this looks at the target's new content.
    EXPECT_EQ(e.bytes.compare(0, 8, "%PDF-1.4"), 0);
    // One file beside the target means the export's working file did not stay in the target's
    // folder either.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "real"), fs::directory_iterator()), 1);
}

// An export killed midway leaves its new file beside the destination; the
// next export of that destination removes such files when no running export
// holds them, and nothing else: not another name, not a link, not its target.
TEST(Export, LeftoversOfAKilledExportOfTheSameDestinationAreRemoved) {
    const auto folder = testfiles::ScratchFolder();
    // These names are the destination's name, ".writing" and then nothing or a number without a
    // leading zero.
    const std::vector<std::string> leftovers = {"show.pdf.writing", "show.pdf.writing1",
                                                "show.pdf.writing12"};
    // Each name fails the pattern in one way: a leading zero, a letter, a further extension,
    // another destination. The last two are special: "show.pdf.writing3" fits but is locked below,
    // and "victim.txt" is what the link points to.
    const std::vector<std::string> others = {"show.pdf.writing01",    "show.pdf.writingX",
                                             "show.pdf.writing1.bak", "other.pdf.writing",
                                             "show.pdf.writing3",     "victim.txt"};
    for (const auto& name : leftovers) {
        testfiles::WriteBytes(folder / name, "killed");
    }
    for (const auto& name : others) {
        testfiles::WriteBytes(folder / name, "keep");
    }
    // The link's own name fits the pattern, so only the check that it is a link protects it and
    // the file behind it.
    fs::create_symlink(folder / "victim.txt", folder / "show.pdf.writing2");
    // show.pdf.writing3 is being written by a running export.
    const int held = ::open((folder / "show.pdf.writing3").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // A flock lock belongs to the opened file, not to the process, so the exporter's own attempt
    // in this same process meets it just as it would meet another program's. It has to be held
    // until the export has returned.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    TSlideshow doc;
    doc.Settings.ShowPdfAfterCreation = false;
    ASSERT_EQ(Export(doc, folder / "show.pdf").result, pdfexport::ExportResult::Done);
    ::close(held);
    for (const auto& name : leftovers) {
        EXPECT_FALSE(fs::exists(folder / name)) << name;
    }
    for (const auto& name : others) {
        EXPECT_EQ(testfiles::ReadBytes(folder / name), "keep") << name;
    }
    // Asks for the link itself, since a plain existence check would follow it to its target.
    EXPECT_TRUE(fs::is_symlink(folder / "show.pdf.writing2"));
}

// Only a complete export is kept when asked: with an unreadable picture the
// destination stays as it was and nothing is left beside it; the host hears
// of the picture, not of an error.
TEST(Export, OnlyCompleteExportIsKeptWhenAsked) {
    for (const auto kind : {pdfexport::ExportKind::Pdf, pdfexport::ExportKind::WebPage}) {
        const auto folder = testfiles::ScratchFolder();
        // The extension belongs to neither format; the kind is passed explicitly and the name is
        // not consulted.
        const std::string old = (folder / "show.out").string();
        testfiles::WriteBytes(old, "the previous export");
        TSlideshow doc;
        doc.Settings.ShowPdfAfterCreation = true;
        RecordingHost host;
        const pdfexport::ExportOptions complete{.KeepOnlyComplete = true};
        // Without pictures nothing can be unreadable, so the option lets this export through. It
        // shows that the refusal below comes from the missing picture and not from the option
        // alone.
        ASSERT_EQ(pdfexport::Export(kind, doc, complete, old, host), pdfexport::ExportResult::Done);
        EXPECT_NE(testfiles::ReadBytes(old), "the previous export") << "nothing unreadable";
        // Puts the old content back after the successful export, so that the refused one has
        // something to preserve.
        testfiles::WriteBytes(old, "the previous export");
        // The successful export has opened its file; clearing the list lets the last check speak
        // for the refused export alone.
        host.opened.clear();
        doc.AppendEntry((folder / "missing.jpg").string().c_str(), nullptr);
        EXPECT_EQ(pdfexport::Export(kind, doc, complete, old, host),
                  pdfexport::ExportResult::Refused);
        EXPECT_EQ(testfiles::ReadBytes(old), "the previous export");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
        EXPECT_EQ(host.unreadable.size(), 1u);
        EXPECT_TRUE(host.errors.empty());
        EXPECT_TRUE(host.opened.empty());
    }
}
#endif

}  // namespace
