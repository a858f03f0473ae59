// The main window's failures and its end: a failing action shows the error
// box and the program goes on; destroying the window with its image buttons
// and hints alive leaves no call on a handle that is gone.

#include <windows.h>

#include <stdexcept>
#include <type_traits>

#include "display/ImageBtnUnit.h"
#include "display/PrintFUnit.h"
#include "display/ViewPicFUnit.h"
#include "harness.h"

namespace edtest {
namespace {

template <class T>
constexpr bool kNotCopyable = !std::is_copy_constructible_v<T> && !std::is_copy_assignable_v<T>;
static_assert(kNotCopyable<pictavia::TMainForm> && kNotCopyable<pictavia::TImageBtn> &&
              kNotCopyable<pictavia::TViewPicForm> && kNotCopyable<pictavia::TPrintForm>);

using SoundnessTest = EditorTest;

TEST_F(SoundnessTest, AFailingActionShowsTheErrorBoxAndTheWindowGoesOn) {
    winui::SetSaveDialogHook(
        [](OPENFILENAMEA&) -> bool { throw std::runtime_error("The dialog could not be shown."); });
    Click(Form->SaveAsBtn.Handle());
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(Dialogs.Boxes[0].Text, "The dialog could not be shown.");
    EXPECT_EQ(Dialogs.Boxes[0].Caption, "Pictavia");
    EXPECT_EQ(Dialogs.Boxes[0].Type, UINT(MB_OK | MB_ICONERROR));
    AddPictures({PicturePath("wide.bmp")});
    EXPECT_EQ(FileNames().size(), 1u) << "the next action works";
}

TEST_F(SoundnessTest, DestroyingTheWindowWithButtonsAndHintsAliveTouchesNoDeadHandle) {
    ASSERT_NE(Form->ueberbtn->Handle(), nullptr);
    ASSERT_NE(Form->Hints.Handle(), nullptr);
    DestroyWindow(Form->Handle());
    EXPECT_EQ(Form->Handle(), nullptr);
    EXPECT_EQ(Form->ueberbtn->Handle(), nullptr);
    EXPECT_EQ(Form->endebtn->Handle(), nullptr);
    EXPECT_EQ(Form->Hints.Handle(), nullptr);
    EXPECT_EQ(Form->Grid.Box(), nullptr);
    EXPECT_EQ(Form->NewBtn.Handle(), nullptr);
    EXPECT_EQ(Form->PageControl1.Handle(), nullptr);
    EXPECT_EQ(Form->StatusBar1.Handle(), nullptr);
    EXPECT_EQ(Form->TintoColorComboBox1.Handle(), nullptr);
    EXPECT_EQ(Form->TimeEd.Edit(), nullptr);
    // Every call on a destroyed window fails with this error: none may come.
    SetLastError(ERROR_SUCCESS);
    Form.reset();
    EXPECT_NE(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

}  // namespace
}  // namespace edtest
