// Picture management on the "Pictures" page: adding, deleting and moving
// pictures, and the caption box.

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "document/defaulttext.h"
#include "editor/MainUnit.h"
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

// The dialog's filter form: "|" becomes NUL, and the list ends with two NULs.
std::string DialogFilter(const char* filter) {
    std::string result(filter);
    for (char& c : result) {
        if (c == '|') {
            c = '\0';
        }
    }
    result.append(2, '\0');
    return result;
}

// One full path, or a folder followed by the names chosen in it.
std::vector<std::string> SelectedFiles(const std::vector<char>& buffer) {
    std::vector<std::string> parts;
    for (size_t at = 0; at < buffer.size() && buffer[at] != '\0';) {
        parts.emplace_back(&buffer[at]);
        at += parts.back().size() + 1;
    }
    if (parts.size() <= 1) {
        return parts;
    }
    std::string folder = parts.front();
    if (folder.back() != '\\') {
        folder += '\\';
    }
    std::vector<std::string> files;
    for (size_t i = 1; i < parts.size(); ++i) {
        files.push_back(folder + parts[i]);
    }
    return files;
}

}  // namespace

bool TMainForm::KeyEditMessage(HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
        case WM_GETDLGCODE: {
            // Arrows and Enter stay here; Esc and Tab go on to the window.
            const auto* key = reinterpret_cast<const MSG*>(lp);
            const bool enter =
                key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_RETURN;
            result = DLGC_WANTARROWS | (enter ? DLGC_WANTMESSAGE : 0);
            return true;
        }
        case WM_KEYDOWN:
            KeyEditKeyDown(wp);
            return true;
        case WM_CHAR:
            return true;  // a read-only field: no beep for Enter
        case WM_NCDESTROY:
            KeyEdit = nullptr;
            return false;
        default:
            return false;
    }
}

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

void TMainForm::NewFotoBtnClick() {
    const std::string filter = DialogFilter(kPictureFilter);
    std::vector<char> buffer(kMultiSelectBuffer, '\0');
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = Wnd;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = kMultiSelectBuffer - 1;
    ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (!winui::RunOpenDialog(ofn)) {
        return;
    }
    const bool defaultText = winui::IsChecked(FilenamesCheck);
    for (const std::string& file : SelectedFiles(buffer)) {
        Doc.AppendEntry(file.c_str(), defaultText ? FileNameDefaultText(file).c_str() : nullptr);
    }
    RepaintGrid();
}

void TMainForm::DelFotoBtnClick() {
    if (!Doc.HasSelection()) {
        return;
    }
    Doc.DeletePicture(Doc.SelectedPic);
    // The box follows the picture that moved into the place, so that typing
    // never writes into the caption of a picture the box does not show.
    if (Doc.HasSelection()) {
        adibchanged();
    } else {
        ClearCaptionBox();
    }
    RepaintGrid();
}

void TMainForm::NachVornBtnClick() {
    if (Doc.SelectedPic < 2 || Doc.SelectedPic > Doc.Count()) {
        return;
    }
    Doc.SwapPictures(Doc.SelectedPic - 1, Doc.SelectedPic - 2);
    --Doc.SelectedPic;
    RepaintGrid();
}

void TMainForm::NachHintenBtnClick() {
    if (Doc.SelectedPic < 1 || Doc.SelectedPic >= Doc.Count()) {
        return;
    }
    Doc.SwapPictures(Doc.SelectedPic - 1, Doc.SelectedPic);
    ++Doc.SelectedPic;
    RepaintGrid();
}

void TMainForm::Memo1Change() {
    if (Doc.HasSelection()) {
        Doc.SetCaption(Doc.SelectedPic, winui::WindowText(Memo1).c_str());
    }
}

void TMainForm::adibchanged() {
    if (!Doc.HasSelection()) {
        return;
    }
    ClearCaptionBox();
    const char* caption = Doc.Entry(Doc.SelectedPic - 1)->Caption;
    SuppressMemoChange = true;
    SetWindowTextA(Memo1, caption != nullptr ? caption : "");
    SuppressMemoChange = false;
    // Putting text in by program is a change like typing: the text goes back as the caption.
    Memo1Change();
}

void TMainForm::ClearCaptionBox() {
    SuppressMemoChange = true;
    SetWindowTextA(Memo1, "");
    SuppressMemoChange = false;
}

}  // namespace pictavia
