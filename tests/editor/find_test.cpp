// The "Find" page: searching captions and file names, and going back to a result.

#include <windows.h>
#include <commctrl.h>

#include "document/gridgeometry.h"
#include "harness.h"
#include "pathtext.h"
#include "winui/window.h"

namespace edtest {
namespace {

using Rows = std::vector<std::string>;

// FoldAZ changes only the bytes a to z, so \xE4 and \xC4 come back as they were. FileNameOf cuts
// after the last backslash, slash or colon, and returns a name without any of them whole.
// ContainsFolded answers false for an empty key, although an empty string is formally part of
// every text.
TEST(FindText, FoldsOnlyAsciiLettersAndTakesTheFileNameAfterTheFolder) {
    EXPECT_EQ(pictavia::FoldAZ("sea Side-42 \xE4\xC4"), "SEA SIDE-42 \xE4\xC4");
    EXPECT_EQ(pictavia::FileNameOf("C:\\sea\\shore/gull.jpg"), "gull.jpg");
    EXPECT_EQ(pictavia::FileNameOf("D:gull.jpg"), "gull.jpg");
    EXPECT_EQ(pictavia::FileNameOf("gull.jpg"), "gull.jpg");
    EXPECT_FALSE(pictavia::ContainsFolded("anything", ""));
}

// Each test starts on the Find page with the same seven pictures, three of them captioned. Search
// drives the real edit box and button, Column reads the answer back from the list control, and
// SelectRow prepares a row for Enter or a double click.
class FindTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The order matters, because the tests name pictures by position. Picture 3 has "sea" only
        // in its folder and must stay out of a search for it, while picture 2 has it only in
        // capitals.
        AddEntries({"C:\\photos\\beach.jpg", "C:\\photos\\SEAGULL.JPG", "C:\\sea\\other.jpg",
                    "C:\\photos\\sea.jpg", "C:\\photos\\mountain.jpg", "C:\\photos\\river.jpg",
                    "C:\\photos\\\xC3\x84rger.jpg"});
        // SetCaption counts pictures from 1, whereas Entry and FoundIndexes count from 0.
        View().Doc().SetCaption(1, "Seaside");                // caption only
        View().Doc().SetCaption(4, "sea view from the top");  // caption and file name
        View().Doc().SetCaption(7, "\xC3\x84rger");
        ClickTab(pictavia::kFindPage);
    }
    void Search(const std::string& text) {
        winui::SetText(View().Control(pictavia::IdSearchEdit), text);
        Click(View().Control(pictavia::IdSearchBtn));
    }
    Rows Column(int column) const {
        Rows cells;
        const int count =
            int(SendMessageA(View().Control(pictavia::IdListView2), LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < count; ++row) {
            cells.push_back(winui::ListCell(View().Control(pictavia::IdListView2), row, column));
        }
        return cells;
    }
    // The row travels in WPARAM, so iItem can stay zero. Only bits named in stateMask change,
    // which is why both flags appear twice. This marks the row but does not give the list the
    // keyboard.
    void SelectRow(int row) {
        LVITEMA state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(View().Control(pictavia::IdListView2), LVM_SETITEMSTATE, WPARAM(row),
                     reinterpret_cast<LPARAM>(&state));
    }
};

TEST_F(FindTest, ListHasTwoColumnsOfTheGivenWidths) {
    LVCOLUMNA column{};
    char title[32] = {};
    // The mask decides which fields the control fills in; pszText and cchTextMax must describe a
    // real buffer before the text can be fetched.
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = title;
    column.cchTextMax = sizeof title;
    const struct {
        const char* Title;
        int Width;
    } expected[] = {{"Filename", 150}, {"Description", 300}};
    for (int i = 0; i < 2; ++i) {
        SendMessageA(View().Control(pictavia::IdListView2), LVM_GETCOLUMNA, WPARAM(i),
                     reinterpret_cast<LPARAM>(&column));
        EXPECT_STREQ(title, expected[i].Title);
        EXPECT_EQ(column.cx, expected[i].Width);
    }
    EXPECT_EQ(GetWindowLongA(View().Control(pictavia::IdListView2), GWL_STYLE) & LVS_TYPEMASK,
              LVS_REPORT);
    EXPECT_EQ(winui::WindowText(View().Control(pictavia::IdSearchBtn)), "Find pictures...");
}

TEST_F(FindTest, SearchesCaptionsAndFileNamesWithAsciiCaseFolding) {
    // For "sea", beach.jpg is found by its caption, SEAGULL.JPG by its folded name, and sea.jpg by
    // both yet listed once. Picture 4 therefore gives index "3".
    const struct {
        const char* Key;
        Rows Names;
        Rows Indexes;
    } cases[] = {
        {"sea", {"beach.jpg", "SEAGULL.JPG", "sea.jpg"}, {"0", "1", "3"}},
        {"SEA", {"beach.jpg", "SEAGULL.JPG", "sea.jpg"}, {"0", "1", "3"}},
        {"other", {"other.jpg"}, {"2"}},
        {"photos", {}, {}},        // only in the folder part
        {"", {}, {}},              // an empty key finds nothing
        {"\xC3\xA4rger", {}, {}},  // a with umlaut is not folded to A with umlaut
        {"\xC3\x84rger", {"\xC3\x84rger.jpg"}, {"6"}},
        {"VIEW FROM", {"sea.jpg"}, {"3"}},
    };
    // A search has to replace the previous results: the row left by "other" would otherwise break
    // the "photos" case after it.
    for (const auto& c : cases) {
        Search(c.Key);
        EXPECT_EQ(Column(0), c.Names) << "key " << c.Key;
        EXPECT_EQ(View().FoundIndexes(), c.Indexes) << "key " << c.Key;
    }
    Search("seaside");
    EXPECT_EQ(Column(1), Rows{"Seaside"}) << "the description is the caption";
    // The blank line puts two line breaks in a row, and the list must show that run as a single
    // space.
    View().Doc().SetCaption(1, "Seaside\r\nat dawn\r\n\r\nand dusk");
    Search("dusk");
    EXPECT_EQ(Column(1), Rows{"Seaside at dawn and dusk"}) << "one line in the list";
    // Entry 0 is the picture captioned as number 1 above. Flattening is for display only, so the
    // stored caption keeps its line breaks.
    EXPECT_EQ(std::string(View().Doc().Entry(0)->Caption), "Seaside\r\nat dawn\r\n\r\nand dusk");
}

TEST_F(FindTest, DoubleClickAndEnterGoBackToThePicture) {
    Search("sea");
    SelectRow(2);  // sea.jpg, picture 4
    const RECT item = [&] {
        // LVM_GETITEMRECT reads the wanted part of the item from the left field before it
        // overwrites the rectangle.
        RECT r{LVIR_BOUNDS, 0, 0, 0};
        SendMessageA(View().Control(pictavia::IdListView2), LVM_GETITEMRECT, 2,
                     reinterpret_cast<LPARAM>(&r));
        return r;
    }();
    const LPARAM at = MAKELPARAM(item.left + 10, (item.top + item.bottom) / 2);
    // The whole double click is queued before pumping, because a list view may wait for the
    // button's release while it still handles the press.
    PostMessageA(View().Control(pictavia::IdListView2), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(View().Control(pictavia::IdListView2), WM_LBUTTONUP, 0, at);
    PostMessageA(View().Control(pictavia::IdListView2), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageA(View().Control(pictavia::IdListView2), WM_LBUTTONUP, 0, at);
    Pump();
    // Row 2 holds index 3, which is picture 4 when counted from 1.
    EXPECT_EQ(View().Doc().SelectedPic, 4);
    EXPECT_EQ(View().Pages().ActivePageIndex(), pictavia::kPicturesPage);
    EXPECT_EQ(StatusText(), "Thumbnail: 4 of 7");
    EXPECT_EQ(MemoText(), "sea view from the top");

    // Going back changed the page, but the result rows are still there, so no new search is
    // needed.
    ClickTab(pictavia::kFindPage);
    SelectRow(0);
    Key(View().Control(pictavia::IdListView2), VK_RETURN);
    EXPECT_EQ(View().Doc().SelectedPic, 1);
    EXPECT_EQ(View().Pages().ActivePageIndex(), pictavia::kPicturesPage);
}

// A result remembers a picture's number, not the picture, so deletions shift what a row leads to.
TEST_F(FindTest, OldResultsPointAtWhateverHasTheNumberNow) {
    Search("sea");  // rows for pictures 1, 2 and 4
    ClickTab(pictavia::kPicturesPage);
    while (View().Doc().Count() > 3) {
        // Selecting picture 1 again before each click removes the first four of the seven, leaving
        // mountain.jpg, river.jpg and the umlaut name as 1 to 3.
        View().Doc().SelectedPic = 1;
        Click(View().Control(pictavia::IdDelFotoBtn));
    }
    ClickTab(pictavia::kFindPage);
    SelectRow(1);  // pointed at picture 2, now another one
    Key(View().Control(pictavia::IdListView2), VK_RETURN);
    EXPECT_EQ(View().Doc().SelectedPic, 2);
    EXPECT_EQ(LabelText(), "C:\\photos\\river.jpg");
    ClickTab(pictavia::kFindPage);
    SelectRow(2);  // pointed at picture 4, which no longer exists
    Key(View().Control(pictavia::IdListView2), VK_RETURN);
    // The remembered number is taken over even though only three pictures are left; the status
    // line then reports no picture.
    EXPECT_EQ(View().Doc().SelectedPic, 4);
    EXPECT_EQ(StatusText(), "Picture: none   ");
}

TEST_F(FindTest, ChoosingAResultScrollsItIntoView) {
    std::vector<std::string> more;
    for (int i = 0; i < 40; ++i) {
        more.push_back("C:\\photos\\filler" + std::to_string(i) + ".jpg");
    }
    more.push_back("C:\\photos\\lighthouse.jpg");
    AddEntries(more);
    Search("lighthouse");
    SelectRow(0);
    Key(View().Control(pictavia::IdListView2), VK_RETURN);
    // Seven pictures from SetUp, 40 fillers and the lighthouse make 48; FrameRect below counts
    // from 0 and so gets 47.
    EXPECT_EQ(View().Doc().SelectedPic, 48);
    const pictavia::grid::CellSize& cell = View().Grid().Cell();
    const int columns = pictavia::grid::Columns(View().Grid().Scroller().PaintBoxWidth(), cell);
    const auto frame = pictavia::grid::FrameRect(47, columns, cell);
    // Frame and scroll position share the paint box's coordinates, so the whole frame is visible
    // when it lies between the position and the position plus the client height.
    EXPECT_GE(frame.Top, View().Grid().Scroller().VertPosition());
    EXPECT_LE(frame.Bottom,
              View().Grid().Scroller().VertPosition() + View().Grid().Scroller().ClientHeight());
}

}  // namespace
}  // namespace edtest
