// Undo and redo of every change to the document, the title's name and mark,
// Save, the questions before unsaved work is dropped, the keys and the grid's
// context menu of the command table, and the keyboard after another window.

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "document/projectfile.h"
#include "harness.h"

namespace edtest {
namespace {

using Names = std::vector<std::string>;

// The program's own questions, asked when nothing is unsaved: this one before a project is opened,
// the next before quitting.
constexpr const char* kSavedQuestion = "Be sure that everything you want to maintain was saved.";
constexpr const char* kQuitQuestion =
    "You leave the program now. Be sure that everything you want to maintain is saved.";
const std::string kDash = "\xE2\x80\x93";  // the title's en dash, in UTF-8

// Makes an error message from reading or writing a project fail the running test. It doesn't
// throw, so the test goes on.
class ThrowingSink : public pictavia::MessageSink {
  public:
    void ShowError(const std::string& message) override { ADD_FAILURE() << message; }
};

// Binary mode keeps line ends as they are, so two files compare byte for byte. A file that can't
// be opened gives an empty string.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class HistoryTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        Folder = ScratchFolder();
    }
    // The document as the project file holds it.
    std::string Saved() {
        // Writes the document directly instead of through the form's Save command, so a snapshot
        // needs no dialog answer. The counter gives each one its own file, state1.pdi, state2.pdi
        // and so on; the returned bytes are what tests compare.
        const auto path = Folder / ("state" + std::to_string(++Saves) + ".pdi");
        ThrowingSink sink;
        EXPECT_TRUE(pictavia::WriteProjectFile(View().Doc(), path.string(), sink));
        return FileBytes(path);
    }
    // Folder and extension are dropped, so ".../wide.bmp" reads as "wide".
    Names Order() const {
        Names order;
        for (const std::string& name : FileNames()) {
            order.push_back(std::filesystem::path(name).stem().string());
        }
        return order;
    }
    // The starting order for these tests: wide, tall, small, square. They come from one dialog
    // answer, so a single undo takes all four away. In the grid's Chosen they are 0 to 3, in
    // SelectedPic 1 to 4.
    void AddFour() {
        AddPictures({PicturePath("wide.bmp"), PicturePath("tall.bmp"), PicturePath("small.bmp"),
                     PicturePath("square.bmp")});
    }
    std::filesystem::path Folder;
    int Saves = 0;
};

// For each change the project file's bytes are taken before and after it. Undo must bring back the
// first and redo the second, so anything the file stores is compared without naming it.
TEST_F(HistoryTest, EachKindOfChangeIsUndoneAndRedoneExactly) {
    struct Change {
        const char* What;
        std::function<void()> Do;
    };
    // The clicks at x 45, 135, 225 and 315 with y 55 fall on the first to fourth picture of the
    // top row.
    const Change changes[] = {
        {"add",
         [&] {
             AddPictures({PicturePath("photo.jpg"), PicturePath("strip.bmp")});
         }},
        {"delete",
         [&] {
             GridPress(135, 55);
             Click(View().Control(pictavia::IdDelFotoBtn));
         }},
        {"move to the front",
         [&] {
             // The third picture, "small". This button moves it one place forward, not to the very
             // front, as the last part of ChosenPicturesMoveToFirstAndLastTogether shows.
             GridPress(225, 55);
             Click(View().Control(pictavia::IdNachVornBtn));
         }},
        {"move to the last",
         [&] {
             GridPress(45, 55);
             CtrlKey(View().Grid().KeyField(), VK_END);
         }},
        {"caption",
         [&] {
             GridPress(45, 55);
             Type(View().Control(pictavia::IdMemo1), "Beach at dawn");
         }},
        {"settings",
         [&] {
             // Two separate changes, the time and the check box, hence two undo steps below. The
             // pictures page is shown again at the end for the next use of the grid.
             ClickTab(pictavia::kSettingsPage);
             SetWindowTextA(View().Spin(pictavia::IdTimeEd).Edit(), "2500");
             Click(View().Control(pictavia::IdBlende2Check));
             ClickTab(pictavia::kPicturesPage);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.What);
        // New asks a different question depending on whether work is unsaved, and each has its own
        // way on: No to saving, or OK. Assigning the queue also drops any answer left from the
        // case before.
        Dialogs.BoxAnswers = {View().History().Modified() ? IDNO
                                                          : IDOK};  // drop the previous case's work
        Click(View().Control(pictavia::IdNewBtn));
        ASSERT_EQ(View().Doc().Count(), 0);
        AddFour();
        const std::string before = Saved();
        change.Do();
        const std::string after = Saved();
        // Without this a change that did nothing would pass the undo and redo checks.
        ASSERT_NE(before, after);
        const int steps = std::string(change.What) == "settings" ? 2 : 1;  // time and fade
        for (int i = 0; i < steps; ++i) {
            CtrlKey(Form->Handle(), 'Z');
        }
        EXPECT_EQ(Saved(), before);
        for (int i = 0; i < steps; ++i) {
            CtrlKey(Form->Handle(), 'Y');
        }
        if (steps == 2) {
            // Redo has to refresh the spin box as well as the document, which the file comparison
            // alone would not notice.
            EXPECT_EQ(View().Spin(pictavia::IdTimeEd).Value(), 2500)
                << "the controls show the settings";
        }
        EXPECT_EQ(Saved(), after);
    }
}

TEST_F(HistoryTest, UndoSelectsWhatChangedAndTypingIsOneStep) {
    AddFour();
    GridPress(225, 55);  // picture 3, "small"
    Click(View().Control(pictavia::IdDelFotoBtn));
    // Selecting the first picture moves the selection away, so the undo has to bring it back to
    // the third by itself.
    GridPress(45, 55);
    EXPECT_EQ(Order(), (Names{"wide", "tall", "square"}));
    CtrlKey(View().Grid().KeyField(), 'Z');
    EXPECT_EQ(Order(), (Names{"wide", "tall", "small", "square"}));
    EXPECT_EQ(View().Doc().SelectedPic, 3);
    EXPECT_EQ(StatusText(), "Thumbnail: 3 of 4");

    GridPress(135, 55);
    Type(View().Control(pictavia::IdMemo1), "abc");
    EXPECT_EQ(Captions()[1], "abc");
    // Again the selection leaves the changed picture before the undo; SelectedPic must return to
    // 2.
    GridPress(45, 55);
    CtrlKey(View().Grid().KeyField(), 'Z');
    EXPECT_EQ(Captions()[1], "") << "the three letters are one step";
    EXPECT_EQ(View().Doc().SelectedPic, 2);
    EXPECT_EQ(MemoText(), "");
    CtrlKey(View().Grid().KeyField(), 'Z');  // the add (the undone delete went with the new step)
    EXPECT_EQ(View().Doc().Count(), 0);
    CtrlKey(View().Grid().KeyField(), 'Z');  // nothing left to undo
    EXPECT_EQ(View().Doc().Count(), 0);
    // Redo goes one step forward from the empty document: the add comes back, but not the caption
    // typed after it.
    CtrlKey(View().Grid().KeyField(), 'Y');
    EXPECT_EQ(Order(), (Names{"wide", "tall", "small", "square"}));
}

TEST_F(HistoryTest, TitleShowsTheProjectAndItsUnsavedMark) {
    EXPECT_EQ(Title(), "Lumaro Pictavia 1.0");
    AddFour();
    EXPECT_EQ(Title(), "Untitled* " + kDash + " Lumaro Pictavia 1.0");
    const std::string project = (Folder / "Holiday 2026.pdi").string();
    // Ctrl+S opens the dialog while the key is being handled, so its answer has to be waiting.
    Dialogs.SaveAnswers = {project};
    CtrlKey(View().Grid().KeyField(), 'S');  // no file yet: "Save as..."
    ASSERT_EQ(Dialogs.SaveCalls.size(), 1u);
    EXPECT_EQ(Title(), "Holiday 2026.pdi " + kDash + " Lumaro Pictavia 1.0");
    // The bytes of the first save, compared below to prove that the second save changed the file.
    const std::string first = FileBytes(project);

    GridPress(45, 55);
    Type(View().Control(pictavia::IdMemo1), "x");
    EXPECT_EQ(Title(), "Holiday 2026.pdi* " + kDash + " Lumaro Pictavia 1.0");
    // Undoing back to the saved state takes the mark away again: it tells whether the document
    // differs from the file, not whether anything was done. The key goes to the caption box, so
    // undo works from there too.
    CtrlKey(View().Control(pictavia::IdMemo1), 'Z');
    EXPECT_EQ(Title(), "Holiday 2026.pdi " + kDash + " Lumaro Pictavia 1.0");
    // Puts the caption back, so that the save that follows has something new to write.
    CtrlKey(View().Control(pictavia::IdMemo1), 'Y');
    CtrlKey(View().Control(pictavia::IdMemo1), 'S');  // the project's own file, no dialog
    EXPECT_EQ(Dialogs.SaveCalls.size(), 1u);
    EXPECT_EQ(Title(), "Holiday 2026.pdi " + kDash + " Lumaro Pictavia 1.0");
    EXPECT_NE(FileBytes(project), first);
    // The project's own file must equal a fresh snapshot of the document, which shows that the
    // caption went into it.
    EXPECT_EQ(FileBytes(project), Saved());
    EXPECT_TRUE(Dialogs.Boxes.empty());
}

// Runs through the three answers to the save question. Cancel is tried on New, Open and Quit in
// turn, Yes on New and No on Quit; in between, Open is run with nothing unsaved, to see its
// ordinary question.
TEST_F(HistoryTest, UnsavedChangesAreOfferedForSavingBeforeNewOpenAndQuit) {
    const std::string project = (Folder / "Holiday 2026.pdi").string();
    AddFour();
    Dialogs.SaveAnswers = {project};
    // Gives the project a name, which the question must show, and leaves one entry in SaveCalls
    // that later counts include.
    Click(View().Control(pictavia::IdSaveAsBtn));
    GridPress(45, 55);
    Type(View().Control(pictavia::IdMemo1), "unsaved");
    const std::string question = "Save changes to Holiday 2026.pdi?";

    // Cancel stops each command; the document stays as it is.
    struct Command {
        const char* Caption;
        std::function<void()> Run;
    };
    // The first text in each pair is the caption expected on the message box. Quit is a posted
    // WM_CLOSE, so it needs its own pump.
    const Command commands[] = {
        {"File|New", [&] { Click(View().Control(pictavia::IdNewBtn)); }},
        {"File|Open", [&] { Click(View().Control(pictavia::IdOpenBtn)); }},
        {"Quit program", [&] { PostMessageA(Form->Handle(), WM_CLOSE, 0, 0), Pump(); }},
    };
    for (const Command& command : commands) {
        Dialogs.Boxes.clear();
        // One answer for each command: a second box would find the queue empty, get OK and make
        // the count below 2.
        Dialogs.BoxAnswers = {IDCANCEL};
        command.Run();
        ASSERT_EQ(Dialogs.Boxes.size(), 1u) << command.Caption;
        EXPECT_EQ(Dialogs.Boxes[0].Text, question);
        EXPECT_EQ(Dialogs.Boxes[0].Caption, command.Caption);
        EXPECT_EQ(Dialogs.Boxes[0].Type, UINT(MB_YESNOCANCEL | MB_ICONQUESTION));
        EXPECT_TRUE(Dialogs.OpenCalls.size() == 1u) << "only the add dialog ran";
        // For Quit this is the real check: after Cancel the window must still exist, or the lines
        // below would have nothing to read.
        ASSERT_NE(Form->Handle(), nullptr);
        EXPECT_EQ(View().Doc().Count(), 4);
        EXPECT_EQ(Captions()[0], "unsaved");
    }

    // Yes saves first, then the command goes on.
    Dialogs.Boxes.clear();
    Dialogs.BoxAnswers = {IDYES};
    Click(View().Control(pictavia::IdNewBtn));
    EXPECT_EQ(View().Doc().Count(), 0);
    // Still the one call from "Save as...": Yes wrote to the known file without a dialog.
    EXPECT_EQ(Dialogs.SaveCalls.size(), 1u) << "the project's own file";
    EXPECT_EQ(Title(), "Lumaro Pictavia 1.0");

    // Nothing unsaved: the commands' own questions, as always.
    Dialogs.Boxes.clear();
    Dialogs.BoxAnswers = {IDOK};
    // Open needs both answers, OK for the question and then the project for the file dialog.
    Dialogs.OpenAnswers = {{project}};
    Click(View().Control(pictavia::IdOpenBtn));
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(Dialogs.Boxes[0].Text, kSavedQuestion);
    EXPECT_EQ(Dialogs.Boxes[0].Type, UINT(MB_OKCANCEL | MB_ICONQUESTION));
    ASSERT_EQ(View().Doc().Count(), 4);
    EXPECT_EQ(Captions()[0], "unsaved") << "Yes saved the caption";
    EXPECT_EQ(Title(), "Holiday 2026.pdi " + kDash + " Lumaro Pictavia 1.0");

    // No drops the changes; Quit then closes the window.
    GridPress(45, 55);
    // Makes the document differ from the file again: three pictures against the four saved.
    Click(View().Control(pictavia::IdDelFotoBtn));
    Dialogs.Boxes.clear();
    Dialogs.BoxAnswers = {IDNO};
    PostMessageA(Form->Handle(), WM_CLOSE, 0, 0);
    Pump();
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(Dialogs.Boxes[0].Text, question);
    // Closing destroys the window but not the form object, so the handle can still be asked for
    // and is null.
    EXPECT_EQ(Form->Handle(), nullptr);
    // The form goes before the file is read, so a write made while it is destroyed would be caught
    // as well.
    Form.reset();
    ThrowingSink sink;
    pictavia::TSlideshow reread;
    ASSERT_TRUE(pictavia::OpenFileNow(reread, project, sink));
    // Four pictures are still in the file, so the deletion before quitting was not saved.
    EXPECT_EQ(reread.Count(), 4) << "No wrote nothing";
}

TEST_F(HistoryTest, QuitWithNothingUnsavedAsksTheProgramsOwnQuestion) {
    AddFour();
    // The undo returns to the empty starting document, so there is nothing to save although
    // something was done.
    CtrlKey(View().Grid().KeyField(), 'Z');
    // Cancel keeps the window open; the test is about the wording and the icon, which differ from
    // those of the save question.
    Dialogs.BoxAnswers = {IDCANCEL};
    PostMessageA(Form->Handle(), WM_CLOSE, 0, 0);
    Pump();
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(Dialogs.Boxes[0].Text, kQuitQuestion);
    EXPECT_EQ(Dialogs.Boxes[0].Type, UINT(MB_OKCANCEL | MB_ICONINFORMATION));
}

TEST_F(HistoryTest, CtrlHomeAndEndMoveTheSelectedPictureToTheEnds) {
    AddFour();
    GridPress(225, 55);  // "small"
    CtrlKey(View().Grid().KeyField(), VK_HOME);
    EXPECT_EQ(Order(), (Names{"small", "wide", "tall", "square"}));
    // The selection goes with the picture: "small" was number 3 and is now number 1, so the next
    // key moves the same one.
    EXPECT_EQ(View().Doc().SelectedPic, 1);
    CtrlKey(View().Grid().KeyField(), VK_END);
    EXPECT_EQ(Order(), (Names{"wide", "tall", "square", "small"}));
    EXPECT_EQ(View().Doc().SelectedPic, 4);
    // In the caption box the keys stay the box's own.
    CtrlKey(View().Control(pictavia::IdMemo1), VK_HOME);
    // "small" is last and still selected, so a Ctrl+Home that reached the grid would have put it
    // first.
    EXPECT_EQ(Order(), (Names{"wide", "tall", "square", "small"}));
}

TEST_F(HistoryTest, ContextMenuOffersTheCommandsAndRunsTheChosenOne) {
    AddFour();
    Dialogs.MenuAnswers = {UINT(pictavia::IdMoveFirstCmd)};
    // The right click has to select the cell before the menu's command runs, since that command
    // works on the selected picture.
    GridPress(315, 55, WM_RBUTTONDOWN);  // "square"
    ASSERT_EQ(Dialogs.Menus.size(), 1u);
    Names texts;
    for (const auto& item : Dialogs.Menus[0]) {
        texts.push_back(item.Text);
        EXPECT_TRUE(item.Enabled) << item.Text;
    }
    // Compared as a whole, so a new, renamed or reordered menu item has to be entered here too.
    EXPECT_EQ(texts, (Names{"View", "Play from here", "Edit caption", "Rotate left", "Rotate right",
                            "Move to first", "Move to last", "Delete"}));
    EXPECT_EQ(Order(), (Names{"square", "wide", "tall", "small"}));

    Dialogs.MenuAnswers = {UINT(pictavia::IdDelFotoBtn)};
    // "square" is in front now, which puts "wide" in the second cell.
    GridPress(135, 55, WM_RBUTTONDOWN);  // "wide"
    EXPECT_EQ(Order(), (Names{"square", "tall", "small"}));

    Dialogs.MenuAnswers = {UINT(pictavia::IdEditCaptionCmd)};
    GridPress(45, 55, WM_RBUTTONDOWN);
    // This command changes nothing in the document; its result is that the caption box has the
    // keyboard.
    EXPECT_EQ(GetFocus(), View().Control(pictavia::IdMemo1));

    // A press beside every cell selects nothing and offers no menu.
    View().Doc().SelectedPic = 0;
    // The four pictures fill one row, and y 300 lies below it.
    GridPress(45, 300, WM_RBUTTONDOWN);
    // The count stays at the three menus opened by the presses before.
    EXPECT_EQ(Dialogs.Menus.size(), 3u);
}

// A window of another kind in front of the editor and gone again, as a modal
// window comes and goes: the grid has the keyboard again, and Esc with the
// keyboard elsewhere deletes nothing.
TEST_F(HistoryTest, TheGridKeepsTheKeyboardAfterAnotherWindowAndEscNeedsIt) {
    AddFour();
    GridPress(45, 55);
    // The starting point must hold, or getting the keyboard back later would prove nothing.
    ASSERT_EQ(GetFocus(), View().Grid().KeyField());
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                 Form->Handle(), nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    SetActiveWindow(other);
    Pump();
    DestroyWindow(other);
    // The main window is activated explicitly, so the result doesn't depend on which window the
    // system picks after the other is gone.
    SetActiveWindow(Form->Handle());
    Pump();
    EXPECT_EQ(GetFocus(), View().Grid().KeyField());
    // Goes to whichever window has the focus. The step from picture 1 to 2 shows that the grid
    // really answers the keyboard.
    PostMessageA(GetFocus(), WM_KEYDOWN, VK_RIGHT, 1);
    Pump();
    EXPECT_EQ(StatusText(), "Thumbnail: 2 of 4");

    SetFocus(Form->Handle());  // the window itself, as after a box closed by Windows
    Pump();
    EXPECT_EQ(GetFocus(), View().Grid().KeyField());
    SetFocus(View().Control(pictavia::IdNewFotoBtn));
    PostMessageA(View().Control(pictavia::IdNewFotoBtn), WM_KEYDOWN, VK_ESCAPE, 1);
    Pump();
    // Picture 2 is still selected, so an Esc taken as a delete would leave three.
    EXPECT_EQ(View().Doc().Count(), 4);
}

// ---- several pictures chosen at once ----------------------------------------------------------

TEST_F(HistoryTest, CtrlAndShiftClicksChooseSeveralPicturesThatGoAsOneChange) {
    AddFour();
    // The state that each of the three undos in this test must return to.
    const std::string before = Saved();
    PressCell(0);
    PressCell(2, VK_CONTROL);
    // Chosen counts from 0 while the status text counts from 1, so index 2 is "3 of 4".
    EXPECT_EQ(View().Grid().Chosen(), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(StatusText(), "Thumbnail: 3 of 4") << "the picture clicked last is the selected one";
    Key(View().Grid().KeyField(), VK_DELETE);
    EXPECT_EQ(Order(), (Names{"tall", "square"}));
    CtrlKey(View().Grid().KeyField(), 'Z');
    EXPECT_EQ(Saved(), before) << "one undo brings both back";
    EXPECT_EQ(View().Grid().Chosen(), (std::vector<int32_t>{0, 2})) << "and shows them chosen";

    // Shift+click: the pictures from the last plain click to this one.
    PressCell(1);
    PressCell(3, VK_SHIFT);
    // The plain click on 1 is the fixed end, so the range to 3 takes in 2 as well.
    EXPECT_EQ(View().Grid().Chosen(), (std::vector<int32_t>{1, 2, 3}));
    // Ctrl+click on a chosen picture takes it out again.
    PressCell(2, VK_CONTROL);
    EXPECT_EQ(View().Grid().Chosen(), (std::vector<int32_t>{1, 3}));
    Click(View().Control(pictavia::IdDelFotoBtn));
    // 1 and 3 were deleted; "small" at 2 had been taken out of the choice and stays.
    EXPECT_EQ(Order(), (Names{"wide", "small"}));
    CtrlKey(View().Grid().KeyField(), 'Z');
    EXPECT_EQ(Saved(), before);

    // Ctrl+A chooses every picture; a plain click chooses one again.
    CtrlKey(View().Grid().KeyField(), 'A');
    EXPECT_EQ(View().Grid().Chosen(), (std::vector<int32_t>{0, 1, 2, 3}));
    // Narrows the choice to one picture, so that the second Ctrl+A has to choose them all anew.
    PressCell(1);
    EXPECT_EQ(View().Grid().Chosen(), (std::vector<int32_t>{1}));
    CtrlKey(View().Grid().KeyField(), 'A');
    Key(View().Grid().KeyField(), VK_DELETE);
    // The whole document may be emptied at once, and one undo still restores it.
    EXPECT_TRUE(Order().empty());
    CtrlKey(View().Grid().KeyField(), 'Z');
    EXPECT_EQ(Saved(), before);
}

TEST_F(HistoryTest, ChosenPicturesMoveToFirstAndLastTogether) {
    AddFour();
    const std::string before = Saved();
    PressCell(2);
    // Shift+Right extends the choice from picture 2 to 3, as a Shift+click would.
    HoldKey(VK_SHIFT, [&] { Key(View().Grid().KeyField(), VK_RIGHT); });
    EXPECT_EQ(View().Grid().Chosen(), (std::vector<int32_t>{2, 3}));
    CtrlKey(View().Grid().KeyField(), VK_HOME);
    // The pictures keep their order among themselves: "small" stays before "square".
    EXPECT_EQ(Order(), (Names{"small", "square", "wide", "tall"}));
    EXPECT_EQ(View().Grid().Chosen(), (std::vector<int32_t>{0, 1})) << "they stay chosen";
    CtrlKey(View().Grid().KeyField(), 'Z');
    EXPECT_EQ(Saved(), before) << "one step";

    PressCell(0);
    PressCell(1, VK_CONTROL);
    CtrlKey(View().Grid().KeyField(), VK_END);
    EXPECT_EQ(Order(), (Names{"small", "square", "wide", "tall"}));
    Dialogs.MenuAnswers = {UINT(pictavia::IdMoveFirstCmd)};
    // After the move to the end the chosen "wide" is at index 2. The centre is computed for that
    // cell, and the press lands on a picture already chosen.
    GridPress(CellCenter(2).x, CellCenter(2).y, WM_RBUTTONDOWN);
    EXPECT_EQ(Order(), (Names{"wide", "tall", "small", "square"}))
        << "a right click on a chosen picture keeps the others: the context menu moves both";
    EXPECT_EQ(View().Grid().Chosen(), (std::vector<int32_t>{0, 1}));
    // Two steps to take back: the menu's move to the front, then the Ctrl+End before it.
    CtrlKey(View().Grid().KeyField(), 'Z');
    CtrlKey(View().Grid().KeyField(), 'Z');
    EXPECT_EQ(Saved(), before);

    // A plain arrow goes back to one picture; one step still moves one picture.
    PressCell(0);
    PressCell(1, VK_SHIFT);
    Key(View().Grid().KeyField(), VK_RIGHT);
    // The Shift+click ended on picture 1, so the arrow goes on from there to 2 and drops the
    // others.
    EXPECT_EQ(View().Grid().Chosen(), (std::vector<int32_t>{2}));
    Click(View().Control(pictavia::IdNachVornBtn));
    // "small" went from the third place to the second, past "tall" alone.
    EXPECT_EQ(Order(), (Names{"wide", "small", "tall", "square"}));
    EXPECT_EQ(StatusText(), "Thumbnail: 2 of 4");
}

TEST_F(HistoryTest, DraggingOneOfSeveralChosenPicturesMovesThemAll) {
    AddFour();
    const std::string before = Saved();
    PressCell(0);
    PressCell(1, VK_CONTROL);
    const POINT from = CellCenter(1);
    const POINT to = CellCenter(3);
    // A press on a picture that is already chosen must not narrow the choice yet, as it may begin
    // a drag of them all.
    MouseInGrid(WM_LBUTTONDOWN, from.x, from.y);
    // A first move of 20 pixels within the cell starts the drag before the pointer travels to the
    // target.
    MouseInGrid(WM_MOUSEMOVE, from.x + 20, from.y);
    // 30 pixels right of the last picture's centre, so the drop falls behind it and not in front
    // of it.
    MouseInGrid(WM_MOUSEMOVE, to.x + 30, to.y);
    MouseInGrid(WM_LBUTTONUP, to.x + 30, to.y);
    EXPECT_EQ(Order(), (Names{"small", "square", "wide", "tall"}));
    // The choice follows the two pictures to their new places at the end.
    EXPECT_EQ(View().Grid().Chosen(), (std::vector<int32_t>{2, 3}));
    CtrlKey(View().Grid().KeyField(), 'Z');
    EXPECT_EQ(Saved(), before) << "one step";
    // A press and release without moving leaves the pressed picture alone chosen.
    MouseInGrid(WM_LBUTTONDOWN, CellCenter(0).x, CellCenter(0).y);
    MouseInGrid(WM_LBUTTONUP, CellCenter(0).x, CellCenter(0).y);
    // With no move in between, the same press and release count as a plain click and leave one
    // picture chosen.
    EXPECT_EQ(View().Grid().Chosen(), (std::vector<int32_t>{0}));
}

}  // namespace
}  // namespace edtest
