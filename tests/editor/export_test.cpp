// "Save PDF file" runs beside the window: the window answers and shows the
// progress, the document commands wait, Cancel and Esc stop it without a file,
// the status bar says how it ended, and quitting during it asks first.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "harness.h"

namespace edtest {
namespace {

using pictavia::kPdfPage;

constexpr const char* kOldPdf = "the previous export";
// Large pictures enough that the export is still running when the test stops it.
constexpr int kLarge = 60;

// Asks the window from another thread, as the system does to see whether a
// program hangs, until stopped. Records answers and timeouts.
class WindowProbe {
  public:
    explicit WindowProbe(HWND window)
        : Thread([this, window] {
              while (!Stopping) {
                  DWORD_PTR result = 0;
                  if (SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &result) != 0) {
                      ++Answered;
                  } else {
                      ++TimedOut;
                  }
                  Sleep(10);
              }
              Done = true;
          }) {}
    ~WindowProbe() { Stop(); }
    // The window's thread keeps answering until the probe's last question is in.
    void Stop() {
        Stopping = true;
        while (!Done) {
            MSG msg;
            PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
            Sleep(1);
        }
        if (Thread.joinable()) {
            Thread.join();
        }
    }
    std::atomic<int> Answered{0};
    std::atomic<int> TimedOut{0};

  private:
    std::atomic<bool> Stopping{false};
    std::atomic<bool> Done{false};
    std::thread Thread;
};

class ExportTest : public EditorTest {
  protected:
    // Starts the export of count large pictures over an older file.
    std::string StartLargeExport(int count, const char* name = "large.pdf") {
        const std::string pdf = (ScratchFolder() / name).string();
        std::ofstream(pdf, std::ios::binary) << kOldPdf;
        AddEntries(std::vector<std::string>(size_t(count), PicturePath("large.jpg")));
        ClickTab(kPdfPage);
        Dialogs.SaveAnswers = {pdf};
        Click(View().Control(pictavia::IdSavePDFBtn));
        return pdf;
    }
    // Pumps as the program's loop does until the progress reaches percent.
    std::vector<int> PumpUntilProgress(int percent) {
        std::vector<int> seen;
        for (int round = 0; round < 12000 && Form->Exporting(); ++round) {
            InvalidateRect(Form->Handle(), nullptr, FALSE);
            Pump();
            if (seen.empty() || seen.back() != View().ProgressPercent()) {
                seen.push_back(View().ProgressPercent());
            }
            if (View().ProgressPercent() >= percent) {
                break;
            }
            Sleep(5);
        }
        return seen;
    }
    // A stopped export leaves no partial file, and the previous one as it was.
    static void ExpectOnlyTheOldFile(const std::string& pdf) {
        std::ifstream in(pdf, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), kOldPdf);
        const auto folder = std::filesystem::path(pdf).parent_path();
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                                std::filesystem::directory_iterator()),
                  1);
    }
    std::vector<HWND> DocumentCommands() const {
        return {View().Control(pictavia::IdNewBtn),      View().Control(pictavia::IdOpenBtn),
                View().Control(pictavia::IdNewFotoBtn),  View().Control(pictavia::IdDelFotoBtn),
                View().Control(pictavia::IdNachVornBtn), View().Control(pictavia::IdNachHintenBtn),
                View().Control(pictavia::IdSavePDFBtn),  View().Spin(pictavia::IdTimeEd).Edit()};
    }
};

TEST_F(ExportTest, WindowAnswersAndProgressRisesWhileDocumentCommandsWait) {
    const std::string pdf = StartLargeExport(kLarge);
    ASSERT_TRUE(Form->Exporting()) << "the click returns while the export runs";
    for (HWND command : DocumentCommands()) {
        EXPECT_FALSE(IsWindowEnabled(command));
    }
    EXPECT_TRUE(GetWindowLongA(View().Control(pictavia::IdMemo1), GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(IsWindowVisible(View().Control(pictavia::IdCancelExportBtn)));
    EXPECT_EQ(StatusText(), "Writing PDF file: large.pdf");

    WindowProbe probe(Form->Handle());
    const std::vector<int> seen = PumpUntilProgress(10);
    probe.Stop();
    EXPECT_GT(probe.Answered, 0);
    EXPECT_EQ(probe.TimedOut, 0) << "the window kept answering";
    ASSERT_GE(View().ProgressPercent(), 10);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GE(seen.size(), 2u) << "the bar moved while the window was pumped";

    // The document cannot be changed meanwhile, not even by keys.
    ClickTab(pictavia::kPicturesPage);
    GridPress(45, 55);
    Key(View().Grid().KeyField(), VK_DELETE);
    Type(View().Control(pictavia::IdMemo1), "typed");
    EXPECT_EQ(View().Doc().Count(), kLarge);
    EXPECT_EQ(Captions()[0], "");

    Click(View().Control(pictavia::IdCancelExportBtn));
    WaitForExport();
    ExpectOnlyTheOldFile(pdf);
    EXPECT_EQ(StatusText(), "PDF file cancelled: nothing written");
    EXPECT_TRUE(Dialogs.Boxes.empty());
    for (HWND command : DocumentCommands()) {
        EXPECT_TRUE(IsWindowEnabled(command));
    }
    EXPECT_FALSE(GetWindowLongA(View().Control(pictavia::IdMemo1), GWL_STYLE) & ES_READONLY);
    EXPECT_FALSE(IsWindowVisible(View().Control(pictavia::IdCancelExportBtn)));
}

TEST_F(ExportTest, EscStopsTheExportWithoutDeletingAPicture) {
    const std::string pdf = StartLargeExport(kLarge);
    ASSERT_TRUE(Form->Exporting());
    PumpUntilProgress(5);
    Key(GetFocus(), VK_ESCAPE);
    WaitForExport();
    ExpectOnlyTheOldFile(pdf);
    EXPECT_EQ(View().Doc().Count(), kLarge);
    EXPECT_EQ(StatusText(), "PDF file cancelled: nothing written");
}

TEST_F(ExportTest, TheWebPageRunsBesideTheWindowAndStopsLikeThePdf) {
    const std::string page = StartLargeExport(kLarge, "large.html");
    ASSERT_TRUE(Form->Exporting());
    EXPECT_EQ(StatusText(), "Writing web page: large.html");
    PumpUntilProgress(5);
    Click(View().Control(pictavia::IdCancelExportBtn));
    WaitForExport();
    ExpectOnlyTheOldFile(page);
    EXPECT_EQ(StatusText(), "Web page cancelled: nothing written");
}

TEST_F(ExportTest, StatusBarSaysWhenThePdfIsWritten) {
    const std::string pdf = (ScratchFolder() / "done.pdf").string();
    AddEntries({PicturePath("wide.bmp"), PicturePath("tall.bmp"), PicturePath("photo.jpg")});
    ClickTab(kPdfPage);
    Dialogs.SaveAnswers = {pdf};
    Click(View().Control(pictavia::IdSavePDFBtn));
    WaitForExport();
    EXPECT_EQ(StatusText(), "PDF file written: done.pdf");

    // Pictures written as the black placeholder are counted.
    AddEntries({PicturePath("broken.jpg"), "C:\\no such folder\\gone.jpg"});
    Dialogs.SaveAnswers = {pdf};
    Click(View().Control(pictavia::IdSavePDFBtn));
    WaitForExport();
    EXPECT_EQ(StatusText(), "PDF file written: done.pdf (2 unreadable)");
    EXPECT_EQ(View().ProgressPercent(), 100);
    std::ifstream in(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 16u);
    EXPECT_EQ(bytes.substr(0, 8), "%PDF-1.4");
    EXPECT_EQ(bytes.substr(bytes.size() - 6), "%%EOF\r");
    EXPECT_TRUE(Dialogs.Boxes.empty());
}

// A caption character no caption font has is left blank on the pages, and the
// editor says so once the file is written, naming the picture; an emoji,
// which the shipped fonts draw, is not named.
TEST_F(ExportTest, CaptionCharactersNoFontHasAreNamedWithTheirPicture) {
    const std::string pdf = (ScratchFolder() / "undrawable.pdf").string();
    AddEntries({PicturePath("wide.bmp"), PicturePath("tall.bmp")});
    View().Doc().SetCaption(1, "Party \xF0\x9F\x8E\x89");
    View().Doc().SetCaption(2, "Ext B \xF0\xA0\x80\x80");
    ClickTab(kPdfPage);
    Dialogs.SaveAnswers = {pdf};
    Click(View().Control(pictavia::IdSavePDFBtn));
    WaitForExport();
    EXPECT_EQ(StatusText(), "PDF file written: undrawable.pdf");
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(Dialogs.Boxes[0].Text,
              "The caption of picture 2 (" + PicturePath("tall.bmp") +
                  ") has characters no caption font can draw, left blank on the pages: "
                  "U+20000 \"\xF0\xA0\x80\x80\"");
    EXPECT_EQ(Dialogs.Boxes[0].Caption, "Save PDF file");
    EXPECT_EQ(Dialogs.Boxes[0].Type, UINT(MB_OK | MB_ICONWARNING));
}

TEST_F(ExportTest, QuittingDuringTheExportAsksAndStopsItFirst) {
    const std::string pdf = StartLargeExport(kLarge);
    ASSERT_TRUE(Form->Exporting());
    Dialogs.BoxAnswers = {IDCANCEL};
    PostMessageA(Form->Handle(), WM_CLOSE, 0, 0);
    Pump();
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(Dialogs.Boxes[0].Text,
              "The PDF file is still being written. If you leave the program now, it is not "
              "written. Be sure that everything you want to maintain is saved.");
    EXPECT_EQ(Dialogs.Boxes[0].Caption, "Quit program");
    EXPECT_EQ(Dialogs.Boxes[0].Type, UINT(MB_OKCANCEL | MB_ICONWARNING));
    EXPECT_TRUE(Form->Exporting()) << "Cancel keeps the export running";

    Dialogs.BoxAnswers = {IDOK};
    PostMessageA(Form->Handle(), WM_CLOSE, 0, 0);
    WaitForExport();
    EXPECT_EQ(Form->Handle(), nullptr) << "the window went once the export had stopped";
    EXPECT_EQ(Dialogs.Boxes.size(), 2u) << "one question, not two";
    ExpectOnlyTheOldFile(pdf);
}

}  // namespace
}  // namespace edtest
