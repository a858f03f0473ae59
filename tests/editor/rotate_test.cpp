// Rotate left and right: the chosen pictures turn as one change, their
// thumbnails are made again turned, undo and redo turn them back and forth,
// and the saved project keeps the turns while the picture files stay as they were.

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/dibinfo.h"
#include "document/projectfile.h"
#include "harness.h"

namespace edtest {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CollectingSink : public pictavia::MessageSink {
  public:
    void ShowError(const std::string& message) override { Messages.push_back(message); }
    std::vector<std::string> Messages;
};

class RotateTest : public EditorTest {
  protected:
    // "halves" (red left, blue right, twice as wide as high) in cells 0 and 2,
    // "square" in cell 1.
    void AddThree() {
        AddPictures(
            {PicturePath("halves.bmp"), PicturePath("square.bmp"), PicturePath("halves.bmp")});
        WaitForThumbnails();
    }
    std::vector<int32_t> Turns() const {
        std::vector<int32_t> turns;
        for (int32_t i = 0; i < View().Doc().Count(); ++i) {
            turns.push_back(View().Doc().Entry(i)->Turn);
        }
        return turns;
    }
    // The thumbnail's size, and the colours of its two halves as the cell
    // shows them: {first, second} are left and right of a wide thumbnail, top
    // and bottom of a tall one.
    struct Shown {
        int Width, Height;
        COLORREF First, Second;
        bool operator==(const Shown&) const = default;
    };
    Shown CellShows(int32_t index) {
        WaitForThumbnails();
        const TDib& thumb = View().Doc().Entry(index)->Thumbnail;
        if (thumb.Bits == nullptr) {
            return {0, 0, 0, 0};
        }
        const int x = index * 90 + 45;  // the picture area's centre is (x, 45)
        const int width = pictavia::DibWidth(thumb);
        const int height = pictavia::DibHeight(thumb);
        if (width > height) {
            return {width, height, GridPixel(x - 20, 45), GridPixel(x + 20, 45)};
        }
        return {width, height, GridPixel(x, 25), GridPixel(x, 65)};
    }
    void ChooseCells(const std::vector<int32_t>& cells) {
        PressCell(cells.front());
        for (size_t i = 1; i < cells.size(); ++i) {
            PressCell(cells[i], VK_CONTROL);
        }
    }
};

TEST_F(RotateTest, KeysTurnTheChosenPicturesAndTheirThumbnailsAsOneChange) {
    AddThree();
    const Shown upright{80, 40, kRed, kBlue};
    ASSERT_EQ(CellShows(0), upright);
    ChooseCells({0, 2});
    CtrlKey(View().Grid().KeyField(), 'R');
    EXPECT_EQ(Turns(), (std::vector<int32_t>{1, 0, 1}));
    EXPECT_TRUE(View().History().Modified());
    const Shown right{40, 80, kRed, kBlue};  // the left half is on top
    EXPECT_EQ(CellShows(0), right);
    EXPECT_EQ(CellShows(2), right);
    EXPECT_EQ(View().Grid().Chosen(), (std::vector<int32_t>{0, 2})) << "still chosen";

    CtrlKey(View().Grid().KeyField(), 'L');
    EXPECT_EQ(Turns(), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(CellShows(0), upright);
    CtrlKey(View().Grid().KeyField(), 'L');
    EXPECT_EQ(Turns(), (std::vector<int32_t>{3, 0, 3}));
    const Shown left{40, 80, kBlue, kRed};
    EXPECT_EQ(CellShows(0), left);

    // Each key press is one step, for both pictures at once.
    CtrlKey(View().Grid().KeyField(), 'Z');
    EXPECT_EQ(Turns(), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(CellShows(0), upright);
    EXPECT_EQ(CellShows(2), upright);
    CtrlKey(View().Grid().KeyField(), 'Z');
    EXPECT_EQ(Turns(), (std::vector<int32_t>{1, 0, 1}));
    EXPECT_EQ(CellShows(2), right);
    CtrlKey(View().Grid().KeyField(), 'Z');
    EXPECT_EQ(Turns(), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(View().Doc().Count(), 3) << "the pictures' adding is the step before";
    for (int redo = 0; redo < 3; ++redo) {
        CtrlKey(View().Grid().KeyField(), 'Y');
    }
    EXPECT_EQ(Turns(), (std::vector<int32_t>{3, 0, 3}));
    EXPECT_EQ(CellShows(0), left);
    EXPECT_EQ(CellShows(1), (Shown{80, 80, RGB(128, 128, 128), RGB(128, 128, 128)}));
}

TEST_F(RotateTest, TheContextMenuTurnsThePictureUnderThePointer) {
    AddThree();
    Dialogs.MenuAnswers = {UINT(pictavia::IdRotateLeftCmd)};
    GridPress(225, 55, WM_RBUTTONDOWN);  // cell 2
    EXPECT_EQ(Turns(), (std::vector<int32_t>{0, 0, 3}));
    EXPECT_EQ(CellShows(2), (Shown{40, 80, kBlue, kRed}));
    EXPECT_EQ(CellShows(0), (Shown{80, 40, kRed, kBlue})) << "the same file, not turned";

    Dialogs.MenuAnswers = {UINT(pictavia::IdRotateRightCmd)};
    GridPress(225, 55, WM_RBUTTONDOWN);
    EXPECT_EQ(Turns(), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(CellShows(2), (Shown{80, 40, kRed, kBlue}));
}

// From another page the key still turns the selected picture, and the
// "Pictures" page comes up so that the user sees it; without a selection
// nothing turns and no step is added.
TEST_F(RotateTest, TheKeysWorkFromEveryPageAndNeedAPicture) {
    AddThree();
    PressCell(1);
    ClickTab(pictavia::kSettingsPage);
    CtrlKey(View().Spin(pictavia::IdTimeEd).Edit(), 'R');
    EXPECT_EQ(Turns(), (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(View().Pages().ActivePageIndex(), pictavia::kPicturesPage);

    CtrlKey(View().Grid().KeyField(), 'Z');
    View().Doc().SelectedPic = 0;
    CtrlKey(View().Grid().KeyField(), 'R');
    EXPECT_EQ(Turns(), (std::vector<int32_t>{0, 0, 0}));
    CtrlKey(View().Grid().KeyField(), 'Y');
    EXPECT_EQ(Turns(), (std::vector<int32_t>{0, 1, 0})) << "the turn is still the step to redo";
}

// The turns are the project's, kept in the file's extended form; the
// pictures' own files are never written.
TEST_F(RotateTest, SavedProjectKeepsTheTurnsAndThePictureFilesStayUnchanged) {
    const std::filesystem::path folder = ScratchFolder();
    const std::filesystem::path picture = folder / "halves.bmp";
    std::filesystem::copy_file(PicturePath("halves.bmp"), picture);
    const std::string original = FileBytes(picture);
    AddPictures({picture.string(), PicturePath("square.bmp")});
    PressCell(0);
    CtrlKey(View().Grid().KeyField(), 'R');
    PressCell(1);
    CtrlKey(View().Grid().KeyField(), 'R');
    CtrlKey(View().Grid().KeyField(), 'R');
    const std::string project = (folder / "turned.pdi").string();
    Dialogs.SaveAnswers = {project};
    CtrlKey(View().Grid().KeyField(), 'S');
    EXPECT_FALSE(View().History().Modified());

    const std::string bytes = FileBytes(project);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xAD\xCD\x55\x38", 4)) << "the extended form";
    pictavia::TSlideshow reread;
    CollectingSink sink;
    ASSERT_TRUE(pictavia::OpenFileNow(reread, project, sink));
    EXPECT_TRUE(sink.Messages.empty());
    ASSERT_EQ(reread.Count(), 2);
    EXPECT_EQ(reread.Entry(0)->Turn, 1);
    EXPECT_EQ(reread.Entry(1)->Turn, 2);
    EXPECT_EQ(FileBytes(picture), original);

    // Turned back, the project is written in today's form again.
    PressCell(0);
    CtrlKey(View().Grid().KeyField(), 'L');
    PressCell(1);
    CtrlKey(View().Grid().KeyField(), 'L');
    CtrlKey(View().Grid().KeyField(), 'L');
    CtrlKey(View().Grid().KeyField(), 'S');
    const std::string today = FileBytes(project);
    ASSERT_GE(today.size(), 4u);
    EXPECT_EQ(today.substr(0, 4), std::string("\xAD\xCD\0\0", 4)) << "today's form";
    EXPECT_EQ(FileBytes(picture), original);
}

}  // namespace
}  // namespace edtest
