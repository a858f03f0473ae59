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
        [](OPENFILENAMEW&) -> bool { throw std::runtime_error("The dialog could not be shown."); });
    Click(View().Control(pictavia::IdSaveAsBtn));
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(Dialogs.Boxes[0].Text, "The dialog could not be shown.");
    EXPECT_EQ(Dialogs.Boxes[0].Caption, "Pictavia");
    EXPECT_EQ(Dialogs.Boxes[0].Type, UINT(MB_OK | MB_ICONERROR));
    AddPictures({PicturePath("wide.bmp")});
    EXPECT_EQ(FileNames().size(), 1u) << "the next action works";
}

TEST_F(SoundnessTest, DestroyingTheWindowWithButtonsAndHintsAliveTouchesNoDeadHandle) {
    ASSERT_NE(View().InfoButton(), nullptr);
    ASSERT_NE(View().Hints().Handle(), nullptr);
    DestroyWindow(Form->Handle());
    EXPECT_EQ(Form->Handle(), nullptr);
    EXPECT_EQ(View().InfoButton(), nullptr);
    EXPECT_EQ(View().QuitButton(), nullptr);
    EXPECT_EQ(View().Hints().Handle(), nullptr);
    EXPECT_EQ(View().Grid().Box(), nullptr);
    EXPECT_EQ(View().Control(pictavia::IdNewBtn), nullptr);
    EXPECT_EQ(View().Pages().Handle(), nullptr);
    EXPECT_EQ(View().StatusBar().Handle(), nullptr);
    EXPECT_EQ(View().ColorCombo(pictavia::IdTintoColorComboBox1).Handle(), nullptr);
    EXPECT_EQ(View().Spin(pictavia::IdTimeEd).Edit(), nullptr);
    // Every call on a destroyed window fails with this error: none may come.
    SetLastError(ERROR_SUCCESS);
    Form.reset();
    EXPECT_NE(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

}  // namespace
}  // namespace edtest
