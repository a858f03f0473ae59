// Adding, deleting and moving pictures, and the caption box.

#include <string>
#include <vector>

#include "harness.h"

namespace edtest {
namespace {

using Names = std::vector<std::string>;

class PicturesTest : public EditorTest {
  protected:
    // Three entries A, B, C without opening the add dialog.
    void AddThree() { AddEntries({"C:\\pics\\A.jpg", "C:\\pics\\B.jpg", "C:\\pics\\C.jpg"}); }
    Names Order() const {
        Names order;
        for (const std::string& name : FileNames()) {
            order.push_back(name.substr(name.size() - 5, 1));
        }
        return order;
    }
};

TEST_F(PicturesTest, AddDialogHasTheFilterAndAddsEverySelectedFileInOrder) {
    AddPictures({PicturePath("wide.bmp"), PicturePath("tall.bmp"), PicturePath("wide.bmp")});
    ASSERT_EQ(Dialogs.OpenCalls.size(), 1u);
    const FileDialogCall& call = Dialogs.OpenCalls[0];
    EXPECT_EQ(
        call.Filter,
        "All pictures|*.BMP;*.DIB;*.GIF;*.IFF;*.JIF;*.JPG;*.LBM;*.PCX;*.RLE;*.TGA;*.TIF;*.PNG|BMP "
        "- Windows, "
        "OS/2 Bitmap|*.BMP|DIB - Windows, OS/2 DIB|*.DIB|GIF - CompuServe Graphics "
        "Interchange|*.GIF|IFF - "
        "Amiga|*.IFF|JIF - JPEG - JFIF Compilant|*.JIF|JPG - JPEG - JFIF Compilant|*.JPG|LBM - "
        "Deluxe "
        "Paint|*.LBM|PCX - ZSoft Paintbrush|*.PCX|RLE - Windows RLE|*.RLE|TGA - Truevision "
        "Targa|*.TGA|TIF - "
        "Tagged image file Format|*.TIF|PNG - Portable Graphics Network|*.PNG|All files (*.*)|*.*");
    EXPECT_TRUE(call.Flags & OFN_ALLOWMULTISELECT);
    EXPECT_TRUE(call.Flags & OFN_HIDEREADONLY);
    EXPECT_TRUE(call.Flags & OFN_ENABLESIZING);
    const std::string folder = std::string(EDITOR_PICTURES) + "\\";
    EXPECT_EQ(FileNames(), (Names{folder + "wide.bmp", folder + "tall.bmp", folder + "wide.bmp"}));
    // Picture 1 is selected, so the box shows its (empty) caption and stores it back.
    EXPECT_EQ(Captions(), (Names{"", "<null>", "<null>"}));
    EXPECT_EQ(View().Doc().SelectedPic, 1);
    EXPECT_EQ(MemoText(), "");
    // The same file twice gives independent entries.
    EXPECT_NE(View().Doc().Entry(0)->FileName, View().Doc().Entry(2)->FileName);

    Dialogs.OpenAnswers.push_back({});  // cancelled
    Click(View().Control(pictavia::IdNewFotoBtn));
    EXPECT_EQ(View().Doc().Count(), 3);
}

// The document keeps names in UTF-8: names in any script, outside the Basic
// Multilingual Plane and with combining marks are added intact, whatever the
// ANSI code page, and no name is refused.
TEST_F(PicturesTest, NamesInAnyScriptAreAddedIntact) {
    // One dialog answer holds the files of one folder.
    const Names pics = {"C:\\pics\\caf\xC3\xA9.jpg", "C:\\pics\\07_\xE5\x86\x99\xE7\x9C\x9F.jpg",
                        "C:\\pics\\\xC5\x81\xC3\xB3"
                        "d\xC5\xBA.jpg",
                        "C:\\pics\\e\xCC\x81t\xC3\xA9.jpg"};
    const Names users = {
        "C:\\Users\\\xD0\x98\xD1\x80\xD0\xB8\xD0\xBD\xD0\xB0\\\xF0\x9F\x8C\x85.jpg",
        "C:\\Users\\\xD0\x98\xD1\x80\xD0\xB8\xD0\xBD\xD0\xB0\\\xD8\xB4\xD9\x85\xD8\xB3.jpg"};
    AddPictures(pics);
    AddPictures(users);
    Names names = pics;
    names.insert(names.end(), users.begin(), users.end());
    EXPECT_EQ(FileNames(), names);
    EXPECT_TRUE(Dialogs.Boxes.empty());
}

// The caption box holds any text: pasted in another script it reaches the
// document as UTF-8 and comes back into the box unchanged.
TEST_F(PicturesTest, CaptionBoxTakesAnyScript) {
    AddPictures({"C:\\pics\\a.jpg"});
    const std::string caption = "\xE6\x9D\xB1\xE4\xBA\xAC \xCE\xB1 \xD0\x96 \xF0\x9F\x8C\x85";
    PasteCaption(caption);
    ASSERT_NE(View().Doc().Entry(0)->Caption, nullptr);
    EXPECT_EQ(std::string(View().Doc().Entry(0)->Caption), caption);
    EXPECT_EQ(MemoText(), caption);
}

TEST_F(PicturesTest, FileNameCaptionsBreakBeforeEveryFiftiethCharacter) {
    Click(View().Control(pictavia::IdFilenamesCheck));
    const std::string name49(45, 'a');
    const std::string name50(46, 'b');
    const std::string name120(116, 'c');
    AddPictures({"C:\\folder\\" + name49 + ".jpg", "C:\\folder\\" + name50 + ".jpg",
                 "C:\\folder\\" + name120 + ".jpg"});
    const std::string full120 = name120 + ".jpg";
    EXPECT_EQ(Captions(), (Names{name49 + ".jpg", name50.substr(0, 46) + ".jp\rg",
                                 full120.substr(0, 49) + "\r" + full120.substr(49, 50) + "\r" +
                                     full120.substr(99)}));
}

TEST_F(PicturesTest, MovingToTheFrontAndBackFollowsTheSelection) {
    struct Case {
        int Selected;
        bool Front;
        Names Order;
        int SelectedAfter;
    };
    const Case cases[] = {
        {2, true, {"B", "A", "C"}, 1}, {2, false, {"A", "C", "B"}, 3},
        {1, true, {"A", "B", "C"}, 1}, {3, false, {"A", "B", "C"}, 3},
        {4, true, {"A", "B", "C"}, 4}, {4, false, {"A", "B", "C"}, 4},
    };
    for (const Case& c : cases) {
        View().Doc().FreeAllPics();
        AddThree();
        View().Doc().SelectedPic = c.Selected;
        Click(c.Front ? View().Control(pictavia::IdNachVornBtn)
                      : View().Control(pictavia::IdNachHintenBtn));
        EXPECT_EQ(Order(), c.Order)
            << "selected " << c.Selected << (c.Front ? " to the front" : " to the back");
        EXPECT_EQ(View().Doc().SelectedPic, c.SelectedAfter);
    }
}

TEST_F(PicturesTest, DeleteKeepsTheNumberSoTheNextPictureBecomesSelected) {
    AddThree();
    GridPress(135, 55);  // picture 2
    EXPECT_EQ(StatusText(), "Thumbnail: 2 of 3");
    Click(View().Control(pictavia::IdDelFotoBtn));
    EXPECT_EQ(Order(), (Names{"A", "C"}));
    EXPECT_EQ(View().Doc().SelectedPic, 2);
    EXPECT_EQ(StatusText(), "Thumbnail: 2 of 2");
    EXPECT_EQ(LabelText(), "C:\\pics\\C.jpg");
    Click(View().Control(pictavia::IdDelFotoBtn));
    EXPECT_EQ(Order(), Names{"A"});
    EXPECT_EQ(View().Doc().SelectedPic, 2);
    EXPECT_EQ(StatusText(), "Picture: none   ");
    EXPECT_EQ(LabelText(), "");
    Click(View().Control(pictavia::IdDelFotoBtn));
    EXPECT_EQ(Order(), Names{"A"});
    EXPECT_TRUE(Dialogs.Boxes.empty()) << "deleting asks nothing";
}

TEST_F(PicturesTest, EscOnTheGridDeletesButNotOnOtherPages) {
    AddThree();
    GridPress(45, 55);  // the press gives the hidden key field the focus
    ASSERT_EQ(GetFocus(), View().Grid().KeyField());
    Key(View().Grid().KeyField(), VK_ESCAPE);
    EXPECT_EQ(Order(), (Names{"B", "C"}));
    EXPECT_TRUE(Dialogs.Boxes.empty());

    // Esc in the caption box does nothing: no picture goes, and the page with its
    // controls stays and keeps working.
    Key(View().Control(pictavia::IdMemo1), VK_ESCAPE);
    EXPECT_EQ(View().Doc().Count(), 2);
    HWND page = View().Pages().Page(pictavia::kPicturesPage);
    for (HWND control :
         {page, View().Control(pictavia::IdMemo1), View().Control(pictavia::IdNewFotoBtn),
          View().Control(pictavia::IdDelFotoBtn), View().Grid().Box(), View().Grid().KeyField(),
          View().CaptionLabel()}) {
        EXPECT_TRUE(IsWindow(control) && IsWindowVisible(control));
    }
    Type(View().Control(pictavia::IdMemo1), "still here");
    EXPECT_EQ(Captions()[0], "still here");
    Click(View().Control(pictavia::IdDelFotoBtn));
    EXPECT_EQ(Order(), Names{"C"});

    ClickTab(pictavia::kFindPage);
    Key(View().Control(pictavia::IdSearchEdit), VK_ESCAPE);
    EXPECT_EQ(View().Doc().Count(), 1);
}

TEST_F(PicturesTest, CaptionBoxFollowsTheSelectionAndStoresWhatIsTyped) {
    AddThree();
    View().Doc().SetCaption(2, "Second\r\nline two");
    GridPress(135, 55);
    EXPECT_EQ(MemoText(), "Second\r\nline two");
    GridPress(45, 55);
    EXPECT_EQ(MemoText(), "");
    EXPECT_EQ(Captions()[0], "") << "showing a null caption stores it back as an empty one";
    Type(View().Control(pictavia::IdMemo1), "Sea");
    EXPECT_EQ(Captions(), (Names{"Sea", "Second\r\nline two", "<null>"}));

    // Deleting the selected picture shows the caption of the one that moved up.
    Click(View().Control(pictavia::IdDelFotoBtn));
    EXPECT_EQ(MemoText(), "Second\r\nline two");

    // Without a selection typing changes no caption.
    View().Doc().SelectedPic = 5;
    Type(View().Control(pictavia::IdMemo1), "xyz");
    EXPECT_EQ(Captions(), (Names{"Second\r\nline two", "<null>"}));
}

}  // namespace
}  // namespace edtest
