// Picture management on the "Pictures" page: adding, deleting and moving
// pictures, and the caption box.

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

#include "document/defaulttext.h"
#include "display/ViewPicFUnit.h"
#include "editor/MainUnit.h"
#include "editor/filedialog.h"
#include "editor/framebars.h"
#include "editor/picturespage.h"
#include "winui/ansitext.h"
#include "winui/dpi.h"
#include "winui/seam.h"

namespace pictavia {
namespace {

// Descriptions and pattern lists alternate between the bars, and ";" separates the patterns of one
// list. A missing or extra bar would shift every pair after it.
constexpr char kPictureFilter[] =
    "All pictures|*.BMP;*.DIB;*.GIF;*.IFF;*.JIF;*.JPG;*.LBM;*.PCX;*.RLE;*.TGA;*.TIF;*.PNG|BMP - "
    "Windows, OS/2 "
    "Bitmap|*.BMP|DIB - Windows, OS/2 DIB|*.DIB|GIF - CompuServe Graphics Interchange|*.GIF|IFF - "
    "Amiga|*.IFF|JIF - "
    "JPEG - JFIF Compilant|*.JIF|JPG - JPEG - JFIF Compilant|*.JPG|LBM - Deluxe Paint|*.LBM|PCX - "
    "ZSoft "
    "Paintbrush|*.PCX|RLE - Windows RLE|*.RLE|TGA - Truevision Targa|*.TGA|TIF - Tagged image file "
    "Format|*.TIF|PNG - Portable Graphics Network|*.PNG|All files (*.*)|*.*";
// Counted in characters, not bytes: it sizes a vector of wchar_t and, less one, nMaxFile.
constexpr DWORD kMultiSelectBuffer = 256 * 1024;
constexpr int kWheelStep = 20;  // pixels at 96 DPI

// The dialog's filter form: "|" becomes NUL, and the list ends with two NULs.
std::wstring DialogFilter(const char* filter) {
    // Widened while the bars are still in place, because a C string with NULs inside would end at
    // the first of them.
    std::wstring result = winui::WideText(filter);
    for (wchar_t& c : result) {
        if (c == L'|') {
            c = L'\0';
        }
    }
    result.append(2, L'\0');
    return result;
}

// One full path, or a folder followed by the names chosen in it.
std::vector<std::wstring> SelectedFiles(const std::vector<wchar_t>& buffer) {
    std::vector<std::wstring> parts;
    // Each name ends with a NUL and an empty name ends the list. For "C:\Pics", "a.jpg", "b.jpg"
    // the first part has 7 characters, so the second starts at index 8. emplace_back reads up to a
    // NUL, so the caller must leave one at the end of the buffer.
    for (size_t at = 0; at < buffer.size() && buffer[at] != L'\0';) {
        parts.emplace_back(&buffer[at]);
        at += parts.back().size() + 1;
    }
    // A single part is already a full path, and no part at all gives an empty list.
    if (parts.size() <= 1) {
        return parts;
    }
    std::wstring folder = parts.front();
    // A drive root such as "C:\" already ends in a backslash. The loop above stores no empty part,
    // so back() has a character to read.
    if (folder.back() != L'\\') {
        folder += L'\\';
    }
    std::vector<std::wstring> files;
    for (size_t i = 1; i < parts.size(); ++i) {
        files.push_back(folder + parts[i]);
    }
    return files;
}

}  // namespace

TPicturesPage::TPicturesPage(TPageContext& context)
    : Ctx(context), Doc(context.Doc), Thumbs(context.Doc, context.Mailbox) {}

void TPicturesPage::Create(HWND page, HFONT font) {
    NewFotoBtn = winui::CreateButton(page, IdNewFotoBtn, "Add pictures..", font);
    DelFotoBtn = winui::CreateButton(page, IdDelFotoBtn, "Delete picture", font);
    NachVornBtn = winui::CreateButton(page, IdNachVornBtn, "Bring to the front", font);
    NachHintenBtn = winui::CreateButton(page, IdNachHintenBtn, "Bring to the back", font);
    Ctx.Hints.Add(NachVornBtn, "Change the order of the pictures");
    FilenamesCheck =
        winui::CreateCheckBox(page, IdFilenamesCheck, "Use filename as default text", font);
    MemoLabel = winui::CreateLabel(page, "Text for this picture", font);
    Memo1 = winui::CreateMemo(page, IdMemo1, font);
    Thumbs.Create(page, IdScrollBox1, IdKeyEdit, font, Ctx.Dpi);
    // The grid's callbacks hold this, so the page must stay at the same address once they are set.
    Thumbs.OnSelectionChanged = [this] { adibchanged(); };
    Thumbs.OnShown = [this] { UpdateSelectionTexts(); };
    Thumbs.OnOpen = [this] { PaintBox1DblClick(); };
    // The key takes the same way through the frame as the Delete button, so both obey the same
    // rule.
    Thumbs.OnDeleteKey = [this] { Ctx.RunCommand(IdDelFotoBtn); };
    Thumbs.OnReorder = [this](std::vector<int32_t> pictures, int32_t before) {
        GridReorder(std::move(pictures), before);
    };
    Thumbs.OnContextMenu = [this](POINT screen) { Ctx.ContextMenu(screen); };
    // Asked anew at each call, because the answer depends on the editor's state at that moment.
    Thumbs.CanReorder = [this] { return Ctx.Available(TCommand::DragPictures); };
    Label1 = winui::CreateLabel(page, "", font, SS_PATHELLIPSIS);
}

// Places the controls from the top down and gives the grid the height that is left. At 96 DPI,
// counted from the top of the area, the memo spans 74 to 137 and the grid starts at 143.
void TPicturesPage::Layout(HWND page) {
    const winui::TScale px(Ctx.Dpi);
    const RECT area = PageWorkArea(page, Ctx.Dpi);
    const int x = area.left;
    const int width = area.right - area.left;
    winui::SetBounds(NewFotoBtn, x, area.top, px(112), px(24));
    winui::SetBounds(DelFotoBtn, x + px(118), area.top, px(112), px(24));
    winui::SetBounds(NachVornBtn, x + px(236), area.top, px(124), px(24));
    winui::SetBounds(FilenamesCheck, x, area.top + px(30), px(200), px(20));
    winui::SetBounds(NachHintenBtn, x + px(236), area.top + px(28), px(124), px(24));
    const int memoTop = area.top + px(58 + 16);
    winui::SetBounds(MemoLabel, x, area.top + px(58), width, px(15));
    winui::SetBounds(Memo1, x, memoTop, width, px(63));
    const int gridTop = memoTop + px(63 + 6);
    const int labelHeight = px(16);
    // Keeps room for the file name below the grid. In an area 500 high at 96 DPI the grid gets 500
    // - 143 - 16 - 2 = 339, and the label runs from 484 to 500.
    const int gridHeight = area.bottom - gridTop - labelHeight - px(2);
    Thumbs.SetBounds(x, gridTop, width, gridHeight);
    winui::SetBounds(Label1, x, gridTop + gridHeight + px(2), width, labelHeight);
}

// The buttons are commands, which the frame runs; the caption box is the page's own.
bool TPicturesPage::Command(int id, int code) {
    if (id != IdMemo1) {
        return false;
    }
    // The flag is set while the page itself fills the box, so a change reported then is not taken
    // for typing. The other notifications of the box are claimed too, but need no action.
    if (code == EN_CHANGE && !SuppressMemoChange) {
        Memo1Change();
    }
    return true;
}

void TPicturesPage::ShowSettings(const TShowSettings& settings) {
    winui::SetChecked(FilenamesCheck, settings.FileNameAsDefaultText);
}

void TPicturesPage::ReadSettings(TShowSettings& settings) const {
    settings.FileNameAsDefaultText = winui::IsChecked(FilenamesCheck);
}

bool TPicturesPage::ShowsSetting(int id) const {
    return id == IdFilenamesCheck;
}

void TPicturesPage::FollowRules(const TEditorState& state, HWND) {
    // Read-only rather than disabled, so the caption can still be selected and copied while typing
    // is barred.
    SendMessageA(Memo1, EM_SETREADONLY, WPARAM(!CommandAvailable(TCommand::TypeCaption, state)), 0);
}

HWND TPicturesPage::Control(int id) const {
    switch (id) {
        case IdNewFotoBtn:
            return NewFotoBtn;
        case IdDelFotoBtn:
            return DelFotoBtn;
        case IdNachVornBtn:
            return NachVornBtn;
        case IdNachHintenBtn:
            return NachHintenBtn;
        case IdFilenamesCheck:
            return FilenamesCheck;
        case IdMemo1:
            return Memo1;
        // The scroll box and the key field belong to the grid, but have ids of this page and are
        // found here like its own controls.
        case IdScrollBox1:
            return Thumbs.Box();
        case IdKeyEdit:
            return Thumbs.KeyField();
        default:
            return nullptr;
    }
}

std::vector<HWND> TPicturesPage::Labels() const {
    return {MemoLabel, Label1};
}

// A cancelled or failed dialog leaves the show as it was. Passing Doc.Count() as the place puts
// the new pictures at the end.
void TPicturesPage::NewFotoBtnClick() {
    const std::wstring filter = DialogFilter(kPictureFilter);
    std::vector<wchar_t> buffer(kMultiSelectBuffer, L'\0');
    OPENFILENAMEW ofn =
        FileDialog(Ctx.Frame, filter.c_str(), buffer, nullptr, OFN_ALLOWMULTISELECT);
    ofn.nMaxFile = kMultiSelectBuffer - 1;  // a NUL always ends the list of names
    if (!winui::RunOpenDialog(ofn)) {
        return;
    }
    AddPictureFiles(SelectedFiles(buffer), Doc.Count());
}

// The files join the show before picture `before` (0-based) as one change.
void TPicturesPage::AddPictureFiles(const std::vector<std::wstring>& files, int32_t before) {
    const bool defaultText = winui::IsChecked(FilenamesCheck);
    const int32_t countBefore = Doc.Count();
    for (const std::wstring& wide : files) {
        const std::string file = winui::Utf8Text(wide);
        // The temporary default text lives until the end of this statement, so its pointer is
        // valid during the call. With the box unchecked, null is passed instead.
        Doc.AppendEntry(file.c_str(), defaultText ? FileNameDefaultText(file).c_str() : nullptr);
    }
    // The new entries stand at the end at first; the history gets their start and the place they
    // belong. With 10 pictures and 3 files dropped before index 4, it is told 10 and 4, and
    // picture 5 is selected below.
    Ctx.History.RecordInserted(countBefore, before);
    // The second test covers a call that added nothing: the selection then stays where it was.
    if (before < countBefore && Doc.Count() > countBefore) {
        Doc.SelectedPic = before + 1;  // inside the show: the first new picture is shown
    }
    Thumbs.ChooseSelectedOnly();
    Thumbs.ForgetUnreadable();
    RepaintGrid();
    ShowSelectedCaption();
    Ctx.Edited();
}

// Deletes all chosen pictures in one call to the history. The selection may differ afterwards, so
// the choice, the caption box and the grid are brought into line with it, and the box is emptied
// when nothing is selected.
void TPicturesPage::DelFotoBtnClick() {
    if (!Doc.HasSelection() || !Ctx.Available(TCommand::Delete)) {
        return;
    }
    Ctx.History.Delete(Thumbs.Chosen());
    Thumbs.ChooseSelectedOnly();
    ShowSelectedCaption();
    RepaintGrid();
}

// SelectedPic counts from 1 with 0 for none, entries count from 0. For picture 3 the entries 2 and
// 1 change places and the selection becomes 2, so it follows the picture. The first picture has
// nowhere to go.
void TPicturesPage::NachVornBtnClick() {
    if (Doc.SelectedPic < 2 || Doc.SelectedPic > Doc.Count()) {
        return;
    }
    Ctx.History.Swap(Doc.SelectedPic - 1, Doc.SelectedPic - 2);
    --Doc.SelectedPic;
    Thumbs.ChooseSelectedOnly();  // one step moves the selected picture alone
    RepaintGrid();
}

// The mirror of NachVornBtnClick: picture 3 of 5 swaps entries 2 and 3 and becomes picture 4. The
// last one stays.
void TPicturesPage::NachHintenBtnClick() {
    if (Doc.SelectedPic < 1 || Doc.SelectedPic >= Doc.Count()) {
        return;
    }
    Ctx.History.Swap(Doc.SelectedPic - 1, Doc.SelectedPic);
    ++Doc.SelectedPic;
    Thumbs.ChooseSelectedOnly();
    RepaintGrid();
}

void TPicturesPage::MoveFirstClick() {
    if (Doc.HasSelection()) {
        Ctx.ShowChanged(Ctx.History.Move(Thumbs.Chosen(), 0));
    }
}

// The target is the index to insert before, so Doc.Count(), one past the last entry, means the
// end.
void TPicturesPage::MoveLastClick() {
    if (Doc.HasSelection()) {
        Ctx.ShowChanged(Ctx.History.Move(Thumbs.Chosen(), Doc.Count()));
    }
}

void TPicturesPage::SelectAllClick() {
    Thumbs.ChooseAll();
    ShowSelectedCaption();
    UpdateSelectionTexts();
}

// The sign gives the direction and the number the count of quarter turns.
void TPicturesPage::RotateLeftClick() {
    TurnChosen(-1);
}

void TPicturesPage::RotateRightClick() {
    TurnChosen(1);
}

// The chosen pictures turn as one change and stay chosen; the user sees them
// turn even when the key was pressed on another page.
void TPicturesPage::TurnChosen(int32_t quarterTurns) {
    if (Doc.HasSelection()) {
        Ctx.History.Turn(Thumbs.Chosen(), quarterTurns);
        Ctx.Tabs.SetActivePageIndex(kPicturesPage);
        RepaintGrid();
    }
}

// The page comes to the front before the focus is set, so that the user sees the box being typed
// in. Equal start and end in EM_SETSEL place the caret without selecting text.
void TPicturesPage::EditCaptionClick() {
    Ctx.Tabs.SetActivePageIndex(kPicturesPage);
    SetFocus(Memo1);
    const int end = GetWindowTextLengthW(Memo1);
    SendMessageA(Memo1, EM_SETSEL, WPARAM(end), LPARAM(end));
}

void TPicturesPage::Memo1Change() {
    if (Doc.HasSelection()) {
        // A reference, so that the test after History.Caption sees the new text; this relies on
        // the history changing the entry in place.
        const TPictureEntry& entry = *Doc.Entry(Doc.SelectedPic - 1);
        const bool hadCaption = entry.Caption != nullptr && entry.Caption[0] != '\0';
        Ctx.History.Caption(Doc.SelectedPic - 1, winui::WindowText(Memo1).c_str());
        // What counts is whether there is a caption, not its wording: going from "" to "a" redraws
        // the cells, from "a" to "ab" does not.
        if (hadCaption != (entry.Caption != nullptr && entry.Caption[0] != '\0')) {
            Thumbs.InvalidateCells();  // the cell's caption mark
        }
        Ctx.Edited();
    }
}

// Loads the selected picture's caption into the box and then stores it back through Memo1Change.
// That last call is made outside the suppressed stretch, so it happens once, with the full text in
// place. A null caption is shown as empty text.
void TPicturesPage::adibchanged() {
    if (!Doc.HasSelection()) {
        return;
    }
    ClearCaptionBox();
    const char* caption = Doc.Entry(Doc.SelectedPic - 1)->Caption;
    SuppressMemoChange = true;
    winui::SetText(Memo1, caption != nullptr ? caption : "");
    SuppressMemoChange = false;
    // The caret at the end: what is typed next is added to the caption.
    const int end = GetWindowTextLengthW(Memo1);
    SendMessageA(Memo1, EM_SETSEL, WPARAM(end), LPARAM(end));
    // Putting text in by program is a change like typing: the text goes back as the caption.
    Memo1Change();
}

// Typing must never write into the caption of a picture the box does not show.
void TPicturesPage::ShowSelectedCaption() {
    if (Doc.HasSelection()) {
        adibchanged();
    } else {
        ClearCaptionBox();
    }
}

// Leaves the stored caption alone: without the flag, a change reported while the box is emptied
// could write "" into the selected picture.
void TPicturesPage::ClearCaptionBox() {
    SuppressMemoChange = true;
    winui::SetText(Memo1, "");
    SuppressMemoChange = false;
}

// Takes an index from 0 and selects by number from 1. The selection is set first because the
// grid's choice, the scrolling and the caption all follow it; the keyboard goes to the grid last,
// once its page is in front.
void TPicturesPage::ShowFoundPicture(int32_t picture) {
    Doc.SelectedPic = picture + 1;
    Thumbs.ChooseSelectedOnly();
    Ctx.Tabs.SetActivePageIndex(kPicturesPage);
    ScrollImageInView();
    // The box shows the chosen picture's text, so typing goes where the user looks.
    ShowSelectedCaption();
    RepaintGrid();
    Thumbs.TakeKeyboard();
}

// The grid's choice comes first, since the caption and the status texts are then taken from the
// selection it leaves.
void TPicturesPage::SelectPictures(const std::vector<int32_t>& pictures) {
    Thumbs.Choose(pictures);
    ShowSelectedCaption();
    ScrollImageInView();
    RepaintGrid();
}

// ---- the thumbnail grid -------------------------------------------------------------------

void TPicturesPage::PaintBox1DblClick() {
    // Without a viewer form a double click does nothing.
    if (ViewPicForm != nullptr) {
        ViewPicForm->PaintBox1DblClick(Doc, Ctx.Frame);
    }
}

void TPicturesPage::FormMouseWheelDown() {
    Thumbs.ScrollBy(winui::Scale(kWheelStep, Ctx.Dpi));
}

void TPicturesPage::FormMouseWheelUp() {
    // Negated after scaling, so both directions move by the same distance: 20 pixels at 96 DPI, 30
    // at 144.
    Thumbs.ScrollBy(-winui::Scale(kWheelStep, Ctx.Dpi));
}

void TPicturesPage::ScrollImageInView() {
    Thumbs.ScrollSelectedIntoView();
}

// The common last step of the actions that alter the show or its selection; they must have settled
// Doc.SelectedPic before it, as the texts are read from there.
void TPicturesPage::RepaintGrid() {
    Thumbs.Repaint();
    // The page may be hidden, so the texts cannot wait for the paint.
    UpdateSelectionTexts();
    Ctx.PicturesShown();
}

// The rule is asked again at the drop, because the state may have changed since the drag began.
void TPicturesPage::GridReorder(std::vector<int32_t> pictures, int32_t before) {
    if (Ctx.Available(TCommand::DragPictures)) {
        Ctx.ShowChanged(Ctx.History.Move(std::move(pictures), before));
    }
}

void TPicturesPage::UpdateSelectionTexts() {
    if (Doc.HasSelection()) {
        // The status bar shows the number from 1 as it stands, while the entry is looked up one
        // lower: "Thumbnail: 3 of 12" names the file of entry 2.
        TPictureEntry* entry = Doc.Entry(Doc.SelectedPic - 1);
        Ctx.Bars.Status().SetPanelText(0, "Thumbnail: " + std::to_string(Doc.SelectedPic) + " of " +
                                              std::to_string(Doc.Count()));
        winui::SetText(Label1, entry->FileName);
    } else {
        Ctx.Bars.Status().SetPanelText(0, "Picture: none   ");
        winui::SetText(Label1, "");
    }
}

}  // namespace pictavia
