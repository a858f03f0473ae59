// How large the export will be: the "Picture size:" choices say it, worked out
// from the pictures' headers, and an export too big for most e-mail is asked
// about once before anything is written.

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "display/printstore.h"
#include "editor/exportsize.h"
#include "harness.h"
#include "winui/ansitext.h"
#include "winui/window.h"

namespace edtest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSizeNames[] = {"Full size",           "At most 3840 pixels",
                                      "At most 2560 pixels", "At most 1920 pixels",
                                      "At most 1280 pixels", "At most 1024 pixels"};
constexpr int kFullSize = 0;
constexpr int k1920 = 3;
constexpr int k1024 = 5;

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The widths of the pictures a PDF holds, as their dictionaries give them.
std::vector<int> PictureWidths(const std::string& pdf) {
    std::vector<int> widths;
    const std::regex width(R"(/Width (\d+))");
    for (std::sregex_iterator it(pdf.begin(), pdf.end(), width), end; it != end; ++it) {
        widths.push_back(std::stoi((*it)[1].str()));
    }
    return widths;
}

class ExportSizeTest : public EditorTest {
  protected:
    void SetUp() override {
        RegDeleteTreeA(HKEY_CURRENT_USER, pictavia::MainFormKeyPath().c_str());
        EditorTest::SetUp();
        Folder = ScratchFolder();
        Click(View().Control(pictavia::IdShowPDFCheck));  // nothing to open in these tests
    }
    void TearDown() override {
        EditorTest::TearDown();
        RegDeleteTreeA(HKEY_CURRENT_USER, pictavia::MainFormKeyPath().c_str());
    }
    HWND Combo() const { return View().Control(pictavia::IdMaxSizeCombo); }
    std::vector<std::wstring> Choices() const {
        std::vector<std::wstring> texts;
        const auto count = SendMessageW(Combo(), CB_GETCOUNT, 0, 0);
        for (WPARAM i = 0; i < WPARAM(count); ++i) {
            std::wstring text(size_t(SendMessageW(Combo(), CB_GETLBTEXTLEN, i, 0)), L'\0');
            SendMessageW(Combo(), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
            texts.push_back(text);
        }
        return texts;
    }
    // The megabytes a choice tells ("Full size — about 21 MB": 21); -1 without a figure.
    double ChoiceMegabytes(int index) const {
        const std::wstring text = Choices().at(size_t(index));
        const std::wregex about(L" \u2014 about (\\d+(?:\\.\\d)?) MB$");
        std::wsmatch match;
        return std::regex_search(text, match, about) ? std::stod(match[1].str()) : -1;
    }
    void ChooseMaxSize(int index) {
        SendMessageA(Combo(), CB_SETCURSEL, WPARAM(index), 0);
        SendMessageA(GetParent(Combo()), WM_COMMAND,
                     MAKEWPARAM(pictavia::IdMaxSizeCombo, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(Combo()));
        Pump();
    }
    int MaxSizeIndex() const { return int(SendMessageA(Combo(), CB_GETCURSEL, 0, 0)); }
    void Add(int count, const char* picture) {
        AddEntries(std::vector<std::string>(size_t(count), PicturePath(picture)));
    }
    void AddNoise(int count) { Add(count, "noise.jpg"); }
    // Pictures added with the page shown, the window's messages not yet handled.
    void AddUnhandled(int count, const char* picture) {
        for (int i = 0; i < count; ++i) {
            View().Doc().AppendEntry(PicturePath(picture).c_str(), nullptr);
        }
        View().Pictures().RepaintGrid();
    }
    // The full-size choice of a PDF with pages of count camera pictures.
    std::wstring FullSizeText(int count) const {
        const std::vector<pdfexport::PictureHeader> headers(
            size_t(count), pdfexport::ReadPictureHeader(PicturePath("camera.jpg")));
        return L"Full size \u2014 " +
               winui::WideText(pictavia::AboutSize(pdfexport::EstimateExportBytes(headers, {})));
    }
    // Pumps until the pictures' headers asked for have been read and shown.
    void WaitForSizes() {
        for (int round = 0; round < 2000 && View().ReadingSizes(); ++round) {
            Pump();
            Sleep(5);
        }
        ASSERT_FALSE(View().ReadingSizes()) << "headers still being read after 10 s";
    }
    // "Save PDF file" with the name and type given to the dialog.
    void SaveAs(const fs::path& file, DWORD filterIndex = 0) {
        Dialogs.SaveFilterIndex = filterIndex;
        Dialogs.SaveAnswers = {file.string()};
        Click(View().Control(pictavia::IdSavePDFBtn));
    }
    void StopExport() {
        Click(View().Control(pictavia::IdCancelExportBtn));
        WaitForExport();
    }
    fs::path Folder;
};

TEST_F(ExportSizeTest, TheChoicesTellTheSizeAtEachPictureSizeAndFollowThePictures) {
    ClickTab(pictavia::kPdfPage);
    std::vector<std::wstring> names;
    for (const char* name : kSizeNames) {
        names.push_back(winui::WideText(name));
    }
    EXPECT_EQ(Choices(), names) << "no pictures: the sizes alone";

    Add(6, "camera.jpg");  // 2400 x 1800 each, added while the page is shown
    WaitForSizes();
    const std::vector<std::wstring> texts = Choices();
    ASSERT_EQ(texts.size(), names.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].rfind(names[i] + L" \u2014 about ", 0), 0u) << i;
        EXPECT_GT(ChoiceMegabytes(int(i)), 0) << i;
    }
    EXPECT_EQ(MaxSizeIndex(), kFullSize) << "the choice stays";
    EXPECT_EQ(ChoiceMegabytes(1), ChoiceMegabytes(kFullSize))
        << "3840 pixels leave them as they are";
    EXPECT_LT(ChoiceMegabytes(k1920), ChoiceMegabytes(kFullSize));
    EXPECT_LT(ChoiceMegabytes(k1024), ChoiceMegabytes(k1920));

    // What the export writes is what the choice said, within a quarter.
    SaveAs(Folder / "full.pdf");
    WaitForExport();
    const double full = double(fs::file_size(Folder / "full.pdf")) / 1e6;
    EXPECT_NEAR(ChoiceMegabytes(kFullSize) / full, 1.0, 0.25) << full << " MB written";
    Click(View().Control(pictavia::IdPagesCheck));
    ChooseMaxSize(k1920);
    SaveAs(Folder / "small.pdf");
    WaitForExport();
    const double small = double(fs::file_size(Folder / "small.pdf")) / 1e6;
    EXPECT_EQ(PictureWidths(FileBytes(Folder / "small.pdf")), std::vector<int>(6, 1920));
    EXPECT_NEAR(ChoiceMegabytes(k1920) / small, 1.0, 0.25) << small << " MB written";

    // Pictures gone: the figures follow when the page is shown again.
    const double six = ChoiceMegabytes(kFullSize);
    ClickTab(pictavia::kPicturesPage);
    View().History().Delete({0, 1, 2});
    View().Pictures().RepaintGrid();
    ClickTab(pictavia::kPdfPage);
    WaitForSizes();
    EXPECT_NEAR(ChoiceMegabytes(kFullSize), six / 2, 0.6);
    EXPECT_EQ(MaxSizeIndex(), k1920);
    EXPECT_TRUE(Dialogs.Boxes.empty());
}

TEST_F(ExportSizeTest, ABigExportIsAskedAboutOnceAndCancelWritesNothing) {
    AddNoise(9);
    ClickTab(pictavia::kPdfPage);
    WaitForSizes();
    const double full = ChoiceMegabytes(kFullSize);
    const double mail = ChoiceMegabytes(k1920);
    ASSERT_GT(full, 20);

    Dialogs.BoxAnswers = {IDCANCEL};
    SaveAs(Folder / "show.pdf");
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    const std::string expected = "The file will be about " + std::to_string(int(full)) +
                                 " MB, too big for most e-mail. Make the pictures at most 1920 "
                                 "pixels (about " +
                                 std::to_string(int(mail)) + " MB)?";
    EXPECT_EQ(Dialogs.Boxes[0].Text, expected);
    EXPECT_EQ(Dialogs.Boxes[0].Type & MB_TYPEMASK, UINT(MB_YESNOCANCEL));
    EXPECT_FALSE(Form->Exporting());
    EXPECT_FALSE(fs::exists(Folder / "show.pdf")) << "Cancel: nothing written";
    EXPECT_EQ(MaxSizeIndex(), kFullSize);

    // Cancel was no answer: asked again. No: written at full size.
    Dialogs.BoxAnswers = {IDNO};
    SaveAs(Folder / "show.pdf");
    ASSERT_EQ(Dialogs.Boxes.size(), 2u);
    EXPECT_EQ(Dialogs.Boxes[1].Text, expected);
    WaitForExport();
    EXPECT_EQ(PictureWidths(FileBytes(Folder / "show.pdf")), std::vector<int>(9, 2400));
    EXPECT_EQ(MaxSizeIndex(), kFullSize);

    // Once: the same project at the same size is not asked again, even after
    // another size was chosen for a while.
    ChooseMaxSize(k1024);
    ChooseMaxSize(kFullSize);
    SaveAs(Folder / "again.pdf");
    EXPECT_TRUE(Form->Exporting());
    StopExport();
    EXPECT_EQ(Dialogs.Boxes.size(), 2u);
}

TEST_F(ExportSizeTest, YesMakesThePicturesSmallerAndKeepsThatChoice) {
    AddNoise(9);
    ClickTab(pictavia::kPdfPage);
    Dialogs.BoxAnswers = {IDYES};
    SaveAs(Folder / "mail.pdf");
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    WaitForExport();
    EXPECT_EQ(PictureWidths(FileBytes(Folder / "mail.pdf")), std::vector<int>(9, 1920));
    EXPECT_EQ(MaxSizeIndex(), k1920);
    EXPECT_EQ(winui::WideText(winui::WindowText(Combo())).rfind(L"At most 1920 pixels", 0), 0u);
    DWORD stored = 0;
    DWORD size = sizeof stored;
    EXPECT_EQ(RegGetValueA(HKEY_CURRENT_USER, pictavia::MainFormKeyPath().c_str(),
                           pictavia::kMaxSizeValueName, RRF_RT_REG_DWORD, nullptr, &stored, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(stored, 1920u) << "remembered as a choice the user made";

    // At 1920 pixels nothing is asked, however large the show.
    AddNoise(20);
    WaitForSizes();
    ASSERT_GT(ChoiceMegabytes(k1920), 20);
    SaveAs(Folder / "large.pdf");
    StopExport();
    EXPECT_EQ(Dialogs.Boxes.size(), 1u);

    // Another project is asked about again.
    Dialogs.BoxAnswers = {IDYES};  // "Be sure that everything ... was saved."
    Click(View().Control(pictavia::IdNewBtn));
    ChooseMaxSize(kFullSize);
    AddNoise(9);
    Dialogs.BoxAnswers = {IDCANCEL};
    const size_t before = Dialogs.Boxes.size();
    SaveAs(Folder / "other.pdf");
    EXPECT_EQ(Dialogs.Boxes.size(), before + 1);
    EXPECT_FALSE(Form->Exporting());
}

// The headers are read on a thread of their own: the choices name the sizes
// alone until the figures come, then tell them; when the pictures change
// while they are read, the figures are those of the pictures shown last.
TEST_F(ExportSizeTest, TheFiguresComeWhenReadAndFollowAChangedShow) {
    ClickTab(pictavia::kPdfPage);
    const std::vector<std::wstring> names = Choices();
    AddUnhandled(3, "camera.jpg");
    EXPECT_EQ(Choices(), names) << "the sizes alone while the headers are read";
    WaitForSizes();
    EXPECT_EQ(Choices().at(kFullSize), FullSizeText(3));

    AddUnhandled(3, "camera.jpg");
    AddUnhandled(3, "camera.jpg");  // before the six were read
    WaitForSizes();
    Pump();  // a reading of the six that ended before it was stopped posts nothing more
    EXPECT_EQ(Choices().at(kFullSize), FullSizeText(9));
    EXPECT_NE(FullSizeText(9), FullSizeText(6));
    EXPECT_FALSE(View().ReadingSizes());
}

// The question counts what is written: the web page holds its pictures in
// Base64, a third larger than the PDF's; a show under 20 MB is not asked about.
TEST_F(ExportSizeTest, TheQuestionCountsTheFileTypeChosen) {
    AddNoise(4);
    ClickTab(pictavia::kPdfPage);
    WaitForSizes();
    ASSERT_LT(ChoiceMegabytes(kFullSize), 20);
    SaveAs(Folder / "show.pdf");
    EXPECT_TRUE(Form->Exporting()) << "a PDF of about " << ChoiceMegabytes(kFullSize) << " MB";
    StopExport();
    EXPECT_TRUE(Dialogs.Boxes.empty());

    Dialogs.BoxAnswers = {IDCANCEL};
    SaveAs(Folder / "show.html", 2);
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    const std::regex question(R"(The file will be about (\d+) MB, too big .*\(about (\d+) MB\)\?)");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(Dialogs.Boxes[0].Text, match, question)) << Dialogs.Boxes[0].Text;
    const double web = std::stod(match[1].str());
    EXPECT_NEAR(web / ChoiceMegabytes(kFullSize), 4.0 / 3.0, 0.1);
    EXPECT_NEAR(std::stod(match[2].str()) / ChoiceMegabytes(k1920), 4.0 / 3.0, 0.15);
    EXPECT_FALSE(fs::exists(Folder / "show.html"));
}

}  // namespace
}  // namespace edtest
