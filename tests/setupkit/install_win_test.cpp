// Install runs end to end inside the test's Wine prefix: real files, registry and shell
// links; "Next >" clicked and the boxes answered through the hooks.

#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "app_win.h"
#include "controls_win.h"
#include "install_record.h"
#include "install_run_win.h"
#include "run_state_win.h"
#include "win_support.h"

namespace {

using setupkit::TheRun;
using setupkit_test::Exists;
using setupkit_test::ReadFile;
using setupkit_test::ScratchFolder;
using setupkit_test::ScriptedUser;

// Ends with a backslash so that the program folder's name can be appended directly.
const char* const kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const UINT kCopyErrorType = MB_ICONINFORMATION | MB_TASKMODAL;

// Returns the folder with a trailing backslash, the same form that ScratchFolder paths have here,
// so file names are simply appended.
std::string WindowsFolder() {
    char folder[MAX_PATH] = {};
    GetWindowsDirectoryA(folder, MAX_PATH);
    return std::string(folder) + "\\";
}

// The text expected when a copy fails. It is compared whole, including the blanks around the line
// breaks and before the exclamation mark.
std::string CopyError(const std::string& source, const std::string& destination) {
    return "Error while copying the file \r\n" + source + "\r\n to \r\n" + destination + " !";
}

// Gives each test its own source and target folders and a uninstall key named after the test. The
// Windows folder and the Start menu are shared between tests, so what a run leaves there has to be
// removed before the next one starts.
class InstallRunTest : public testing::Test {
  protected:
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override {
        // Comes first, so that the run's windows are gone before its files and keys are deleted.
        // It also has to bear a run that never started or has already ended, since some tests
        // refuse the start or call EndSetup themselves.
        setupkit::EndSetup();
        MSG message;
        // Empties the thread's queue. A WM_QUIT left behind would end the message loop of the next
        // test at once.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
        // The tree call is needed for nested keys, because RegDeleteKeyA refuses a key that has
        // subkeys; the second call removes the key itself if it is still there.
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(kUninstallKey) + programFolder_).c_str());
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string(kUninstallKey) + programFolder_).c_str());
        setupkit_test::RemoveTree(MenuFolder());
        // The uninstaller has the same name in each test. A leftover copy would be met by the next
        // machine-wide run as an existing file, which may then be kept in place of the new one.
        DeleteFileA((WindowsFolder() + uninstaller_).c_str());
        CoUninitialize();
    }

    void Source(const std::string& name, const std::string& bytes) {
        setupkit_test::WriteFile(source_.Path() + name, bytes);
    }
    // Built from menuFolder_ at the time of the call, so a test that changes the name before
    // installing also changes what TearDown removes.
    std::string MenuFolder() const { return setupkit_test::ProgramsFolder() + menuFolder_ + "\\"; }

    // Starts the program on the log, types the destination, clicks "Next >" and lets the
    // message loop end.
    void Install(const std::vector<std::pair<std::string, std::string>>& entries,
                 const std::string& destination, const setupkit::Registry& registry) {
        setupkit_test::WriteFile(
            source_.Path() + "Install.log",
            setupkit_test::InstallLog("Setupkit Test", programFolder_, menuFolder_, entries));
        // A failed ASSERT in this helper leaves only the helper; the calling test goes on with its
        // own checks.
        ASSERT_TRUE(setupkit::StartSetup(GetModuleHandleA(nullptr), source_.Path(), registry));
        // Must follow StartSetup, which creates the field. The destination is typed without a
        // final backslash; the messages and the record show it with one.
        SetWindowTextA(TheRun().Wizard.DestinationField, destination.c_str());
        // SendMessage returns after the click has been handled, so the copying, the boxes and the
        // opening are already over on the next line.
        SendMessageA(TheRun().Wizard.NextButton, BM_CLICK, 0, 0);
        MSG message;
        // Looks for WM_QUIT without taking it out, so the loop below still finds it and ends. If
        // the run had posted none, the loop would wait for ever; the check turns that into a
        // failed test.
        ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
        setupkit::RunMessageLoop();
    }

    // Reads the value through a separate program instead of the code under test. The result is the
    // printed text, in which a value that was found shows its type, REG_SZ; callers search for
    // that to tell present from absent.
    std::string RegQuery(const std::string& value) {
        return setupkit_test::RunAndCapture("reg.exe query \"HKLM\\" + std::string(kUninstallKey) +
                                            programFolder_ + "\" /v " + value);
    }

    // The test's name is part of both folder names and of the uninstall key, which keeps the tests
    // apart.
    ScratchFolder source_{"source-" + setupkit_test::TestName()};
    ScratchFolder target_{"target-" + setupkit_test::TestName()};
    std::string programFolder_ = "Setupkit Test " + setupkit_test::TestName();
    std::string menuFolder_ = "Setupkit Test Menu";
    const std::string uninstaller_ = "SkUninst.exe";
    // Stands in for the person at the screen: it records the boxes shown and the files opened, and
    // calls OnBox, if set, while a box is up.
    ScriptedUser user_;
    setupkit::WinRegistry registry_;
};

// One run with every kind of entry. It follows the whole chain: copies, the uninstall entry, the
// links, opening the marked file, and last the record that describes it all.
TEST_F(InstallRunTest, MachineWideRunCopiesRegistersLinksAndOpens) {
    const std::string big(5000, 'b');
    Source("Pictavia.exe", "program bytes");
    // These folders are made in the source only. Their counterparts at the destination have to
    // come from the run itself.
    CreateDirectoryA((source_.Path() + "docs").c_str(), nullptr);
    CreateDirectoryA((source_.Path() + "docs\\more").c_str(), nullptr);
    CreateDirectoryA((source_.Path() + "deep").c_str(), nullptr);
    CreateDirectoryA((source_.Path() + "deep\\sub").c_str(), nullptr);
    Source("docs\\guide.txt", "guide");
    Source("docs\\more\\notes.txt", "notes");
    Source("deep\\sub\\c.txt", "c");
    Source("empty.dat", "");
    Source("big.bin", big);
    Source(uninstaller_, "uninstaller");
    Source("readme.txt", "read me");
    const std::string destination = target_.Path() + "Product";
    const std::string d = destination + "\\";
    const std::string s = source_.Path();
    const std::vector<std::string> links = {MenuFolder() + "Pictavia.lnk",
                                            MenuFolder() + "Notes.lnk"};
    // Lets the user script note which of these links exist at the moment a file is opened. That
    // proves the order, which could not be seen once the run is over.
    user_.ExpectedLinks = links;
    std::string progressAtFinalMessage;
    HWND progressWindow = nullptr;
    // The progress window is destroyed before Install returns, so its handle, text and visibility
    // have to be taken while the final message is showing.
    user_.OnBox = [&](const setupkit_test::ShownBox& box) {
        if (box.Caption == "Installation finished") {
            progressWindow = TheRun().Progress.Window;
            char text[1024] = {};
            GetWindowTextA(TheRun().Progress.ProgressText, text, sizeof text);
            progressAtFinalMessage = text;
            EXPECT_TRUE(IsWindowVisible(progressWindow));
            EXPECT_FALSE(IsWindowVisible(TheRun().Wizard.Window));
        }
    };

    // The second value of an entry is either a marker or a link name. NEIN! copies without a link,
    // DEINST! marks the uninstaller and EXEC! marks the file to open at the end; anything else,
    // such as "Notes", names a shortcut. missing.txt has no source file, and the entries after it
    // show that the run goes on.
    Install({{"Pictavia.exe", "Pictavia"},
             {"docs\\guide.txt", "NEIN!"},
             {"docs\\more\\notes.txt", "Notes"},
             {"deep\\sub\\c.txt", "NEIN!"},
             {"empty.dat", "NEIN!"},
             {"big.bin", "NEIN!"},
             {"missing.txt", "NEIN!"},
             {uninstaller_, "DEINST!"},
             {"readme.txt", "EXEC!"}},
            destination, registry_);

    // Files: every missing level of a subfolder is made.
    EXPECT_EQ(ReadFile(d + "Pictavia.exe"), "program bytes");
    EXPECT_EQ(ReadFile(d + "docs\\guide.txt"), "guide");
    EXPECT_EQ(ReadFile(d + "docs\\more\\notes.txt"), "notes");
    EXPECT_EQ(ReadFile(d + "deep\\sub\\c.txt"), "c");
    // ReadFile gives an optional, so this tells an empty file that exists from one that was never
    // made.
    EXPECT_EQ(ReadFile(d + "empty.dat"), "");
    EXPECT_EQ(ReadFile(d + "big.bin"), big);
    EXPECT_EQ(ReadFile(d + "readme.txt"), "read me");
    // Machine-wide, the uninstaller goes to the Windows folder and not to the product's own, so
    // that folder can be deleted while the uninstaller is running.
    EXPECT_EQ(ReadFile(WindowsFolder() + uninstaller_), "uninstaller");
    EXPECT_FALSE(Exists(d + uninstaller_));

    // One message per failed copy, in file order, then the final message.
    ASSERT_EQ(user_.Boxes.size(), 2u);
    // The failed copy is reported with both full paths. This box has no owner, whereas the final
    // message belongs to the progress window.
    EXPECT_EQ(user_.Boxes[0].Text, CopyError(s + "missing.txt", d + "missing.txt"));
    EXPECT_EQ(user_.Boxes[0].Caption, "(default)");
    EXPECT_EQ(user_.Boxes[0].Type, kCopyErrorType);
    EXPECT_EQ(user_.Boxes[0].Owner, nullptr);
    EXPECT_EQ(user_.Boxes[1].Text, "The installation is finished!");
    EXPECT_EQ(user_.Boxes[1].Type, static_cast<UINT>(MB_ICONINFORMATION | MB_TASKMODAL));
    EXPECT_EQ(user_.Boxes[1].Owner, progressWindow);
    // The text still names the last file copied, readme.txt, because nothing replaces it before
    // the final message.
    EXPECT_EQ(progressAtFinalMessage, "Copy " + s + "readme.txt\r to \r" + d + "readme.txt...");

    // The uninstall entry, read back by Wine's own reg.exe and byte for byte.
    EXPECT_NE(RegQuery("DisplayName").find("REG_SZ    " + programFolder_), std::string::npos)
        << RegQuery("DisplayName");
    const std::string uninstallString = WindowsFolder() + uninstaller_ + " \"" + d + "\"";
    EXPECT_NE(RegQuery("UninstallString").find("REG_SZ    " + uninstallString), std::string::npos)
        << RegQuery("UninstallString");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, (kUninstallKey + programFolder_).c_str(), 0,
                            KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD size = 0;
    // With no buffer given, the call returns just the stored size in bytes.
    RegQueryValueExA(key, "UninstallString", nullptr, nullptr, nullptr, &size);
    RegCloseKey(key);
    EXPECT_EQ(size, uninstallString.size() + 1);  // stored with its terminating zero

    // Links point at the installed files; the uninstaller gets none in this mode.
    EXPECT_EQ(setupkit_test::LinkTarget(links[0]), d + "Pictavia.exe");
    EXPECT_EQ(setupkit_test::LinkTarget(links[1]), d + "docs\\more\\notes.txt");
    EXPECT_FALSE(Exists(MenuFolder() + "Uninstall.lnk"));
    // A marker must not be mistaken for a link name.
    EXPECT_FALSE(Exists(MenuFolder() + "EXEC!.lnk"));

    // The marked file is opened once, after every link exists, owned by the progress window.
    ASSERT_EQ(user_.Opened.size(), 1u);
    EXPECT_EQ(user_.Opened[0].File, d + "readme.txt");
    EXPECT_EQ(user_.Opened[0].LinksPresent, links);
    EXPECT_EQ(user_.Opened[0].Owner, progressWindow);
    EXPECT_FALSE(IsWindow(progressWindow));

    // The install record lists what the run made, with each file's size and hash.
    const auto recordBytes = ReadFile(d + "Uninstall.dat");
    ASSERT_TRUE(recordBytes);
    std::string problem;
    const auto record = setupkit::ParseInstallRecord(*recordBytes, &problem);
    ASSERT_TRUE(record) << problem;
    EXPECT_EQ(record->ProductName, "Setupkit Test");
    EXPECT_EQ(record->Folder, d);
    EXPECT_EQ(record->UninstallKey, programFolder_);
    EXPECT_EQ(record->MenuFolder, MenuFolder());
    // A parent stands before its subfolder, in the order of creation, and "docs" appears once
    // although two files lie below it.
    EXPECT_EQ(record->Folders,
              (std::vector<std::string>{"docs", "docs\\more", "deep", "deep\\sub"}));
    std::vector<std::string> files;
    for (const auto& file : record->Files) {
        files.push_back(file.Name);
        setupkit::ContentHash hash;
        // Hashes the installed file and not its source, so the record is held against what is
        // really on disk.
        hash.Add(*ReadFile(d + file.Name));
        EXPECT_EQ(file.Hash, hash.Value()) << file.Name;
        EXPECT_EQ(file.Size, ReadFile(d + file.Name)->size()) << file.Name;
    }
    // In the order of the entries, with two left out: missing.txt, which was never copied, and the
    // uninstaller, which lies outside the recorded folder.
    EXPECT_EQ(files,
              (std::vector<std::string>{"Pictavia.exe", "docs\\guide.txt", "docs\\more\\notes.txt",
                                        "deep\\sub\\c.txt", "empty.dat", "big.bin", "readme.txt"}));
    ASSERT_EQ(record->Links.size(), 2u);
    // The name is relative to the recorded menu folder, just as file names are relative to the
    // installation folder.
    EXPECT_EQ(record->Links[0].Name, "Pictavia.lnk");
    EXPECT_EQ(record->Links[1].Name, "Notes.lnk");
}

// The counterpart of the machine-wide run: the uninstaller stays with the product, gets a link
// named Uninstall.lnk, and nothing is written below HKEY_LOCAL_MACHINE.
TEST_F(InstallRunTest, PerUserModeKeepsUninstallerAndLinksIt) {
    Source("App.exe", "app");
    Source(uninstaller_, "uninstaller");
    const setupkit_test::UserRegistry userRegistry;
    const std::string destination = target_.Path() + "Product";
    Install({{"App.exe", "App"}, {uninstaller_, "DEINST!"}}, destination, userRegistry);
    // The mode follows from the registry passed in. If it were not per-user, the checks below
    // would be testing the wrong run.
    ASSERT_TRUE(TheRun().Description.PerUserMode);
    const std::string d = destination + "\\";
    EXPECT_EQ(ReadFile(d + uninstaller_), "uninstaller");
    EXPECT_FALSE(Exists(WindowsFolder() + uninstaller_));
    EXPECT_EQ(setupkit_test::LinkTarget(MenuFolder() + "Uninstall.lnk"), d + uninstaller_);
    EXPECT_EQ(setupkit_test::LinkTarget(MenuFolder() + "App.lnk"), d + "App.exe");
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, (kUninstallKey + programFolder_).c_str(), 0,
                            KEY_READ, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(RegQuery("DisplayName").find("REG_SZ"), std::string::npos);
    ASSERT_EQ(user_.Boxes.size(), 1u);
    EXPECT_EQ(user_.Boxes[0].Text, "The installation is finished!");
}

TEST_F(InstallRunTest, PerUserDefaultDestinationIsBelowApplicationData) {
    // Of the folder in the description only the last part survives: C:\PROGRAMME\Prod becomes Prod
    // below the user's application data.
    setupkit_test::WriteFile(source_.Path() + "Install.log",
                             setupkit_test::InstallLog("P", "C:\\PROGRAMME\\Prod", "M", {}));
    const setupkit_test::UserRegistry userRegistry;
    ASSERT_TRUE(setupkit::StartSetup(GetModuleHandleA(nullptr), source_.Path(), userRegistry));
    HKEY key = nullptr;
    // Takes the expected folder straight from the registry of the current user, so the test does
    // not depend on the user's name.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Volatile Environment", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    char appData[MAX_PATH] = {};
    DWORD size = sizeof appData;
    RegQueryValueExA(key, "APPDATA", nullptr, nullptr, reinterpret_cast<BYTE*>(appData), &size);
    RegCloseKey(key);
    char field[512] = {};
    // Nothing has been clicked yet; this is the proposal that StartSetup puts into the field.
    GetWindowTextA(TheRun().Wizard.DestinationField, field, sizeof field);
    EXPECT_EQ(std::string(field), std::string(appData) + "\\Prod");
}

TEST_F(InstallRunTest, ExistingFilesOverwrittenUnlessReadOnly) {
    Source("over.txt", "new");
    Source("locked.txt", "new");
    const std::string destination = target_.Path() + "Product";
    const std::string d = destination + "\\";
    CreateDirectoryA(destination.c_str(), nullptr);
    // Eleven bytes are replaced by three, so a copy that failed to cut the old file short would
    // leave a visible tail.
    setupkit_test::WriteFile(d + "over.txt", "old old old");
    setupkit_test::WriteFile(d + "locked.txt", "old");
    // A read-only file makes the copy fail. The run reports it, leaves the old content alone and
    // still finishes.
    SetFileAttributesA((d + "locked.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    Install({{"over.txt", "NEIN!"}, {"locked.txt", "NEIN!"}}, destination, registry_);
    EXPECT_EQ(ReadFile(d + "over.txt"), "new");
    EXPECT_EQ(ReadFile(d + "locked.txt"), "old");
    ASSERT_EQ(user_.Boxes.size(), 2u);
    EXPECT_EQ(user_.Boxes[0].Text, CopyError(source_.Path() + "locked.txt", d + "locked.txt"));
    EXPECT_EQ(user_.Boxes[1].Text, "The installation is finished!");
}

TEST_F(InstallRunTest, MissingParentsOfTheDestinationAreMade) {
    Source("a.exe", "a");
    // Three levels are missing here: absent, deeper and Product. Menu folders are treated
    // differently, as a missing level there means no links.
    const std::string destination = target_.Path() + "absent\\deeper\\Product";
    Install({{"a.exe", "A"}}, destination, registry_);
    EXPECT_EQ(ReadFile(destination + "\\a.exe"), "a");
    ASSERT_EQ(user_.Boxes.size(), 1u);
    EXPECT_EQ(user_.Boxes[0].Text, "The installation is finished!");
}

// A destination below a file cannot exist: the run stops before it copies, registers,
// links or opens anything.
TEST_F(InstallRunTest, DestinationThatCannotBeMadeStopsTheRun) {
    Source(uninstaller_, "u");
    Source("b.txt", "b");
    setupkit_test::WriteFile(target_.Path() + "file", "a file, not a folder");
    const std::string destination = target_.Path() + "file\\Product";
    // Both entries would leave traces outside the destination, one in the Windows folder and
    // registry, the other as an opened file, so the checks below can show that neither step was
    // reached.
    Install({{uninstaller_, "DEINST!"}, {"b.txt", "EXEC!"}}, destination, registry_);
    ASSERT_EQ(user_.Boxes.size(), 1u);
    EXPECT_EQ(user_.Boxes[0].Text, "The destination folder " + destination +
                                       "\\ can not be created! The installation can not be done!");
    EXPECT_EQ(user_.Boxes[0].Caption, "Installation canceled!");
    EXPECT_FALSE(Exists(WindowsFolder() + uninstaller_));
    EXPECT_EQ(RegQuery("DisplayName").find("REG_SZ"), std::string::npos);
    EXPECT_FALSE(Exists(MenuFolder()));
    EXPECT_TRUE(user_.Opened.empty());
    // The progress window must be gone too, not left standing after the message.
    EXPECT_FALSE(setupkit_test::HasOwnWindowOfClass("SetupkitWndclass"));
}

// The built uninstall.exe beside the test program, with its file version's major part
// set (the version resource is kept whole), and extra bytes that tell the copies apart.
std::string UninstallerWithVersion(uint16_t major, const std::string& tail) {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path = self;
    // Keeps the path up to and including the last backslash, then puts the other program's name
    // behind it.
    path = path.substr(0, path.find_last_of('\\') + 1) + "uninstall.exe";
    // An unreadable program counts as empty bytes; the search then finds nothing and the caller
    // gets an empty string, which it has to check.
    std::string bytes = ReadFile(path).value_or("");
    // The structure's signature 0xFEEF04BD as it lies in the file, lowest byte first.
    const std::string signature("\xBD\x04\xEF\xFE", 4);  // VS_FIXEDFILEINFO
    const std::size_t at = bytes.find(signature);
    if (at == std::string::npos) {
        return {};
    }
    // dwFileVersionMS starts 8 bytes after the signature, following dwStrucVersion. Its high word,
    // the major part, is therefore at bytes 10 and 11, low byte first: major 9 is stored as 09 00.
    bytes[at + 10] = static_cast<char>(major & 0xFF);  // high word of dwFileVersionMS
    bytes[at + 11] = static_cast<char>(major >> 8);
    return bytes + tail;
}

// An earlier (or the same) copy of our uninstaller in the Windows folder is replaced; a
// later one stays; both are registered.
TEST_F(InstallRunTest, OurUninstallerInTheWindowsFolderIsReplacedUnlessLater) {
    // The incoming copy has major version 1, so the three cases are an earlier, an equal and a
    // later copy already in place. An equal one is replaced as well.
    const struct {
        uint16_t Present;
        const char* Expected;  // which copy the Windows folder holds afterwards
    } cases[] = {{0, "incoming"}, {1, "incoming"}, {9, "present"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Present);
        const std::string incoming = UninstallerWithVersion(1, "incoming");
        const std::string present = UninstallerWithVersion(c.Present, "present");
        // Fails here if uninstall.exe was not built beside the test program. Two empty files would
        // otherwise compare as equal.
        ASSERT_FALSE(incoming.empty());
        Source(uninstaller_, incoming);
        setupkit_test::WriteFile(WindowsFolder() + uninstaller_, present);
        // The script keeps its boxes from one pass to the next, and the count below is for a
        // single run.
        user_.Boxes.clear();
        Install({{uninstaller_, "DEINST!"}}, target_.Path() + "Product", registry_);
        // Ends this pass's run before the next one starts; TearDown would do so only after the
        // last.
        setupkit::EndSetup();
        EXPECT_EQ(ReadFile(WindowsFolder() + uninstaller_),
                  std::string(c.Expected) == "incoming" ? incoming : present);
        EXPECT_NE(RegQuery("DisplayName").find("REG_SZ"), std::string::npos);
        ASSERT_EQ(user_.Boxes.size(), 1u);
        EXPECT_EQ(user_.Boxes[0].Text, "The installation is finished!");
    }
}

// Machine-wide, an existing file of the uninstaller's name in the Windows folder that is
// not our uninstaller stays; the uninstaller is neither copied nor registered.
TEST_F(InstallRunTest, ForeignFileInTheWindowsFolderIsKept) {
    Source(uninstaller_, "uninstaller");
    Source("a.exe", "a");
    setupkit_test::WriteFile(WindowsFolder() + uninstaller_, "someone else's program");
    const std::string destination = target_.Path() + "Product";
    Install({{uninstaller_, "DEINST!"}, {"a.exe", "NEIN!"}}, destination, registry_);
    EXPECT_EQ(ReadFile(WindowsFolder() + uninstaller_), "someone else's program");
    EXPECT_EQ(RegQuery("DisplayName").find("REG_SZ"), std::string::npos);
    EXPECT_EQ(ReadFile(destination + "\\a.exe"), "a");
    ASSERT_EQ(user_.Boxes.size(), 2u);
    EXPECT_EQ(user_.Boxes[0].Text,
              "The file " + WindowsFolder() + uninstaller_ +
                  " already exists and is not an earlier copy of this product's uninstall "
                  "program.\r\nIt stays as it is; the uninstall program is not installed.");
    EXPECT_EQ(user_.Boxes[1].Text, "The installation is finished!");
}

TEST_F(InstallRunTest, EditedSourceFieldIsWhereFilesComeFrom) {
    ScratchFolder other("other-" + setupkit_test::TestName());
    // Both folders hold an a.txt with different content, so the installed bytes tell which one was
    // read.
    setupkit_test::WriteFile(other.Path() + "a.txt", "from the edited folder");
    Source("a.txt", "from the installer folder");
    const std::string destination = target_.Path() + "Product";
    setupkit_test::WriteFile(
        source_.Path() + "Install.log",
        setupkit_test::InstallLog("P", programFolder_, menuFolder_, {{"a.txt", "NEIN!"}}));
    // Install.log is read from the original folder here. The field is changed afterwards and
    // affects only where the files are taken from.
    ASSERT_TRUE(setupkit::StartSetup(GetModuleHandleA(nullptr), source_.Path(), registry_));
    std::string typed = other.Path();
    typed.pop_back();  // the run adds the backslash
    SetWindowTextA(TheRun().Wizard.SourceField, typed.c_str());
    SetWindowTextA(TheRun().Wizard.DestinationField, destination.c_str());
    SendMessageA(TheRun().Wizard.NextButton, BM_CLICK, 0, 0);
    setupkit::RunMessageLoop();
    EXPECT_EQ(ReadFile(destination + "\\a.txt"), "from the edited folder");
}

TEST_F(InstallRunTest, LinkNamesFollowTheirMarkers) {
    Source("one.exe", "1");
    Source("two.exe", "2");
    const std::string destination = target_.Path() + "Product";
    const std::string d = destination + "\\";
    // Two entries may share a link name, and the later one wins: Twice.lnk ends up at two.exe.
    // Markers are matched by case, so "nein!" is an ordinary link name.
    Install({{"one.exe", "Twice"},
             {"two.exe", "Twice"},
             {"one.exe", "Sub\\Inner"},
             {"two.exe", "nein!"}},
            destination, registry_);
    EXPECT_EQ(setupkit_test::LinkTarget(MenuFolder() + "Twice.lnk"), d + "two.exe");
    EXPECT_FALSE(Exists(MenuFolder() + "Sub"));  // not created, the link is skipped silently
    EXPECT_EQ(setupkit_test::LinkTarget(MenuFolder() + "nein!.lnk"), d + "two.exe");
    ASSERT_EQ(user_.Boxes.size(), 1u);
    EXPECT_EQ(user_.Boxes[0].Text, "The installation is finished!");
}

TEST_F(InstallRunTest, FailedUninstallEntryEndsWithApplicationError) {
    // A key name longer than the registry allows: the key does not open, the first write fails.
    const std::string longFolder(238, 'k');  // fits the 255-character destination
    Source(uninstaller_, "uninstaller");
    setupkit_test::WriteFile(
        source_.Path() + "Install.log",
        setupkit_test::InstallLog("P", longFolder, menuFolder_, {{uninstaller_, "DEINST!"}}));
    // The whole program this time: "Next >" is clicked from inside its own message loop.
    SetTimer(nullptr, 0, 1, [](HWND, UINT, UINT_PTR id, DWORD) {
        // The timer repeats, so it is stopped before the click. Otherwise it could fire again and
        // click a second time while the run is handling messages.
        KillTimer(nullptr, id);
        SendMessageA(TheRun().Wizard.NextButton, BM_CLICK, 0, 0);
    });
    // RunSetup does the start, the loop and the end itself, and its result becomes 1 when the run
    // breaks off with an error.
    EXPECT_EQ(setupkit::RunSetup(GetModuleHandleA(nullptr), source_.Path(), registry_), 1);
    ASSERT_FALSE(user_.Boxes.empty());
    // Looks at the last box, since others may have come before the one that ended the run.
    EXPECT_EQ(user_.Boxes.back().Text, "Failed to set data for 'DisplayName'");
    EXPECT_EQ(user_.Boxes.back().Caption, "Application Error");
    EXPECT_FALSE(setupkit_test::HasOwnWindowOfClass("SetupkitWndclass"));
}

// Two descriptions are tried, one with a file name that climbs out of its folder and one with such
// a link name. Each is refused at the start, before there is a window to click in, and each shows
// one box.
TEST_F(InstallRunTest, UnsafeNamesRefuseTheWholeDescription) {
    Source("evil.txt", "evil");
    const std::string escaped = target_.Path() + "evil.txt";
    const std::string destination = target_.Path() + "Product";
    setupkit_test::WriteFile(
        source_.Path() + "Install.log",
        setupkit_test::InstallLog("P", programFolder_, menuFolder_, {{"..\\evil.txt", "NEIN!"}}));
    EXPECT_FALSE(setupkit::StartSetup(GetModuleHandleA(nullptr), source_.Path(), registry_));
    setupkit_test::WriteFile(source_.Path() + "Install.log",
                             setupkit_test::InstallLog("P", programFolder_, menuFolder_,
                                                       {{"evil.txt", "..\\..\\Evil"}}));
    EXPECT_FALSE(setupkit::StartSetup(GetModuleHandleA(nullptr), source_.Path(), registry_));
    ASSERT_EQ(user_.Boxes.size(), 2u);
    EXPECT_EQ(user_.Boxes[1].Text,
              "The file Install.log is corrupted! The installation can not be done!\r\nLine 9: the "
              "shortcut name \"..\\..\\Evil\" must stay inside the product's Start-menu folder.");
    EXPECT_FALSE(Exists(escaped));
    // From the product's menu folder, "..\..\Evil" goes up past the programs folder, so this is
    // where the link would have landed.
    EXPECT_FALSE(Exists(setupkit_test::ProgramsFolder() + "..\\Evil.lnk"));
}

// The window exists only during the run, so the checks are made from inside the final message. The
// flag shows afterwards that they were made at all.
TEST_F(InstallRunTest, ProgressWindowIsLaidOutWithDisabledButtons) {
    bool looked = false;
    user_.OnBox = [&](const setupkit_test::ShownBox&) {
        looked = true;
        const setupkit::ProgressWindow& p = TheRun().Progress;
        char className[64] = {};
        GetClassNameA(p.Window, className, sizeof className);
        EXPECT_STREQ(className, "SetupkitWndclass");
        char title[64] = {};
        GetWindowTextA(p.Window, title, sizeof title);
        EXPECT_STREQ(title, "Lumaro Install");
        const auto style = static_cast<DWORD>(GetWindowLongA(p.Window, GWL_STYLE));
        EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), static_cast<DWORD>(WS_CAPTION | WS_SYSMENU));
        EXPECT_EQ(style & (WS_POPUP | WS_CHILD | WS_MAXIMIZEBOX | WS_THICKFRAME), 0u);
        EXPECT_EQ(GetWindow(p.Window, GW_OWNER), TheRun().Wizard.Window);
        RECT desktop{};
        GetWindowRect(GetDesktopWindow(), &desktop);
        RECT rect{};
        GetWindowRect(p.Window, &rect);
        // 96-DPI lengths at the window's DPI.
        const int dpi = static_cast<int>(setupkit::WindowDpi(p.Window));
        // Scales a length given for 96 DPI. At 144 DPI, for example, 520 becomes 780.
        const auto at = [dpi](int value) { return MulDiv(value, dpi, 96); };
        // Centred on the desktop: with 1920 pixels at 96 DPI, the left edge is at (1920 - 520) / 2
        // = 700.
        EXPECT_EQ(rect.left, (desktop.right - at(520)) / 2);
        EXPECT_EQ(rect.top, (desktop.bottom - at(360)) / 2);
        EXPECT_EQ(rect.right - rect.left, at(520));
        EXPECT_EQ(rect.bottom - rect.top, at(360));
        RECT client{};
        GetClientRect(p.Window, &client);
        // Converts the client width back to 96 DPI, because the table below is written in that
        // unit and scaled again when compared.
        const int cw = MulDiv(client.right, 96, dpi);
        const auto white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        const HBRUSH face = TheRun().BackgroundBrush.Get();
        // The expected controls, listed in the order in which they were created. A null font or
        // brush means that the property is not compared. The buttons are placed from the right:
        // Cancel ends 8 before the edge, and Next has the same gap to Cancel.
        const struct {
            HWND Control;
            const char* Text;
            int X, Y, Width, Height;
            HFONT Font;
            bool Disabled;
            HBRUSH Brush;  // for statics
        } controls[] = {
            {p.Heading, "Installation of the program in progress... Please wait...", -1, -1, cw + 1,
             49, TheRun().TitleFont.Get(), false, white},
            {p.ProgressText, "", 10, 70, cw - 20, 200, TheRun().NormalFont.Get(), false, white},
            {p.LowerRule, "", 0, 279, cw, 2, nullptr, false, face},
            {p.UpperRule, "", 0, 49, cw, 2, nullptr, false, face},
            {p.NextButton, "Next >", cw - 194, 290, 89, 25, TheRun().NormalFont.Get(), true,
             nullptr},
            {p.CancelButton, "Cancel", cw - 97, 290, 89, 25, TheRun().NormalFont.Get(), true,
             nullptr},
        };
        // Walks the children one by one alongside the table, so a control that is out of place
        // shows up at its own row.
        HWND expectedChild = GetWindow(p.Window, GW_CHILD);
        for (const auto& c : controls) {
            SCOPED_TRACE(c.Text);
            EXPECT_EQ(c.Control, expectedChild);  // creation order
            expectedChild = GetWindow(c.Control, GW_HWNDNEXT);
            char text[128] = {};
            GetWindowTextA(c.Control, text, sizeof text);
            EXPECT_STREQ(text, c.Text);
            RECT r{};
            GetWindowRect(c.Control, &r);
            // Turns the screen rectangle into the window's client coordinates, the ones used for
            // placing controls.
            MapWindowPoints(nullptr, p.Window, reinterpret_cast<POINT*>(&r), 2);
            EXPECT_EQ(r.left, at(c.X));
            EXPECT_EQ(r.top, at(c.Y));
            EXPECT_EQ(r.right - r.left, at(c.Width));
            EXPECT_EQ(r.bottom - r.top, at(c.Height));
            if (c.Font) {
                EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(c.Control, WM_GETFONT, 0, 0)),
                          c.Font);
            }
            EXPECT_EQ(IsWindowEnabled(c.Control) == FALSE, c.Disabled);
            if (c.Brush) {
                EXPECT_EQ(setupkit_test::StaticColours(p.Window, c.Control),
                          std::make_pair(c.Brush, TRANSPARENT));
            }
        }
        const auto textStyle = static_cast<DWORD>(GetWindowLongA(p.ProgressText, GWL_EXSTYLE));
        EXPECT_TRUE(textStyle & WS_EX_CLIENTEDGE);
    };
    Install({}, target_.Path() + "Product", registry_);
    EXPECT_TRUE(looked);
    EXPECT_TRUE(Exists(target_.Path() + "Product"));  // made even with nothing to copy
    EXPECT_TRUE(Exists(MenuFolder()));                // made even when no entry asks for a link
}

TEST_F(InstallRunTest, ProgressClassRegistrationFailureEndsTheRun) {
    Source("a.txt", "a");
    WNDCLASSA taken{};
    taken.lpfnWndProc = DefWindowProcA;
    taken.hInstance = GetModuleHandleA(nullptr);
    taken.lpszClassName = "SetupkitWndclass";
    // Occupies the class name so that the run's own registration has to fail.
    ASSERT_NE(RegisterClassA(&taken), 0);
    Install({{"a.txt", "A"}}, target_.Path() + "Product", registry_);
    // Done before the checks, because a failed ASSERT would leave the name taken for the tests
    // that follow.
    UnregisterClassA("SetupkitWndclass", GetModuleHandleA(nullptr));
    ASSERT_EQ(user_.Boxes.size(), 1u);
    EXPECT_EQ(user_.Boxes[0].Text, "Can not Register Class");
    // The class is registered before anything is created on disk, so this failure leaves no folder
    // behind.
    EXPECT_FALSE(Exists(target_.Path() + "Product"));
}

TEST_F(InstallRunTest, NestedProgramFolderGivesNestedUninstallKey) {
    const std::string outer = programFolder_;
    // The backslash in the name makes Inner a key below the outer one, not a single key with a
    // longer name.
    programFolder_ = outer + "\\Inner";
    Source(uninstaller_, "u");
    Install({{uninstaller_, "DEINST!"}}, target_.Path() + "Product", registry_);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, (kUninstallKey + outer + "\\Inner").c_str(), 0,
                            KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // TearDown deletes just the key named by programFolder_, here the inner one, so the outer key
    // has to be removed by the test.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, (kUninstallKey + outer).c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, (kUninstallKey + outer).c_str());
}

// Reads everything from the real registry except the user's shell folders.
class NoShellFoldersRegistry : public setupkit::Registry {
  public:
    std::unique_ptr<setupkit::RegistryKey> OpenKey(setupkit::RegistryRoot root,
                                                   const std::string& path) const override {
        // Answers with a null pointer, as for a key that could not be opened. Matching part of the
        // path catches both "Shell Folders" and "User Shell Folders".
        if (path.find("Shell Folders") != std::string::npos)
            return nullptr;
        return real_.OpenKey(root, path);
    }

  private:
    setupkit::WinRegistry real_;
};

TEST_F(InstallRunTest, NoLinksWhenTheProgramsFolderIsUnknown) {
    Source("a.exe", "a");
    char workingFolder[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, workingFolder);
    const NoShellFoldersRegistry registry;
    Install({{"a.exe", "A"}}, target_.Path() + "Product", registry);
    EXPECT_EQ(ReadFile(target_.Path() + "Product\\a.exe"), "a");
    // With no programs folder to put in front, the menu folder's name alone would be a relative
    // path, so the working folder is checked for a stray one.
    EXPECT_FALSE(Exists(std::string(workingFolder) + "\\" + menuFolder_));
    EXPECT_FALSE(Exists(MenuFolder()));
    // Just one box: missing links are not reported as an error.
    ASSERT_EQ(user_.Boxes.size(), 1u);
}

TEST_F(InstallRunTest, MenuFolderUnderAMissingLevelGetsNoLinks) {
    Source("a.exe", "a");
    // Only the last level of the menu folder is created. Its parent is absent here, so the links
    // are left out silently and the run still finishes.
    menuFolder_ = "Setupkit Absent Level\\Menu";
    Install({{"a.exe", "A"}}, target_.Path() + "Product", registry_);
    EXPECT_FALSE(Exists(setupkit_test::ProgramsFolder() + "Setupkit Absent Level"));
    ASSERT_EQ(user_.Boxes.size(), 1u);
    EXPECT_EQ(user_.Boxes[0].Text, "The installation is finished!");
}

class CopyInstallFileTest : public testing::Test {
  protected:
    ScratchFolder folder_{"copy-" + setupkit_test::TestName()};
    ScriptedUser user_;
};

TEST_F(CopyInstallFileTest, CopiesExactBytesOfEverySize) {
    // Covers an empty file, a single byte, both sides of 2048, twice that, and a long file of
    // uneven length, the places where a copy made in blocks goes wrong.
    for (std::size_t size : {0u, 1u, 2047u, 2048u, 2049u, 4096u, 70001u}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 7 + size);
        setupkit_test::WriteFile(folder_.Path() + "in.bin", bytes);
        setupkit::CopyInstallFile(folder_.Path() + "in.bin", folder_.Path() + "out.bin");
        EXPECT_EQ(ReadFile(folder_.Path() + "out.bin"), bytes) << size;
    }
    // A failed copy would have shown its message here.
    EXPECT_TRUE(user_.Boxes.empty());
}

// The separator itself is kept, so a file name can be put straight behind the result. "C:c.txt"
// gives "C:" without a backslash, which keeps it relative to the drive's current folder, and a
// bare name gives an empty string.
TEST(FolderOf, KeepsUpToTheLastBackslashOrColon) {
    EXPECT_EQ(setupkit::FolderOf("C:\\a\\b\\c.txt"), "C:\\a\\b\\");
    EXPECT_EQ(setupkit::FolderOf("C:c.txt"), "C:");
    EXPECT_EQ(setupkit::FolderOf("c.txt"), "");
}

}  // namespace
