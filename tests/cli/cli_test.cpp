/*
 * Drives the command-line tool inside the test process: arguments go to cli::Run with string
 * streams in place of the terminal, and the exit code, both outputs and the files left on disk are
 * checked. The fixture gives the tests a scratch folder with two real JPEGs and a project path
 * that has no file until a test runs new. Later commands of a test then work on that project, so
 * their order matters. What was stored is checked by loading the project back into a TSlideshow or
 * by comparing its raw bytes before and after. Exit code 2 stands for wrong usage, 1 for a command
 * that was understood but could not be carried out. The path list test calls the list readers
 * directly, without a project.
 */
#include "cli/cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "../document/testfiles.h"
#include "bildkit/bildkit.h"
#include "cli/pictures.h"
#include "cli/projectlock.h"
#include "document/projectfile.h"

namespace {

using pictavia::TSlideshow;
namespace fs = std::filesystem;

// What one run left behind: exit code, everything written to the two streams, and the paths handed
// to the viewer callback in the order of the calls.
struct Result {
    int code;
    std::string out, err;
    std::vector<std::string> opened;
};

// Runs one command to its end on the calling thread. The defaults suit most tests: no progress
// lines, as when stderr is not a terminal, and a lock wait of 20 seconds. Tests that expect the
// lock to be taken pass a short wait, or each refused command would cost the full time.
Result RunCli(const std::vector<std::string>& args, bool progress = false,
              std::chrono::milliseconds lockWait = std::chrono::seconds(20)) {
    std::ostringstream out, err;
    Result r{};
    cli::Environment env{out, err};
    env.progress = progress;
    env.lockWait = lockWait;
    // Records the path instead of starting a program, so a test can tell whether a viewer would
    // have opened. The lambda holds r by reference, which works because Run is called while r is
    // still alive in this function.
    env.openViewer = [&](const std::string& path) { r.opened.push_back(path); };
    r.code = cli::Run(args, env);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// A path as info shows it: its backslashes (Windows) doubled.
std::string Escaped(const std::string& path) {
    std::string escaped;
    for (const char c : path) {
        // A backslash becomes two, other characters stay one: C:\a.jpg turns into C:\\a.jpg. The
        // JSON checks use the same form. Paths without backslashes come back unchanged.
        escaped += c == '\\' ? std::string(2, c) : std::string(1, c);
    }
    return escaped;
}

// Counts line ends, not lines of text: a message without its final newline counts as 0. A check
// for 1 therefore also proves that the message is terminated.
size_t Lines(const std::string& text) {
    return size_t(std::count(text.begin(), text.end(), '\n'));
}

// Turns any message raised while loading into a test failure that carries its text, so a project
// that loads with a complaint does not pass unnoticed.
struct Sink : pictavia::MessageSink {
    void ShowError(const std::string& message) override { ADD_FAILURE() << message; }
};

// Reads the project back with the document's own loader, independently of the info command. It
// returns void because ASSERT_TRUE may only be used in void functions; a failure leaves this
// helper, not the test that called it.
void Load(TSlideshow& doc, const fs::path& project) {
    Sink sink;
    ASSERT_TRUE(pictavia::OpenFileNow(doc, project.string(), sink));
}

// A grey JPEG of the given size, written by the image library.
void WriteJpeg(const fs::path& path, int32_t width, int32_t height) {
    TDib dib{};
    newdib(&dib, width, height, 24, nullptr, 0);
    ASSERT_NE(dib.Bits, nullptr);
    // Fills whole rows by BytesPerRow, which can be more than 3 * width because of row padding.
    // The product is taken in 64 bits. With the three channels equal, neither channel order nor
    // row order affects the picture.
    std::fill(dib.Bits, dib.Bits + int64_t(dib.BytesPerRow) * height, uint8_t(128));
    ASSERT_EQ(SaveDib(dib, path.string().c_str(), bildkit::kJpegFormat, 0), 1);
    deldib(dib);
}

class Cli : public ::testing::Test {
  protected:
    // Runs before each test, so no test sees the files of another through these members. One
    // picture is wider than high and the other the reverse, which makes their sizes tell them
    // apart. The project is only named here; tests of refused commands rely on its not existing
    // yet.
    void SetUp() override {
        folder = testfiles::ScratchFolder();
        project = (folder / "show.pdi").string();
        WriteJpeg(folder / "a.jpg", 40, 30);
        WriteJpeg(folder / "b.jpg", 30, 40);
        a = (folder / "a.jpg").string();
        b = (folder / "b.jpg").string();
    }
    fs::path folder;
    std::string project, a, b;
};

// The help of a command must begin with its usage line (find gives 0), while in the tool's own
// help the line may stand anywhere. Help goes to stdout and leaves stderr empty, with exit code 0.
TEST_F(Cli, HelpForTheToolAndEveryCommand) {
    const Result tool = RunCli({"--help"});
    EXPECT_EQ(tool.code, 0);
    EXPECT_NE(tool.out.find("Usage: pictavia-cli COMMAND"), std::string::npos);
    for (const char* command :
         {"new", "add", "remove", "move", "caption", "set", "info", "export"}) {
        const Result r = RunCli({command, "--help"});
        EXPECT_EQ(r.code, 0) << command;
        EXPECT_EQ(r.out.find(std::string("Usage: pictavia-cli ") + command), 0u) << r.out;
        EXPECT_TRUE(r.err.empty());
    }
    EXPECT_NE(RunCli({"set", "--help"}).out.find("--cross-fade"), std::string::npos);
}

TEST_F(Cli, WrongUsageExitsTwoWithOneLine) {
    // The project file does not exist while these run, and a missing project would give exit code
    // 1. Getting 2 for the commands that need a project shows that the arguments are judged before
    // the file is opened. Position 0 is wrong usage since positions start at 1; a position past
    // the last picture depends on the project and is tested separately with exit code 1.
    const std::vector<std::vector<std::string>> cases = {
        {"frobnicate"},
        {"new", project, "--font-size", "0", a},
        {"new", project, "--font-size=-40", a},
        {"new", project, "--fade", "0", a},
        {"new", project, "--fade=1000001", a},
        {"new", project, "--stop", "-5", a},
        {"new", project, "--stop", "1.5", a},
        {"new", project, "--background", "12345", a},
        {"new", project, "--text-color", "GG0000", a},
        {"new", project, "--text-x", "99999999999", a},
        {"new", project, "--font-size"},
        {"new", project, "--nope", a},
        {"caption", project, "0", "text"},
        {"caption", project, "x", "text"},
        {"caption", project, "1"},
        {"caption", project, "1", "text", "more"},
        {"caption", project, "--fade", "1", "text"},
        {"add", project},
        {"add", project, a, "--at", "0"},
        {"add", project, a, "--at", "1", "--at", "2"},
        {"add", project, a, "--fade", "10"},
        {"remove", project},
        {"remove", project, "1", "0"},
        {"move", project, "1"},
        {"move", project, "1", "x"},
        {"info", project, "--jsn"},
        {"set", project},
        {"set", project, "--open"},
        {"info"},
        {"info", project, "extra"},
        {"export", project},
        {"export", project, "out.pdf", "--fade", "10"},
        {"export", project, "out.pdf", "--max-size", "0"},
        {"export", project, "out.pdf", "--max-size=65536"},
        {"export", project, "out.pdf", "--max-size=big"},
        {"export", project, "out.pdf", "--max-size"},
        {"export", project, "out.pdf", "--no-pages=1"},
        {"new", project, "--music"},
        {"new", project, "--music=", a},
        {"new", project, "--no-music=x", a},
        {"export", project, "out.pdf", "--music", a},
    };
    // The arguments are joined only to name the failing case. A new case must be wrong by its
    // arguments alone, and must not create the project, because the following cases expect it to
    // be absent.
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& arg : args) {
            joined += arg + " ";
        }
        const Result r = RunCli(args);
        EXPECT_EQ(r.code, 2) << joined;
        EXPECT_EQ(Lines(r.err), 1u) << joined << "\n" << r.err;
        EXPECT_FALSE(fs::exists(project)) << "wrong usage writes nothing: " << joined;
    }
    EXPECT_EQ(RunCli({}).code, 2);
    // The message has to state the allowed range, not just reject the value. The table tries both
    // sides of it for the fade: 0 and 1000001.
    EXPECT_NE(RunCli({"new", project, "--fade", "0", a}).err.find("1..1000000"), std::string::npos);
}

TEST_F(Cli, NewMakesAProjectWithDefaultsOrTheGivenSettings) {
    ASSERT_EQ(RunCli({"new", project, a, b, a}).code, 0);
    TSlideshow doc;
    Load(doc, project);
    ASSERT_EQ(doc.Count(), 3);
    EXPECT_STREQ(doc.Entry(0)->FileName, a.c_str());
    EXPECT_STREQ(doc.Entry(1)->FileName, b.c_str());
    EXPECT_STREQ(doc.Entry(1)->Caption, "");
    // The same three pictures are added to a document in memory, and its serialised bytes must
    // equal the file. This checks every stored default at once, and that a picture given twice is
    // kept twice.
    TSlideshow defaults;
    defaults.AppendEntry(a.c_str(), nullptr);
    defaults.AppendEntry(b.c_str(), nullptr);
    defaults.AppendEntry(a.c_str(), nullptr);
    EXPECT_EQ(testfiles::ReadBytes(project), pictavia::ProjectFileBytes(defaults));

    // Runs new again on the path that already holds three pictures; the single entry found
    // afterwards shows that the project was replaced, not extended. The arguments mix both
    // spellings, "--stop=1" and "--fade 1500", and "-3" must be taken as the value of --text-x
    // rather than as an option.
    const Result r = RunCli({"new",      project,          "--fade",        "1500",
                             "--stop=1", "--background",   "ff8000",        "--text-color",
                             "00FF00",   "--border-color", "0000fF",        "--text-x",
                             "-3",       "--text-y",       "110",           "--font-size",
                             "12",       "--cross-fade",   "--full-screen", "--filename-captions",
                             b});
    ASSERT_EQ(r.code, 0) << r.err;
    TSlideshow changed;
    Load(changed, project);
    // Colours are typed as RRGGBB but stored with red in the lowest byte: ff8000 becomes 0x0080FF
    // and 0000fF becomes 0xFF0000. Green alone looks the same both ways. --cross-fade is stored as
    // Bleeding = false. Comparing the whole settings also catches an option that changes a field
    // it should not touch.
    pictavia::TShowSettings given = pictavia::DefaultShowSettings();  // the rest as a new document
    given.FadeDuration = 1500;
    given.StopTime = 1;
    given.BackgroundColor = 0x0080FF;
    given.TextColor = 0x00FF00;
    given.TextBorderColor = 0xFF0000;
    given.TextPosX = -3;
    given.TextPosY = 110;
    given.FontSize = 12;
    given.Bleeding = false;
    given.FullScreen = true;
    EXPECT_EQ(changed.Settings, given);
    ASSERT_EQ(changed.Count(), 1);
    EXPECT_STREQ(changed.Entry(0)->Caption, "b.jpg");
}

TEST_F(Cli, NewRefusesAMissingPicture) {
    const std::string missing = (folder / "gone.jpg").string();
    // --allow-unreadable excuses a file that cannot be read as a picture, not one that does not
    // exist, so both rounds expect the same refusal. The good picture before the missing one must
    // not lead to a partly filled project.
    for (const bool allowUnreadable : {false, true}) {
        std::vector<std::string> args = {"new", project, a, missing};
        if (allowUnreadable) {
            args.push_back("--allow-unreadable");
        }
        const Result r = RunCli(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "pictavia-cli: " + missing + ": no such file\n");
        EXPECT_FALSE(fs::exists(project));
    }
}

// Each reason a picture is refused, worded from the one reading of it.
TEST_F(Cli, EachPictureProblemHasItsMessage) {
    const std::string jpeg = testfiles::ReadBytes(a);
    // The explicit lengths keep the zero bytes, which would otherwise end the string. The header
    // announces 40000 x 40000 pixels (0x9C40) at 24 bits, which is 120000 bytes a row and
    // 4,800,000,000 in all, more than 32 bits can count. Only 64 bytes of pixels follow, so the
    // file must be refused as cut short.
    std::string hugeBmp("BM\0\0\0\0\0\0\0\0\x36\0\0\0", 14);
    hugeBmp += std::string("\x28\0\0\0\x40\x9c\0\0\x40\x9c\0\0\x01\0\x18\0", 16) +
               std::string(24, '\0') + std::string(64, '\x7f');
    struct Case {
        const char* name;
        std::string bytes;  // a folder when "/"; nothing made when empty and name has no dot
        const char* reason;
    };
    const Case cases[] = {
        {"gone.jpg", "", "no such file"},
        {"folder.jpg", "/", "is a folder"},
        {"empty.png", "", "is empty"},
        {"notes.txt", "just some text\n", "is not a picture"},
        {"pixel.webp", std::string("RIFF\x1a\0\0\0WEBPVP8L\x0d\0\0\0", 20),
         "is in a picture format that cannot be read"},
        {"short.jpg", jpeg.substr(0, jpeg.size() / 2), "is damaged or cut short (JPEG)"},
        {"huge.bmp", hugeBmp, "is damaged or cut short (BMP)"},
    };
    for (const Case& c : cases) {
        const fs::path path = folder / c.name;
        if (c.bytes == "/") {
            // Only gone.jpg is left absent. empty.png has no bytes either, but must be created as
            // a file of length zero, or it would be reported as missing instead of empty.
            fs::create_directory(path);
        } else if (std::string(c.name) != "gone.jpg") {
            testfiles::WriteBytes(path, c.bytes);
        }
        // A readable picture comes first, so the message has to name the second one. The whole of
        // stderr is compared, which pins the wording and rules out further lines.
        const Result r = RunCli({"new", project, a, path.string()});
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_EQ(r.err, "pictavia-cli: " + path.string() + ": " + c.reason + "\n");
        EXPECT_FALSE(fs::exists(project)) << c.name;
    }
}

// A list of pictures in any of the forms Windows programs write it.
TEST(PathList, ReadsUtf8Utf16AndTheSystemsCodePage) {
    const std::string cafe = "Caf\xC3\xA9.jpg";
    // Lengths are given where the text holds zero bytes. Some literals are split after \xFE
    // because a hex escape takes in all hex digits that follow, and the C or a would become part
    // of it. In the pair, D83C and DF05 combine to U+1F305, four bytes in UTF-8. In the one cut
    // short, the lone D83C and the single leftover byte each become U+FFFD.
    const struct {
        const char* form;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"UTF-8", cafe + "\r\n", cafe + "\r\n"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + cafe + "\n", cafe + "\n"},
        {"UTF-16LE with BOM",
         std::string("\xFF\xFE"
                     "C\0a\0f\0\xE9\0.\0j\0p\0g\0\r\0\n\0",
                     22),
         cafe + "\r\n"},
        {"UTF-16BE with BOM", std::string("\xFE\xFF\0C\0a\0f\0\xE9\0.\0j\0p\0g", 18), cafe},
        {"UTF-16LE pair", std::string("\xFF\xFE\x3C\xD8\x05\xDF", 6), "\xF0\x9F\x8C\x85"},
        {"UTF-16LE cut short",
         std::string("\xFF\xFE"
                     "a\0\x3C\xD8"
                     "b",
                     7),
         "a\xEF\xBF\xBD\xEF\xBF\xBD"},
#if defined(_WIN32)
        {"ANSI", "Caf\xE9.jpg\r\n", cafe + "\r\n"},
#else
        {"bytes", "Caf\xE9.jpg\n", "Caf\xE9.jpg\n"},
#endif
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cli::ListAsUtf8(c.bytes), c.text) << c.form;
    }
    // The list holds a, an empty line and b without a line end. The empty line must give no path,
    // and the last line counts although nothing ends it.
    std::istringstream list(
        std::string("\xFF\xFE"
                    "a\0\r\0\n\0\r\0\n\0b\0",
                    14));
    EXPECT_EQ(cli::ReadPathList(list), (std::vector<std::string>{"a", "b"}));
}

#if !defined(_WIN32)
// A picture whose name is not UTF-8 cannot be kept by a project: add and new
// refuse it with one line and change nothing, in either form of the project.
TEST_F(Cli, PictureNameThatIsNotUtf8IsRefused) {
    // 0xE9 followed by a dot is not valid UTF-8. The file is a copy of a good JPEG, so the name is
    // the sole reason left for refusing it.
    const std::string latin1 = (folder / "caf\xE9.jpg").string();
    fs::copy_file(a, latin1);
    ASSERT_EQ(RunCli({"new", project, a}).code, 0);
    for (const char* turn : {"0", "right"}) {
        // The turn is applied first and the bytes are taken after it, so the comparison covers the
        // add alone. The two turns put the project into the two forms in which the refusal has to
        // hold.
        ASSERT_EQ(RunCli({"rotate", project, "1", turn}).code, 0);
        const std::string before = testfiles::ReadBytes(project);
        const Result r = RunCli({"add", project, latin1});
        EXPECT_EQ(r.code, 1) << turn;
        EXPECT_EQ(Lines(r.err), 1u);
        EXPECT_NE(r.err.find(latin1 + ": the name is not UTF-8 text"), std::string::npos) << r.err;
        EXPECT_EQ(testfiles::ReadBytes(project), before);
        EXPECT_EQ(RunCli({"info", project}).code, 0);
    }
    const std::string other = (folder / "other.pdi").string();
    // The same name is refused when a project is first made, and --allow-unreadable does not help,
    // since the trouble is the name and not the picture data.
    EXPECT_EQ(RunCli({"new", other, latin1}).code, 1);
    EXPECT_EQ(RunCli({"new", other, "--allow-unreadable", latin1}).code, 1);
    EXPECT_FALSE(fs::exists(other));
}
#endif

TEST_F(Cli, AllowUnreadableTakesWhatExists) {
    testfiles::WriteBytes(folder / "notes.txt", "not a picture");
    const std::string notes = (folder / "notes.txt").string();
    ASSERT_EQ(RunCli({"new", project, a}).code, 0);
    // A text file and even a folder are taken with the option, because both exist. They are stored
    // under their paths in the order given, after the picture already there.
    ASSERT_EQ(RunCli({"add", "--allow-unreadable", project, notes, folder.string()}).code, 0);
    TSlideshow doc;
    Load(doc, project);
    ASSERT_EQ(doc.Count(), 3);
    EXPECT_STREQ(doc.Entry(1)->FileName, notes.c_str());
    EXPECT_STREQ(doc.Entry(2)->FileName, folder.string().c_str());
}

// Once the project and position have been read, the next argument is the caption, even if it looks
// like an option or asks for help. Before that point --help still works. A "--" placed before the
// project must not be mistaken for the text either.
TEST_F(Cli, CaptionTextIsTakenAsItIs) {
    ASSERT_EQ(RunCli({"new", project, a, b}).code, 0);
    for (const std::string text : {"--help", "-h", "--", "--fade", "-1"}) {
        const Result r = RunCli({"caption", project, "2", text});
        ASSERT_EQ(r.code, 0) << text << r.err;
        EXPECT_TRUE(r.out.empty()) << "no help for " << text;
        TSlideshow doc;
        Load(doc, project);
        EXPECT_EQ(std::string(doc.Entry(1)->Caption), text);
    }
    ASSERT_EQ(RunCli({"caption", "--", project, "1", "--open"}).code, 0);
    EXPECT_EQ(RunCli({"caption", project, "--help"}).out.find("Usage: pictavia-cli caption"), 0u)
        << "help is still there before the text";
}

TEST_F(Cli, ChangesWaitForTheLockAndGiveUpWithAClearMessage) {
    ASSERT_EQ(RunCli({"new", project, a, b}).code, 0);
    const std::string before = testfiles::ReadBytes(project);
    const std::string lockFile = cli::ProjectLock::LockFileOf(project);
    {
        // A wait of 0 takes the lock at once or fails. The commands below run in this same
        // process, so the lock has to keep out a second holder here too, not only other programs.
        const cli::ProjectLock held(project, std::chrono::milliseconds(0));
        ASSERT_TRUE(held.Held()) << held.Problem();
        // Covers new as well, since it would replace the existing project. The wait of 50 ms
        // passed to each run appears in the expected message, so the two must be changed together.
        const std::vector<std::vector<std::string>> changes = {
            {"caption", project, "1", "x"}, {"set", project, "--stop", "5"}, {"add", project, b},
            {"remove", project, "1"},       {"move", project, "1", "2"},     {"new", project, b}};
        for (const auto& args : changes) {
            const Result r = RunCli(args, false, std::chrono::milliseconds(50));
            EXPECT_EQ(r.code, 1) << args[0];
            EXPECT_EQ(r.err, "pictavia-cli: " + project +
                                 ": another program is changing this project; gave up after "
                                 "waiting 50 ms\n");
        }
        EXPECT_EQ(testfiles::ReadBytes(project), before);
        EXPECT_EQ(RunCli({"info", project}).code, 0) << "reading needs no lock";
    }
    // The lock is given up when held goes out of scope at the closing brace above. The next
    // command must then succeed within the same 50 ms and remove its own lock file too.
    EXPECT_FALSE(fs::exists(lockFile)) << "a released lock leaves no file";
    EXPECT_EQ(RunCli({"caption", project, "1", "x"}, false, std::chrono::milliseconds(50)).code, 0);
    EXPECT_FALSE(fs::exists(lockFile));
}

TEST_F(Cli, PositionsBeyondTheProjectExitOneAndChangeNothing) {
    ASSERT_EQ(RunCli({"new", project, a, b}).code, 0);
    const std::string before = testfiles::ReadBytes(project);
    // These commands are well formed, so the exit code is 1 and not 2: only the opened project
    // shows that the position is too high. With two pictures, 3 is already too high for the
    // commands that name an existing picture, while add is tried with 4, which would leave a gap.
    // The move cases put the bad number in either place.
    const std::vector<std::vector<std::string>> cases = {{"add", project, a, "--at", "4"},
                                                         {"remove", project, "1", "3"},
                                                         {"move", project, "3", "1"},
                                                         {"move", project, "1", "3"},
                                                         {"caption", project, "3", "x"}};
    for (const auto& args : cases) {
        const Result r = RunCli(args);
        EXPECT_EQ(r.code, 1) << args[0];
        EXPECT_EQ(Lines(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find("the project has 2"), std::string::npos) << r.err;
        EXPECT_EQ(testfiles::ReadBytes(project), before) << args[0];
    }
}

TEST_F(Cli, CaptionAndSetChangeOnlyWhatTheyName) {
    // Starts from values that differ from those set later, so the test can see both the change and
    // what stays. --no-full-screen must undo the stored setting, and the font size of 20 must
    // survive a set that does not mention it.
    ASSERT_EQ(RunCli({"new", project, "--font-size", "20", "--full-screen", a, b}).code, 0);
    ASSERT_EQ(RunCli({"caption", project, "2", "first\nsecond & <third>"}).code, 0);
    ASSERT_EQ(RunCli({"set", project, "--stop", "1000000", "--no-full-screen"}).code, 0);
    TSlideshow doc;
    Load(doc, project);
    EXPECT_STREQ(doc.Entry(0)->Caption, "");
    EXPECT_STREQ(doc.Entry(1)->Caption, "first\r\nsecond & <third>")
        << "lines end in CR LF as in the editor";
    EXPECT_EQ(doc.Settings.StopTime, 1000000);
    EXPECT_FALSE(doc.Settings.FullScreen);
    EXPECT_EQ(doc.Settings.FontSize, 20) << "kept its stored value";

    const Result beyond = RunCli({"caption", project, "3", "x"});
    EXPECT_EQ(beyond.code, 1);
    EXPECT_EQ(Lines(beyond.err), 1u);
    EXPECT_NE(beyond.err.find(project), std::string::npos);
}

TEST_F(Cli, InfoShowsPicturesCaptionsAndSettings) {
    ASSERT_EQ(RunCli({"new", project, "--text-color", "123456", a, b}).code, 0);
    // The caption is stored with CR LF and shown on one line, so the line break appears as \r\n,
    // and quotes, backslashes and tabs are escaped as well. The settings not given on the command
    // line appear with their defaults. The colour 123456 is not symmetrical: shown with red and
    // blue exchanged it would read 563412.
    ASSERT_EQ(RunCli({"caption", project, "1", "two\nlines \"quoted\" \\ \t"}).code, 0);
    const Result r = RunCli({"info", project});
    ASSERT_EQ(r.code, 0);
    for (const std::string& expected : std::vector<std::string>{
             "Pictures: 2", "1. \"" + Escaped(a) + "\"", "picture: JPEG, 40 x 30",
             "caption: \"two\\r\\nlines \\\"quoted\\\" \\\\ \\t\"", "2. \"" + Escaped(b) + "\"",
             "Fade duration:           1000 ms", "Stop time:               3000 ms",
             "Transition:              bleeding", "Text colour:             123456",
             "Background colour:       FFFFFF", "Text position y:         95 %",
             "Full screen:             no"}) {
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
    }
}

// A tenth of a second of silence as a WAV file: 8 kHz, mono, 16 bit.
static void WriteShortWav(const std::string& path) {
    // A tenth of a second at 8000 samples of 2 bytes each: 8000 * 2 / 10 = 1600.
    const uint32_t dataBytes = 1600;
    std::string bytes = "RIFF";
    // WAV numbers are stored with the lowest byte first, whatever the machine's own order: 1600,
    // or 0x640, is written as 40 06 00 00.
    const auto put32 = [&bytes](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes += char((v >> (8 * i)) & 0xFF);
    };
    const auto put16 = [&bytes](uint16_t v) {
        bytes += char(v & 0xFF);
        bytes += char(v >> 8);
    };
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the samples, so 1636 in a file of 1644 bytes.
    put32(36 + dataBytes);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);  // PCM
    put16(1);
    // The samples per second, followed by the bytes per second (8000 * 2), the bytes per sample
    // frame (2) and the bits per sample (16). These have to agree with each other and with
    // dataBytes if the length is changed.
    put32(8000);
    put32(16000);
    put16(2);
    put16(16);
    bytes += "data";
    put32(dataBytes);
    bytes.append(dataBytes, '\0');
    testfiles::WriteBytes(path, bytes);
}

// The show's music: each step's stored path and what info says of it, in
// words and in JSON.
TEST_F(Cli, SetMusicStoresItsPathAndInfoShowsIt) {
    const std::string song = (folder / "song.wav").string();
    WriteShortWav(song);
    const std::string json = "\"music\": \"" + Escaped(song) + "\"";
    struct Step {
        std::vector<std::string> args;
        std::string stored, shown, shownAsJson;
    };
    // The steps build on one another in the same project: none, set, cleared, set in the "=" form
    // together with another option, then replaced by a new project. Moving a step changes what the
    // next one starts from.
    const std::vector<Step> steps = {
        {{"new", project, a}, "", "Music:                   none", "\"music\": null"},
        {{"set", project, "--music", song},
         song,
         "Music:                   \"" + Escaped(song) + "\"",
         json},
        {{"set", project, "--no-music"}, "", "Music:                   none", "\"music\": null"},
        {{"set", project, "--music=" + song, "--fade", "500"},
         song,
         "\"" + Escaped(song) + "\"",
         json},
        {{"new", project, "--music", song, b}, song, "\"" + Escaped(song) + "\"", json},
    };
    for (const Step& step : steps) {
        // Uses the third argument as a label, so each step needs at least three arguments.
        SCOPED_TRACE(step.args[0] + " " + step.args[2]);
        ASSERT_EQ(RunCli(step.args).code, 0);
        TSlideshow doc;
        Load(doc, project);
        EXPECT_EQ(doc.Settings.MusicFile, step.stored);
        const Result info = RunCli({"info", project});
        EXPECT_NE(info.out.find(step.shown), std::string::npos) << info.out;
        const Result asJson = RunCli({"info", project, "--json"});
        EXPECT_NE(asJson.out.find(step.shownAsJson), std::string::npos) << asJson.out;
        EXPECT_NE(asJson.out.find("\"music-problem\": null"), std::string::npos) << asJson.out;
    }
    // A music file gone since it was chosen: info names the problem.
    fs::remove(song);
    // The last step left the song in the project. With the file gone, info still shows the stored
    // path and adds the reason, in words and in JSON.
    EXPECT_NE(RunCli({"info", project}).out.find("\"" + Escaped(song) + "\" (no such file)"),
              std::string::npos);
    EXPECT_NE(RunCli({"info", project, "--json"}).out.find("\"music-problem\": \"no such file\""),
              std::string::npos);
}

// A music file that cannot be the show's is refused with its reason, one line,
// and the project keeps its bytes; new writes no project.
TEST_F(Cli, MusicThatCannotBePlayedIsRefusedAndNothingChanges) {
    ASSERT_EQ(RunCli({"new", project, a, "--keep-photos"}).code, 0);
    const std::string before = testfiles::ReadBytes(project);
    const std::string missing = (folder / "gone.mp3").string();
    const std::string other = (folder / "other.pdi").string();
    const std::string fake = (folder / "fake.mp3").string();
    // The name and the first three letters are those of an MP3 with a tag, but no sound follows,
    // so neither is enough to be accepted.
    testfiles::WriteBytes(fake, "ID3 not really a song");
    // The case with --fade checks that a command takes effect as a whole: the valid fade must not
    // be saved when the music is refused. The last case uses a second path, which must not come
    // into being, while the first project is compared after each case.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"set", project, "--music", fake}, "is not a sound file"},
        {{"set", project, "--music", a}, "is not a sound file"},
        {{"set", project, "--music", missing}, "no such file"},
        {{"set", project, "--fade", "10", "--music", missing}, "no such file"},
        {{"set", project, "--music", folder.string()}, "is a folder"},
        {{"new", other, a, "--music", missing}, "no such file"},
    };
    for (const auto& [args, reason] : cases) {
        SCOPED_TRACE(args[0] + " " + args.back());
        const Result r = RunCli(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(Lines(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
        EXPECT_EQ(testfiles::ReadBytes(project), before);
        EXPECT_FALSE(fs::exists(other));
    }
}

// Both messages are compared in full, so their wording and trailing dots are part of what is
// tested. The second file exists but does not hold a project; the export has to stop before it
// creates the PDF.
TEST_F(Cli, ErrorsOnTheProjectFileNameIt) {
    const Result missing = RunCli({"info", project});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "pictavia-cli: " + project + ": Can not open the file...\n");

    testfiles::WriteBytes(project, "GIF89a");
    const Result invalid = RunCli({"export", project, (folder / "x.pdf").string()});
    EXPECT_EQ(invalid.code, 1);
    EXPECT_EQ(invalid.err,
              "pictavia-cli: " + project + ": This is not an valid Pictavia file...\n");
    EXPECT_FALSE(fs::exists(folder / "x.pdf"));
}

TEST_F(Cli, ExportWritesThePdfAndOpensItOnlyWithOpen) {
    ASSERT_EQ(RunCli({"new", project, a, b}).code, 0);  // the stored "show after creation" is on
    const std::string pdf = (folder / "show.pdf").string();
    // The project asks for the result to be shown, yet a plain export must not call the viewer;
    // only --open on the command line does. This run also leaves progress off, so any text on
    // stderr would be a real message.
    const Result quiet = RunCli({"export", project, pdf});
    ASSERT_EQ(quiet.code, 0) << quiet.err;
    EXPECT_TRUE(quiet.err.empty()) << "no progress lines when stderr is not a terminal";
    EXPECT_TRUE(quiet.opened.empty());
    EXPECT_EQ(testfiles::ReadBytes(pdf).substr(0, 9), "%PDF-1.4\r");

    // Writes over the PDF of the first run, now with progress on. Two pictures give exactly two
    // lines, and the viewer gets the path just as it was given.
    const Result open = RunCli({"export", "--open", project, pdf}, true);
    ASSERT_EQ(open.code, 0);
    EXPECT_EQ(open.opened, std::vector<std::string>{pdf});
    EXPECT_EQ(Lines(open.err), 2u) << "one progress line per picture";
    EXPECT_NE(open.err.find("picture 2 of 2: " + b), std::string::npos) << open.err;
}

// A PDF that will not play by itself says so on stdout, with the way to make
// it play; not when full screen is set or asked for, nor for a web page.
TEST_F(Cli, ExportSaysWhenThePdfWillNotPlayByItself) {
    ASSERT_EQ(RunCli({"new", project, a}).code, 0);  // full screen off by default
    const std::string pdf = (folder / "show.pdf").string();
    const std::string hint =
        pdf + ": opens as a document; `--full-screen` makes it play by itself\n";
    // The hint is compared as the whole of stdout, so nothing else may be printed there. It has to
    // vanish in two ways: with --full-screen given to the export itself, and later with the
    // setting stored in the project.
    EXPECT_EQ(RunCli({"export", project, pdf}).out, hint);
    const Result asked = RunCli({"export", project, pdf, "--full-screen"});
    EXPECT_EQ(asked.code, 0);
    EXPECT_EQ(asked.out, "");
    EXPECT_NE(testfiles::ReadBytes(pdf).find("/PageMode /FullScreen"), std::string::npos);
    EXPECT_EQ(RunCli({"export", project, (folder / "show.html").string()}).out, "");
    ASSERT_EQ(RunCli({"set", project, "--full-screen"}).code, 0);
    EXPECT_EQ(RunCli({"export", project, pdf}).out, "");
}

// Pages come by default; --no-pages leaves the presentation file alone, which
// is exactly the start of the file with pages.
TEST_F(Cli, ExportWithoutPagesWritesThePresentationAlone) {
    ASSERT_EQ(RunCli({"new", project, a, b}).code, 0);
    const std::string withPages = (folder / "pages.pdf").string();
    const std::string alone = (folder / "alone.pdf").string();
    ASSERT_EQ(RunCli({"export", project, withPages}).code, 0);
    const Result r = RunCli({"export", project, alone, "--no-pages"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.opened.empty()) << "--no-pages is not --open";
    const std::string pages = testfiles::ReadBytes(withPages);
    const std::string presentation = testfiles::ReadBytes(alone);
    // The first "%%EOF" found must be the last thing in the file: 5 characters and one line end
    // make 6. An earlier one would show that a second part had been appended.
    EXPECT_EQ(presentation.find("%%EOF"), presentation.size() - 6) << "one %%EOF, at the end";
    // The pages are added behind an unchanged presentation, so its bytes must be the beginning of
    // the longer file. The catalog is searched for from that point on, to find the one in the
    // added part; its /Version raises the 1.4 of the file header to 1.5.
    EXPECT_EQ(pages.substr(0, presentation.size()), presentation);
    EXPECT_NE(pages.find("/Type /Catalog /Version /1.5", presentation.size()), std::string::npos);
    EXPECT_NE(RunCli({"export", "--help"}).out.find("--no-pages"), std::string::npos);
}

// The output's name, or --html, chooses the web page.
TEST_F(Cli, ExportWritesAWebPageForHtmlNamesOrWhenAsked) {
    ASSERT_EQ(RunCli({"new", project, a}).code, 0);
    struct Case {
        const char* name;
        bool html, webPage;
    };
    // Only the last extension counts, in either case: show.html.pdf is a PDF, and a file named
    // just html has no extension and becomes a PDF too. A name without an extension gives a web
    // page when --html is added.
    const Case cases[] = {{"show.html", false, true}, {"SHOW.HTM", false, true},
                          {"show", true, true},       {"show.pdf", false, false},
                          {"html", false, false},     {"show.html.pdf", false, false}};
    for (const Case& c : cases) {
        const std::string out = (folder / c.name).string();
        std::vector<std::string> args = {"export", project, out};
        if (c.html) {
            args.push_back("--html");
        }
        const Result r = RunCli(args);
        ASSERT_EQ(r.code, 0) << c.name << ": " << r.err;
        const std::string bytes = testfiles::ReadBytes(out);
        // rfind with position 0 can match only at the start, so this tests how the file begins,
        // not whether the text occurs somewhere. Both checks together demand exactly one of the
        // two formats.
        EXPECT_EQ(bytes.rfind("<!DOCTYPE html>\n", 0) == 0, c.webPage) << c.name;
        EXPECT_EQ(bytes.rfind("%PDF-1.4\r", 0) == 0, !c.webPage) << c.name;
    }
}

// The web page is titled with the project's name, as HTML text. Windows file
// names cannot hold < and >, and this build's tool takes names in the ANSI
// code page, so the UTF-8 name is a native case only.
TEST_F(Cli, WebPageIsTitledWithTheProjectsName) {
    struct Case {
        const char* file;
        const char* title;
    };
    // The title is the file name without its folder and .pdi, with &, < and > replaced by their
    // HTML entities. Left as they are, "<co>" would be read as a tag.
    std::vector<Case> cases = {{"Tom & Jerry.pdi", "<title>Tom &amp; Jerry</title>"}};
#ifndef _WIN32
    cases.push_back({"Caf\xC3\xA9 & <co>.pdi", "<title>Caf\xC3\xA9 &amp; &lt;co&gt;</title>"});
#endif
    for (const Case& c : cases) {
        const std::string named = (folder / c.file).string();
        ASSERT_EQ(RunCli({"new", named, a}).code, 0) << c.file;
        const std::string page = (folder / "show.html").string();
        ASSERT_EQ(RunCli({"export", named, page}).code, 0) << c.file;
        EXPECT_NE(testfiles::ReadBytes(page).find(c.title), std::string::npos) << c.file;
    }
}

// A web page is never written under a PDF's name: neither a new file nor over
// a finished PDF.
TEST_F(Cli, ExportRefusesAWebPageUnderAPdfName) {
    ASSERT_EQ(RunCli({"new", project, a}).code, 0);
    const std::string fresh = (folder / "x.pdf").string();
    const std::string finished = (folder / "Holiday.PDF").string();
    ASSERT_EQ(RunCli({"export", project, finished}).code, 0);
    const std::string before = testfiles::ReadBytes(finished);
    // One path does not exist and the other holds a finished PDF with its extension in capitals.
    // The conflict between name and option counts as wrong usage, exit code 2, and must be found
    // before the output is opened, or the finished file would be emptied.
    for (const std::string& pdf : {fresh, finished}) {
        const Result r = RunCli({"export", project, pdf, "--html"});
        EXPECT_EQ(r.code, 2) << pdf;
        EXPECT_EQ(Lines(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find(pdf + " is named as a PDF, but --html writes a web page"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(testfiles::ReadBytes(finished), before);
}

// The unreadable pictures become 320 x 200 placeholders, scaled to 100 x 63.
TEST_F(Cli, ExportMaxSizeScalesThePictures) {
    WriteJpeg(folder / "wide.jpg", 320, 200);
    ASSERT_EQ(RunCli({"new", project, a, (folder / "wide.jpg").string()}).code, 0);
    const std::string pdf = (folder / "small.pdf").string();
    // The option is tried before the paths and after them, in both spellings. The longer side
    // becomes 100 and the other follows: 200 * 100 / 320 = 62.5, rounded to 63. The expected text
    // includes the object number 21, so a change in the order or number of PDF objects before this
    // picture also changes it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"export", "--max-size", "100", project, pdf},
          std::vector<std::string>{"export", project, pdf, "--max-size=100"}}) {
        const Result r = RunCli(args);
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string bytes = testfiles::ReadBytes(pdf);
        EXPECT_NE(bytes.find("21 0 obj\r<< /Type /XObject /Subtype /Image /Width 100 /Height 63 "),
                  std::string::npos);
    }
}

TEST_F(Cli, ExportThatCannotCreateTheFileExitsOne) {
    ASSERT_EQ(RunCli({"new", project, a}).code, 0);
    // The parent folder is missing and the export does not create it, so the file cannot be
    // opened. The message has to name the output, not the project.
    const std::string pdf = (folder / "no such folder" / "x.pdf").string();
    const Result r = RunCli({"export", project, pdf});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(Lines(r.err), 1u);
    EXPECT_NE(r.err.find(pdf), std::string::npos);
}

#if !defined(_WIN32)
TEST_F(Cli, ExportOnAFullDiskExitsOneNamingTheFile) {
    ASSERT_EQ(RunCli({"new", project, a}).code, 0);
    // /dev/full can be opened, but writing to it fails for lack of space, so the error shows up
    // only once data is written out. Even with --open, the viewer must not be called for a failed
    // export.
    const Result r = RunCli({"export", "--open", project, "/dev/full"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(Lines(r.err), 1u);
    EXPECT_EQ(r.err.find("pictavia-cli: Write error on the file /dev/full"), 0u) << r.err;
    EXPECT_TRUE(r.opened.empty());
}
#endif

}  // namespace

namespace {

// A project of a.jpg and then the pictures named, each a file that is no picture.
std::string WithUnreadable(const fs::path& folder, const std::string& a,
                           const std::vector<std::string>& names) {
    const std::string project = (folder / "broken.pdi").string();
    // The option is needed because new refuses files that are not pictures. The files must be
    // written before the command runs, since the option does not cover missing ones. EXPECT_EQ is
    // used below because ASSERT_EQ cannot stand in a function that returns a value.
    std::vector<std::string> args = {"new", project, "--allow-unreadable", a};
    for (const std::string& name : names) {
        testfiles::WriteBytes(folder / name, "not a picture");
        args.push_back((folder / name).string());
    }
    EXPECT_EQ(RunCli(args).code, 0);
    return project;
}

TEST_F(Cli, ExportNamesTheUnreadablePicturesOnceAtTheEnd) {
    struct Row {
        std::vector<std::string> names;
        std::string list;
    };
    // gone.jpg exists here and holds text; it is unreadable, not missing. Up to three names are
    // expected in the list before the rest is counted: five files give p1 to p3 and "2 more".
    const std::vector<Row> rows = {
        {{"gone.jpg"}, "1 picture(s) could not be read (gone.jpg)"},
        {{"p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg", "p5.jpg"},
         "5 picture(s) could not be read (p1.jpg, p2.jpg, p3.jpg and 2 more)"},
    };
    for (const Row& row : rows) {
        const std::string broken = WithUnreadable(folder, a, row.names);
        const std::string pdf = (folder / "out.pdf").string();
        const Result r = RunCli({"export", broken, pdf});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(fs::exists(pdf));
        EXPECT_NE(r.err.find("pictavia-cli: " + pdf + ": written; " + row.list +
                             " and are black placeholders\n"),
                  std::string::npos)
            << r.err;
        // One line for each unreadable picture and one for the summary: 2 lines in the first row,
        // 6 in the second. Progress is off, so no other lines are expected.
        EXPECT_EQ(Lines(r.err), row.names.size() + 1) << r.err;

        // With --strict the same pictures make the export fail, and the file must not appear at
        // all. Both rows use this path, so one left behind by the first would also fail the
        // second.
        const std::string strictPdf = (folder / "strict.pdf").string();
        const Result strict = RunCli({"export", broken, strictPdf, "--strict"});
        EXPECT_EQ(strict.code, 1);
        EXPECT_FALSE(fs::exists(strictPdf));
        EXPECT_NE(strict.err.find("pictavia-cli: " + strictPdf + ": not written: " + row.list +
                                  "; the file is left as it was\n"),
                  std::string::npos)
            << strict.err;
    }
}

// The counterpart to the test above: with readable pictures the summary must not appear, not even
// with a count of 0.
TEST_F(Cli, ExportOfReadablePicturesNamesNone) {
    ASSERT_EQ(RunCli({"new", project, a, b}).code, 0);
    const Result r = RunCli({"export", project, (folder / "out.pdf").string()});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err.find("could not be read"), std::string::npos) << r.err;
}

}  // namespace
