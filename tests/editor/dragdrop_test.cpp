// Files and folders dropped on the window (WM_DROPFILES built in the test's own
// process, as the shell's drop hands it over), and pictures dragged to a new
// place in the grid with the mouse.

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"

namespace edtest {
namespace {

using Names = std::vector<std::string>;

class DragDropTest : public EditorTest {
  protected:
    Names Order() const {
        Names order;
        for (const std::string& name : FileNames()) {
            order.push_back(std::filesystem::path(name).stem().string());
        }
        return order;
    }
    // A drop at paint-box coordinates of the grid.
    void DropOnGrid(int x, int y, const std::vector<std::string>& paths) {
        POINT at{x - View().Grid().Scroller().HorzPosition(),
                 y - View().Grid().Scroller().VertPosition()};
        MapWindowPoints(View().Grid().Box(), Form->Handle(), &at, 1);
        PostMessageA(Form->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(at, paths)),
                     0);
        Pump();
    }
    void AddThree() {
        AddPictures({PicturePath("wide.bmp"), PicturePath("tall.bmp"), PicturePath("small.bmp")});
    }
};

TEST_F(DragDropTest, DroppedFilesGoWhereTheyAreDroppedOnceEach) {
    AddThree();
    // The right half of cell 1: after "wide". The same file twice is added once.
    DropOnGrid(70, 55,
               {PicturePath("square.bmp"), PicturePath("strip.bmp"), PicturePath("square.bmp")});
    EXPECT_EQ(Order(), (Names{"wide", "square", "strip", "tall", "small"}));
    EXPECT_EQ(View().Doc().SelectedPic, 2) << "the first new picture is shown";
    // The left half of cell 1: before everything.
    DropOnGrid(10, 55, {PicturePath("photo.jpg")});
    EXPECT_EQ(Order()[0], "photo");
    // Below the last row: at the end.
    DropOnGrid(10, 400, {PicturePath("big.jpg")});
    EXPECT_EQ(Order().back(), "big");
    EXPECT_TRUE(Dialogs.Boxes.empty());

    // The whole drop is one change.
    CtrlKey(View().Grid().KeyField(), 'Z');
    CtrlKey(View().Grid().KeyField(), 'Z');
    CtrlKey(View().Grid().KeyField(), 'Z');
    EXPECT_EQ(Order(), (Names{"wide", "tall", "small"}));
}

TEST_F(DragDropTest, ADroppedFolderGivesItsPicturesInNameOrder) {
    AddPictures({PicturePath("wide.bmp")});
    DropOnGrid(10, 55, {std::string(EDITOR_PICTURES)});
    EXPECT_EQ(Order(), (Names{"big", "broken", "camera", "halves", "halves", "large", "noise",
                              "photo", "small", "square", "strip", "tall", "wide", "wide"}));
    // The unreadable file shows as "Add pictures.." shows it: a black square.
    View().Doc().SelectedPic = 0;
    WaitForThumbnails();
    EXPECT_EQ(GridPixel(90 + 45, 45), RGB(0, 0, 0));
}

// A dropped name in any script joins the show intact, whatever the ANSI code page.
TEST_F(DragDropTest, NamesInAnyScriptAreAddedIntact) {
    const std::string japanese = "C:\\pics\\07_\xE5\x86\x99\xE7\x9C\x9F.jpg";
    DropOnGrid(10, 55, {PicturePath("wide.bmp"), japanese});
    EXPECT_EQ(FileNames(), (Names{PicturePath("wide.bmp"), japanese}));
    EXPECT_TRUE(Dialogs.Boxes.empty());
}

TEST_F(DragDropTest, APictureDraggedInTheGridMovesWhereItIsDropped) {
    AddThree();
    AddPictures({PicturePath("square.bmp")});
    MouseInGrid(WM_LBUTTONDOWN, 45, 55);  // "wide"
    MouseInGrid(WM_MOUSEMOVE, 47, 56);    // still a press
    MouseInGrid(WM_MOUSEMOVE, 200, 55);
    MouseInGrid(WM_MOUSEMOVE, 250, 55);  // the right half of cell 3
    // The insertion mark stands between cells 3 and 4.
    UpdateWindow(View().Grid().Box());
    EXPECT_EQ(GridPixel(270, 55), RGB(0, 0, 0));
    MouseInGrid(WM_LBUTTONUP, 250, 55);
    EXPECT_EQ(Order(), (Names{"tall", "small", "wide", "square"}));
    EXPECT_EQ(View().Doc().SelectedPic, 3);
    EXPECT_NE(GridPixel(270, 55), RGB(0, 0, 0)) << "the mark goes with the drop";

    // A press that does not move is a click, no move.
    MouseInGrid(WM_LBUTTONDOWN, 45, 55);
    MouseInGrid(WM_MOUSEMOVE, 47, 57);
    MouseInGrid(WM_LBUTTONUP, 47, 57);
    EXPECT_EQ(Order(), (Names{"tall", "small", "wide", "square"}));
    CtrlKey(View().Grid().KeyField(), 'Z');
    EXPECT_EQ(Order(), (Names{"wide", "tall", "small", "square"}));
}

TEST_F(DragDropTest, DraggingNearTheEdgeScrollsTheGrid) {
    std::vector<std::string> many(60, PicturePath("small.bmp"));
    AddEntries(many);
    ASSERT_EQ(View().Grid().Scroller().VertPosition(), 0);
    MouseInGrid(WM_LBUTTONDOWN, 45, 55);
    MouseInGrid(WM_MOUSEMOVE, 45, 80);
    const int bottom = View().Grid().Scroller().ClientHeight() - 4;
    MouseInGrid(WM_MOUSEMOVE, 45, bottom);
    MouseInGrid(WM_MOUSEMOVE, 45, View().Grid().Scroller().VertPosition() + bottom);
    EXPECT_GT(View().Grid().Scroller().VertPosition(), 0);
    MouseInGrid(WM_LBUTTONUP, 45, View().Grid().Scroller().VertPosition() + bottom);
}

}  // namespace
}  // namespace edtest
