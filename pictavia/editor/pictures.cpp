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
#include "winui/ansitext.h"
#include "winui/dpi.h"
#include "winui/seam.h"

namespace pictavia {
namespace {

constexpr char kPictureFilter[] =
    "All pictures|*.BMP;*.DIB;*.GIF;*.IFF;*.JIF;*.JPG;*.LBM;*.PCX;*.RLE;*.TGA;*.TIF;*.PNG|BMP - "
    "Windows, OS/2 "
    "Bitmap|*.BMP|DIB - Windows, OS/2 DIB|*.DIB|GIF - CompuServe Graphics Interchange|*.GIF|IFF - "
    "Amiga|*.IFF|JIF - "
    "JPEG - JFIF Compilant|*.JIF|JPG - JPEG - JFIF Compilant|*.JPG|LBM - Deluxe Paint|*.LBM|PCX - "
    "ZSoft "
    "Paintbrush|*.PCX|RLE - Windows RLE|*.RLE|TGA - Truevision Targa|*.TGA|TIF - Tagged image file "
    "Format|*.TIF|PNG - Portable Graphics Network|*.PNG|All files (*.*)|*.*";
constexpr DWORD kMultiSelectBuffer = 256 * 1024;
constexpr int kWheelStep = 20;  // pixels at 96 DPI

// The dialog's filter form: "|" becomes NUL, and the list ends with two NULs.
std::wstring DialogFilter(const char* filter) {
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
    for (size_t at = 0; at < buffer.size() && buffer[at] != L'\0';) {
        parts.emplace_back(&buffer[at]);
        at += parts.back().size() + 1;
    }
    if (parts.size() <= 1) {
        return parts;
    }
    std::wstring folder = parts.front();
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

bool TMainForm::ListViewMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_GETDLGCODE) {
        const auto* key = reinterpret_cast<const MSG*>(lp);
        const bool enter = key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_RETURN;
        result = DefSubclassProc(wnd, msg, wp, lp) | (enter ? DLGC_WANTMESSAGE : 0);
        return true;
    }
    if (msg == WM_NCDESTROY) {
        ListView2 = nullptr;
    }
    return false;
}

// The dialog runs in UTF-16 so that every name arrives intact, whatever the
// ANSI code page holds.
void TMainForm::NewFotoBtnClick() {
    const std::wstring filter = DialogFilter(kPictureFilter);
    std::vector<wchar_t> buffer(kMultiSelectBuffer, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = Wnd;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = kMultiSelectBuffer - 1;
    ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (!winui::RunOpenDialog(ofn)) {
        return;
    }
    AddPictureFiles(SelectedFiles(buffer), Doc.Count());
}

// The files join the show before picture `before` (0-based) as one change.
void TMainForm::AddPictureFiles(const std::vector<std::wstring>& files, int32_t before) {
    const bool defaultText = winui::IsChecked(FilenamesCheck);
    const int32_t countBefore = Doc.Count();
    for (const std::wstring& wide : files) {
        const std::string file = winui::Utf8Text(wide);
        Doc.AppendEntry(file.c_str(), defaultText ? FileNameDefaultText(file).c_str() : nullptr);
    }
    History.RecordInserted(countBefore, before);
    if (before < countBefore && Doc.Count() > countBefore) {
        Doc.SelectedPic = before + 1;  // inside the show: the first new picture is shown
    }
    Grid.ChooseSelectedOnly();
    Grid.ForgetUnreadable();
    RepaintGrid();
    ShowSelectedCaption();
    UpdateTitle();
}

void TMainForm::DelFotoBtnClick() {
    if (!Doc.HasSelection() || !Available(TCommand::Delete)) {
        return;
    }
    History.Delete(Grid.Chosen());
    Grid.ChooseSelectedOnly();
    ShowSelectedCaption();
    RepaintGrid();
}

void TMainForm::NachVornBtnClick() {
    if (Doc.SelectedPic < 2 || Doc.SelectedPic > Doc.Count()) {
        return;
    }
    History.Swap(Doc.SelectedPic - 1, Doc.SelectedPic - 2);
    --Doc.SelectedPic;
    Grid.ChooseSelectedOnly();  // one step moves the selected picture alone
    RepaintGrid();
}

void TMainForm::NachHintenBtnClick() {
    if (Doc.SelectedPic < 1 || Doc.SelectedPic >= Doc.Count()) {
        return;
    }
    History.Swap(Doc.SelectedPic - 1, Doc.SelectedPic);
    ++Doc.SelectedPic;
    Grid.ChooseSelectedOnly();
    RepaintGrid();
}

void TMainForm::MoveFirstClick() {
    if (Doc.HasSelection()) {
        ShowChanged(History.Move(Grid.Chosen(), 0));
    }
}

void TMainForm::MoveLastClick() {
    if (Doc.HasSelection()) {
        ShowChanged(History.Move(Grid.Chosen(), Doc.Count()));
    }
}

void TMainForm::SelectAllClick() {
    Grid.ChooseAll();
    ShowSelectedCaption();
    UpdateSelectionTexts();
}

void TMainForm::RotateLeftClick() {
    TurnChosen(-1);
}

void TMainForm::RotateRightClick() {
    TurnChosen(1);
}

// The chosen pictures turn as one change and stay chosen; the user sees them
// turn even when the key was pressed on another page.
void TMainForm::TurnChosen(int32_t quarterTurns) {
    if (Doc.HasSelection()) {
        History.Turn(Grid.Chosen(), quarterTurns);
        PageControl1.SetActivePageIndex(kPicturesPage);
        RepaintGrid();
    }
}

void TMainForm::EditCaptionClick() {
    PageControl1.SetActivePageIndex(kPicturesPage);
    SetFocus(Memo1);
    const int end = GetWindowTextLengthW(Memo1);
    SendMessageA(Memo1, EM_SETSEL, WPARAM(end), LPARAM(end));
}

void TMainForm::Memo1Change() {
    if (Doc.HasSelection()) {
        const TPictureEntry& entry = *Doc.Entry(Doc.SelectedPic - 1);
        const bool hadCaption = entry.Caption != nullptr && entry.Caption[0] != '\0';
        History.Caption(Doc.SelectedPic - 1, winui::WindowText(Memo1).c_str());
        if (hadCaption != (entry.Caption != nullptr && entry.Caption[0] != '\0')) {
            Grid.InvalidateCells();  // the cell's caption mark
        }
        UpdateTitle();
    }
}

void TMainForm::adibchanged() {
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
void TMainForm::ShowSelectedCaption() {
    if (Doc.HasSelection()) {
        adibchanged();
    } else {
        ClearCaptionBox();
    }
}

void TMainForm::ClearCaptionBox() {
    SuppressMemoChange = true;
    winui::SetText(Memo1, "");
    SuppressMemoChange = false;
}

// ---- the thumbnail grid -------------------------------------------------------------------

void TMainForm::ConnectGrid() {
    Grid.OnSelectionChanged = [this] { adibchanged(); };
    Grid.OnShown = [this] { UpdateSelectionTexts(); };
    Grid.OnOpen = [this] { PaintBox1DblClick(); };
    Grid.OnDeleteKey = [this] { RunCommand(IdDelFotoBtn); };
    Grid.OnReorder = [this](std::vector<int32_t> pictures, int32_t before) {
        GridReorder(std::move(pictures), before);
    };
    Grid.OnContextMenu = [this](POINT screen) { ShowContextMenu(screen); };
    Grid.CanReorder = [this] { return Available(TCommand::DragPictures); };
}

void TMainForm::PaintBox1Paint() {
    Grid.Repaint();
}

void TMainForm::PaintBox1MouseDown(int x, int y) {
    Grid.MouseDown(x, y);
}

void TMainForm::PaintBox1DblClick() {
    if (ViewPicForm != nullptr) {
        ViewPicForm->PaintBox1DblClick(Doc, Wnd);
    }
}

void TMainForm::KeyEditKeyDown(WPARAM key) {
    Grid.KeyDown(key);
}

void TMainForm::FormMouseWheelDown() {
    Grid.ScrollBy(winui::Scale(kWheelStep, Dpi));
}

void TMainForm::FormMouseWheelUp() {
    Grid.ScrollBy(-winui::Scale(kWheelStep, Dpi));
}

void TMainForm::ScrollImageInView() {
    Grid.ScrollSelectedIntoView();
}

void TMainForm::RepaintGrid() {
    Grid.Repaint();
    // The page may be hidden, so the texts cannot wait for the paint.
    UpdateSelectionTexts();
    ShowSizeChoices(false);  // pictures may have come or gone
}

void TMainForm::GridReorder(std::vector<int32_t> pictures, int32_t before) {
    if (Available(TCommand::DragPictures)) {
        ShowChanged(History.Move(std::move(pictures), before));
    }
}

void TMainForm::UpdateSelectionTexts() {
    if (Doc.HasSelection()) {
        TPictureEntry* entry = Doc.Entry(Doc.SelectedPic - 1);
        StatusBar1.SetPanelText(0, "Thumbnail: " + std::to_string(Doc.SelectedPic) + " of " +
                                       std::to_string(Doc.Count()));
        winui::SetText(Label1, entry->FileName);
    } else {
        StatusBar1.SetPanelText(0, "Picture: none   ");
        winui::SetText(Label1, "");
    }
}

}  // namespace pictavia
