// The grid opens the selected picture in the viewer: double click and Enter.

#include "display/dibinfo.h"
#include "display/ViewPicFUnit.h"
#include "harness.h"

namespace edtest {
namespace {

struct ViewerSeen {
    pictavia::TViewPicForm* Viewer = nullptr;
    bool Shown = false;
    int Width = 0;
    std::string FileName;
};
ViewerSeen* gSeen = nullptr;

// Runs inside the viewer's modal loop: notes what it shows and presses "Back...".
void CALLBACK LeaveViewer(HWND, UINT, UINT_PTR id, DWORD) {
    if (gSeen == nullptr || !IsWindowVisible(gSeen->Viewer->Handle())) {
        return;
    }
    gSeen->Shown = true;
    gSeen->Width = gSeen->Viewer->Dib.Bits != nullptr ? pictavia::DibWidth(gSeen->Viewer->Dib) : 0;
    gSeen->FileName = gSeen->Viewer->FileName;
    KillTimer(nullptr, id);
    PostMessageA(gSeen->Viewer->ReadyBtnHandle(), BM_CLICK, 0, 0);
}

class ViewerOpenTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        Viewer = std::make_unique<pictavia::TViewPicForm>();
        Form->ViewPicForm = Viewer.get();
        AddEntries({PicturePath("broken.jpg"), PicturePath("wide.bmp")});
    }
    void TearDown() override {
        Form->ViewPicForm = nullptr;
        Viewer.reset();
        EditorTest::TearDown();
    }
    std::unique_ptr<pictavia::TViewPicForm> Viewer;
};

TEST_F(ViewerOpenTest, DoubleClickSelectsThePictureAndShowsItUntilBack) {
    ViewerSeen seen;
    seen.Viewer = Viewer.get();
    gSeen = &seen;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, LeaveViewer);
    GridDoubleClick(90 + 45, 55);
    KillTimer(nullptr, timer);
    gSeen = nullptr;
    EXPECT_EQ(Form->Doc.SelectedPic, 2);
    EXPECT_TRUE(seen.Shown);
    EXPECT_EQ(seen.Width, 200);
    EXPECT_EQ(seen.FileName, PicturePath("wide.bmp"));
    EXPECT_FALSE(IsWindowVisible(Viewer->Handle()));
    EXPECT_TRUE(Dialogs.Boxes.empty());
}

TEST_F(ViewerOpenTest, EnterOnAnUnreadablePictureSaysSoAndOpensNothing) {
    GridPress(45, 55);
    Key(Form->KeyEdit, VK_RETURN);
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(Dialogs.Boxes[0].Text, "Can not open the file!");
    EXPECT_EQ(Dialogs.Boxes[0].Caption, "Error");
    EXPECT_FALSE(IsWindowVisible(Viewer->Handle()));

    // Without a selection Enter does nothing.
    Form->Doc.SelectedPic = 3;
    Key(Form->KeyEdit, VK_RETURN);
    EXPECT_EQ(Dialogs.Boxes.size(), 1u);
}

}  // namespace
}  // namespace edtest
