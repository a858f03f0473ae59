// The "Settings" and "Create PDF file" pages: every control of the show
// settings with its label, range and default, and the export button.

#include <windows.h>
#include <commctrl.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "display/printstore.h"
#include "harness.h"

namespace edtest {
namespace {

// Walks the page's direct children only (GW_CHILD, then each GW_HWNDNEXT), so texts of windows
// nested deeper are not collected. Because the result is a set, equal captions fall together: a
// test can ask whether a label is there, but not how often or in which order.
std::set<std::string> ChildTexts(HWND page) {
    std::set<std::string> texts;
    for (HWND child = GetWindow(page, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        texts.insert(winui::WindowText(child));
    }
    return texts;
}

// Adds nothing to EditorTest; it gives these tests a suite name of their own and serves as the
// base of NotShownTest further down.
class SettingsTest : public EditorTest {};

TEST_F(SettingsTest, EveryControlHasItsLabelAndShowsTheDefault) {
    const std::set<std::string> settings = ChildTexts(View().Pages().Page(pictavia::kSettingsPage));
    for (const char* label :
         {"Bleeding duration", "Stop time:", "Background color:", "Text color:", "Text border",
          "Text position x:", "Text position y:", "Font size:", "%", "Bleeding", "Cross fadeing"}) {
        EXPECT_TRUE(settings.count(label)) << label;
    }
    const std::set<std::string> pdf = ChildTexts(View().Pages().Page(pictavia::kPdfPage));
    for (const char* label :
         {"Save PDF file", "Show the PDF file after creation", "Full screen animation"}) {
        EXPECT_TRUE(pdf.count(label)) << label;
    }
    EXPECT_EQ(View().Spin(pictavia::IdTimeEd).Value(), 1000);
    EXPECT_EQ(View().Spin(pictavia::IdTimeEd2).Value(), 3000);
    // Colour values have red in the lowest byte, as COLORREF does, so the three defaults are white
    // (0xFFFFFF), yellow (0x00FFFF: red and green full, blue none) and black (0).
    EXPECT_EQ(View().ColorCombo(pictavia::IdTintoColorComboBox1).ColorValue(), 0xFFFFFFu);
    EXPECT_EQ(View().ColorCombo(pictavia::IdTintoColorComboBox3).ColorValue(), 0x00FFFFu);
    EXPECT_EQ(View().ColorCombo(pictavia::IdTintoColorComboBox2).ColorValue(), 0u);
    EXPECT_EQ(View().Spin(pictavia::IdTextXEd).Value(), 2);
    EXPECT_EQ(View().Spin(pictavia::IdTextYEd).Value(), 95);
    EXPECT_EQ(View().Spin(pictavia::IdFontSizeEd).Value(), 40);
    EXPECT_TRUE(winui::IsChecked(View().Control(pictavia::IdBlende1Check)));
    EXPECT_FALSE(winui::IsChecked(View().Control(pictavia::IdBlende2Check)));
    EXPECT_FALSE(winui::IsChecked(View().Control(pictavia::IdVollScreenCheck)));
    EXPECT_TRUE(winui::IsChecked(View().Control(pictavia::IdShowPDFCheck)));
    EXPECT_FALSE(winui::IsChecked(View().Control(pictavia::IdFilenamesCheck)));
}

TEST_F(SettingsTest, DurationsAndFontSizeStayInTheirRangeAndPositionsAreUnlimited) {
    ClickTab(pictavia::kSettingsPage);
    // The rows run in this order on the same controls, and the last one depends on it: "12x" is
    // expected to give 1 only because the "-40" row before it left the font size at 1.
    // "99999999999" does not fit in 32 bits and must still end at the upper limit, not at a
    // wrapped number. The two text positions take a negative number and the largest int32_t
    // unchanged.
    const struct {
        winui::TSpinEdit* Spin;
        const char* Typed;
        int32_t Value;
    } cases[] = {
        {&View().Spin(pictavia::IdTimeEd), "0", 1},
        {&View().Spin(pictavia::IdTimeEd), "2000000", 1000000},
        {&View().Spin(pictavia::IdTimeEd), "750", 750},
        {&View().Spin(pictavia::IdTimeEd2), "-3", 1},
        {&View().Spin(pictavia::IdTimeEd2), "99999999999", 1000000},
        {&View().Spin(pictavia::IdTextXEd), "-250", -250},
        {&View().Spin(pictavia::IdTextYEd), "2147483647", 2147483647},
        {&View().Spin(pictavia::IdFontSizeEd), "0", 1},  // SVG has no font size below 1
        {&View().Spin(pictavia::IdFontSizeEd), "-40", 1},
        {&View().Spin(pictavia::IdFontSizeEd), "12x", 1},  // not a number: the last value
    };
    for (const auto& c : cases) {
        // The field is emptied first so that the typed characters are all it holds; a rest of the
        // previous row would change the number.
        SetWindowTextA(c.Spin->Edit(), "");
        Type(c.Spin->Edit(), c.Typed);
        // Read while the focus is still in the field: the value must be in range already, although
        // the text may still be what was typed. For "2000000" the value is 1000000 here, and the
        // text is only checked to say so after the focus has moved on.
        EXPECT_EQ(c.Spin->Value(), c.Value) << c.Typed;
        SetFocus(
            View().Control(pictavia::IdBlende1Check));  // leaving the field shows what it holds
        Pump();
        EXPECT_EQ(winui::WindowText(c.Spin->Edit()), std::to_string(c.Value)) << c.Typed;
    }
    // The arrows step inside the range too.
    View().Spin(pictavia::IdTimeEd).SetValue(1000000);
    // The up-down control takes the key itself, so one step up from the maximum is tried without
    // the edit field; the value must stay at 1000000.
    SendMessageA(View().Spin(pictavia::IdTimeEd).UpDown(), WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(View().Spin(pictavia::IdTimeEd).Value(), 1000000);
}

TEST_F(SettingsTest, ColourBoxesTakeAnyColourAndTheCustomDialog) {
    View().ColorCombo(pictavia::IdTintoColorComboBox3).SetColorValue(0x00FF00);
    EXPECT_EQ(View().ColorCombo(pictavia::IdTintoColorComboBox3).ColorValue(), 0x00FF00u);
    View().ColorCombo(pictavia::IdTintoColorComboBox3).SetColorValue(0x123456);
    EXPECT_EQ(View().ColorCombo(pictavia::IdTintoColorComboBox3).ColorValue(), 0x123456u);

    // The hook answers in place of the Windows colour dialog: returning true means the user chose
    // rgbResult, returning false means the user cancelled.
    winui::SetColorDialogHook([](CHOOSECOLORA& dialog) {
        dialog.rgbResult = 0x00ABCDEF;
        return true;
    });
    HWND combo = View().ColorCombo(pictavia::IdTintoColorComboBox1).Handle();
    const auto custom =
        SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("Custom..."));
    // CB_FINDSTRINGEXACT gives CB_ERR, which is -1, when no entry has this text. Going on with it
    // would make CB_SETCURSEL clear the selection, so the test stops here instead.
    ASSERT_GE(custom, 0);
    SendMessageA(combo, CB_SETCURSEL, WPARAM(custom), 0);
    // CB_SETCURSEL does not send CBN_SELCHANGE; Windows sends that only for a choice made by the
    // user. The test therefore sends the notification to the combo's parent itself, and without it
    // the choice would go unnoticed.
    SendMessageA(GetParent(combo), WM_COMMAND,
                 MAKEWPARAM(pictavia::IdTintoColorComboBox1, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    EXPECT_EQ(View().ColorCombo(pictavia::IdTintoColorComboBox1).ColorValue(), 0xABCDEFu);
    // Cancelling the colour dialog keeps the colour and shows it again.
    winui::SetColorDialogHook([](CHOOSECOLORA&) { return false; });
    SendMessageA(combo, CB_SETCURSEL, WPARAM(custom + 1), 0);  // "Custom..." moved down by one
    SendMessageA(GetParent(combo), WM_COMMAND,
                 MAKEWPARAM(pictavia::IdTintoColorComboBox1, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    winui::SetColorDialogHook({});
    EXPECT_EQ(View().ColorCombo(pictavia::IdTintoColorComboBox1).ColorValue(), 0xABCDEFu);
    char shown[32] = {};
    // Reads the text of the entry that is selected now. This shows that cancelling moved the
    // selection from "Custom..." back to the entry of the kept colour, which the value checked
    // above cannot tell.
    SendMessageA(combo, CB_GETLBTEXT, SendMessageA(combo, CB_GETCURSEL, 0, 0),
                 reinterpret_cast<LPARAM>(shown));
    EXPECT_STREQ(shown, "$ABCDEF");

    // Choosing a listed colour by keyboard.
    SetFocus(combo);
    const auto navy =
        SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("Navy"));
    SendMessageA(combo, CB_SETCURSEL, WPARAM(navy), 0);
    SendMessageA(GetParent(combo), WM_COMMAND,
                 MAKEWPARAM(pictavia::IdTintoColorComboBox1, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    // Navy is RGB(0, 0, 128); blue is the highest of the three bytes, which makes 0x800000.
    EXPECT_EQ(View().ColorCombo(pictavia::IdTintoColorComboBox1).ColorValue(), 0x800000u);
}

TEST_F(SettingsTest, SavePdfFileExportsWithTheSettingsOfTheControlsAndOpensTheFile) {
    const auto folder = ScratchFolder();
    const std::string pdf = (folder / "show.pdf").string();
    AddEntries({PicturePath("small.bmp")});
    ClickTab(pictavia::kPdfPage);
    // Full screen is off by default, so this click turns it on. The check of Settings.FullScreen
    // below can then only pass if the control's state reached the document.
    Click(View().Control(pictavia::IdVollScreenCheck));
    Dialogs.SaveAnswers = {pdf};
    Click(View().Control(pictavia::IdSavePDFBtn));
    // The file and the recorded dialogs are looked at only after this wait, as the click may
    // return before the export has ended.
    WaitForExport();
    ASSERT_EQ(Dialogs.SaveCalls.size(), 1u);
    EXPECT_EQ(Dialogs.SaveCalls[0].Filter,
              "PDF files (*.pdf)|*.pdf|Web page slideshow (*.html)|*.html");
    EXPECT_EQ(Dialogs.SaveCalls[0].DefExt, "pdf");
    EXPECT_TRUE(Dialogs.SaveCalls[0].Flags & OFN_OVERWRITEPROMPT);
    EXPECT_TRUE(Dialogs.SaveCalls[0].Flags & OFN_HIDEREADONLY);
    EXPECT_TRUE(Dialogs.Boxes.empty());
    EXPECT_TRUE(View().Doc().Settings.FullScreen) << "the export reads the check box";

    std::ifstream in(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.substr(0, 8), "%PDF-1.4");
    EXPECT_NE(bytes.find("/Subtype /Image"), std::string::npos);
    // The six bytes are the end marker and its carriage return, so a file cut off before its end,
    // or one with something after the marker, fails here.
    EXPECT_EQ(bytes.substr(bytes.size() - 6), "%%EOF\r");
    ASSERT_EQ(Dialogs.ShellOpens.size(), 1u);
    char shortPath[512] = {};
    // The shell is expected to get the short form of the path. GetShortPathNameA needs an existing
    // file, so the expected text can only be made after the export; where the volume keeps no
    // short names it gives the long path back, and the comparison still holds.
    GetShortPathNameA(pdf.c_str(), shortPath, sizeof shortPath);
    EXPECT_EQ(Dialogs.ShellOpens[0], shortPath);

    // The dialog offers the previous name; without "Show the PDF file" nothing is opened.
    Click(View().Control(pictavia::IdShowPDFCheck));
    Dialogs.SaveAnswers = {pdf};
    Click(View().Control(pictavia::IdSavePDFBtn));
    WaitForExport();
    ASSERT_EQ(Dialogs.SaveCalls.size(), 2u);
    EXPECT_EQ(Dialogs.SaveCalls[1].PresetFile, pdf);
    // The one open is that of the first export; a second entry would mean that the cleared check
    // box was ignored.
    EXPECT_EQ(Dialogs.ShellOpens.size(), 1u);
}

TEST_F(SettingsTest, AFileThatCannotBeCreatedIsReported) {
    const auto folder = ScratchFolder();
    // The folder in the middle of the path is never made, so creating the file fails whatever
    // rights the user has.
    const std::string pdf = (folder / "missing-folder" / "show.pdf").string();
    ClickTab(pictavia::kPdfPage);
    Dialogs.SaveAnswers = {pdf};
    Click(View().Control(pictavia::IdSavePDFBtn));
    WaitForExport();
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    EXPECT_NE(Dialogs.Boxes[0].Text.find("can not be created"), std::string::npos)
        << Dialogs.Boxes[0].Text;
    EXPECT_EQ(Dialogs.Boxes[0].Type, UINT(MB_OK | MB_ICONERROR));
    // "Show the PDF file" is still checked, as it is by default, so this proves that a failed
    // export opens nothing.
    EXPECT_TRUE(Dialogs.ShellOpens.empty());
}

// A file type that no program opens, for the life of the object: a fresh Wine
// prefix hands PDF files to its browser, so their class is taken away here and
// put back after. Only a type whose key holds plain values is taken away.
class NoProgramOpens {
  public:
    // Copies the values of the extension's key to Saved and then deletes the key. A key that does
    // not exist leaves Saved empty and Movable true: nothing has to be taken away, and nothing is
    // put back later.
    explicit NoProgramOpens(std::string extension) : Extension(std::move(extension)) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, Extension.c_str(), 0, KEY_READ, &key) !=
            ERROR_SUCCESS) {
            return;
        }
        DWORD subkeys = 0;
        RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr);
        // Only values are copied, so a key with subkeys could not be rebuilt. It is left as it is,
        // and Holds then returns false, which makes the test stop.
        Movable = subkeys == 0;
        for (DWORD i = 0; Movable; ++i) {
            char name[256];
            BYTE data[1024];
            // RegEnumValueA overwrites both lengths with the lengths it used, so they are set to
            // the full buffer sizes again for each value. With the lengths of a short value left
            // in them, the next longer one would not fit.
            DWORD nameLength = sizeof name, size = sizeof data, type = 0;
            if (RegEnumValueA(key, i, name, &nameLength, nullptr, &type, data, &size) !=
                ERROR_SUCCESS) {
                break;
            }
            // The data is kept with its length and type rather than as a C string, since registry
            // data can contain zero bytes and has to go back exactly as it was.
            Saved.push_back({name, type, std::string(reinterpret_cast<char*>(data), size)});
        }
        RegCloseKey(key);
        if (Movable) {
            RegDeleteKeyA(HKEY_CLASSES_ROOT, Extension.c_str());
        }
    }
    // Creates the key again and writes the values back. It runs at the end of the test's scope,
    // also when an ASSERT has left the test early, because a failed ASSERT returns from the
    // function in the normal way.
    ~NoProgramOpens() {
        HKEY key = nullptr;
        if (Saved.empty() ||
            RegCreateKeyA(HKEY_CLASSES_ROOT, Extension.c_str(), &key) != ERROR_SUCCESS) {
            return;
        }
        for (const Value& value : Saved) {
            RegSetValueExA(key, value.Name.c_str(), 0, value.Type,
                           reinterpret_cast<const BYTE*>(value.Data.data()),
                           DWORD(value.Data.size()));
        }
        RegCloseKey(key);
    }
    // Copying is ruled out because the destructor of a copy would put the file type back while the
    // first object still has to keep it away.
    NoProgramOpens(const NoProgramOpens&) = delete;
    NoProgramOpens& operator=(const NoProgramOpens&) = delete;

    // Nothing in the registry names a class for the type any more.
    bool Holds() const {
        HKEY key = nullptr;
        // Looks again instead of relying on the deletion. HKEY_CLASSES_ROOT merges the classes of
        // the user and of the machine, so the type can still be there after one of the two keys is
        // gone.
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, Extension.c_str(), 0, KEY_READ, &key) ==
            ERROR_SUCCESS) {
            RegCloseKey(key);
            return false;
        }
        return Movable;
    }

  private:
    struct Value {
        std::string Name;
        DWORD Type;
        std::string Data;
    };
    std::string Extension;
    // Stays true when there was no key to begin with, so Holds is true for a type that was never
    // registered.
    bool Movable = true;
    std::vector<Value> Saved;
};

struct NotShownCase {
    const char* file;
    // The place of the type in the save dialog's list, counted from 1: 1 is the PDF, 2 the web
    // page.
    DWORD filterIndex;
    // With its dot, because it is used directly as the name of the key below HKEY_CLASSES_ROOT.
    const char* extension;
    // Ends with a space, since the path is joined to it directly.
    const char* written;  // how the box names the file
    const char* kind;     // the files no program opens
};

class NotShownTest : public SettingsTest, public ::testing::WithParamInterface<NotShownCase> {};

// "Show the PDF file after creation" where no program opens the file: the real
// shell is asked, and the user is told which file was written and why it is
// not shown, instead of nothing happening.
TEST_P(NotShownTest, TheWrittenFileIsNamedWhenNoProgramOpensIt) {
    const NotShownCase& c = GetParam();
    // Has to live until the export is over: the program asks the shell while WaitForExport runs,
    // and the type must still be without a program then.
    const NoProgramOpens unassociated(c.extension);
    // Checked before the shell hook is taken away, so that the real shell is not asked while some
    // program could still open the file.
    ASSERT_TRUE(unassociated.Holds()) << c.extension;
    winui::SetShellOpenHook({});
    const std::string path = (ScratchFolder() / c.file).string();
    AddEntries({PicturePath("small.bmp")});
    ClickTab(pictavia::kPdfPage);
    ASSERT_TRUE(winui::IsChecked(View().Control(pictavia::IdShowPDFCheck)));
    Dialogs.SaveFilterIndex = c.filterIndex;
    Dialogs.SaveAnswers = {path};
    Click(View().Control(pictavia::IdSavePDFBtn));
    WaitForExport();
    // The warning is about showing only; the finished file has to stay.
    EXPECT_TRUE(std::filesystem::exists(path));
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    // For the first case the box reads "The PDF file", the path, then "was written, but no program
    // on this computer opens PDF files, so it cannot be shown."
    EXPECT_EQ(Dialogs.Boxes[0].Text, std::string(c.written) + path +
                                         " was written, but no program on this computer opens " +
                                         c.kind + ", so it cannot be shown.");
    EXPECT_EQ(Dialogs.Boxes[0].Type, UINT(MB_OK | MB_ICONWARNING));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotShownTest,
    ::testing::Values(NotShownCase{"show.pdf", 1, ".pdf", "The PDF file ", "PDF files"},
                      NotShownCase{"show.html", 2, ".html", "The web page ", "web pages"}),
    [](const ::testing::TestParamInfo<NotShownCase>& info) {
        // Gives the cases readable endings, .../Pdf and .../WebPage, instead of /0 and /1. The
        // endings must differ, and googletest allows only letters, digits and underscores in them.
        return std::string(info.param.filterIndex == 1 ? "Pdf" : "WebPage");
    });

// The registry's view of one export choice, or -1 when it is not there.
long StoredChoice(const char* name) {
    DWORD value = 0;
    DWORD size = sizeof value;
    // RRF_RT_REG_DWORD makes the call fail for a value of another type, so such a value counts as
    // missing too. The result -1 keeps "not stored" apart from a stored 0, which both choices use.
    return RegGetValueA(HKEY_CURRENT_USER, pictavia::MainFormKeyPath().c_str(), name,
                        RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS
               ? long(value)
               : -1;
}

// Reads in binary mode, so line ends arrive unchanged. A file that cannot be opened gives an empty
// string and no error, so the checks on the content are what notice it.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// The export choices live in the registry and outlast a form, so this fixture removes their key
// around each test; otherwise one test's choices would be the next one's defaults.
class ExportChoicesTest : public EditorTest {
  protected:
    void SetUp() override {
        // Done before the base class sets up, so that a form started there finds no stored choices
        // and shows the defaults.
        RegDeleteTreeA(HKEY_CURRENT_USER, pictavia::MainFormKeyPath().c_str());
        EditorTest::SetUp();
    }
    void TearDown() override {
        EditorTest::TearDown();
        // Done after the base class has finished, so that anything still written while the form
        // closes is removed as well.
        RegDeleteTreeA(HKEY_CURRENT_USER, pictavia::MainFormKeyPath().c_str());
    }
    // The program closed and started again: the choices come from the registry.
    void Restart() {
        // The old form is destroyed before the new one is built. Assigning alone would construct
        // the new form while the old one still exists, which is not what closing and starting
        // again does.
        Form.reset();
        Form = std::make_unique<pictavia::TMainForm>(std::vector<std::string>{});
        ShowWindow(Form->Handle(), SW_SHOW);
        Pump();
    }
    void ChooseMaxSize(int index) {
        // Selecting by message does not notify the parent, so CBN_SELCHANGE is sent by hand below.
        // Index 0 is full size and index 5 is at most 1024 pixels.
        SendMessageA(View().Control(pictavia::IdMaxSizeCombo), CB_SETCURSEL, WPARAM(index), 0);
        SendMessageA(GetParent(View().Control(pictavia::IdMaxSizeCombo)), WM_COMMAND,
                     MAKEWPARAM(pictavia::IdMaxSizeCombo, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(View().Control(pictavia::IdMaxSizeCombo)));
        Pump();
    }
    int MaxSizeIndex() const {
        return int(SendMessageA(View().Control(pictavia::IdMaxSizeCombo), CB_GETCURSEL, 0, 0));
    }
    // Returns the bytes found under the name that was asked for, which need not be the file
    // written: with type 2 and "a.pdf" the export writes a.html, and this returns the older a.pdf.
    // If there is no file of that name, the result is empty.
    std::string Export(const std::filesystem::path& file, DWORD filterIndex = 0) {
        Dialogs.SaveFilterIndex = filterIndex;
        Dialogs.SaveAnswers = {file.string()};
        Click(View().Control(pictavia::IdSavePDFBtn));
        WaitForExport();
        // Expects that no box was recorded at all, so a test that has already caused one must
        // clear Boxes before it calls this.
        EXPECT_TRUE(Dialogs.Boxes.empty());
        return FileBytes(file);
    }
};

TEST_F(ExportChoicesTest, PagesAndPictureSizeAreRememberedAndUsedByTheExport) {
    const auto folder = ScratchFolder();
    ClickTab(pictavia::kPdfPage);
    const std::set<std::string> texts = ChildTexts(View().Pages().Page(pictavia::kPdfPage));
    EXPECT_TRUE(texts.count("Add pages for today's PDF viewers"));
    EXPECT_TRUE(texts.count("Picture size:"));
    EXPECT_TRUE(winui::IsChecked(View().Control(pictavia::IdPagesCheck))) << "pages by default";
    EXPECT_EQ(MaxSizeIndex(), 0) << "full size by default";
    EXPECT_EQ(winui::WindowText(View().Control(pictavia::IdMaxSizeCombo)), "Full size");

    Click(View().Control(pictavia::IdPagesCheck));
    ChooseMaxSize(5);
    EXPECT_EQ(winui::WindowText(View().Control(pictavia::IdMaxSizeCombo)), "At most 1024 pixels");
    // Both choices are stored as soon as they are made, before any export has run.
    EXPECT_EQ(StoredChoice(pictavia::kPagesValueName), 0);
    EXPECT_EQ(StoredChoice(pictavia::kMaxSizeValueName), 1024);

    AddEntries({PicturePath("big.jpg")});
    Click(View().Control(pictavia::IdShowPDFCheck));  // nothing to open in this test
    const std::string small = Export(folder / "small.pdf");
    EXPECT_EQ(Count(small, "%%EOF"), 1u) << "no pages appended";
    // The picture is 2000 by 1500; its longer side becomes 1024 and the other follows in
    // proportion: 1500 * 1024 / 2000 = 768.
    EXPECT_NE(small.find("/Width 1024 /Height 768 "), std::string::npos);

    Restart();
    EXPECT_FALSE(winui::IsChecked(View().Control(pictavia::IdPagesCheck))) << "remembered";
    EXPECT_EQ(MaxSizeIndex(), 5) << "remembered";
    Click(View().Control(pictavia::IdPagesCheck));
    ChooseMaxSize(0);
    EXPECT_EQ(StoredChoice(pictavia::kPagesValueName), 1);
    EXPECT_EQ(StoredChoice(pictavia::kMaxSizeValueName), 0);
    // The restarted form was given no project, so the picture has to be added again.
    AddEntries({PicturePath("big.jpg")});
    Click(View().Control(pictavia::IdShowPDFCheck));
    const std::string full = Export(folder / "full.pdf");
    // The presentation ends with one marker and the appended pages bring the second; without the
    // pages the count was 1 above.
    EXPECT_EQ(Count(full, "%%EOF"), 2u) << "the pages follow the presentation";
    EXPECT_NE(full.find("/Width 2000 /Height 1500 "), std::string::npos);
}

// A size the list does not offer (written by hand, or by a later version)
// falls back to full size rather than to a wrong one.
TEST_F(ExportChoicesTest, UnknownStoredSizeGivesFullSize) {
    // Stored before the restart, because the form takes up the choices when it starts. Storing
    // false for the pages, against their default, shows that only the unknown size is dropped and
    // the other choice is kept.
    ASSERT_TRUE(pictavia::SaveExportChoices(false, 1600));
    Restart();
    EXPECT_FALSE(winui::IsChecked(View().Control(pictavia::IdPagesCheck)));
    EXPECT_EQ(MaxSizeIndex(), 0);
}

// The second file type of the save dialog (or a name ending in .html) writes
// the web page; a name without the type's extension gets it.
TEST_F(ExportChoicesTest, WebPageIsTheSecondFileType) {
    const auto folder = ScratchFolder();
    AddEntries({PicturePath("small.bmp")});
    ClickTab(pictavia::kPdfPage);
    Click(View().Control(pictavia::IdShowPDFCheck));
    // The result is not used: the export adds .html, so nothing exists under the name passed in,
    // and the real file is read below.
    Export(folder / "show.web", 2);
    EXPECT_FALSE(std::filesystem::exists(folder / "show.web"));
    const std::string picked = FileBytes(folder / "show.web.html");
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // that the text begins with this.
    EXPECT_EQ(picked.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_NE(picked.find("data:image/jpeg;base64,"), std::string::npos);
    // No type is chosen here (index 0), so the name decides: .HTM in capitals counts as a web page
    // too, and gets no further extension.
    const std::string named = Export(folder / "show.HTM");
    EXPECT_EQ(named.rfind("<!DOCTYPE html>\n", 0), 0u);
    const std::string pdf = Export(folder / "show.pdf", 1);
    EXPECT_EQ(pdf.rfind("%PDF-1.4\r", 0), 0u);
    EXPECT_TRUE(Dialogs.ShellOpens.empty());
}

// Beside the pages' check box, while full screen is off: the file opens as a
// document and plays only when the reader starts it.
TEST_F(ExportChoicesTest, PlayHintShowsWhileFullScreenIsOff) {
    ClickTab(pictavia::kPdfPage);
    ASSERT_FALSE(winui::IsChecked(View().Control(pictavia::IdVollScreenCheck)));
    EXPECT_TRUE(IsWindowVisible(View().PlayHint()));
    EXPECT_EQ(winui::WindowText(View().PlayHint()),
              "PDF viewers open the file as a document: the show plays once the reader starts "
              "it (F5). \"Full screen animation\" makes it play by itself.");
    RECT hint{}, pages{};
    GetWindowRect(View().PlayHint(), &hint);
    GetWindowRect(View().Control(pictavia::IdPagesCheck), &pages);
    // GetWindowRect gives screen coordinates for both windows, so they can be compared directly.
    // The hint must begin to the right of the check box, and the next two checks ask that their
    // heights overlap without having to be equal.
    EXPECT_GE(hint.left, pages.right) << "beside the check box";
    EXPECT_LT(hint.top, pages.bottom);
    EXPECT_GT(hint.bottom, pages.top);

    Click(View().Control(pictavia::IdVollScreenCheck));
    EXPECT_FALSE(IsWindowVisible(View().PlayHint()));
    Click(View().Control(pictavia::IdVollScreenCheck));
    EXPECT_TRUE(IsWindowVisible(View().PlayHint()));

    // Settings shown from the document (here: undoing the last change) too.
    Click(View().Control(pictavia::IdVollScreenCheck));
    EXPECT_FALSE(IsWindowVisible(View().PlayHint()));
    // Undoes only the last of the three clicks, which had turned full screen on, so the box must
    // be clear again and the hint back.
    CtrlKey(View().Grid().KeyField(), 'Z');
    EXPECT_FALSE(winui::IsChecked(View().Control(pictavia::IdVollScreenCheck)));
    // IsWindowVisible is also false when a parent is hidden, so the page must be in front before
    // the hint is asked about.
    ClickTab(pictavia::kPdfPage);  // the undo showed the settings page
    EXPECT_TRUE(IsWindowVisible(View().PlayHint()));
}

// The type chosen in the dialog decides the name: a finished PDF is never
// overwritten by the web page, and the question comes for the name written.
TEST_F(ExportChoicesTest, TheChosenTypeDecidesTheExtension) {
    const auto folder = ScratchFolder();
    AddEntries({PicturePath("small.bmp")});
    ClickTab(pictavia::kPdfPage);
    Click(View().Control(pictavia::IdShowPDFCheck));
    const std::string finished = Export(folder / "a.pdf");
    ASSERT_EQ(finished.rfind("%PDF-1.4\r", 0), 0u);

    // Picks the web page type for the name of the finished PDF. Export reads a.pdf again, so equal
    // bytes show that the PDF was not touched.
    const std::string page = Export(folder / "a.pdf", 2);
    EXPECT_EQ(page, finished) << "a.pdf unchanged";
    EXPECT_EQ(FileBytes(folder / "a.html").rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_EQ(StatusText(), "Web page written: a.html");

    // a.html exists now: asked for it; No goes back to the dialog with that name.
    Dialogs.BoxAnswers = {IDNO};
    Dialogs.SaveFilterIndex = 2;
    Dialogs.SaveAnswers = {(folder / "a.pdf").string(), ""};
    // Earlier exports have recorded calls as well, so the two new ones, the first dialog and the
    // one after No, are counted from here.
    const size_t calls = Dialogs.SaveCalls.size();
    Click(View().Control(pictavia::IdSavePDFBtn));
    WaitForExport();
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(Dialogs.Boxes[0].Text, "a.html already exists.\nDo you want to replace it?");
    EXPECT_EQ(Dialogs.Boxes[0].Type, UINT(MB_YESNO | MB_ICONWARNING));
    ASSERT_EQ(Dialogs.SaveCalls.size(), calls + 2);
    EXPECT_EQ(Dialogs.SaveCalls.back().PresetFile, (folder / "a.html").string());
    EXPECT_EQ(FileBytes(folder / "a.pdf"), finished);

    // The PDF type turns a typed web-page name into the PDF's.
    Dialogs.Boxes.clear();
    Dialogs.BoxAnswers = {IDYES};
    Export(folder / "b.html", 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "b.html"));
    EXPECT_EQ(FileBytes(folder / "b.pdf").rfind("%PDF-1.4\r", 0), 0u);
}

}  // namespace
}  // namespace edtest
