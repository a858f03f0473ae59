// The "Create PDF file" page's controls: the export's choices, the picture
// sizes with the file's size at each, and the hint on how viewers play it.

#include "editor/exportpage.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "display/printstore.h"
#include "editor/MainUnit.h"
#include "editor/exportjob.h"
#include "winui/ansitext.h"
#include "winui/dpi.h"

namespace pictavia {
namespace {

constexpr char kPlayHint[] =
    "PDF viewers open the file as a document: the show plays once the reader starts "
    "it (F5). \"Full screen animation\" makes it play by itself.";

// The height of a label's text wrapped at width, in the label's font.
int TextHeight(HWND label, int width) {
    const std::wstring text = winui::WideText(winui::WindowText(label));
    winui::WindowDc dc(label);
    winui::SelectIn font(dc.Get(), reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0)));
    RECT need{0, 0, width, 0};
    DrawTextW(dc.Get(), text.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return need.bottom;
}

}  // namespace

TExportPage::TExportPage(TPageContext& context)
    : Ctx(context), ExportSizes(Ctx.Mailbox.Poster(), [this] { ExportSizesRead(); }) {}

TExportPage::~TExportPage() = default;

void TExportPage::Create(HWND page, HFONT font) {
    SavePDFBtn = winui::CreateButton(page, IdSavePDFBtn, "Save PDF file", font);
    CancelExportBtn = winui::CreateButton(page, IdCancelExportBtn, "Cancel", font);
    ShowWindow(CancelExportBtn, SW_HIDE);
    ShowPDFCheck =
        winui::CreateCheckBox(page, IdShowPDFCheck, "Show the PDF file after creation", font);
    VollScreenCheck = winui::CreateCheckBox(page, IdVollScreenCheck, "Full screen animation", font);
    PagesCheck =
        winui::CreateCheckBox(page, IdPagesCheck, "Add pages for today's PDF viewers", font);
    Ctx.Hints.Add(PagesCheck, "Pages with fades that every PDF viewer plays, after the animation");
    KeepPhotosCheck = winui::CreateCheckBox(
        page, IdKeepPhotosCheck, "Keep camera photos as they are (no re-compression)", font);
    Ctx.Hints.Add(KeepPhotosCheck,
                  "JPEG photos that need no turn or scaling go into the file unchanged");
    PlayHintLabel = winui::CreateLabel(page, kPlayHint, font);
    MaxSizeLabel = winui::CreateLabel(page, "Picture size:", font);
    MaxSizeCombo = winui::CreateControl("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                                        page, IdMaxSizeCombo, font);
    for (const int32_t size : kMaxSizeChoices) {
        SendMessageA(MaxSizeCombo, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(PictureSizeName(size).c_str()));
    }
    LoadExportChoicesToControls();
}

void TExportPage::Layout(HWND page) {
    const winui::TScale px(Ctx.Dpi);
    const RECT area = PageWorkArea(page, Ctx.Dpi);
    const int x = area.left;
    winui::SetBounds(SavePDFBtn, x, area.top + px(4), px(150), px(30));
    winui::SetBounds(CancelExportBtn, x + px(158), area.top + px(4), px(100), px(30));
    winui::SetBounds(ShowPDFCheck, x, area.top + px(50), px(260), px(20));
    winui::SetBounds(VollScreenCheck, x, area.top + px(76), px(260), px(20));
    winui::SetBounds(PagesCheck, x, area.top + px(102), px(260), px(20));
    winui::SetBounds(MaxSizeLabel, x, area.top + px(134), px(80), px(16));
    winui::SetBounds(MaxSizeCombo, x + px(84), area.top + px(130), px(250),
                     px(200));  // room for the size
    winui::SetBounds(KeepPhotosCheck, x, area.top + px(160), px(340), px(20));
    // Beside the pages' check box, right of the size list, as high as its wrapped text.
    const int hintWidth = std::max<int>(int(area.right - x) - px(342), px(100));
    winui::SetBounds(PlayHintLabel, x + px(342), area.top + px(100), hintWidth,
                     TextHeight(PlayHintLabel, hintWidth));
}

// The buttons are commands, which the frame runs.
bool TExportPage::Command(int id, int code) {
    switch (id) {
        case IdPagesCheck:
            if (code == BN_CLICKED) {
                PagesCheckClick();
            }
            return true;
        case IdMaxSizeCombo:
            if (code == CBN_SELCHANGE) {
                MaxSizeComboChange();
            }
            return true;
        default:
            return false;
    }
}

const std::vector<TSettingRow<TExportPage>>& TExportPage::Rows() {
    using P = TExportPage;
    using S = TShowSettings;
    static const std::vector<TSettingRow<P>> rows = {
        CheckRow<&P::VollScreenCheck, &S::FullScreen, P>(IdVollScreenCheck),
        CheckRow<&P::ShowPDFCheck, &S::ShowPdfAfterCreation, P>(IdShowPDFCheck),
        CheckRow<&P::KeepPhotosCheck, &S::KeepPhotos, P>(IdKeepPhotosCheck),
    };
    return rows;
}

void TExportPage::ShowSettings(const TShowSettings& settings) {
    ShowRows(Rows(), *this, settings);
    ShowPlayHint();
    ShowSizeChoices(false);  // kept photos count at their own size
}

void TExportPage::ReadSettings(TShowSettings& settings) const {
    ReadRows(Rows(), *this, settings);
}

bool TExportPage::ShowsSetting(int id) const {
    return HasRow(Rows(), id);
}

// Kept photos count at their own size.
void TExportPage::SettingChanged(int id) {
    if (id == IdKeepPhotosCheck) {
        ShowSizeChoices(false);
    }
}

HWND TExportPage::Control(int id) const {
    switch (id) {
        case IdSavePDFBtn:
            return SavePDFBtn;
        case IdShowPDFCheck:
            return ShowPDFCheck;
        case IdVollScreenCheck:
            return VollScreenCheck;
        case IdPagesCheck:
            return PagesCheck;
        case IdMaxSizeCombo:
            return MaxSizeCombo;
        case IdCancelExportBtn:
            return CancelExportBtn;
        case IdKeepPhotosCheck:
            return KeepPhotosCheck;
        default:
            return nullptr;
    }
}

// Viewers open a PDF that does not ask for full screen as a document; the
// hint says so where the choice is made, while it applies.
void TExportPage::ShowPlayHint() {
    ShowWindow(PlayHintLabel, winui::IsChecked(VollScreenCheck) ? SW_HIDE : SW_SHOW);
}

// A choice missing from the registry, or a size no longer offered, gives the
// default: pages on, full size.
void TExportPage::LoadExportChoicesToControls() {
    const StoredExportChoices stored = LoadExportChoices();
    winui::SetChecked(PagesCheck, stored.Pages.value_or(true));
    SelectMaxSize(stored.MaxSize.value_or(0));
}

void TExportPage::SelectMaxSize(int32_t maxSide) {
    const auto* found = std::find(std::begin(kMaxSizeChoices), std::end(kMaxSizeChoices), maxSide);
    const auto index = found == std::end(kMaxSizeChoices) ? 0 : found - std::begin(kMaxSizeChoices);
    SendMessageA(MaxSizeCombo, CB_SETCURSEL, WPARAM(index), 0);
}

// Each choice says how large the file will be at that size, for the PDF as
// the pages' check box makes it (the web page is a third larger). A show
// without pictures, or whose headers are still being read, offers the sizes
// alone.
void TExportPage::ShowSizeChoices(bool reread) {
    if (Ctx.Tabs.ActivePageIndex() != kPdfPage) {
        return;  // the page's showing fills them
    }
    ExportSizes.Request(Ctx.Doc, reread);
    const LRESULT chosen = SendMessageA(MaxSizeCombo, CB_GETCURSEL, 0, 0);
    SendMessageA(MaxSizeCombo, CB_RESETCONTENT, 0, 0);
    for (const int32_t size : kMaxSizeChoices) {
        std::wstring text = winui::WideText(PictureSizeName(size));
        if (ExportSizes.Current()) {
            const int64_t bytes = ExportSizes.Bytes(
                {size, winui::IsChecked(PagesCheck), false, Ctx.Doc.Settings.KeepPhotos});
            text += L" \u2014 " + winui::WideText(AboutSize(bytes));
        }
        SendMessageW(MaxSizeCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessageA(MaxSizeCombo, CB_SETCURSEL, WPARAM(chosen), 0);
}

// The headers asked for have been read: the choices tell the sizes.
void TExportPage::ExportSizesRead() {
    if (ExportSizes.Take()) {
        ShowSizeChoices(false);
    }
}

int32_t TExportPage::SelectedMaxSize() const {
    const LRESULT index = SendMessageA(MaxSizeCombo, CB_GETCURSEL, 0, 0);
    return index >= 0 && size_t(index) < std::size(kMaxSizeChoices) ? kMaxSizeChoices[index] : 0;
}

void TExportPage::PagesCheckClick() {
    SaveExportChoices(winui::IsChecked(PagesCheck), SelectedMaxSize());
    ShowSizeChoices(false);
}

void TExportPage::MaxSizeComboChange() {
    SaveExportChoices(winui::IsChecked(PagesCheck), SelectedMaxSize());
}

void TExportPage::ForgetAnswers() {
    BigFileQuestion.Forget();
}

void TExportPage::Stop() {
    Export.reset();  // stops the export and waits for its thread
    ExportSizes.Stop();
}

}  // namespace pictavia
