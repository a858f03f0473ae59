// The main window's frame, its file commands, the quit question, the about
// box, the web button and the progress panel.

#include <windows.h>
#include <commctrl.h>

#include <fstream>
#include <functional>
#include <stdexcept>

#include "display/ImageBtnUnit.h"
#include "document/projectfile.h"
#include "harness.h"

namespace edtest {
namespace {

using pictavia::kPicturesPage;

// Expected text of the "File|New" question. The quit question is worded differently, so its test
// spells the text out itself.
constexpr const char* kSavedQuestion = "Be sure that everything you want to maintain was saved.";
constexpr const char* kProjectFilter = "Pictavia files (*.pdi)|*.pdi";

// Adds nothing to the shared fixture; it only gives these tests their own suite name, apart from
// the two command line fixtures below.
class MainWindowTest : public EditorTest {};

TEST_F(MainWindowTest, FrameHasItsCaptionSizeButtonsHintsPagesAndPanels) {
    HWND wnd = Form->Handle();
    EXPECT_EQ(winui::WindowText(wnd), "Lumaro Pictavia 1.0");
    RECT frame;
    GetWindowRect(wnd, &frame);
    EXPECT_EQ(frame.right - frame.left, 638);
    EXPECT_EQ(frame.bottom - frame.top, 512);
    // The tolerance of one pixel allows for halves lost in integer division: on a screen 1024
    // wide, a frame from 194 to 832 has its centre at 513 instead of 512 and still passes.
    EXPECT_NEAR((frame.left + frame.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);

    const struct {
        HWND Button;
        const char* Text;
        const char* Hint;
    } buttons[] = {
        {View().Control(pictavia::IdNewBtn), "New", "Create new slideshow"},
        {View().Control(pictavia::IdOpenBtn), "Open...", "Open slideshow..."},
        {View().Control(pictavia::IdSaveAsBtn), "Save as...", "Save slideshow as..."},
        {View().Control(pictavia::IdWwwBtn), "www.lumaro.example", "Go to the Lumaro website..."},
    };
    for (const auto& b : buttons) {
        EXPECT_EQ(winui::WindowText(b.Button), b.Text);
        EXPECT_EQ(View().Hints().HintOf(b.Button), b.Hint);
    }
    for (HWND top : {View().Control(pictavia::IdNewBtn), View().Control(pictavia::IdOpenBtn),
                     View().Control(pictavia::IdSaveAsBtn)}) {
        RECT r;
        GetWindowRect(top, &r);
        EXPECT_EQ(r.right - r.left, 121);
    }
    EXPECT_EQ(View().Hints().HintOf(View().InfoButton()), "Information about the program");
    EXPECT_EQ(View().Hints().HintOf(View().QuitButton()), "Quit the program");
    EXPECT_EQ(View().Hints().HintOf(View().Control(pictavia::IdNachVornBtn)),
              "Change the order of the pictures");

    const char* pages[] = {"Pictures", "Find", "Settings", "Create PDF file"};
    HWND tab = View().Pages().Handle();
    // An ASSERT, because the loop below asks for tabs 0 to 3 by index.
    ASSERT_EQ(TabCtrl_GetItemCount(tab), 4);
    for (int i = 0; i < 4; ++i) {
        // Zeroed for each tab, so a request that fails leaves an empty string and the comparison
        // reports it.
        char text[64] = {};
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(tab, TCM_GETITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&item));
        EXPECT_STREQ(text, pages[i]);
    }
    EXPECT_EQ(View().Pages().ActivePageIndex(), kPicturesPage);
    EXPECT_TRUE(GetWindowLongA(tab, GWL_STYLE) & TCS_HOTTRACK);

    // SB_GETPARTS returns the number of parts and fills in their right edges, not their widths:
    // 250 and 300 make the second part about 50 pixels wide.
    int edges[4] = {};
    ASSERT_EQ(
        SendMessageA(View().StatusBar().Handle(), SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges)),
        2);
    EXPECT_EQ(edges[0], 250);
    EXPECT_EQ(edges[1], 300);
    // The three trailing spaces belong to the expected text.
    EXPECT_EQ(StatusText(), "Picture: none   ");
}

TEST_F(MainWindowTest, ClosingAsksAndCancelKeepsTheProgramRunning) {
    // The answer has to be in place before Pump, because the question comes up while the posted
    // WM_CLOSE is handled there.
    Dialogs.BoxAnswers = {IDCANCEL};
    PostMessageA(Form->Handle(), WM_CLOSE, 0, 0);  // the window's close box
    Pump();
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(Dialogs.Boxes[0].Text,
              "You leave the program now. Be sure that everything you want to maintain is saved.");
    EXPECT_EQ(Dialogs.Boxes[0].Caption, "Quit program");
    EXPECT_EQ(Dialogs.Boxes[0].Type, UINT(MB_OKCANCEL | MB_ICONINFORMATION));
    // A closed main window is recognised by its null handle, so a handle that is still there shows
    // that Cancel stopped the closing.
    EXPECT_NE(Form->Handle(), nullptr);

    // The quit image button asks the same; OK closes the window.
    Dialogs.BoxAnswers = {IDOK};
    HWND quit = View().QuitButton();
    // The press and the release are sent at the same point inside the button, as a real click
    // would arrive. Both are only queued; Pump delivers them.
    PostMessageA(quit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(quit, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Pump();
    // The list still holds the question answered with Cancel, so the new one is at index 1.
    ASSERT_EQ(Dialogs.Boxes.size(), 2u);
    EXPECT_EQ(Dialogs.Boxes[1].Caption, "Quit program");
    EXPECT_EQ(Form->Handle(), nullptr);
}

// Sets values that differ from the defaults, saves them, lets "New" reset them and opens the file
// again. Checking after both steps shows that the values at the end came from the file and were
// not just left over in the controls.
TEST_F(MainWindowTest, SaveNewAndOpenRoundTripTheDocumentAndTheSettings) {
    const auto folder = ScratchFolder();
    const std::string project = (folder / "show.pdi").string();
    AddPictures({PicturePath("wide.bmp"), PicturePath("tall.bmp")});
    // Selects the first picture, so the caption typed next goes to that one only; the second must
    // come back with an empty caption.
    GridPress(45, 55);
    Type(View().Control(pictavia::IdMemo1), "First picture");
    // Each value differs from what "New" restores: 2500 against 1000, 0x123456 against 0xFFFFFF
    // and, below, -7 against 95. The -7 also shows that the sign survives the file.
    View().Spin(pictavia::IdTimeEd).SetValue(2500);
    View().ColorCombo(pictavia::IdTintoColorComboBox1).SetColorValue(0x123456);
    View().Spin(pictavia::IdTextYEd).SetValue(-7);
    Click(View().Control(pictavia::IdBlende2Check));
    // Ticked only after the pictures were added. Their captions stay as they are, which is why the
    // second is still expected to be empty after the reopening.
    Click(View().Control(pictavia::IdFilenamesCheck));
    Dialogs.OpenCalls.clear();  // the add dialog's

    Dialogs.SaveAnswers = {project};
    Click(View().Control(pictavia::IdSaveAsBtn));
    ASSERT_EQ(Dialogs.SaveCalls.size(), 1u);
    EXPECT_EQ(Dialogs.SaveCalls[0].Filter, kProjectFilter);
    EXPECT_EQ(Dialogs.SaveCalls[0].DefExt, "pdi");
    EXPECT_TRUE(Dialogs.SaveCalls[0].Flags & OFN_OVERWRITEPROMPT);
    EXPECT_TRUE(Dialogs.Boxes.empty()) << "saving asks nothing";
    // An ASSERT, because the second half of the test opens this file.
    ASSERT_TRUE(std::filesystem::exists(project));

    Click(View().Control(pictavia::IdNewBtn));
    // The question comes even though everything was just saved, in its OK/Cancel form. No answer
    // is scripted for it, and the checks below expect "New" to go ahead.
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(Dialogs.Boxes[0].Text, kSavedQuestion);
    EXPECT_EQ(Dialogs.Boxes[0].Caption, "File|New");
    EXPECT_EQ(Dialogs.Boxes[0].Type, UINT(MB_OKCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(View().Doc().Count(), 0);
    EXPECT_EQ(View().Spin(pictavia::IdTimeEd).Value(), 1000);
    EXPECT_EQ(View().ColorCombo(pictavia::IdTintoColorComboBox1).ColorValue(), 0xFFFFFFu);
    EXPECT_EQ(View().Spin(pictavia::IdTextYEd).Value(), 95);
    EXPECT_TRUE(winui::IsChecked(View().Control(pictavia::IdBlende1Check)));
    EXPECT_TRUE(winui::IsChecked(View().Control(pictavia::IdFilenamesCheck)))
        << "New keeps 'Use filename as default text'";
    EXPECT_EQ(MemoText(), "");
    EXPECT_EQ(StatusText(), "Picture: none   ");

    // The outer list has one entry for each dialog, the inner list the files chosen in it.
    Dialogs.OpenAnswers = {{project}};
    Click(View().Control(pictavia::IdOpenBtn));
    ASSERT_EQ(Dialogs.Boxes.size(), 2u);
    EXPECT_EQ(Dialogs.Boxes[1].Caption, "File|Open");
    ASSERT_EQ(Dialogs.OpenCalls.size(), 1u);
    EXPECT_EQ(Dialogs.OpenCalls[0].Filter, kProjectFilter);
    EXPECT_EQ(Dialogs.OpenCalls[0].DefExt, "pdi");
    const std::string pictures = std::string(EDITOR_PICTURES) + "\\";
    EXPECT_EQ(FileNames(),
              (std::vector<std::string>{pictures + "wide.bmp", pictures + "tall.bmp"}));
    EXPECT_EQ(Captions(), (std::vector<std::string>{"First picture", ""}));
    EXPECT_EQ(View().Spin(pictavia::IdTimeEd).Value(), 2500);
    EXPECT_EQ(View().ColorCombo(pictavia::IdTintoColorComboBox1).ColorValue(), 0x123456u);
    EXPECT_EQ(View().Spin(pictavia::IdTextYEd).Value(), -7);
    EXPECT_TRUE(winui::IsChecked(View().Control(pictavia::IdBlende2Check)));
    // Picking the second of the two check boxes must also clear the first, which "New" had ticked.
    EXPECT_FALSE(winui::IsChecked(View().Control(pictavia::IdBlende1Check)));
    EXPECT_EQ(StatusText(), "Thumbnail: 1 of 2");
}

TEST_F(MainWindowTest, CancelledQuestionsAndDialogsKeepTheDocument) {
    AddPictures({PicturePath("wide.bmp")});
    GridPress(45, 55);
    Type(View().Control(pictavia::IdMemo1), "kept");
    Dialogs.OpenCalls.clear();  // the add dialog's
    // One Cancel for each of the two questions. "Open" asks before it shows its file dialog, so a
    // cancelled question must leave OpenCalls empty.
    Dialogs.BoxAnswers = {IDCANCEL, IDCANCEL};
    Click(View().Control(pictavia::IdNewBtn));
    Click(View().Control(pictavia::IdOpenBtn));
    EXPECT_EQ(View().Doc().Count(), 1);
    EXPECT_EQ(MemoText(), "kept");
    EXPECT_TRUE(Dialogs.OpenCalls.empty());

    // Confirmed (the unsaved changes not saved), then the open dialog cancelled:
    // the document stays, and the box shows the selected picture's caption again.
    Dialogs.BoxAnswers = {IDNO};
    Click(View().Control(pictavia::IdOpenBtn));
    EXPECT_EQ(Dialogs.OpenCalls.size(), 1u);
    EXPECT_EQ(View().Doc().Count(), 1);
    EXPECT_EQ(Captions(), std::vector<std::string>{"kept"});
    EXPECT_EQ(MemoText(), "kept");
}

// Whenever the selection is set, the box shows the selected picture's caption,
// so the next keystroke adds to that caption instead of replacing it.
TEST_F(MainWindowTest, CaptionBoxShowsPictureOneAfterOpenNewAndAdd) {
    const std::string project = (ScratchFolder() / "holiday.pdi").string();
    {
        // The project is written directly, not through the window, so the first case opens a
        // document the editor has not held before. The line break in the first caption must
        // survive both the file and the edit box.
        pictavia::TSlideshow doc;
        doc.AppendEntry(PicturePath("wide.bmp").c_str(), "Seaside holiday\r\nline two");
        doc.AppendEntry(PicturePath("tall.bmp").c_str(), "second");
        struct Quiet : pictavia::MessageSink {
            void ShowError(const std::string&) override {}
        } sink;
        ASSERT_TRUE(pictavia::WriteProjectFile(doc, project, sink));
    }
    const std::string tall = "tall.bmp";
    // The cases run in this order in one window and build on each other: the cancelled open
    // expects the document that the first case opened.
    const struct {
        const char* Name;
        std::function<void()> Action;
        std::string Caption;
    } cases[] = {
        {"open",
         [&] {
             Dialogs.OpenAnswers = {{project}};
             Click(View().Control(pictavia::IdOpenBtn));
         },
         "Seaside holiday\r\nline two"},
        {"cancelled open",
         [&] {
             // One answer without any file stands for a cancelled dialog.
             Dialogs.OpenAnswers = {{}};
             Click(View().Control(pictavia::IdOpenBtn));
         },
         "Seaside holiday\r\nline two"},
        {"new, then add",
         [&] {
             Click(View().Control(pictavia::IdNewBtn));
             // Sets the state instead of clicking, so it does not matter how the box stood before.
             // It has to come before the add, because a picture gets its default caption when it
             // is added.
             winui::SetChecked(View().Control(pictavia::IdFilenamesCheck), true);
             AddPictures({PicturePath("tall.bmp")});
         },
         tall},
    };
    for (const auto& c : cases) {
        // Worked out afresh before each action, because the typing of the case before may have
        // changed the document: the question about unsaved changes is passed with No, the plain
        // one with OK.
        Dialogs.BoxAnswers = {View().History().Modified() ? IDNO : IDOK};  // go on without saving
        c.Action();
        // SelectedPic and SetCaption count pictures from 1, Captions() from 0, so all three mean
        // the same picture here.
        EXPECT_EQ(View().Doc().SelectedPic, 1) << c.Name;
        EXPECT_EQ(MemoText(), c.Caption) << c.Name;
        Type(View().Control(pictavia::IdMemo1), "X");
        // The "X" must land at the end, as in "tall.bmpX"; a box that was not filled from the
        // selected picture would leave a different caption.
        EXPECT_EQ(Captions()[0], c.Caption + "X") << c.Name;
        View().Doc().SetCaption(1, c.Caption.c_str());  // as it was, for the next case
    }
}

// The status bar and the path label follow the document on every page.
TEST_F(MainWindowTest, StatusFollowsNewAndOpenFromAnotherPage) {
    const auto folder = ScratchFolder();
    const std::string project = (folder / "two.pdi").string();
    AddPictures({PicturePath("wide.bmp"), PicturePath("tall.bmp")});
    Dialogs.SaveAnswers = {project};
    Click(View().Control(pictavia::IdSaveAsBtn));
    // The grid's cells are 90 pixels wide here, so x = 135 lies in the second one. Starting from
    // picture 2 makes the later "1 of 2" a real change.
    GridPress(90 + 45, 55);
    ASSERT_EQ(StatusText(), "Thumbnail: 2 of 2");

    // From here on the pictures page is hidden, so the status text and the label must follow the
    // document without a page change to refresh them.
    ClickTab(pictavia::kSettingsPage);
    Click(View().Control(pictavia::IdNewBtn));
    EXPECT_EQ(StatusText(), "Picture: none   ");
    EXPECT_EQ(LabelText(), "");
    Dialogs.OpenAnswers = {{project}};
    Click(View().Control(pictavia::IdOpenBtn));
    EXPECT_EQ(StatusText(), "Thumbnail: 1 of 2");
    EXPECT_EQ(LabelText(), std::string(EDITOR_PICTURES) + "\\wide.bmp");
    EXPECT_EQ(View().Pages().ActivePageIndex(), pictavia::kSettingsPage);
}

TEST_F(MainWindowTest, AnInvalidProjectFileEmptiesTheDocumentWithAMessage) {
    const auto file = ScratchFolder() / "bad.pdi";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the editor reads it.
    std::ofstream(file, std::ios::binary) << "not a project file";
    AddPictures({PicturePath("wide.bmp")});
    Dialogs.OpenAnswers = {{file.string()}};
    Dialogs.BoxAnswers = {IDNO};  // the added picture is not saved
    Click(View().Control(pictavia::IdOpenBtn));
    // Index 0 is the question about the unsaved picture, answered with No; index 1 is the error.
    ASSERT_EQ(Dialogs.Boxes.size(), 2u);
    EXPECT_EQ(Dialogs.Boxes[1].Text, "This is not an valid Pictavia file...");
    // Stands for a null caption; the hook in the title test below records one in the same way.
    EXPECT_EQ(Dialogs.Boxes[1].Caption, "<default>");
    EXPECT_EQ(Dialogs.Boxes[1].Type, UINT(MB_OK | MB_ICONERROR));
    // Unlike a cancelled dialog, a file that fails to load costs the old document: the picture
    // added above is gone too.
    EXPECT_EQ(View().Doc().Count(), 0);
}

// The export's progress comes as its thread sends it: posted through the mailbox.
TEST_F(MainWindowTest, ProgressReportGrowsTheBarAndASmallerOneRedrawsIt) {
    const RECT panel = View().StatusBar().PanelRect(1);
    const int width = panel.right - panel.left;
    const int y = (panel.top + panel.bottom) / 2;
    // Reads one pixel at a share of the panel's width, halfway down: in a panel 50 pixels wide, 70
    // reads the pixel 35 to the right of its left edge.
    auto pixel = [&](int percentOfPanel) {
        HDC dc = GetDC(View().StatusBar().Handle());
        const COLORREF c = GetPixel(dc, panel.left + width * percentOfPanel / 100, y);
        ReleaseDC(View().StatusBar().Handle(), dc);
        return c;
    };
    // A COLORREF is laid out as 0x00BBGGRR, so this is half-strength blue, not red.
    constexpr COLORREF kNavy = 0x800000;
    const auto report = View().ExportProgress();
    report(80);
    // Calling the report only posts the percentage; without Pump the bar would still show the old
    // state.
    Pump();
    EXPECT_EQ(View().ProgressPercent(), 80);
    EXPECT_EQ(pixel(10), kNavy);
    EXPECT_EQ(pixel(70), kNavy);
    EXPECT_NE(pixel(90), kNavy);
    report(50);
    Pump();
    EXPECT_EQ(View().ProgressPercent(), 50);
    EXPECT_EQ(pixel(30), kNavy);
    // This spot was navy at 80 percent, so it can only have changed if the old bar was erased.
    EXPECT_NE(pixel(70), kNavy) << "a smaller percentage erases the panel first";
    EXPECT_EQ(View().ProgressRect().right - View().ProgressRect().left, width);
    // A percentage beyond 100 stays inside its panel.
    report(400);
    Pump();
    HDC dc = GetDC(View().StatusBar().Handle());
    // Five pixels to the right of the panel. Drawn unclipped, 400 percent would run to four times
    // the panel's width and cover this spot.
    EXPECT_NE(GetPixel(dc, panel.right + 5, y), kNavy);
    ReleaseDC(View().StatusBar().Handle(), dc);
}

// Program start titles the application; the general error handler's box, which
// ends a failed action while the program goes on, carries that title.
TEST_F(MainWindowTest, ProgramStartTitlesTheApplicationAndItsErrorBox) {
    // Replaced first, so that the title checked below can only come from StartApplication.
    winui::SetApplicationTitle("Another title");
    pictavia::StartApplication();
    EXPECT_STREQ(winui::ApplicationTitle(), "Pictavia");
    winui::SetApplicationTitle("Another title");  // the box shows whatever the title is
    bool failed = false;
    winui::SetMessageBoxHook([&](HWND, const char* text, const char* caption, UINT type) {
        if (!failed) {
            // Set before the throw, so the next box, the error handler's own, is recorded instead
            // of failing as well.
            failed = true;  // the "File|New" question fails
            throw std::runtime_error("out of luck");
        }
        Dialogs.Boxes.push_back(ShownBox{text, caption != nullptr ? caption : "<default>", type});
        return IDOK;
    });
    Click(View().Control(pictavia::IdNewBtn));
    // The title belongs to the whole process, so it is put back for the tests that follow, and
    // before the checks, so that a failing ASSERT cannot skip it.
    pictavia::StartApplication();
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(Dialogs.Boxes[0].Text, "out of luck");
    EXPECT_EQ(Dialogs.Boxes[0].Caption, "Another title");
    EXPECT_EQ(Dialogs.Boxes[0].Type, UINT(MB_OK | MB_ICONERROR));
    EXPECT_NE(Form->Handle(), nullptr) << "the program goes on";
}

TEST_F(MainWindowTest, WebButtonOpensTheMakersAddress) {
    Click(View().Control(pictavia::IdWwwBtn));
    // Comparing the whole list also shows that the address was opened exactly once.
    EXPECT_EQ(Dialogs.ShellOpens, std::vector<std::string>{pictavia::kWebAddress});
}

// The about box is a real modal dialog: a timer reads it and presses OK.
struct AboutSeen {
    std::string Caption;
    std::string Product;
    std::string Version;
    bool Closed = false;
};
// A timer procedure gets no pointer of the caller's, so the result travels through this global. It
// is null while no test is waiting, and the callback then does nothing.
AboutSeen* gAbout = nullptr;

// Runs from the message loop of the open dialog, which is how the test can act while the modal
// call has not returned. A tick that comes before the box exists returns early, and the next one
// tries again.
void CALLBACK CloseAboutBox(HWND, UINT, UINT_PTR id, DWORD) {
    // "#32770" is the window class of the system's dialog boxes.
    HWND box = FindWindowA("#32770", "Info");
    if (box == nullptr || gAbout == nullptr) {
        return;
    }
    gAbout->Caption = winui::WindowText(box);
    char text[64] = {};
    GetDlgItemTextA(box, 102, text, sizeof text);
    gAbout->Product = text;
    GetDlgItemTextA(box, 103, text, sizeof text);
    gAbout->Version = text;
    gAbout->Closed = true;
    // Stopped before OK is posted, so no later tick can find the box still open and press OK
    // twice.
    KillTimer(nullptr, id);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

TEST_F(MainWindowTest, AboutButtonShowsTheInfoBoxUntilOk) {
    AboutSeen seen;
    gAbout = &seen;
    // Without a window the system chooses the timer's id, so the returned value is the one to stop
    // it by. It has to run before Pump, which is held inside the modal box until the callback ends
    // it.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, CloseAboutBox);
    HWND about = View().InfoButton();
    PostMessageA(about, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(about, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Pump();
    // Needed for the case that the box never appeared and the callback did not stop the timer
    // itself.
    KillTimer(nullptr, timer);
    // Cleared because it points to a local variable of this test.
    gAbout = nullptr;
    EXPECT_TRUE(seen.Closed);
    EXPECT_EQ(seen.Caption, "Info");
    EXPECT_EQ(seen.Product, "Pictavia");
    EXPECT_EQ(seen.Version, "Version 1.0.0.0");
    // Closed only says that OK was posted; this shows that the box is really gone.
    EXPECT_EQ(FindWindowA("#32770", "Info"), nullptr);
}

// Started with a project file as first argument: it opens at the first showing.
class CommandLineTest : public EditorTest {
  protected:
    std::vector<std::string> Args() const override {
        // A static local, so the project file is written on the first call only and later calls
        // return the same path.
        static const std::string project = [] {
            const auto file = std::filesystem::path(PICTAVIA_TEST_TMP) / "editor" / "cmdline.pdi";
            std::filesystem::create_directories(file.parent_path());
            pictavia::TSlideshow doc;
            doc.AppendEntry(PicturePath("small.bmp").c_str(), "from the command line");
            // An unusual value, so that finding it in the time box proves the settings were loaded
            // along with the pictures.
            doc.Settings.StopTime = 4321;
            struct Quiet : pictavia::MessageSink {
                void ShowError(const std::string&) override {}
            } sink;
            pictavia::WriteProjectFile(doc, file.string(), sink);
            return file.string();
        }();
        return {project, "ignored-second-argument.pdi"};
    }
};

TEST_F(CommandLineTest, FirstArgumentIsOpenedOnceAtTheFirstShowing) {
    EXPECT_TRUE(View().ShownOnce());
    EXPECT_EQ(Captions(), std::vector<std::string>{"from the command line"});
    EXPECT_EQ(MemoText(), "from the command line") << "picture 1 is selected: its caption shows";
    Type(View().Control(pictavia::IdMemo1), "!");
    EXPECT_EQ(Captions(), std::vector<std::string>{"from the command line!"});
    View().Doc().SetCaption(1, "from the command line");
    EXPECT_EQ(View().Spin(pictavia::IdTimeEd2).Value(), 4321);
    // Also shows that the second argument was left alone: a file that cannot be opened brings up
    // an error box, as the next fixture shows.
    EXPECT_TRUE(Dialogs.Boxes.empty());
    ShowWindow(Form->Handle(), SW_HIDE);
    ShowWindow(Form->Handle(), SW_SHOW);
    Pump();
    EXPECT_EQ(View().Doc().Count(), 1) << "a second showing opens nothing";
}

// Started with a project file that cannot be opened: the message, an empty document.
class MissingCommandLineFileTest : public EditorTest {
  protected:
    std::vector<std::string> Args() const override { return {"C:\\no such folder\\missing.pdi"}; }
};

TEST_F(MissingCommandLineFileTest, ShowsTheOpenErrorAndKeepsAnEmptyDocument) {
    // The box is already there when the test body starts, because the file is opened at the
    // window's first showing, during set-up. It is the only one: no question comes before it.
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(Dialogs.Boxes[0].Text, "Can not open the file...");
    EXPECT_EQ(Dialogs.Boxes[0].Type, UINT(MB_OK | MB_ICONERROR));
    EXPECT_EQ(View().Doc().Count(), 0);
    EXPECT_EQ(StatusText(), "Picture: none   ");
}

}  // namespace
}  // namespace edtest
