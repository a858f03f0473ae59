// The four pages of the main window: their controls, their layout, and the
// show settings shown by the controls of "Settings" and "Create PDF file".

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "display/printstore.h"
#include "editor/artwork.h"
#include "editor/MainUnit.h"
#include "winui/dpi.h"
#include "winui/icons.h"
#include "winui/ansitext.h"

namespace pictavia {
namespace {

// Lengths at 96 DPI.
constexpr int kMargin = 8;
// Row n of the settings page starts 4 + n * 27 below the work area's top, so row 5 is at 139.
// LayoutSettings scales that sum in one go, so that rounding at other DPIs does not add up from
// row to row.
constexpr int kRowHeight = 27;
// The controls start this far right of the labels; the labels themselves are made 4 shorter, which
// keeps a gap between the two.
constexpr int kSettingLabelWidth = 120;
constexpr int kSettingControlWidth = 130;

// CreatePages takes entry n for the n-th tab it adds, together with entry n of kPageCaptions. The
// two arrays must keep the same order and have an entry for each of the four tabs.
constexpr PageDecoration kDecorations[] = {
    {"Manage pictures - add and delete pictures and write comments", "Manage pictures",
     kPicturesPage},
    {"Find picture - find a keyword inside the picture descriptions", "Find pictures...",
     kFindPage},
    {"Settings - choose the page layout here", "Settings", kSettingsPage},
    {"Create PDF file - here you can create the PDF file", "Create PDF file...", kPdfPage},
};
constexpr char kPlayHint[] =
    "PDF viewers open the file as a document: the show plays once the reader starts "
    "it (F5). \"Full screen animation\" makes it play by itself.";
constexpr const char* kPageCaptions[] = {"Pictures", "Find", "Settings", "Create PDF file"};

// The working area of a page: right of the left column, below the header band.
RECT WorkArea(HWND page, const winui::TScale& px) {
    // Only the right and bottom edges follow the window's size; left and top are fixed lengths
    // that change with the DPI alone.
    RECT client;
    GetClientRect(page, &client);
    return RECT{px(kLeftColumnWidth + kMargin), px(kHeaderHeight + kMargin),
                client.right - px(kMargin), client.bottom - px(kMargin)};
}

// The height of a label's text wrapped at width, in the label's font.
int TextHeight(HWND label, int width) {
    const std::wstring text = winui::WideText(winui::WindowText(label));
    // A device context does not come with the control's font, so the label's own is asked for and
    // selected first; measured in another font, the text could wrap at other places.
    winui::WindowDc dc(label);
    winui::SelectIn font(dc.Get(), reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0)));
    RECT need{0, 0, width, 0};
    // DT_CALCRECT draws nothing and only extends the rectangle to fit the wrapped text. As its top
    // is 0, the bottom is the height. DT_NOPREFIX makes an ampersand count as an ordinary
    // character.
    DrawTextW(dc.Get(), text.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return need.bottom;
}

}  // namespace

// The order matters: the page control comes first, then its four pages, then the controls on them.
// OnChange is set only after that, since its handler uses the grid and the size list, and the
// first page is chosen last.
void TMainForm::CreatePages() {
    const int iconSide = winui::IconSide(Dpi);
    PageControl1.Create(Wnd, IdPageControl1, Font.Get(), iconSide);
    for (int page = 0; page < 4; ++page) {
        const winui::IconHandle icon = MakeTabIcon(page, iconSide);
        // Copied into the lambda by value, because this local ends with each pass of the loop
        // while the page goes on painting. Fonts and Dpi are read through the form at each
        // painting, so new ones are used without adding the pages again.
        const PageDecoration decoration = kDecorations[page];
        PageControl1.AddPage(
            kPageCaptions[page], icon.Get(), [this, decoration](HDC dc, const RECT& client) {
                DrawPageDecoration(dc, client, decoration, BoldFont.Get(), TitleFont.Get(), Dpi);
            });
    }
    CreatePicturesPage(PageControl1.Page(kPicturesPage));
    CreateFindPage(PageControl1.Page(kFindPage));
    CreateSettingsPage(PageControl1.Page(kSettingsPage));
    CreatePdfPage(PageControl1.Page(kPdfPage));
    PageControl1.OnChange = [this](int index) {
        if (index == kPicturesPage) {
            RepaintGrid();
        }
        if (index == kPdfPage) {
            ShowSizeChoices(true);  // the picture files may have changed meanwhile
        }
    };
    PageControl1.SetActivePageIndex(kPicturesPage);
}

// Makes the tab icons again at the side that fits the current Dpi. The vector of IconHandle keeps
// the icons until ReplaceIcons has run, as the second vector holds bare handles only.
void TMainForm::MakePageIcons() {
    const int iconSide = winui::IconSide(Dpi);
    std::vector<winui::IconHandle> icons;
    std::vector<HICON> handles;
    for (int page = 0; page < PageControl1.PageCount(); ++page) {
        icons.push_back(MakeTabIcon(page, iconSide));
        handles.push_back(icons.back().Get());
    }
    PageControl1.ReplaceIcons(iconSide, handles);
}

// ---- "Pictures" ----------------------------------------------------------------------------

void TMainForm::CreatePicturesPage(HWND page) {
    HFONT font = Font.Get();
    NewFotoBtn = winui::CreateButton(page, IdNewFotoBtn, "Add pictures..", font);
    DelFotoBtn = winui::CreateButton(page, IdDelFotoBtn, "Delete picture", font);
    NachVornBtn = winui::CreateButton(page, IdNachVornBtn, "Bring to the front", font);
    NachHintenBtn = winui::CreateButton(page, IdNachHintenBtn, "Bring to the back", font);
    Hints.Add(NachVornBtn, "Change the order of the pictures");
    FilenamesCheck =
        winui::CreateCheckBox(page, IdFilenamesCheck, "Use filename as default text", font);
    MemoLabel = winui::CreateLabel(page, "Text for this picture", font);
    Memo1 = winui::CreateMemo(page, IdMemo1, font);
    Grid.Create(page, IdScrollBox1, IdKeyEdit, font, Dpi);
    ConnectGrid();
    // SS_PATHELLIPSIS shortens a long path in the middle, so that the file name at its end stays
    // readable as far as possible.
    Label1 = winui::CreateLabel(page, "", font, SS_PATHELLIPSIS);
}

// Buttons, caption label and memo have fixed heights from the top down, the path label sits at the
// bottom, and the grid gets the height left between them.
void TMainForm::LayoutPictures(HWND page) {
    const winui::TScale px(Dpi);
    const RECT area = WorkArea(page, px);
    const int x = area.left;
    const int width = area.right - area.left;
    winui::SetBounds(NewFotoBtn, x, area.top, px(112), px(24));
    winui::SetBounds(DelFotoBtn, x + px(118), area.top, px(112), px(24));
    winui::SetBounds(NachVornBtn, x + px(236), area.top, px(124), px(24));
    winui::SetBounds(FilenamesCheck, x, area.top + px(30), px(200), px(20));
    winui::SetBounds(NachHintenBtn, x + px(236), area.top + px(28), px(124), px(24));
    // At 96 DPI the label covers 58 to 73, the memo 74 to 137, and the grid starts at 143, all
    // counted from the top of the work area.
    const int memoTop = area.top + px(58 + 16);
    winui::SetBounds(MemoLabel, x, area.top + px(58), width, px(15));
    winui::SetBounds(Memo1, x, memoTop, width, px(63));
    const int gridTop = memoTop + px(63 + 6);
    const int labelHeight = px(16);
    // With a work area 500 high at 96 DPI this gives 500 - 143 - 16 - 2 = 339; the path label then
    // starts at 484 and ends exactly at 500.
    const int gridHeight = area.bottom - gridTop - labelHeight - px(2);
    Grid.SetBounds(x, gridTop, width, gridHeight);
    winui::SetBounds(Label1, x, gridTop + gridHeight + px(2), width, labelHeight);
}

// ---- "Find" ----------------------------------------------------------------------------------

void TMainForm::CreateFindPage(HWND page) {
    HFONT font = Font.Get();
    SearchLabel = winui::CreateLabel(page, "Search text:", font);
    SearchEdit = winui::CreateControl("EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, page, IdSearchEdit,
                                      font, WS_EX_CLIENTEDGE);
    SearchBtn = winui::CreateButton(page, IdSearchBtn, "Find pictures...", font);
    ListView2 = winui::CreateReportList(page, IdListView2, font);
    // The column widths are fixed here with the DPI at creation; LayoutFind sizes the list as a
    // whole and leaves its columns alone.
    const winui::TScale px(Dpi);
    winui::AddListColumn(ListView2, 0, "Filename", px(150));
    winui::AddListColumn(ListView2, 1, "Description", px(300));
    winui::Subclass<&TMainForm::ListViewMessage>(ListView2, this);
}

void TMainForm::LayoutFind(HWND page) {
    const winui::TScale px(Dpi);
    const RECT area = WorkArea(page, px);
    const int x = area.left;
    winui::SetBounds(SearchLabel, x, area.top + px(3), px(70), px(16));
    // The search field and the list both reach the right edge of the work area, so they grow with
    // the window while the button keeps its width.
    winui::SetBounds(SearchEdit, x + px(72), area.top, area.right - x - px(72), px(21));
    winui::SetBounds(SearchBtn, x, area.top + px(30), px(130), px(25));
    winui::SetBounds(ListView2, x, area.top + px(63), area.right - x,
                     area.bottom - area.top - px(63));
}

// ---- "Settings" ---------------------------------------------------------------------------------

void TMainForm::CreateSettingsPage(HWND page) {
    HFONT font = Font.Get();
    // The order of these calls is the order of the rows on the page. LayoutSettings places the
    // labels by that order but the controls by fixed row numbers, so a row added or moved here
    // needs the same change there.
    auto row = [&](const char* label, HWND control) {
        SettingRows.emplace_back(winui::CreateLabel(page, label, font), control);
    };
    TimeEd.Create(page, IdTimeEd, font, kMinDuration, kMaxDuration, 100);
    row("Bleeding duration", TimeEd.Edit());
    TimeEd2.Create(page, IdTimeEd2, font, kMinDuration, kMaxDuration, 100);
    row("Stop time:", TimeEd2.Edit());
    TintoColorComboBox1.Create(page, IdTintoColorComboBox1, font);
    row("Background color:", TintoColorComboBox1.Handle());
    TintoColorComboBox3.Create(page, IdTintoColorComboBox3, font);
    row("Text color:", TintoColorComboBox3.Handle());
    TintoColorComboBox2.Create(page, IdTintoColorComboBox2, font);
    row("Text border", TintoColorComboBox2.Handle());
    // The color lists report through OnChange and are passed on as CBN_SELCHANGE, so that they
    // take the same way into the history as the other settings controls. The id is captured by
    // value, being a local of the loop.
    for (auto* combo : {&TintoColorComboBox1, &TintoColorComboBox2, &TintoColorComboBox3}) {
        const int id = GetDlgCtrlID(combo->Handle());
        combo->OnChange = [this, id] { SettingControlChanged(id, CBN_SELCHANGE); };
    }
    TextXEd.Create(page, IdTextXEd, font);
    row("Text position x:", TextXEd.Edit());
    TextYEd.Create(page, IdTextYEd, font);
    row("Text position y:", TextYEd.Edit());
    FontSizeEd.Create(page, IdFontSizeEd, font, 1);  // SVG has no font size below 1
    row("Font size:", FontSizeEd.Edit());
    PercentXLabel = winui::CreateLabel(page, "%", font);
    PercentYLabel = winui::CreateLabel(page, "%", font);
    Blende1Check = winui::CreateRadioButton(page, IdBlende1Check, "Bleeding", font, true);
    Blende2Check = winui::CreateRadioButton(page, IdBlende2Check, "Cross fadeing", font, false);
}

void TMainForm::LayoutSettings(HWND page) {
    const winui::TScale px(Dpi);
    const RECT area = WorkArea(page, px);
    const int x = area.left;
    const int controlX = x + px(kSettingLabelWidth);
    const int controlWidth = px(kSettingControlWidth);
    auto rowTop = [&](int rowIndex) { return area.top + px(4 + rowIndex * kRowHeight); };
    int rowIndex = 0;
    // Only the labels are placed in this loop. It leaves rowIndex at the number of rows, which is
    // the first free row: with 8 rows, y is 4 + 8 * 27 = 220 below the top at 96 DPI, and the
    // radio buttons go 6 below that.
    for (const auto& [label, control] : SettingRows) {
        winui::SetBounds(label, x, rowTop(rowIndex) + px(4), px(kSettingLabelWidth - 4), px(16));
        ++rowIndex;
    }
    const int y = rowTop(rowIndex);
    auto spinAt = [&](winui::TSpinEdit& spin, int row) {
        spin.SetBounds(controlX, rowTop(row), controlWidth, px(22), px.Dpi());
    };
    spinAt(TimeEd, 0);
    spinAt(TimeEd2, 1);
    // In the order of the rows, not of the names: background, text, text border, as
    // CreateSettingsPage added them in rows 2 to 4.
    winui::TColorComboBox* combos[] = {&TintoColorComboBox1, &TintoColorComboBox3,
                                       &TintoColorComboBox2};
    for (int i = 0; i < 3; ++i) {
        // The height given to a drop-down list counts its opened part too, so 200 is not the
        // height of the closed field.
        winui::SetBounds(combos[i]->Handle(), controlX, rowTop(2 + i), controlWidth, px(200));
    }
    spinAt(TextXEd, 5);
    spinAt(TextYEd, 6);
    spinAt(FontSizeEd, 7);
    const int percentX = controlX + controlWidth + px(4);
    winui::SetBounds(PercentXLabel, percentX, rowTop(5) + px(4), px(16), px(16));
    winui::SetBounds(PercentYLabel, percentX, rowTop(6) + px(4), px(16), px(16));
    winui::SetBounds(Blende1Check, x, y + px(6), px(110), px(20));
    winui::SetBounds(Blende2Check, controlX, y + px(6), px(130), px(20));
}

// ---- "Create PDF file"
// -----------------------------------------------------------------------------

void TMainForm::CreatePdfPage(HWND page) {
    HFONT font = Font.Get();
    SavePDFBtn = winui::CreateButton(page, IdSavePDFBtn, "Save PDF file", font);
    CancelExportBtn = winui::CreateButton(page, IdCancelExportBtn, "Cancel", font);
    // The button starts hidden, yet LayoutPdf always gives it its place beside the save button, so
    // showing it needs no new layout.
    ShowWindow(CancelExportBtn, SW_HIDE);
    ShowPDFCheck =
        winui::CreateCheckBox(page, IdShowPDFCheck, "Show the PDF file after creation", font);
    VollScreenCheck = winui::CreateCheckBox(page, IdVollScreenCheck, "Full screen animation", font);
    PagesCheck =
        winui::CreateCheckBox(page, IdPagesCheck, "Add pages for today's PDF viewers", font);
    Hints.Add(PagesCheck, "Pages with fades that every PDF viewer plays, after the animation");
    KeepPhotosCheck = winui::CreateCheckBox(
        page, IdKeepPhotosCheck, "Keep camera photos as they are (no re-compression)", font);
    Hints.Add(KeepPhotosCheck,
              "JPEG photos that need no turn or scaling go into the file unchanged");
    PlayHintLabel = winui::CreateLabel(page, kPlayHint, font);
    MaxSizeLabel = winui::CreateLabel(page, "Picture size:", font);
    MaxSizeCombo = winui::CreateControl("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                                        page, IdMaxSizeCombo, font);
    // The list has no sorting style and is filled in the order of kMaxSizeChoices, so an entry's
    // position is also its index in that array. SelectMaxSize and SelectedMaxSize rely on this,
    // and ShowSizeChoices has to refill it in the same order.
    for (const int32_t size : kMaxSizeChoices) {
        SendMessageA(MaxSizeCombo, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(PictureSizeName(size).c_str()));
    }
    // Has to follow the filling of the list, since nothing can be selected in an empty one.
    LoadExportChoicesToControls();
}

// Viewers open a PDF that does not ask for full screen as a document; the
// hint says so where the choice is made, while it applies.
void TMainForm::ShowPlayHint() {
    ShowWindow(PlayHintLabel, winui::IsChecked(VollScreenCheck) ? SW_HIDE : SW_SHOW);
}

void TMainForm::LayoutPdf(HWND page) {
    const winui::TScale px(Dpi);
    const RECT area = WorkArea(page, px);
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

// A choice missing from the registry, or a size no longer offered, gives the
// default: pages on, full size.
void TMainForm::LoadExportChoicesToControls() {
    // Each choice falls back on its own, so a stored size is kept even when the pages' choice is
    // absent. Selecting by message sends no CBN_SELCHANGE, so loading the size does not save it
    // again.
    const StoredExportChoices stored = LoadExportChoices();
    winui::SetChecked(PagesCheck, stored.Pages.value_or(true));
    SelectMaxSize(stored.MaxSize.value_or(0));
}

void TMainForm::SelectMaxSize(int32_t maxSide) {
    // A size that is not in the array selects entry 0, so the default size must stay first in
    // kMaxSizeChoices.
    const auto* found = std::find(std::begin(kMaxSizeChoices), std::end(kMaxSizeChoices), maxSide);
    const auto index = found == std::end(kMaxSizeChoices) ? 0 : found - std::begin(kMaxSizeChoices);
    SendMessageA(MaxSizeCombo, CB_SETCURSEL, WPARAM(index), 0);
}

// Each choice says how large the file will be at that size, for the PDF as
// the pages' check box makes it (the web page is a third larger). A show
// without pictures, or whose headers are still being read, offers the sizes
// alone.
void TMainForm::ShowSizeChoices(bool reread) {
    if (PageControl1.ActivePageIndex() != kPdfPage) {
        return;  // the page's showing fills them
    }
    // The sizes may not be ready right after the request. The list is then filled without them,
    // and ExportSizesRead fills it again when they have arrived.
    ExportSizes.Request(Doc, reread);
    // Emptying the list drops its selection, so the index is kept here and set again after
    // refilling. With nothing selected it is -1, which leaves nothing selected afterwards as well.
    const LRESULT chosen = SendMessageA(MaxSizeCombo, CB_GETCURSEL, 0, 0);
    SendMessageA(MaxSizeCombo, CB_RESETCONTENT, 0, 0);
    for (const int32_t size : kMaxSizeChoices) {
        std::wstring text = winui::WideText(PictureSizeName(size));
        if (ExportSizes.Current()) {
            // The pages' choice comes from its check box, but KeepPhotos from the document. A
            // change of that setting must therefore have reached Doc before this is called.
            const int64_t bytes = ExportSizes.Bytes(
                {size, winui::IsChecked(PagesCheck), false, Doc.Settings.KeepPhotos});
            text += L" \u2014 " + winui::WideText(AboutSize(bytes));
        }
        // Sent as wide text because of the dash, which the ANSI message could carry only if the
        // code page has it.
        SendMessageW(MaxSizeCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessageA(MaxSizeCombo, CB_SETCURSEL, WPARAM(chosen), 0);
}

void TMainForm::ExportSizesRead() {
    // The list is refilled only when Take reports something new, and without asking for a reread;
    // asking here would start another reading whenever one ends.
    if (ExportSizes.Take()) {
        ShowSizeChoices(false);
    }
}

int32_t TMainForm::SelectedMaxSize() const {
    // With no selection the index is CB_ERR (-1). That, like an index beyond the array, gives 0,
    // the same value used when no size is stored.
    const LRESULT index = SendMessageA(MaxSizeCombo, CB_GETCURSEL, 0, 0);
    return index >= 0 && size_t(index) < std::size(kMaxSizeChoices) ? kMaxSizeChoices[index] : 0;
}

void TMainForm::PagesCheckClick() {
    // Both choices are saved together, whichever of them changed. The list is then refilled,
    // because the pages count in the file size shown with each entry.
    SaveExportChoices(winui::IsChecked(PagesCheck), SelectedMaxSize());
    ShowSizeChoices(false);
}

// Unlike the pages' check box, choosing a size changes none of the sizes listed, so the list needs
// no refilling.
void TMainForm::MaxSizeComboChange() {
    SaveExportChoices(winui::IsChecked(PagesCheck), SelectedMaxSize());
}

// ---- the show settings
// ------------------------------------------------------------------------------

// Each settings control and the field it shows, one row for both directions.
struct TMainForm::SettingBinding {
    int Id;  // the control's id: its change events are found by it
    // Show carries the document's value to the control, Read the control's value to the settings.
    // Both are plain function pointers and either may be null, so callers test before calling.
    void (*Show)(TMainForm& form, const TShowSettings& settings);
    void (*Read)(const TMainForm& form, TShowSettings& settings);
};

namespace {

// The control and the field are template arguments, so the lambdas capture nothing and convert to
// the function pointers of the row. For TimeEd with FadeDuration, Show calls
// TimeEd.SetValue(FadeDuration) and Read stores TimeEd.Value() in FadeDuration.
template <auto Spin, auto Field>
TMainForm::SettingBinding SpinRow(int id) {
    return {id, [](TMainForm& f, const TShowSettings& s) { (f.*Spin).SetValue(s.*Field); },
            [](const TMainForm& f, TShowSettings& s) { s.*Field = (f.*Spin).Value(); }};
}

template <auto Combo, auto Field>
TMainForm::SettingBinding ColorRow(int id) {
    return {id, [](TMainForm& f, const TShowSettings& s) { (f.*Combo).SetColorValue(s.*Field); },
            [](const TMainForm& f, TShowSettings& s) { s.*Field = (f.*Combo).ColorValue(); }};
}

// The check boxes are bare window handles, not objects like the spin edits and color lists, so
// their state goes through the winui functions.
template <auto Check, auto Field>
TMainForm::SettingBinding CheckRow(int id) {
    return {id, [](TMainForm& f, const TShowSettings& s) { winui::SetChecked(f.*Check, s.*Field); },
            [](const TMainForm& f, TShowSettings& s) { s.*Field = winui::IsChecked(f.*Check); }};
}

}  // namespace

const std::vector<TMainForm::SettingBinding>& TMainForm::SettingBindings() {
    using F = TMainForm;
    using S = TShowSettings;
    // Built at the first call and shared from then on. The rows name members, not a particular
    // form, which is passed in at each call. A control without a row here is neither shown nor
    // read, and SettingControlChanged does not accept its id.
    static const std::vector<SettingBinding> bindings = {
        SpinRow<&F::TimeEd, &S::FadeDuration>(IdTimeEd),
        SpinRow<&F::TimeEd2, &S::StopTime>(IdTimeEd2),
        ColorRow<&F::TintoColorComboBox1, &S::BackgroundColor>(IdTintoColorComboBox1),
        ColorRow<&F::TintoColorComboBox3, &S::TextColor>(IdTintoColorComboBox3),
        ColorRow<&F::TintoColorComboBox2, &S::TextBorderColor>(IdTintoColorComboBox2),
        SpinRow<&F::TextXEd, &S::TextPosX>(IdTextXEd),
        SpinRow<&F::TextYEd, &S::TextPosY>(IdTextYEd),
        SpinRow<&F::FontSizeEd, &S::FontSize>(IdFontSizeEd),
        // The two radio buttons show one field: "Cross fadeing" is its other value.
        {IdBlende1Check,
         [](F& f, const S& s) {
             // Both buttons are set, so that exactly one is checked; reading looks at the first
             // alone. The second button still has a row of its own, with null functions, so that a
             // click on it is recognized as a settings change.
             winui::SetChecked(f.Blende1Check, s.Bleeding);
             winui::SetChecked(f.Blende2Check, !s.Bleeding);
         },
         [](const F& f, S& s) { s.Bleeding = winui::IsChecked(f.Blende1Check); }},
        {IdBlende2Check, nullptr, nullptr},
        CheckRow<&F::VollScreenCheck, &S::FullScreen>(IdVollScreenCheck),
        CheckRow<&F::ShowPDFCheck, &S::ShowPdfAfterCreation>(IdShowPDFCheck),
        CheckRow<&F::KeepPhotosCheck, &S::KeepPhotos>(IdKeepPhotosCheck),
        CheckRow<&F::FilenamesCheck, &S::FileNameAsDefaultText>(IdFilenamesCheck),
    };
    return bindings;
}

// Copies the controls straight into the document and records no step; a change that should be
// undoable goes through SettingControlChanged.
void TMainForm::ReadSettingsFromControls() {
    for (const SettingBinding& binding : SettingBindings()) {
        if (binding.Read != nullptr) {
            binding.Read(*this, Doc.Settings);
        }
    }
}

void TMainForm::WriteSettingsToControls() {
    // Setting the text of an edit control sends EN_CHANGE at once, which can lead back into
    // SettingControlChanged. Without this flag the first control shown would cause all of them to
    // be read, those not yet updated with their old values, and recorded as a user's change.
    ShowingSettings = true;
    for (const SettingBinding& binding : SettingBindings()) {
        if (binding.Show != nullptr) {
            binding.Show(*this, Doc.Settings);
        }
    }
    ShowingSettings = false;
    ShowPlayHint();
    // The settings can be shown only in controls that exist; this test keeps the size list
    // untouched until the check box of the PDF page has been made.
    if (KeepPhotosCheck != nullptr) {
        ShowSizeChoices(false);  // kept photos count at their own size
    }
}

// A settings control changed by the user: the document takes the new settings
// as one step of its history (typing in one field is one step).
bool TMainForm::SettingControlChanged(int id, int code) {
    // The result says whether the id belongs to a settings control, not whether anything was
    // recorded: it is true for other notifications too, and while the settings are being shown.
    const auto& bindings = SettingBindings();
    const bool bound = std::any_of(bindings.begin(), bindings.end(),
                                   [id](const SettingBinding& b) { return b.Id == id; });
    if (!bound) {
        return false;
    }
    // Edits report EN_CHANGE, check boxes and radio buttons BN_CLICKED, lists CBN_SELCHANGE. Other
    // codes, such as a change of focus, record nothing.
    const bool change = code == EN_CHANGE || code == BN_CLICKED || code == CBN_SELCHANGE;
    if (change && !ShowingSettings && Wnd != nullptr) {
        // Works on a copy, so that the document still holds the old settings when the history gets
        // the new ones. Starting from the current settings also keeps the fields that no control
        // shows.
        TShowSettings settings = Doc.Settings;
        for (const SettingBinding& binding : bindings) {
            if (binding.Read != nullptr) {
                binding.Read(*this, settings);
            }
        }
        // The control's id serves as the field, which tells typing that goes on in one control
        // from a change in another.
        History.Settings(settings, id);
        UpdateTitle();
        // Must come after the history has changed the document, because the listed sizes are
        // worked out from Doc.Settings.KeepPhotos.
        if (id == IdKeepPhotosCheck) {
            ShowSizeChoices(false);
        }
    }
    ShowPlayHint();
    return true;
}

}  // namespace pictavia
