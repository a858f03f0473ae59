// The grid opens the selected picture in the viewer: double click and Enter.

#include "display/dibinfo.h"
#include "display/ViewPicFUnit.h"
#include "display/viewglyphs.h"
#include "harness.h"

namespace edtest {
namespace {

struct ViewerSeen {
    pictavia::TViewPicForm* Viewer = nullptr;
    bool Shown = false;
    int Width = 0;
    std::string FileName;
    std::vector<int> GlyphPixels;  // of "Back...", "Print" and "Open...", as the screen shows them
    std::vector<int> TextPixels;   // of their captions
};
ViewerSeen* gSeen = nullptr;

// Pixels of one colour in a window as the screen shows it.
int CountPixels(HWND wnd, COLORREF color) {
    UpdateWindow(wnd);
    RECT r{};
    GetClientRect(wnd, &r);
    HDC dc = GetDC(wnd);
    int count = 0;
    for (int y = 0; y < r.bottom; ++y) {
        for (int x = 0; x < r.right; ++x) {
            count += GetPixel(dc, x, y) == color ? 1 : 0;
        }
    }
    ReleaseDC(wnd, dc);
    return count;
}

// Runs inside the viewer's modal loop: notes what it shows and presses "Back...".
void CALLBACK LeaveViewer(HWND, UINT, UINT_PTR id, DWORD) {
    if (gSeen == nullptr || !IsWindowVisible(gSeen->Viewer->Handle())) {
        return;
    }
    gSeen->Shown = true;
    gSeen->Width = gSeen->Viewer->Dib.Bits != nullptr ? pictavia::DibWidth(gSeen->Viewer->Dib) : 0;
    gSeen->FileName = gSeen->Viewer->FileName;
    using pictavia::ViewerGlyph;
    const std::pair<HWND, ViewerGlyph> buttons[] = {
        {gSeen->Viewer->ReadyBtnHandle(), ViewerGlyph::Back},
        {gSeen->Viewer->PrintBrnHandle(), ViewerGlyph::Print},
        {gSeen->Viewer->OpenBtnHandle(), ViewerGlyph::Open}};
    for (const auto& [button, glyph] : buttons) {
        gSeen->GlyphPixels.push_back(CountPixels(button, pictavia::ViewerGlyphColor(glyph)));
        gSeen->TextPixels.push_back(CountPixels(button, GetSysColor(COLOR_BTNTEXT)));
    }
    KillTimer(nullptr, id);
    PostMessageA(gSeen->Viewer->ReadyBtnHandle(), BM_CLICK, 0, 0);
}

class ViewerOpenTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        Viewer = std::make_unique<pictavia::TViewPicForm>();
        Form->UseViewer(Viewer.get());
        AddEntries({PicturePath("broken.jpg"), PicturePath("wide.bmp")});
    }
    void TearDown() override {
        Form->UseViewer(nullptr);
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
    EXPECT_EQ(View().Doc().SelectedPic, 2);
    EXPECT_TRUE(seen.Shown);
    EXPECT_EQ(seen.Width, 200);
    EXPECT_EQ(seen.FileName, PicturePath("wide.bmp"));
    ASSERT_EQ(seen.GlyphPixels.size(), 3u);
    ASSERT_EQ(seen.TextPixels.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_GE(seen.GlyphPixels[i], 12) << "button " << i << " shows its glyph";
        EXPECT_GE(seen.TextPixels[i], 12) << "button " << i << " keeps its caption";
    }
    EXPECT_FALSE(IsWindowVisible(Viewer->Handle()));
    EXPECT_TRUE(Dialogs.Boxes.empty());
}

// Below the last row the scroll box shows its background, not the grid: a double
// click there opens nothing, also with a picture selected.
TEST_F(ViewerOpenTest, DoubleClickBelowTheLastRowOpensNothing) {
    GridPress(90 + 45, 55);
    ASSERT_EQ(View().Doc().SelectedPic, 2);
    const int below = View().Grid().Scroller().PaintBoxHeight() + 10;
    ASSERT_LT(below, View().Grid().Scroller().ClientHeight())
        << "the box shows room below the grid";
    ViewerSeen seen;
    seen.Viewer = Viewer.get();
    gSeen = &seen;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, LeaveViewer);
    GridDoubleClick(45, below);
    KillTimer(nullptr, timer);
    gSeen = nullptr;
    EXPECT_FALSE(seen.Shown);
    EXPECT_EQ(View().Doc().SelectedPic, 2);
    EXPECT_TRUE(Dialogs.Boxes.empty());
}

TEST_F(ViewerOpenTest, EnterOnAnUnreadablePictureSaysSoAndOpensNothing) {
    GridPress(45, 55);
    Key(View().Grid().KeyField(), VK_RETURN);
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(Dialogs.Boxes[0].Text, "Can not open the file!");
    EXPECT_EQ(Dialogs.Boxes[0].Caption, "Error");
    EXPECT_FALSE(IsWindowVisible(Viewer->Handle()));

    // Without a selection Enter does nothing.
    View().Doc().SelectedPic = 3;
    Key(View().Grid().KeyField(), VK_RETURN);
    EXPECT_EQ(Dialogs.Boxes.size(), 1u);
}

}  // namespace
}  // namespace edtest
