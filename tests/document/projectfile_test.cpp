/*
 * Checks how slideshow projects are turned into bytes, saved and opened again, down to single
 * bytes and to what is left on disk. Small helpers put the expected bytes together themselves, so
 * the writer is held against a separate statement of the format, and the reader can be given files
 * the writer does not make. Many tests fill a show, save it in a scratch folder, open it into a
 * second show and compare contents, bytes and the messages a sink caught. Others feed in damaged
 * files or force a save to fail, then look at the document, the previous file and the folder.
 */
#include "document/projectfile.h"

#include <gtest/gtest.h>
#if defined(_WIN32)
#include <windows.h>
#include <sddl.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "testfiles.h"

namespace {

using pictavia::TSlideshow;
namespace fs = std::filesystem;

// Keeps the messages in the order they come, so a test can compare the whole list: this catches a
// wrong text as well as a missing, doubled or extra message. An empty list means that nothing was
// shown.
struct RecordingSink : pictavia::MessageSink {
    std::vector<std::string> messages;
    void ShowError(const std::string& message) override { messages.push_back(message); }
};

// Gives the four bytes of a number, lowest byte first: 1000 is 0x3E8 and becomes E8 03 00 00. The
// cast to unsigned comes before the shift so that negative numbers give their two's complement
// bytes; -1 becomes four bytes FF.
std::string Int32Bytes(int32_t v) {
    std::string b;
    for (int s = 0; s < 32; s += 8) {
        b += char(uint8_t(uint32_t(v) >> s));
    }
    return b;
}

// The settings block that ends a project in today's form, as a show with untouched settings writes
// it. The length is passed explicitly because the block holds zero bytes, and a string made from
// the literal alone would end at the first of them. The size is one byte, eight numbers of four
// bytes and two more bytes: 1 + 32 + 2 = 35. Other tests cut, overwrite or extend copies of it.
const std::string kDefaultSettingsBytes = std::string(
    "\x01"
    "\xE8\x03\x00\x00"
    "\xB8\x0B\x00\x00"
    "\xFF\xFF\xFF\x00"
    "\x00\x00\x00\x00"
    "\xFF\xFF\x00\x00"
    "\x02\x00\x00\x00"
    "\x5F\x00\x00\x00"
    "\x28\x00\x00\x00"
    "\x01"
    "\x00",
    35);

// Start of today's form: four identifier bytes, then the picture count, 8 bytes together. The
// count is taken as given, with no check against the pictures that follow, so tests can also state
// a negative or far too large one.
std::string Header(int32_t count) {
    return std::string("\xAD\xCD\x00\x00", 4) + Int32Bytes(count);
}

// One picture of today's form: name and caption, each led by its length in bytes and without a
// closing zero. Picture("a.jpg", "x") is 4 + 5 + 4 + 1 = 14 bytes. The text goes in as it is, so
// the caller must pass it in the encoding the form wants: the code page in today's form, UTF-8 in
// the extended one.
std::string Picture(const std::string& name, const std::string& caption) {
    return Int32Bytes(int32_t(name.size())) + name + Int32Bytes(int32_t(caption.size())) + caption;
}

// The extended form: its identifier, version 1 and the count.
std::string ExtendedHeader(int32_t count, int32_t version = 1) {
    // The first two identifier bytes are the same as in today's form and the last two differ, so a
    // reader has to look at all four to tell the forms apart. With version and count this header
    // is 12 bytes long.
    return std::string("\xAD\xCD\x55\x38", 4) + Int32Bytes(version) + Int32Bytes(count);
}

// The turn is a single raw byte, the number of quarter turns from 0 to 3. Adding a char to a
// string appends it even when it is zero, so an upright picture still gets its byte.
std::string ExtendedPicture(const std::string& name, const std::string& caption, char turn) {
    return Picture(name, caption) + turn;
}

TEST(ProjectFile, EmptyDocumentIs43BytesWithDefaultSettings) {
    TSlideshow doc;
    const std::string bytes = pictavia::ProjectFileBytes(doc);
    // The 8 bytes of the header and the 35 of the settings; with no pictures there is nothing
    // between them.
    ASSERT_EQ(bytes.size(), 43u);
    EXPECT_EQ(bytes, Header(0) + kDefaultSettingsBytes);

    const auto folder = testfiles::ScratchFolder();
    RecordingSink sink;
    ASSERT_TRUE(pictavia::WriteProjectFile(doc, (folder / "empty.pdi").string(), sink));
    EXPECT_EQ(testfiles::ReadBytes(folder / "empty.pdi"), bytes);
    EXPECT_TRUE(sink.messages.empty());
}

// A caption that is null and one that is empty give the same bytes, a length of zero with no text
// after it, so the file cannot tell them apart. A line break in a caption is stored as its two
// characters, CR and LF.
TEST(ProjectFile, PicturesInOrderWithNullCaptionAsLengthZero) {
    TSlideshow doc;
    doc.AppendEntry("C:\\a.jpg", nullptr);
    doc.AppendEntry("b.png", "two\r\nlines");
    doc.Settings.BackgroundColor = 0x00112233;
    doc.Settings.TextBorderColor = 0x00445566;
    doc.Settings.TextColor = 0x00778899;
    doc.Settings.TextPosX = -7;
    const std::string bytes = pictavia::ProjectFileBytes(doc);
    const std::string expected =
        Header(2) + Picture("C:\\a.jpg", "") + Picture("b.png", "two\r\nlines");
    ASSERT_EQ(bytes.substr(0, expected.size()), expected);
    const std::string settings = bytes.substr(expected.size());
    ASSERT_EQ(settings.size(), 35u);
    // Background, then border, then text colour; then the positions.
    EXPECT_EQ(settings.substr(9, 12),
              std::string("\x33\x22\x11\x00\x66\x55\x44\x00\x99\x88\x77\x00", 12));
    // The horizontal position follows the 12 colour bytes: 9 + 12 = 21. A negative one is kept
    // with its sign.
    EXPECT_EQ(settings.substr(21, 4), Int32Bytes(-7));
}

// Full round trip with a value in each stored setting, a path beyond ASCII, a caption of two lines
// and the same picture name twice. The repeated name must come back as two entries, in their
// places, since a show may contain a picture more than once.
TEST(ProjectFile, SaveAndOpenGiveTheSameDocument) {
    const auto folder = testfiles::ScratchFolder();
    const std::string path = (folder / "show.pdi").string();
    TSlideshow doc;
    doc.AppendEntry("/pics/one.jpg", nullptr);
    doc.AppendEntry("/pics/two \xC3\xA9.gif", "caption & <more>\r\nline 2");
    doc.AppendEntry("/pics/one.jpg", "");
    // These values go by position, in the order the members are declared, which is not the order
    // in the file: here the text colour comes before the border colour, while the file stores the
    // border first. The named form further down spells out which value belongs to which member.
    doc.Settings = {123, 4567, 0x010203, 0x040506, 0x070809, -3, 150, 12, false, true, false, true};
    RecordingSink sink;
    ASSERT_TRUE(pictavia::WriteProjectFile(doc, path, sink));

    TSlideshow loaded;
    // The saved show has this setting on. It is turned off here before opening, so if it is still
    // off afterwards, the reader took nothing for it from the file and left the member alone.
    loaded.Settings.FileNameAsDefaultText = false;
    ASSERT_TRUE(pictavia::OpenFileNow(loaded, path, sink));
    EXPECT_TRUE(sink.messages.empty());
    ASSERT_EQ(loaded.Count(), 3);
    const char* names[] = {"/pics/one.jpg", "/pics/two \xC3\xA9.gif", "/pics/one.jpg"};
    const char* captions[] = {"", "caption & <more>\r\nline 2", ""};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(loaded.Entry(i)->FileName, names[i]);
        // The first caption was null when saved. It is written with length zero and comes back as
        // an empty string, so code that handles an opened document can rely on a caption being
        // there.
        ASSERT_NE(loaded.Entry(i)->Caption, nullptr) << "loaded captions are never null";
        EXPECT_STREQ(loaded.Entry(i)->Caption, captions[i]);
        // Opening a project sets up the entries without thumbnail pixels; the file holds none.
        EXPECT_EQ(loaded.Entry(i)->Thumbnail.Bits, nullptr);
    }
    const pictavia::TShowSettings stored{
        .FadeDuration = 123,
        .StopTime = 4567,
        .BackgroundColor = 0x010203,
        .TextColor = 0x040506,
        .TextBorderColor = 0x070809,
        .TextPosX = -3,
        .TextPosY = 150,
        .FontSize = 12,
        .Bleeding = false,
        .FullScreen = true,
        .ShowPdfAfterCreation = false,
        .FileNameAsDefaultText = false};  // not stored, so not loaded
    EXPECT_EQ(loaded.Settings, stored);
    // Comparing the bytes of both documents covers the stored fields at once. The null caption of
    // the source and the empty one read back do not spoil this, as both are written the same way.
    EXPECT_EQ(pictavia::ProjectFileBytes(loaded), pictavia::ProjectFileBytes(doc));
}

// Settings bytes as read: which stored byte patterns give which values.
struct SettingsCase {
    const char* what;
    size_t offset;       // within the 35 settings bytes
    std::string stored;  // bytes put there
    // A plain function pointer, so the lambdas in the table must not capture anything; they see
    // only the settings they are handed.
    void (*check)(const pictavia::TShowSettings&);
};

// Each case overwrites a few bytes of a valid settings block and opens the result, which must
// succeed: odd values are brought into range or taken as they are, not treated as damage. Fade and
// stop times are held between limits, so 0 and -50 become 1 and 2000000000 becomes 1000000,
// whereas a font size of -1 stays -1. The two flags at the end differ: for FullScreen a byte of 7
// is true, but for Bleeding 2 means false.
TEST(ProjectFile, SettingsBytesLoadAsTheControlsHoldThem) {
    const SettingsCase cases[] = {
        {"Bleeding byte 2 selects cross fade", 33, "\x02",
         [](const pictavia::TShowSettings& s) { EXPECT_FALSE(s.Bleeding); }},
        {"Bleeding byte 1 selects bleeding", 33, "\x01",
         [](const pictavia::TShowSettings& s) { EXPECT_TRUE(s.Bleeding); }},
        {"full screen byte 7 counts as true", 34, "\x07",
         [](const pictavia::TShowSettings& s) { EXPECT_TRUE(s.FullScreen); }},
        {"show byte 0 is false", 0, std::string("\x00", 1),
         [](const pictavia::TShowSettings& s) { EXPECT_FALSE(s.ShowPdfAfterCreation); }},
        {"fade 0 loads as 1", 1, Int32Bytes(0),
         [](const pictavia::TShowSettings& s) { EXPECT_EQ(s.FadeDuration, 1); }},
        {"negative stop loads as 1", 5, Int32Bytes(-50),
         [](const pictavia::TShowSettings& s) { EXPECT_EQ(s.StopTime, 1); }},
        {"huge fade loads as 1000000", 1, Int32Bytes(2000000000),
         [](const pictavia::TShowSettings& s) { EXPECT_EQ(s.FadeDuration, 1000000); }},
        {"font size taken as read", 29, Int32Bytes(-1),
         [](const pictavia::TShowSettings& s) { EXPECT_EQ(s.FontSize, -1); }},
    };
    const auto folder = testfiles::ScratchFolder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string settings = kDefaultSettingsBytes;
        // As many bytes are taken out as are put in, so the block stays 35 bytes long and its
        // neighbours keep their offsets. The font size at 29 covers bytes 29 to 32 and leaves the
        // flags at 33 and 34 alone.
        settings.replace(c.offset, c.stored.size(), c.stored);
        testfiles::WriteBytes(folder / "s.pdi", Header(0) + settings);
        TSlideshow doc;
        RecordingSink sink;
        ASSERT_TRUE(pictavia::OpenFileNow(doc, (folder / "s.pdi").string(), sink));
        c.check(doc.Settings);
    }
}

// The file is opened before the document is cleared, so a file that cannot be opened costs the
// user nothing. This differs from a damaged file, which empties the document.
TEST(ProjectFile, MissingFileLeavesTheDocumentUntouched) {
    const auto folder = testfiles::ScratchFolder();
    TSlideshow doc;
    doc.AppendEntry("keep.jpg", nullptr);
    doc.SelectedPic = 1;
    RecordingSink sink;
    EXPECT_FALSE(pictavia::OpenFileNow(doc, (folder / "none.pdi").string(), sink));
    EXPECT_EQ(sink.messages, std::vector<std::string>{"Can not open the file..."});
    ASSERT_EQ(doc.Count(), 1);
    EXPECT_STREQ(doc.Entry(0)->FileName, "keep.jpg");
}

// A file that is not a project, or is cut or corrupt, empties the document,
// keeps the settings, and says so. Every case must stay inside the file.
struct DamagedCase {
    const char* what;
    std::string bytes;
    // The single message expected. A file that is not recognised as a project gets
    // kInvalidFileText, and so does version 0 of the extended form; one that is recognised but
    // breaks the format gets kDamagedFileText; a version above the known ones gets kNewerFileText.
    const char* message;
};

std::vector<DamagedCase> DamagedCases() {
    const std::string tail = kDefaultSettingsBytes;
    // 8 bytes of header, 14 of picture and 35 of settings, 57 in all. The loop below cuts it at
    // its different lengths.
    const std::string valid = Header(1) + Picture("a.jpg", "x") + tail;
    // Each entry is meant to fail for one reason, so the rest of the file is long enough. The bad
    // name lengths are followed by the settings twice: 4 + 70 bytes, where one picture and the
    // settings need at least 8 + 35, so the length itself is at fault. For four extended pictures
    // at least 4 × 9 = 36 bytes are needed, one more than the 35 that follow. If the turn is
    // missing, the first settings byte, 1, would pass as a turn, and the settings then run out.
    std::vector<DamagedCase> cases = {
        {"empty file", "", pictavia::kInvalidFileText},
        {"wrong identifier", std::string("\xAD\xCD\x00\x01", 4) + Int32Bytes(0) + tail,
         pictavia::kInvalidFileText},
        {"identifier only", std::string("\xAD\xCD\x00\x00", 4), pictavia::kDamagedFileText},
        {"negative name length", Header(1) + Int32Bytes(-1) + tail + tail,
         pictavia::kDamagedFileText},
        {"name length past the end", Header(1) + Int32Bytes(0x7FFFFFFF) + tail + tail,
         pictavia::kDamagedFileText},
        {"caption length past the end", Header(1) + Int32Bytes(1) + "a" + Int32Bytes(1000) + tail,
         pictavia::kDamagedFileText},
        {"negative caption length", Header(1) + Int32Bytes(1) + "a" + Int32Bytes(INT32_MIN) + tail,
         pictavia::kDamagedFileText},
        {"more pictures than the file can hold", Header(0x7FFFFFFF) + tail,
         pictavia::kDamagedFileText},
        {"settings cut short", Header(0) + tail.substr(0, 34), pictavia::kDamagedFileText},
        {"extended: no version", std::string("\xAD\xCD\x55\x38", 4), pictavia::kDamagedFileText},
        {"extended: a later version", ExtendedHeader(1, 4) + ExtendedPicture("a", "", 0) + tail,
         pictavia::kNewerFileText},
        {"extended with music: the music missing",
         ExtendedHeader(1, 3) + ExtendedPicture("a", "", 0) + tail + '\0',
         pictavia::kDamagedFileText},
        {"extended with music: its length past the end",
         ExtendedHeader(1, 3) + ExtendedPicture("a", "", 0) + tail + '\0' + Int32Bytes(9) + "a.mp3",
         pictavia::kDamagedFileText},
        {"extended with music: its name not UTF-8",
         ExtendedHeader(1, 3) + ExtendedPicture("a", "", 0) + tail + '\0' + Int32Bytes(5) +
             "\xE9.mp3",
         pictavia::kDamagedFileText},
        {"extended with music: its name holds a NUL",
         ExtendedHeader(1, 3) + ExtendedPicture("a", "", 0) + tail + '\0' + Int32Bytes(5) +
             std::string("a\0mp3", 5),
         pictavia::kDamagedFileText},
        {"extended with further settings: their byte missing",
         ExtendedHeader(1, 2) + ExtendedPicture("a", "", 0) + tail, pictavia::kDamagedFileText},
        {"extended with further settings: a setting this reader does not know",
         ExtendedHeader(1, 2) + ExtendedPicture("a", "", 0) + tail + "\x03",
         pictavia::kDamagedFileText},
        {"extended: version 0", ExtendedHeader(0, 0) + tail, pictavia::kInvalidFileText},
        {"extended: turn beyond three quarters",
         ExtendedHeader(1) + ExtendedPicture("a.jpg", "", 4) + tail, pictavia::kDamagedFileText},
        {"extended: name not UTF-8", ExtendedHeader(1) + ExtendedPicture("\xE9.jpg", "", 0) + tail,
         pictavia::kDamagedFileText},
        {"extended: caption with a broken sequence",
         ExtendedHeader(1) + ExtendedPicture("a.jpg", "\xE6\x9D", 1) + tail,
         pictavia::kDamagedFileText},
        {"extended: turn missing", ExtendedHeader(1) + Picture("a.jpg", "") + tail.substr(0, 34),
         pictavia::kDamagedFileText},
        {"extended: more pictures than the file can hold", ExtendedHeader(4) + tail,
         pictavia::kDamagedFileText},
    };
    // Cutting starts at 4 because from there on the identifier is whole and the file counts as a
    // damaged project, no longer as something foreign. The last cut, at 56, lacks just one byte of
    // the settings.
    for (size_t cut = 4; cut < valid.size(); ++cut) {
        cases.push_back({"valid file cut short", valid.substr(0, cut), pictavia::kDamagedFileText});
    }
    return cases;
}

TEST(ProjectFile, DamagedFilesAreRejectedAndLeaveAnEmptyDocument) {
    const auto folder = testfiles::ScratchFolder();
    for (const auto& c : DamagedCases()) {
        // The cut files share one description, so the size is added to tell which of them failed.
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.bytes.size()) + " bytes");
        testfiles::WriteBytes(folder / "bad.pdi", c.bytes);
        TSlideshow doc;
        // The document starts with an entry, a selection and an unusual font size, so the checks
        // below can tell what a rejected file changes from what it leaves.
        doc.AppendEntry("old.jpg", "old");
        doc.SelectedPic = 1;
        doc.Settings.FontSize = 77;
        RecordingSink sink;
        EXPECT_FALSE(pictavia::OpenFileNow(doc, (folder / "bad.pdi").string(), sink));
        EXPECT_EQ(sink.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(doc.Count(), 0);
        EXPECT_EQ(doc.CurPic, nullptr);
        // The selection number is not reset with the entries: it stays 1 although no entry is
        // left. After a failed opening it must not be used without a look at the count.
        EXPECT_EQ(doc.SelectedPic, 1);
        EXPECT_EQ(doc.Settings.FontSize, 77) << "settings of a rejected file are not applied";
    }
}

// The reader says why as a problem, and the message shown is its wording.
TEST(ProjectFile, OpeningSaysWhyAsAProblem) {
    using pictavia::ProjectProblem;
    const auto folder = testfiles::ScratchFolder();
    const std::string tail = kDefaultSettingsBytes;
    const struct {
        const char* what;
        bool exists;
        std::string bytes;
        ProjectProblem problem;
    } cases[] = {
        {"a project", true, Header(1) + Picture("a.jpg", "x") + tail, ProjectProblem::None},
        {"no file", false, "", ProjectProblem::CannotOpen},
        {"not a project", true, "GIF89a", ProjectProblem::NotAProject},
        {"cut short", true, Header(1) + Picture("a.jpg", "x"), ProjectProblem::Damaged},
        {"a later version", true, ExtendedHeader(0, pictavia::kMusicFormVersion + 1) + tail,
         ProjectProblem::Newer},
    };
    for (const auto& c : cases) {
        // The description doubles as the file name, which gives each case a file of its own. For
        // the case without a file nothing may exist under that name, or it would not test a failed
        // opening.
        const fs::path path = folder / (std::string(c.what) + ".pdi");
        if (c.exists) {
            testfiles::WriteBytes(path, c.bytes);
        }
        TSlideshow doc;
        EXPECT_EQ(pictavia::OpenProjectFile(doc, path.string()), c.problem) << c.what;
        RecordingSink sink;
        EXPECT_EQ(pictavia::OpenFileNow(doc, path.string(), sink),
                  c.problem == ProjectProblem::None)
            << c.what;
        const std::vector<std::string> shown =
            c.problem == ProjectProblem::None
                ? std::vector<std::string>{}
                : std::vector<std::string>{pictavia::ProjectProblemText(c.problem)};
        EXPECT_EQ(sink.messages, shown) << c.what;
    }
    EXPECT_STREQ(pictavia::ProjectProblemText(ProjectProblem::Damaged), pictavia::kDamagedFileText);
    // No case above ends in TooLarge, so its wording is checked directly.
    EXPECT_STREQ(pictavia::ProjectProblemText(ProjectProblem::TooLarge), pictavia::kTooLargeText);
}

// Deterministic random damage to a valid file: every outcome is either a
// complete document or an empty one with exactly one message (and, under the
// sanitizers, no read outside the file).
TEST(ProjectFile, RandomlyDamagedFilesNeverReadOutside) {
    const auto folder = testfiles::ScratchFolder();
    TSlideshow source;
    source.AppendEntry("/pics/one.jpg", "first");
    source.AppendEntry("/pics/two.png", nullptr);
    const std::string valid = pictavia::ProjectFileBytes(source);
    // The fixed seed makes a failure repeatable: the standard lays down the sequence of this
    // generator, so the round number in a failure message leads back to the same bytes. A library
    // distribution would not give that, as its results may differ between implementations; this is
    // why plain remainders are used below.
    std::mt19937 random(20240611);
    for (int round = 0; round < 500; ++round) {
        std::string bytes = valid;
        // One to four bytes are changed. The same place may be hit twice, or a byte may get the
        // value it had, so some files stay valid and both outcomes have to be allowed.
        const int changes = 1 + int(random() % 4);
        for (int c = 0; c < changes; ++c) {
            bytes[random() % bytes.size()] = char(random());
        }
        if (random() % 3 == 0) {
            // The remainder is below the present size, so this always shortens the file, possibly
            // to nothing.
            bytes.resize(random() % bytes.size());
        }
        testfiles::WriteBytes(folder / "r.pdi", bytes);
        TSlideshow doc;
        RecordingSink sink;
        const bool read = pictavia::OpenFileNow(doc, (folder / "r.pdi").string(), sink);
        // Success must be silent and failure must speak once. ASSERT is used rather than EXPECT so
        // that a broken reader stops the test at the first bad round instead of filling the log.
        ASSERT_EQ(sink.messages.size(), read ? 0u : 1u) << "round " << round;
        if (!read) {
            ASSERT_EQ(doc.Count(), 0) << "round " << round;
        }
        for (int32_t i = 0; i < doc.Count(); ++i) {
            ASSERT_NE(doc.Entry(i)->FileName, nullptr);
            ASSERT_NE(doc.Entry(i)->Caption, nullptr);
        }
    }
}

// A count below zero is not damage: the reader takes it as no pictures and expects the settings
// right after the header. A count that is too large, by contrast, is rejected.
TEST(ProjectFile, NegativeCountMeansNoPictures) {
    const auto folder = testfiles::ScratchFolder();
    testfiles::WriteBytes(folder / "neg.pdi", Header(-5) + kDefaultSettingsBytes);
    TSlideshow doc;
    RecordingSink sink;
    EXPECT_TRUE(pictavia::OpenFileNow(doc, (folder / "neg.pdi").string(), sink));
    EXPECT_EQ(doc.Count(), 0);
}

TEST(ProjectFile, SaveThatCannotCreateTellsTheUser) {
    const auto folder = testfiles::ScratchFolder();
    TSlideshow doc;
    RecordingSink sink;
    EXPECT_FALSE(
        pictavia::WriteProjectFile(doc, (folder / "no-such-dir" / "x.pdi").string(), sink));
    EXPECT_EQ(sink.messages, std::vector<std::string>{"Can not create the file..."});
}

// Saving writes a new file beside the project and then puts it in the project's place. Here that
// last step fails, after the new file has been written, so this is the test for cleaning up. The
// message differs from the one for a file that could not be created at all.
TEST(ProjectFile, FailedReplaceKeepsTheOldFileAndLeavesNoSideFile) {
    const auto folder = testfiles::ScratchFolder();
    // A folder in the project's place cannot be replaced by a file.
    fs::create_directory(folder / "taken.pdi");
    // The file inside shows that the save did not clear or remove the folder, and it keeps the
    // folder from being empty; an empty one could be removed more easily.
    testfiles::WriteBytes(folder / "taken.pdi" / "inside", "old");
    TSlideshow doc;
    doc.AppendEntry("a.jpg", nullptr);
    RecordingSink sink;
    EXPECT_FALSE(pictavia::WriteProjectFile(doc, (folder / "taken.pdi").string(), sink));
    EXPECT_EQ(sink.messages, std::vector<std::string>{pictavia::kSaveFailedText});
    EXPECT_EQ(testfiles::ReadBytes(folder / "taken.pdi" / "inside"), "old");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) {
        ++entries;
    }
    // Only the top level is counted, so the one entry is the folder itself.
    EXPECT_EQ(entries, 1) << "the new file beside the project was removed";
}

TEST(ProjectFile, SavingOverAnExistingProjectReplacesIt) {
    const auto folder = testfiles::ScratchFolder();
    const std::string path = (folder / "p.pdi").string();
    // Longer than the 43 bytes written over it, so that a save which wrote into the old file
    // without shortening it would leave a tail behind.
    testfiles::WriteBytes(path, std::string(500, 'x'));
    TSlideshow doc;
    RecordingSink sink;
    ASSERT_TRUE(pictavia::WriteProjectFile(doc, path, sink));
    EXPECT_EQ(testfiles::ReadBytes(path).size(), 43u) << "no tail of the old, longer file remains";
}

// A write-protected project opens as any other, and saving does not replace it
// but says that the file cannot be created.
TEST(ProjectFile, WriteProtectedProjectOpensButIsNotReplaced) {
    const auto folder = testfiles::ScratchFolder();
    const std::string path = (folder / "locked.pdi").string();
    TSlideshow old;
    old.AppendEntry("old.jpg", "old caption");
    RecordingSink sink;
    ASSERT_TRUE(pictavia::WriteProjectFile(old, path, sink));
    const std::string before = testfiles::ReadBytes(path);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Opens and saves in one go and sums up the result in a single bool, because outside Windows
    // it runs in a child, from where a single answer is easily passed back. Both steps report to
    // the same sink, and exactly one message is expected: the opening was silent and the save
    // spoke once. The entry is compared only after the count is known to be 1, thanks to the order
    // of the && operands.
    const auto openAndSave = [&] {
        TSlideshow doc;
        RecordingSink childSink;
        const bool opened = pictavia::OpenFileNow(doc, path, childSink) && doc.Count() == 1 &&
                            std::strcmp(doc.Entry(0)->Caption, "old caption") == 0;
        doc.SetCaption(1, "new caption");
        const bool refused = !pictavia::WriteProjectFile(doc, path, childSink);
        return opened && refused &&
               childSink.messages == std::vector<std::string>{pictavia::kCreateErrorText};
    };
#if defined(_WIN32)
    EXPECT_TRUE(openAndSave());
#else
    // Permission bits do not hold root back, so a test run as root would find the file writable.
    // Hence the step as an ordinary user.
    EXPECT_TRUE(testfiles::InChildAsOrdinaryUser(openAndSave));
#endif
    EXPECT_EQ(testfiles::ReadBytes(path), before);
    // Windows does not delete a file that is marked read-only, so write permission is given back
    // once the checks on the content are done.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// The writer keeps to the reader's limit: a project one byte larger than the
// reader takes is refused with its own message (nothing is written, so the
// test stays quick) and the previous file stays as it was.
TEST(ProjectFile, SaveRefusesAProjectLargerThanTheReaderTakes) {
    const auto folder = testfiles::ScratchFolder();
    const std::string path = (folder / "large.pdi").string();
    TSlideshow small;
    small.AppendEntry("small.jpg", "kept");
    RecordingSink sink;
    ASSERT_TRUE(pictavia::WriteProjectFile(small, path, sink));
    const std::string before = testfiles::ReadBytes(path);

    const std::string fixedBytes = Header(1) + Picture("a.jpg", "") + kDefaultSettingsBytes;
    // The project without a caption takes 8 + 13 + 35 = 56 bytes. A caption of the limit minus 56
    // plus 1 bytes makes the whole exactly one byte too large. This works out because the caption
    // is plain ASCII, stored in today's form with one byte for each character.
    const std::string caption(pictavia::kMaxProjectFileBytes - fixedBytes.size() + 1, 'c');
    TSlideshow doc;
    doc.AppendEntry("a.jpg", caption.c_str());
    EXPECT_FALSE(pictavia::WriteProjectFile(doc, path, sink));
    EXPECT_EQ(sink.messages, std::vector<std::string>{pictavia::kTooLargeText});
    EXPECT_EQ(testfiles::ReadBytes(path), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// Only a name that comes back from a save and a reading as it is can enter a
// project: UTF-8 text without NUL.
TEST(ProjectFile, KeepsOnlyNamesThatComeBackAsTheyAre) {
    // The three bad byte sequences fail in different ways. E9 announces two more bytes and C3 one
    // more, but a dot follows; ED A0 80 has the right shape but stands for a surrogate, which
    // UTF-8 does not allow. The name with the NUL is given with a length, as it would otherwise
    // end there.
    const struct {
        std::string name;
        bool kept;
    } cases[] = {
        {"/pics/a.jpg", true},
        {"/pics/caf\xC3\xA9.jpg", true},
        {"/pics/\xF0\x9F\x8C\x85.jpg", true},
        {"/pics/caf\xE9.jpg", false},
        {"/pics/\xC3.jpg", false},
        {"/pics/\xED\xA0\x80.jpg", false},
        {std::string("/pics/a\0b.jpg", 12), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pictavia::ProjectKeepsName(c.name), c.kept) << c.name;
    }
}

// A name that is not UTF-8 would come back as another file's name from today's
// form and make the extended form unreadable: the save is refused with its own
// message, in either form, and the previous file stays as it was.
TEST(ProjectFile, SaveRefusesTextThatWouldNotComeBack) {
    const auto folder = testfiles::ScratchFolder();
    const std::string path = (folder / "b.pdi").string();
    TSlideshow old;
    old.AppendEntry("plain.png", nullptr);
    RecordingSink sink;
    ASSERT_TRUE(pictavia::WriteProjectFile(old, path, sink));
    const std::string before = testfiles::ReadBytes(path);
    // Turn 0 would give today's form and turn 1 the extended one. The turn is set on the first
    // picture, whose text is fine, while the bad text is in the second, so the check has to go
    // through all pictures and not just those that are turned. Name and caption are tried in turn.
    for (const int turn : {0, 1}) {
        for (const bool inCaption : {false, true}) {
            TSlideshow doc;
            doc.AppendEntry("plain.png", nullptr);
            doc.AppendEntry(inCaption ? "b.png" : "caf\xE9.png", inCaption ? "caf\xE9" : nullptr);
            doc.SetTurn(1, turn);
            RecordingSink refused;
            EXPECT_FALSE(pictavia::WriteProjectFile(doc, path, refused));
            EXPECT_EQ(refused.messages, std::vector<std::string>{pictavia::kUnkeepableTextText});
            // The turn and the caption flag are printed side by side on failure: 01 means upright
            // with the bad text in the caption.
            EXPECT_EQ(testfiles::ReadBytes(path), before) << turn << inCaption;
        }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// A project's name of 249 characters and more: its temporary file's name is
// cut to fit the longest name, so it saves, and reads back.
TEST(ProjectFile, ProjectWithTheLongestNameSaves) {
    const auto folder = testfiles::ScratchFolder();
    // The side file's ending .saving has 7 characters. With a name of 248 it comes to 255, the
    // longest name common file systems take; with 249 it would be 256 and has to be cut. 255 is
    // the longest project name itself.
    for (const size_t length : {size_t(248), size_t(249), size_t(255)}) {
        const std::string path = (folder / (std::string(length - 4, 'n') + ".pdi")).string();
        TSlideshow doc;
        doc.AppendEntry("a.jpg", "long");
        RecordingSink sink;
        ASSERT_TRUE(pictavia::WriteProjectFile(doc, path, sink)) << length;
        // The first save creates the project, the second replaces an existing one, which is a
        // different path through the file system calls.
        ASSERT_TRUE(pictavia::WriteProjectFile(doc, path, sink)) << length << ", saved again";
        TSlideshow again;
        ASSERT_TRUE(pictavia::OpenFileNow(again, path, sink));
        EXPECT_EQ(pictavia::ProjectFileBytes(again), pictavia::ProjectFileBytes(doc));
        EXPECT_TRUE(sink.messages.empty());
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
}

#if defined(_WIN32)
// The project's access list as text; empty when it cannot be read.
std::wstring AccessListText(const std::string& path) {
    const std::wstring wide(path.begin(), path.end());
    DWORD needed = 0;
    GetFileSecurityW(wide.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    std::vector<char> descriptor(needed);
    wchar_t* text = nullptr;
    if (needed == 0 ||
        !GetFileSecurityW(wide.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), needed,
                          &needed) ||
        !ConvertSecurityDescriptorToStringSecurityDescriptorW(
            descriptor.data(), SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
        return {};
    }
    // The text is allocated by Windows and must be given back with LocalFree, so it is copied
    // first. On the early return above no text was handed out.
    const std::wstring result(text);
    LocalFree(text);
    return result;
}

// A save keeps the project's own access list instead of the folder's default.
TEST(ProjectFile, SaveKeepsTheProjectsAccessList) {
    const auto folder = testfiles::ScratchFolder();
    const std::string path = (folder / "private.pdi").string();
    TSlideshow doc;
    doc.AppendEntry("a.jpg", "first");
    RecordingSink sink;
    ASSERT_TRUE(pictavia::WriteProjectFile(doc, path, sink));
    PSECURITY_DESCRIPTOR chosen = nullptr;
    // Two entries that a new file is unlikely to inherit in this form: full access for everyone
    // and read access for the built-in users group. The P protects the list from taking over
    // entries of the folder.
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        L"D:P(A;;FA;;;WD)(A;;FR;;;BU)", SDDL_REVISION_1, &chosen, nullptr));
    const std::wstring wide(path.begin(), path.end());
    const bool set = SetFileSecurityW(wide.c_str(), DACL_SECURITY_INFORMATION, chosen);
    // Freed before any check can leave the test; whether setting the list worked is already kept
    // in a bool.
    LocalFree(chosen);
    const std::wstring before = AccessListText(path);
    // Reading the list back shows whether the file system really stored it. Some accept the call
    // or refuse it but keep no lists, and then there is nothing for a save to preserve.
    if (!set || before.find(L"BU") == std::wstring::npos) {
        GTEST_SKIP() << "this file system keeps no access list of its own";
    }
    doc.SetCaption(1, "second");
    ASSERT_TRUE(pictavia::WriteProjectFile(doc, path, sink));
    EXPECT_EQ(AccessListText(path), before);
}
#endif

#if !defined(_WIN32)
// Saving through a symbolic link changes the project it leads to; the link
// stays, and the new file is made beside the target, not beside the link.
TEST(ProjectFile, SavingThroughALinkReplacesItsTarget) {
    const auto folder = testfiles::ScratchFolder();
    fs::create_directory(folder / "real");
    const fs::path target = folder / "real" / "show.pdi";
    testfiles::WriteBytes(target, "old");
    fs::create_symlink(target, folder / "link.pdi");
    TSlideshow doc;
    doc.AppendEntry("a.jpg", "through the link");
    RecordingSink sink;
    ASSERT_TRUE(pictavia::WriteProjectFile(doc, (folder / "link.pdi").string(), sink));
    EXPECT_TRUE(fs::is_symlink(folder / "link.pdi"));
    EXPECT_EQ(testfiles::ReadBytes(target), pictavia::ProjectFileBytes(doc));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "real"), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

// A save keeps the project's mode, however private, instead of giving it the
// mode of a new file.
TEST(ProjectFile, SaveKeepsTheProjectsMode) {
    const auto folder = testfiles::ScratchFolder();
    const std::string path = (folder / "private.pdi").string();
    // These modes give the owner reading and writing, so the save itself is allowed. 0664 goes
    // beyond what a usual umask of 022 leaves to a new file, and 0600 falls short of it, so
    // neither would come out right by chance.
    for (const auto mode : {fs::perms(0600), fs::perms(0640), fs::perms(0604), fs::perms(0664)}) {
        TSlideshow doc;
        doc.AppendEntry("a.jpg", "first");
        RecordingSink sink;
        ASSERT_TRUE(pictavia::WriteProjectFile(doc, path, sink));
        fs::permissions(path, mode);
        doc.SetCaption(1, "second");
        // The first save creates or replaces the project, the mode is then set by hand, and this
        // second save is the one under test: it must carry the mode over to the new file it puts
        // in place.
        ASSERT_TRUE(pictavia::WriteProjectFile(doc, path, sink));
        EXPECT_EQ(fs::status(path).permissions(), mode) << int(mode);
        EXPECT_EQ(testfiles::ReadBytes(path), pictavia::ProjectFileBytes(doc));
    }
}

// Saved by root (an administrator's script), a user's project stays the user's.
TEST(ProjectFile, SaveKeepsTheProjectsOwnerAndGroup) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file away";
    }
    const auto folder = testfiles::ScratchFolder();
    const std::string path = (folder / "theirs.pdi").string();
    TSlideshow doc;
    doc.AppendEntry("a.jpg", "first");
    RecordingSink sink;
    ASSERT_TRUE(pictavia::WriteProjectFile(doc, path, sink));
    // The numbers need not belong to real accounts, as chown takes any id. User and group differ,
    // so mixing up the two would be noticed.
    ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
    doc.SetCaption(1, "second");
    ASSERT_TRUE(pictavia::WriteProjectFile(doc, path, sink));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
}

// A save killed at its rename leaves its whole copy (.saving, .saving1, ...);
// the next save removes them, but nothing else: not a file of another name,
// not a link, not the file a running save holds.
TEST(ProjectFile, NextSaveRemovesTheLeftoversOfAKilledOne) {
    const auto folder = testfiles::ScratchFolder();
    const std::string path = (folder / "s.pdi").string();
    for (const char* left : {"s.pdi.saving", "s.pdi.saving1", "s.pdi.saving2"}) {
        testfiles::WriteBytes(folder / left, "a whole copy");
        fs::permissions(folder / left, fs::perms(0644));
    }
    testfiles::WriteBytes(folder / "s.pdi.saving-notes", "mine");
    testfiles::WriteBytes(folder / "victim", "precious");
    fs::create_symlink(folder / "victim", folder / "s.pdi.saving3");
    TSlideshow doc;
    doc.AppendEntry("a.jpg", "saved");
    RecordingSink sink;
    ASSERT_TRUE(pictavia::WriteProjectFile(doc, path, sink));
    EXPECT_EQ(testfiles::ReadBytes(path), pictavia::ProjectFileBytes(doc));
    for (const char* left : {"s.pdi.saving", "s.pdi.saving1", "s.pdi.saving2"}) {
        EXPECT_FALSE(fs::exists(folder / left)) << left;
    }
    EXPECT_EQ(testfiles::ReadBytes(folder / "s.pdi.saving-notes"), "mine");
    EXPECT_TRUE(fs::is_symlink(folder / "s.pdi.saving3"));
    EXPECT_EQ(testfiles::ReadBytes(folder / "victim"), "precious");
}

// A project name that is a pipe is refused at once, for reading and for
// saving, with its own message; the pipe stays a pipe.
TEST(ProjectFile, PipeIsNeitherReadNorReplaced) {
    const auto folder = testfiles::ScratchFolder();
    const std::string path = (folder / "fifo.pdi").string();
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    TSlideshow doc;
    doc.AppendEntry("kept.jpg", nullptr);
    RecordingSink sink;
    EXPECT_FALSE(pictavia::OpenFileNow(doc, path, sink));
    EXPECT_EQ(doc.Count(), 1) << "the document is untouched";
    EXPECT_FALSE(pictavia::WriteProjectFile(doc, path, sink));
    // One message from the opening and one from the save, with the same text.
    EXPECT_EQ(sink.messages, std::vector<std::string>(2, std::string(pictavia::kNotAFileText)));
    EXPECT_EQ(fs::status(path).type(), fs::file_type::fifo);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// The disk fills up while saving (a file size limit gives the same error as a
// full disk): the previous project must survive byte for byte.
TEST(ProjectFile, FullDiskWhileSavingKeepsThePreviousProject) {
    const auto folder = testfiles::ScratchFolder();
    const std::string path = (folder / "full.pdi").string();
    TSlideshow old;
    old.AppendEntry("old.jpg", "old caption");
    RecordingSink sink;
    ASSERT_TRUE(pictavia::WriteProjectFile(old, path, sink));
    const std::string before = testfiles::ReadBytes(path);

    const bool failedAndTold = testfiles::InChildWithFileLimit(40, [&] {
        TSlideshow doc;
        // The long name is just text in the project; no file of that name is made. With it the
        // project takes 8 + 311 + 35 = 354 bytes, against a limit of 40, so writing fails partway
        // and not at creation, which is why the message is that of a failed save.
        doc.AppendEntry(std::string(300, 'n').c_str(), "new");
        RecordingSink childSink;
        const bool saved = pictavia::WriteProjectFile(doc, path, childSink);
        return !saved && childSink.messages == std::vector<std::string>{pictavia::kSaveFailedText};
    });
    EXPECT_TRUE(failedAndTold) << "the save failed and said so";
    EXPECT_EQ(testfiles::ReadBytes(path), before);
    EXPECT_FALSE(fs::exists(path + ".saving"));
}
#endif

}  // namespace

// A turned picture needs the extended form: UTF-8 text, the turn after each
// picture's caption, today's settings; read back it is the same document.
TEST(ProjectFile, TurnedPictureIsWrittenInTheExtendedForm) {
    TSlideshow doc;
    doc.AppendEntry("/pics/caf\xC3\xA9.jpg", nullptr);
    doc.AppendEntry("b.png", "\xE2\x82\xAC 5");
    // Pictures are numbered from 1 here but from 0 in Entry, so this turns Entry(1). Turns are
    // brought into the range 0 to 3: one quarter back, -1, is stored as 3.
    doc.SetTurn(2, -1);
    const std::string bytes = pictavia::ProjectFileBytes(doc);
    EXPECT_EQ(bytes, ExtendedHeader(2) + ExtendedPicture("/pics/caf\xC3\xA9.jpg", "", 0) +
                         ExtendedPicture("b.png", "\xE2\x82\xAC 5", 3) + kDefaultSettingsBytes);

    const auto folder = testfiles::ScratchFolder();
    const std::string path = (folder / "turned.pdi").string();
    RecordingSink sink;
    ASSERT_TRUE(pictavia::WriteProjectFile(doc, path, sink));
    TSlideshow loaded;
    ASSERT_TRUE(pictavia::OpenFileNow(loaded, path, sink));
    EXPECT_TRUE(sink.messages.empty());
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_STREQ(loaded.Entry(0)->FileName, "/pics/caf\xC3\xA9.jpg");
    EXPECT_STREQ(loaded.Entry(1)->Caption, "\xE2\x82\xAC 5");
    EXPECT_EQ(loaded.Entry(0)->Turn, 0);
    EXPECT_EQ(loaded.Entry(1)->Turn, 3);
    EXPECT_EQ(pictavia::ProjectFileBytes(loaded), bytes);
}

// Keeping photos as they are is a setting today's form has no room for: the
// extended form's version 2 carries it in one byte after the settings; the
// setting turned off, the project is today's form again.
TEST(ProjectFile, KeepPhotosIsStoredInTheExtendedFormsSecondVersion) {
    TSlideshow doc;
    doc.AppendEntry("a.jpg", "x");
    // The bytes before the setting is changed, kept to show at the end that turning it off again
    // leaves no trace in the form.
    const std::string today = pictavia::ProjectFileBytes(doc);
    doc.Settings.KeepPhotos = true;
    const std::string bytes = pictavia::ProjectFileBytes(doc);
    EXPECT_EQ(bytes, ExtendedHeader(1, 2) + ExtendedPicture("a.jpg", "x", 0) +
                         kDefaultSettingsBytes + "\x01");

    const auto folder = testfiles::ScratchFolder();
    const std::string path = (folder / "kept.pdi").string();
    RecordingSink sink;
    ASSERT_TRUE(pictavia::WriteProjectFile(doc, path, sink));
    TSlideshow loaded;
    ASSERT_TRUE(pictavia::OpenFileNow(loaded, path, sink));
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_TRUE(loaded.Settings.KeepPhotos);
    EXPECT_EQ(pictavia::ProjectFileBytes(loaded), bytes);

    doc.Settings.KeepPhotos = false;
    EXPECT_EQ(pictavia::ProjectFileBytes(doc), today);
    // An extended file of the first version, read into a show that kept
    // photos, does not keep them.
    testfiles::WriteBytes(
        path, ExtendedHeader(1) + ExtendedPicture("a.jpg", "", 1) + kDefaultSettingsBytes);
    // The loaded show still has the setting on from the first opening. A form without the byte
    // must therefore set it to false and not leave it alone, or the setting of the previous
    // project would leak into this one.
    ASSERT_TRUE(pictavia::OpenFileNow(loaded, path, sink));
    EXPECT_FALSE(loaded.Settings.KeepPhotos);
}

// The show's music has no room in today's form nor in the extended form's
// first two versions: version 3 carries its path after the further settings'
// byte. Without music every project keeps the form and bytes it had before.
TEST(ProjectFile, MusicIsStoredInTheExtendedFormsThirdVersion) {
    // Its two accented letters take two bytes each, so the path has 14 characters but 16 bytes;
    // the stored length is the number of bytes.
    const std::string music = "/music/\xC3\xA9t\xC3\xA9.mp3";
    struct Case {
        const char* what;
        bool keepPhotos;
        char turn;
        std::string withoutMusic;  // the bytes of the same show with no music
        std::string withMusic;
    };
    // The writer picks the lowest form that holds everything: today's form, version 1 for a turn,
    // version 2 for kept photos, version 3 for music. A higher version includes the fields of the
    // lower ones, so with music the byte for the further settings is there even when it is 0, and
    // each picture has its turn byte.
    const std::vector<Case> cases = {
        {"today's form", false, 0, Header(1) + Picture("a.jpg", "x") + kDefaultSettingsBytes,
         ExtendedHeader(1, 3) + ExtendedPicture("a.jpg", "x", 0) + kDefaultSettingsBytes + '\0' +
             Int32Bytes(int32_t(music.size())) + music},
        {"turned", false, 1,
         ExtendedHeader(1) + ExtendedPicture("a.jpg", "x", 1) + kDefaultSettingsBytes,
         ExtendedHeader(1, 3) + ExtendedPicture("a.jpg", "x", 1) + kDefaultSettingsBytes + '\0' +
             Int32Bytes(int32_t(music.size())) + music},
        {"photos kept", true, 0,
         ExtendedHeader(1, 2) + ExtendedPicture("a.jpg", "x", 0) + kDefaultSettingsBytes + '\1',
         ExtendedHeader(1, 3) + ExtendedPicture("a.jpg", "x", 0) + kDefaultSettingsBytes + '\1' +
             Int32Bytes(int32_t(music.size())) + music},
    };
    const auto folder = testfiles::ScratchFolder();
    const std::string path = (folder / "music.pdi").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSlideshow doc;
        doc.AppendEntry("a.jpg", "x");
        doc.SetTurn(1, c.turn);
        doc.Settings.KeepPhotos = c.keepPhotos;
        EXPECT_EQ(pictavia::ProjectFileBytes(doc), c.withoutMusic);
        doc.Settings.MusicFile = music;
        // The same document with nothing but the music added, so any difference in the bytes comes
        // from the music.
        EXPECT_EQ(pictavia::ProjectFileBytes(doc), c.withMusic);

        RecordingSink sink;
        ASSERT_TRUE(pictavia::WriteProjectFile(doc, path, sink));
        TSlideshow loaded;
        ASSERT_TRUE(pictavia::OpenFileNow(loaded, path, sink));
        EXPECT_TRUE(sink.messages.empty());
        EXPECT_EQ(loaded.Settings.MusicFile, music);
        EXPECT_EQ(loaded.Settings.KeepPhotos, c.keepPhotos);
        EXPECT_EQ(pictavia::ProjectFileBytes(loaded), c.withMusic);

        // An older file read into a show with music leaves the show without it.
        testfiles::WriteBytes(path, c.withoutMusic);
        // The show still has its music from the opening before; a form without the field must
        // clear it.
        ASSERT_TRUE(pictavia::OpenFileNow(loaded, path, sink));
        EXPECT_TRUE(loaded.Settings.MusicFile.empty());
        EXPECT_EQ(pictavia::ProjectFileBytes(loaded), c.withoutMusic);
    }
}

// A music path the file could not give back as it is is never written.
TEST(ProjectFile, MusicNameThatIsNotUtf8IsNotSaved) {
    const auto folder = testfiles::ScratchFolder();
    const std::string path = (folder / "music.pdi").string();
    testfiles::WriteBytes(path, "old");
    TSlideshow doc;
    doc.Settings.MusicFile = "/music/\xE9t\xE9.mp3";
    RecordingSink sink;
    EXPECT_FALSE(pictavia::WriteProjectFile(doc, path, sink));
    EXPECT_EQ(sink.messages, std::vector<std::string>{pictavia::kUnkeepableMusicText});
    EXPECT_EQ(testfiles::ReadBytes(path), "old");
}

// Turned back upright, the project is today's form again, byte for byte.
TEST(ProjectFile, TurnedBackItIsTodaysFormAgain) {
    TSlideshow doc;
    doc.AppendEntry("C:\\a.jpg", "caf\xC3\xA9");
    const std::string today = pictavia::ProjectFileBytes(doc);
    // The document holds the accented letter as the two bytes C3 A9; today's form stores it as the
    // single code page byte E9.
    EXPECT_EQ(today, Header(1) + Picture("C:\\a.jpg", "caf\xE9") + kDefaultSettingsBytes);
    for (const int32_t turn : {1, 2, 3}) {
        doc.SetTurn(1, turn);
        EXPECT_NE(pictavia::ProjectFileBytes(doc), today) << turn;
    }
    // The turn is set, not added to the one before: after 3, setting 4 gives 4 mod 4 = 0, upright.
    // Added up, 1 + 2 + 3 + 4 = 10 would leave a half turn.
    doc.SetTurn(1, 4);
    EXPECT_EQ(pictavia::ProjectFileBytes(doc), today);
}

// The document keeps UTF-8: today's form holds its text in the ANSI code page
// (Windows-1252 here), so a caption of that page is written in it and read
// back as UTF-8, byte for byte both ways.
TEST(ProjectFile, TodaysFormTextIsReadAndWrittenInTheCodePage) {
    const std::string bytes = Header(2) + Picture("/pics/a.jpg", "\x80 5 caf\xE9") +
                              Picture("/pics/b.jpg", "") + kDefaultSettingsBytes;
    const auto folder = testfiles::ScratchFolder();
    testfiles::WriteBytes(folder / "today.pdi", bytes);
    TSlideshow doc;
    RecordingSink sink;
    ASSERT_TRUE(pictavia::OpenFileNow(doc, (folder / "today.pdi").string(), sink));
    ASSERT_EQ(doc.Count(), 2);
    EXPECT_STREQ(doc.Entry(0)->Caption, "\xE2\x82\xAC 5 caf\xC3\xA9");
    EXPECT_EQ(pictavia::ProjectFileBytes(doc), bytes);
}

// Names and captions beyond the code page, in any script and outside the
// Basic Multilingual Plane, need the extended form even with no picture
// turned; read back they are the same UTF-8.
TEST(ProjectFile, TextBeyondTheCodePageIsKeptInTheExtendedForm) {
    const std::string names[] = {
        "/pics/\xE6\x9D\xB1\xE4\xBA\xAC.jpg",                  // Japanese
        "/pics/\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1.jpg",  // Greek
        "/pics/\xF0\x9F\x8C\x85.jpg",                          // an emoji, outside the BMP
        "/pics/e\xCC\x81.jpg",                                 // a combining acute accent
    };
    const std::string caption = "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0";  // Cyrillic
    TSlideshow doc;
    for (const std::string& name : names) {
        doc.AppendEntry(name.c_str(), caption.c_str());
    }
    const std::string bytes = pictavia::ProjectFileBytes(doc);
    std::string expected = ExtendedHeader(4);
    for (const std::string& name : names) {
        expected += ExtendedPicture(name, caption, 0);
    }
    EXPECT_EQ(bytes, expected + kDefaultSettingsBytes);

    const auto folder = testfiles::ScratchFolder();
    const std::string path = (folder / "scripts.pdi").string();
    RecordingSink sink;
    ASSERT_TRUE(pictavia::WriteProjectFile(doc, path, sink));
    TSlideshow loaded;
    ASSERT_TRUE(pictavia::OpenFileNow(loaded, path, sink));
    ASSERT_EQ(loaded.Count(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        // One side is a std::string, so this compares the text and not the pointers.
        EXPECT_EQ(loaded.Entry(i)->FileName, names[i]);
        EXPECT_EQ(loaded.Entry(i)->Caption, caption);
    }
    EXPECT_EQ(pictavia::ProjectFileBytes(loaded), bytes);
}

// Text of the extended form that is not UTF-8 is damage, never guessed at.
TEST(ProjectFile, ExtendedTextThatIsNotUtf8IsDamage) {
    const auto folder = testfiles::ScratchFolder();
    // Three kinds of broken text: a sequence that ends too early, an encoded surrogate, and a
    // slash spelled with two bytes where one would do, which UTF-8 forbids. The turn of 1 is
    // valid, so the caption is the one thing wrong with the file.
    for (const std::string& text :
         {std::string("caf\xE9"), std::string("\xED\xA0\x80"), std::string("\xC0\xAF")}) {
        testfiles::WriteBytes(
            folder / "broken.pdi",
            ExtendedHeader(1) + ExtendedPicture("a.jpg", text, 1) + kDefaultSettingsBytes);
        TSlideshow doc;
        RecordingSink sink;
        EXPECT_FALSE(pictavia::OpenFileNow(doc, (folder / "broken.pdi").string(), sink));
        EXPECT_EQ(sink.messages, std::vector<std::string>{pictavia::kDamagedFileText});
        EXPECT_EQ(doc.Count(), 0);
    }
}
