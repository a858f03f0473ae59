// The "Settings" and "Create PDF file" pages: every control of the show
// settings with its label, range and default, and the export button.

#include <windows.h>
#include <commctrl.h>

#include <fstream>
#include <iterator>
#include <set>

#include "harness.h"

namespace edtest {
namespace {

std::set<std::string> ChildTexts(HWND page) {
    std::set<std::string> texts;
    for (HWND child = GetWindow(page, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        texts.insert(winui::WindowText(child));
    }
    return texts;
}

class SettingsTest : public EditorTest {};

TEST_F(SettingsTest, EveryControlHasItsLabelAndShowsTheDefault) {
    const std::set<std::string> settings =
        ChildTexts(Form->PageControl1.Page(pictavia::kSettingsPage));
    for (const char* label :
         {"Bleeding duration", "Stop time:", "Background color:", "Text color:", "Text border",
          "Text position x:", "Text position y:", "Font size:", "%", "Bleeding", "Cross fadeing"}) {
        EXPECT_TRUE(settings.count(label)) << label;
    }
    const std::set<std::string> pdf = ChildTexts(Form->PageControl1.Page(pictavia::kPdfPage));
    for (const char* label :
         {"Save PDF file", "Show the PDF file after creation", "Full screen animation"}) {
        EXPECT_TRUE(pdf.count(label)) << label;
    }
    EXPECT_EQ(Form->TimeEd.Value(), 1000);
    EXPECT_EQ(Form->TimeEd2.Value(), 3000);
    EXPECT_EQ(Form->TintoColorComboBox1.ColorValue(), 0xFFFFFFu);
    EXPECT_EQ(Form->TintoColorComboBox3.ColorValue(), 0x00FFFFu);
    EXPECT_EQ(Form->TintoColorComboBox2.ColorValue(), 0u);
    EXPECT_EQ(Form->TextXEd.Value(), 2);
    EXPECT_EQ(Form->TextYEd.Value(), 95);
    EXPECT_EQ(Form->FontSizeEd.Value(), 40);
    EXPECT_TRUE(winui::IsChecked(Form->Blende1Check));
    EXPECT_FALSE(winui::IsChecked(Form->Blende2Check));
    EXPECT_FALSE(winui::IsChecked(Form->VollScreenCheck));
    EXPECT_TRUE(winui::IsChecked(Form->ShowPDFCheck));
    EXPECT_FALSE(winui::IsChecked(Form->FilenamesCheck));
}

TEST_F(SettingsTest, DurationsStayInTheirRangeAndTheOtherNumbersAreUnlimited) {
    ClickTab(pictavia::kSettingsPage);
    const struct {
        winui::TSpinEdit* Spin;
        const char* Typed;
        int32_t Value;
    } cases[] = {
        {&Form->TimeEd, "0", 1},
        {&Form->TimeEd, "2000000", 1000000},
        {&Form->TimeEd, "750", 750},
        {&Form->TimeEd2, "-3", 1},
        {&Form->TimeEd2, "99999999999", 1000000},
        {&Form->TextXEd, "-250", -250},
        {&Form->TextYEd, "2147483647", 2147483647},
        {&Form->FontSizeEd, "0", 0},
        {&Form->FontSizeEd, "12x", 0},  // not a number: the last value
    };
    for (const auto& c : cases) {
        SetWindowTextA(c.Spin->Edit(), "");
        Type(c.Spin->Edit(), c.Typed);
        EXPECT_EQ(c.Spin->Value(), c.Value) << c.Typed;
        SetFocus(Form->Blende1Check);  // leaving the field shows what it holds
        Pump();
        EXPECT_EQ(winui::WindowText(c.Spin->Edit()), std::to_string(c.Value)) << c.Typed;
    }
    // The arrows step inside the range too.
    Form->TimeEd.SetValue(1000000);
    SendMessageA(Form->TimeEd.UpDown(), WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(Form->TimeEd.Value(), 1000000);
}

TEST_F(SettingsTest, ColourBoxesTakeAnyColourAndTheCustomDialog) {
    Form->TintoColorComboBox3.SetColorValue(0x00FF00);
    EXPECT_EQ(Form->TintoColorComboBox3.ColorValue(), 0x00FF00u);
    Form->TintoColorComboBox3.SetColorValue(0x123456);
    EXPECT_EQ(Form->TintoColorComboBox3.ColorValue(), 0x123456u);

    winui::SetColorDialogHook([](CHOOSECOLORA& dialog) {
        dialog.rgbResult = 0x00ABCDEF;
        return true;
    });
    HWND combo = Form->TintoColorComboBox1.Handle();
    const auto custom =
        SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("Custom..."));
    ASSERT_GE(custom, 0);
    SendMessageA(combo, CB_SETCURSEL, WPARAM(custom), 0);
    SendMessageA(GetParent(combo), WM_COMMAND,
                 MAKEWPARAM(pictavia::IdTintoColorComboBox1, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    EXPECT_EQ(Form->TintoColorComboBox1.ColorValue(), 0xABCDEFu);
    // Cancelling the colour dialog keeps the colour and shows it again.
    winui::SetColorDialogHook([](CHOOSECOLORA&) { return false; });
    SendMessageA(combo, CB_SETCURSEL, WPARAM(custom + 1), 0);  // "Custom..." moved down by one
    SendMessageA(GetParent(combo), WM_COMMAND,
                 MAKEWPARAM(pictavia::IdTintoColorComboBox1, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    winui::SetColorDialogHook({});
    EXPECT_EQ(Form->TintoColorComboBox1.ColorValue(), 0xABCDEFu);
    char shown[32] = {};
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
    EXPECT_EQ(Form->TintoColorComboBox1.ColorValue(), 0x800000u);
}

TEST_F(SettingsTest, SavePdfFileExportsWithTheSettingsOfTheControlsAndOpensTheFile) {
    const auto folder = ScratchFolder();
    const std::string pdf = (folder / "show.pdf").string();
    AddEntries({PicturePath("small.bmp")});
    ClickTab(pictavia::kPdfPage);
    Click(Form->VollScreenCheck);
    Dialogs.SaveAnswers = {pdf};
    Click(Form->SavePDFBtn);
    ASSERT_EQ(Dialogs.SaveCalls.size(), 1u);
    EXPECT_EQ(Dialogs.SaveCalls[0].Filter, "PDF files (*.pdf)|*.pdf");
    EXPECT_EQ(Dialogs.SaveCalls[0].DefExt, "pdf");
    EXPECT_TRUE(Dialogs.SaveCalls[0].Flags & OFN_OVERWRITEPROMPT);
    EXPECT_TRUE(Dialogs.SaveCalls[0].Flags & OFN_HIDEREADONLY);
    EXPECT_TRUE(Dialogs.Boxes.empty());
    EXPECT_TRUE(Form->Doc.Settings.FullScreen) << "the export reads the check box";

    std::ifstream in(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.substr(0, 8), "%PDF-1.4");
    EXPECT_NE(bytes.find("/Subtype /Image"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 6), "%%EOF\r");
    ASSERT_EQ(Dialogs.ShellOpens.size(), 1u);
    char shortPath[512] = {};
    GetShortPathNameA(pdf.c_str(), shortPath, sizeof shortPath);
    EXPECT_EQ(Dialogs.ShellOpens[0], shortPath);

    // The dialog offers the previous name; without "Show the PDF file" nothing is opened.
    Click(Form->ShowPDFCheck);
    Dialogs.SaveAnswers = {pdf};
    Click(Form->SavePDFBtn);
    ASSERT_EQ(Dialogs.SaveCalls.size(), 2u);
    EXPECT_EQ(Dialogs.SaveCalls[1].PresetFile, pdf);
    EXPECT_EQ(Dialogs.ShellOpens.size(), 1u);
}

TEST_F(SettingsTest, AFileThatCannotBeCreatedIsReported) {
    const auto folder = ScratchFolder();
    const std::string pdf = (folder / "missing-folder" / "show.pdf").string();
    ClickTab(pictavia::kPdfPage);
    Dialogs.SaveAnswers = {pdf};
    Click(Form->SavePDFBtn);
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    EXPECT_NE(Dialogs.Boxes[0].Text.find("can not be created"), std::string::npos)
        << Dialogs.Boxes[0].Text;
    EXPECT_EQ(Dialogs.Boxes[0].Type, UINT(MB_OK | MB_ICONERROR));
    EXPECT_TRUE(Dialogs.ShellOpens.empty());
}

}  // namespace
}  // namespace edtest
