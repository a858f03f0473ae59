// Names in any script through the whole round in the editor: pictures named in
// Japanese, Greek, Cyrillic and Arabic, with an emoji outside the Basic
// Multilingual Plane, with combining marks, in a Cyrillic user folder and at
// the end of a path of 300 characters are added through the add dialog,
// captioned, saved, opened again, exported, shown in the viewer and printed,
// on a Windows whose ANSI code page (1252) has none of those characters.
// run_names_test.sh runs this program with a CUPS printer and then checks what
// it wrote with qpdf and poppler: the exports listed in the facts file and the
// pages that reached the printer.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "display/ViewPicFUnit.h"
#include "display/dibinfo.h"
#include "harness.h"
#include "lumaro/cfile.h"
#include "lumaro/system.h"
#include "lumaro/widename_win.h"
#include "modal_script.h"

namespace edtest {
namespace {

using Names = std::vector<std::string>;

constexpr char kProjectMark[] = "\xAD\xCD\0\0";
constexpr char kExtendedMark[] = "\xAD\xCD\x55\x38";
constexpr int kLongPath = 300;
constexpr const char* kPrintCaption = "Print picture...";

struct NameCase {
    std::string Label;    // the case's name in the test list
    std::string Folder;   // under the round's folder
    std::string File;     // the picture's name in it
    const char* Fixture;  // the picture copied there
    std::string Caption;  // typed into the caption box; empty: none
    bool Extended;        // whether the project needs the extended form
};

// A case is shown by its name in the test's messages.
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.Label;
}

// Where the round's pictures, projects and exports go: on the system's own
// drive, as a user's pictures are (under Wine the prefix's drive C:).
std::string RoundFolder() {
    return lumaro::TempFolder() + "pictavia names round";
}

// A folder under the round's folder that makes "\\picture.bmp" end at exactly
// kLongPath characters.
std::string LongFolder() {
    const std::string file = "\\picture.bmp";
    std::string folder = "long";
    const size_t room = size_t(kLongPath) - RoundFolder().size() - 1 - file.size();
    while (folder.size() + 22 < room) {
        folder += "\\folder of a deep tree";
    }
    folder += "\\" + std::string(room - folder.size() - 1, 'x');
    return folder;
}

std::vector<NameCase> Table() {
    return {
        {"Japanese", "Holiday 2026", "東京.bmp", "halves.bmp", "東京の夜", true},
        {"Greek", "Holiday 2026", "Αθήνα.jpg", "halves.jpg", "Ακρόπολη", true},
        {"Cyrillic", "Holiday 2026", "Москва.bmp", "halves.bmp", "", true},
        {"Arabic", "Holiday 2026", "القاهرة.jpg", "halves.jpg", "شمس القاهرة", true},
        {"Emoji", "Holiday 2026", "sunrise 🌅.bmp", "halves.bmp", "", true},
        {"CombiningMarks", "Holiday 2026", "cafe\xCC\x81 e\xCC\x81te\xCC\x81.jpg", "halves.jpg", "",
         true},
        {"CyrillicUserFolder", "Users\\Ирина\\Pictures", "photo.bmp", "halves.bmp", "", true},
        // An ASCII path of any length fits the ANSI code page: today's form.
        {"LongPath", LongFolder(), "picture.bmp", "halves.bmp", "", false},
    };
}

// The system's name for any path, however long.
std::wstring LongName(const std::string& utf8) {
    return L"\\\\?\\" + lumaro::Utf16Of(utf8);
}

bool MakeFolders(const std::string& path) {
    for (size_t end = path.find('\\', 3);; end = path.find('\\', end + 1)) {
        const std::wstring folder = LongName(path.substr(0, end));
        if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            return false;
        }
        if (end == std::string::npos) {
            return true;
        }
    }
}

// The first four bytes of a project file: which form it is in.
std::string FormMark(const std::string& path) {
    char mark[4] = {};
    const lumaro::FilePtr file = lumaro::OpenFile(path.c_str(), "rb");
    const size_t got = file != nullptr ? std::fread(mark, 1, sizeof mark, file.get()) : 0;
    return std::string(mark, got);
}

std::string Stem(const std::string& file) {
    return file.substr(0, file.find_last_of('.'));
}

// One line for run_names_test.sh: what it checks once this program has ended.
void NoteFact(const std::string& line) {
    const char* facts = std::getenv("PICTAVIA_NAMES_FACTS");
    ASSERT_NE(facts, nullptr) << "run through run_names_test.sh";
    std::ofstream(pictavia::test::WinPath(facts), std::ios::app | std::ios::binary) << line << '\n';
}

// What the viewer showed while it was open.
struct ViewerSeen {
    bool Shown = false;
    int Width = 0;
    int Height = 0;
    std::string FileName;
    bool PrintDialog = false;
};

class NamesRound : public EditorTest {
  protected:
    static void SetUpTestSuite() {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(LongName(RoundFolder())), ignored);
    }
    void SetUp() override {
        ASSERT_EQ(GetACP(), 1252u) << "the names must be beyond the ANSI code page";
        EditorTest::SetUp();
        Viewer = std::make_unique<pictavia::TViewPicForm>();
        Form->UseViewer(Viewer.get());
    }
    void TearDown() override {
        Form->UseViewer(nullptr);
        Viewer.reset();
        EditorTest::TearDown();
    }

    // The case's picture file, made from its fixture; its full path.
    static std::string Place(const NameCase& c) {
        const std::string folder = RoundFolder() + "\\" + c.Folder;
        const std::string path = folder + "\\" + c.File;
        EXPECT_TRUE(MakeFolders(folder)) << folder;
        EXPECT_TRUE(CopyFileW(lumaro::Utf16Of(PicturePath(c.Fixture)).c_str(),
                              LongName(path).c_str(), FALSE))
            << path;
        return path;
    }
    void SelectCell(int32_t index) {
        ClickTab(pictavia::kPicturesPage);
        PressCell(index);
    }
    void SaveAs(const std::string& project) {
        Dialogs.SaveAnswers = {project};
        Click(View().Control(pictavia::IdSaveAsBtn));
    }
    // "New", then the project through the open dialog.
    void Reopen(const std::string& project) {
        Click(View().Control(pictavia::IdNewBtn));
        ASSERT_EQ(View().Doc().Count(), 0);
        Dialogs.OpenAnswers.push_back({project});
        Click(View().Control(pictavia::IdOpenBtn));
    }
    void ExportPdf(const std::string& pdf) {
        ClickTab(pictavia::kPdfPage);
        Dialogs.SaveAnswers = {pdf};
        Click(View().Control(pictavia::IdSavePDFBtn));
        WaitForExport();
    }
    // Opens picture index in the viewer by a double click, prints it from
    // there, hands it to the shell with "Open..." and goes back.
    ViewerSeen ViewPrintAndOpen(int32_t index) {
        ViewerSeen seen;
        pictavia::TViewPicForm& viewer = *Viewer;
        auto click = [](HWND button) { PostMessageA(button, BM_CLICK, 0, 0); };
        pictavia::test::ModalScript script(
            {[&] {
                 seen.Shown = IsWindowVisible(viewer.Handle()) != FALSE;
                 if (viewer.Dib.Bits != nullptr) {
                     seen.Width = pictavia::DibWidth(viewer.Dib);
                     seen.Height = pictavia::DibHeight(viewer.Dib);
                 }
                 seen.FileName = viewer.FileName;
                 click(viewer.PrintBrnHandle());
             },
             [&] {
                 const HWND dialog = FindWindowA(nullptr, kPrintCaption);
                 seen.PrintDialog = dialog != nullptr;
                 click(GetDlgItem(dialog, IDOK));
             },
             [&] { click(viewer.OpenBtnHandle()); }, [&] { click(viewer.ReadyBtnHandle()); }},
            {kPrintCaption});
        const POINT at = CellCenter(index);
        GridDoubleClick(at.x, at.y);
        EXPECT_TRUE(script.Finished());
        return seen;
    }

    // The message boxes shown: the questions of "New" and "Open", or an error.
    Names BoxCaptions() const {
        Names captions;
        for (const ShownBox& box : Dialogs.Boxes) {
            captions.push_back(box.Caption);
        }
        return captions;
    }

    std::unique_ptr<pictavia::TViewPicForm> Viewer;
};

class NamesTableTest : public NamesRound, public ::testing::WithParamInterface<NameCase> {};

// One picture through every step: its thumbnail, its project in its own
// folder (by its name), the export beside it, the viewer and the printer.
TEST_P(NamesTableTest, GoesThroughTheWholeRound) {
    const NameCase& c = GetParam();
    const std::string picture = Place(c);
    if (c.Label == "LongPath") {
        ASSERT_EQ(picture.size(), size_t(kLongPath));
    }
    AddPictures({picture});
    ASSERT_EQ(FileNames(), Names{picture});
    WaitForThumbnails();
    EXPECT_NE(View().Doc().Entry(0)->Thumbnail.Bits, nullptr) << "the thumbnail was made";
    if (!c.Caption.empty()) {
        PasteCaption(c.Caption);
    }
    EXPECT_EQ(Captions(), Names{c.Caption});

    const std::string base = picture.substr(0, picture.find_last_of('\\') + 1) + Stem(c.File);
    SaveAs(base + ".pdi");
    EXPECT_FALSE(View().History().Modified()) << "saved";
    EXPECT_EQ(FormMark(base + ".pdi"), std::string(c.Extended ? kExtendedMark : kProjectMark, 4));

    Reopen(base + ".pdi");
    EXPECT_EQ(FileNames(), Names{picture});
    EXPECT_EQ(Captions(), Names{c.Caption});
    EXPECT_EQ(Title().rfind(Stem(c.File) + ".pdi \u2013 ", 0), 0u) << Title();

    ExportPdf(base + ".pdf");
    EXPECT_EQ(StatusText(), "PDF file written: " + Stem(c.File) + ".pdf");
    NoteFact("export\t" + base + ".pdf\t1\t" + c.Caption);

    SelectCell(0);
    EXPECT_EQ(LabelText(), picture);
    const ViewerSeen seen = ViewPrintAndOpen(0);
    EXPECT_TRUE(seen.Shown);
    EXPECT_EQ(seen.FileName, picture);
    EXPECT_EQ(seen.Width, c.Fixture == std::string("halves.jpg") ? 192 : 200);
    EXPECT_EQ(seen.Height, c.Fixture == std::string("halves.jpg") ? 96 : 100);
    EXPECT_TRUE(seen.PrintDialog);
    NoteFact("print\t" + c.Label);
    ASSERT_FALSE(Dialogs.ShellOpens.empty());
    EXPECT_EQ(Dialogs.ShellOpens.back(), picture) << "\"Open...\" hands the file to the shell";
    EXPECT_EQ(BoxCaptions(), (Names{"File|New", "File|Open"})) << "no error was shown";
}

INSTANTIATE_TEST_SUITE_P(Names, NamesTableTest, ::testing::ValuesIn(Table()),
                         [](const ::testing::TestParamInfo<NameCase>& info) {
                             return info.param.Label;
                         });

// The whole table as one show: each folder's pictures come in one answer of
// the add dialog, three get captions in other scripts, and the show is saved,
// opened again and exported from the Cyrillic user folder under a Japanese name.
TEST_F(NamesRound, AShowOfEveryNameIsSavedReopenedAndExported) {
    std::map<std::string, Names> byFolder;
    Names order;
    for (const NameCase& c : Table()) {
        byFolder[c.Folder].push_back(Place(c));
    }
    for (const auto& [folder, pictures] : byFolder) {
        AddPictures(pictures);
        order.insert(order.end(), pictures.begin(), pictures.end());
    }
    ASSERT_EQ(FileNames(), order);
    const std::map<std::string, std::string> captions = {
        {"東京.bmp", "東京の夜 Tokyo"}, {"Αθήνα.jpg", "Ακρόπολη"}, {"القاهرة.jpg", "شمس القاهرة"}};
    Names expected(order.size(), "");
    for (size_t i = 0; i < order.size(); ++i) {
        const auto caption = captions.find(order[i].substr(order[i].find_last_of('\\') + 1));
        SelectCell(int32_t(i));
        if (caption != captions.end()) {
            PasteCaption(caption->second);
            expected[i] = caption->second;
        }
    }
    EXPECT_EQ(Captions(), expected);

    const std::string folder = RoundFolder() + "\\Users\\Ирина\\Pictures\\";
    SaveAs(folder + "Фотографии.pdi");
    EXPECT_EQ(FormMark(folder + "Фотографии.pdi"), std::string(kExtendedMark, 4));
    Reopen(folder + "Фотографии.pdi");
    EXPECT_EQ(FileNames(), order);
    EXPECT_EQ(Captions(), expected);

    ExportPdf(folder + "東京の旅.pdf");
    EXPECT_EQ(StatusText(), "PDF file written: 東京の旅.pdf") << "no picture unreadable";
    NoteFact("export\t" + folder + "東京の旅.pdf\t" + std::to_string(order.size()) +
             "\t東京の夜 Tokyo");
    EXPECT_EQ(BoxCaptions(), (Names{"File|New", "File|Open"})) << "no error was shown";
}

}  // namespace
}  // namespace edtest
