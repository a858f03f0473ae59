/*
 * Runs the print dialog with its live preview and prints one page from the choices made.
 * PrintPicture shows TPrintForm, copies its options and hands them to PrintOnePage; preview and
 * printout both use PlacePicture, so they follow the same layout rules. Inside the dialog, control
 * notices reach Command, which repaints or runs the aspect rule linking the two percentages.
 * Painting itself runs the width rule again, and the Updating flag stops the two from calling each
 * other without end.
 */
#include "display/PrintFUnit.h"

#include <cmath>
#include <string>

#include "display/dibpaint.h"
#include "display/modal.h"
#include "display/printer.h"
#include "display/printstore.h"
#include "winui/ansitext.h"
#include "winui/controls.h"
#include "winui/seam.h"
#include "winui/spinedit.h"
#include "winui/window.h"
#include "winui/windowproc.h"

namespace pictavia {

namespace {

constexpr const char* kFormClass = "PictaviaPrintForm";
constexpr const char* kPreviewClass = "PictaviaPrintPreview";
// Without WS_CLIPCHILDREN: the group boxes do not paint their inside.
constexpr DWORD kFormStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kFormExStyle = WS_EX_DLGMODALFRAME;
constexpr int kClientWidth = 427;
constexpr int kClientHeight = 328;
constexpr int kPreviewSize = 190;

// Judges the whole-number part: with limits of 1 and 100, 100.9 still passes, while 101 and 0.9 do
// not.
bool InRange(double raw) {
    return std::trunc(raw) >= kMinPercent && std::trunc(raw) <= kMaxPercent;
}

}  // namespace

struct TPrintForm::Window : TModalForm<Window> {
    // The preview's own window: its paints are the dialog's.
    struct Preview : winui::TWindowObject {
        explicit Preview(Window& form) : Form(form) {}
        LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
        Window& Form;
    };

    Window(TPrintForm& form, HWND owner);
    // Called here, while the preview object and the spin edits that the child windows work with
    // still exist.
    ~Window() { DestroyForm(); }

    void CreateControls();
    void Command(int id, int code);

    void FormShow() { BreitEditChange(); }
    void PrintPaintBoxPaint();
    void DrawPreview(HDC dc);
    void RepaintPreview();
    void BreitEditChange();
    // Computes one percentage from the other, given the picture's and then the page's width and
    // height. The result is raw: it may be fractional or out of range.
    void HochEditChange();
    using PercentRule = double (*)(int32_t, int64_t, int64_t, int64_t, int64_t);
    void ApplyAspectRule(winui::TSpinEdit& changed, winui::TSpinEdit& derived, PercentRule rule,
                         PercentRule mirror);
    void UserdefCheckClick();
    void PrintSetupBtnClick();
    PrintOptions Options() const;

    TPrintForm& Print;
    HWND Owner;
    Preview PreviewBox{*this};
    HWND PrintPaintBox = nullptr;
    winui::TSpinEdit BreitEdit;
    winui::TSpinEdit HochEdit;
    PageSize Page;
    // Set while code, not the user, changes the percentages; ApplyAspectRule returns at once when
    // it finds it set.
    bool Updating = false;
};

TPrintForm::Window::Window(TPrintForm& form, HWND owner) : Print(form), Owner(owner) {
    // The preview's class must be registered before CreateControls makes a window of it, and the
    // form must exist before its children.
    RegisterFaceClass<Preview>(kPreviewClass);
    CreateForm({kFormClass, "Print picture...", kFormStyle, kFormExStyle, kClientWidth,
                kClientHeight, true},
               owner);
    CreateControls();
    Page = CurrentPageSize();
}

void TPrintForm::Window::CreateControls() {
    HFONT font = Font.Get();
    auto place = [this](HWND control, int x, int y, int w, int h) { Place(control, x, y, w, h); };
    place(winui::CreateLabel(Wnd, "Preview:", font), 8, 8, 100, 14);
    place(winui::CreateControl("STATIC", "", SS_SUNKEN, Wnd, 0, font), 8, 26, 200, 225);  // Panel1
    // Gets PreviewBox as its creation parameter, so that its messages reach
    // Preview::HandleMessage. It lies within the sunken panel made just before.
    PrintPaintBox = CreateWindowExA(0, kPreviewClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, Wnd,
                                    reinterpret_cast<HMENU>(INT_PTR{kPrintPaintBox}),
                                    GetModuleHandleA(nullptr), &PreviewBox);
    place(PrintPaintBox, 13, 43, kPreviewSize, kPreviewSize);
    place(winui::CreateControl("BUTTON", "Size of printout", BS_GROUPBOX, Wnd, 0, font), 216, 8,
          203, 127);
    place(winui::CreateRadioButton(Wnd, kUseFullCheck, "Use whole page", font, true), 228, 28, 180,
          18);
    place(winui::CreateRadioButton(Wnd, kUserdefCheck, "User defined", font, false), 228, 48, 180,
          18);
    winui::SetChecked(GetDlgItem(Wnd, kUseFullCheck), true);
    place(winui::CreateLabel(Wnd, "Width in %:", font), 244, 77, 80, 14);
    BreitEdit.Create(Wnd, kBreitEdit, font, kMinPercent, kMaxPercent, 1);
    // A spin edit consists of two windows, the edit and its up-down, so it is placed through its
    // own SetBounds instead of the place helper.
    Place([this](const winui::TScale& px) {
        BreitEdit.SetBounds(px(330), px(73), px(64), px(21), px.Dpi());
    });
    place(winui::CreateLabel(Wnd, "Height in %:", font), 244, 104, 80, 14);
    HochEdit.Create(Wnd, kHochEdit, font, kMinPercent, kMaxPercent, 1);
    Place([this](const winui::TScale& px) {
        HochEdit.SetBounds(px(330), px(100), px(64), px(21), px.Dpi());
    });
    Updating = true;  // the defaults derive nothing
    BreitEdit.SetValue(50);
    HochEdit.SetValue(50);
    Updating = false;
    place(winui::CreateControl("BUTTON", "Print options", BS_GROUPBOX, Wnd, 0, font), 216, 143, 203,
          70);
    place(winui::CreateCheckBox(Wnd, kSverhCheck, "Maintain aspect ratio", font), 228, 163, 180,
          18);
    place(winui::CreateCheckBox(Wnd, kZentrCheck, "Output centered", font), 228, 185, 180, 18);
    // Ticked by default, so the first run of the width rule already ties the height to the width.
    winui::SetChecked(GetDlgItem(Wnd, kSverhCheck), true);
    winui::SetChecked(GetDlgItem(Wnd, kZentrCheck), true);
    place(winui::CreateButton(Wnd, kPrintSetupBtn, "Printer setup...", font), 216, 224, 120, 25);
    place(winui::CreateControl("STATIC", "", SS_ETCHEDHORZ, Wnd, 0, font), 8, 282, 411,
          2);  // Bevel1
    place(winui::CreateControl("BUTTON", "Ok", WS_TABSTOP | BS_DEFPUSHBUTTON, Wnd, IDOK, font), 252,
          293, 80, 27);
    place(winui::CreateControl("BUTTON", "Cancel", WS_TABSTOP | BS_PUSHBUTTON, Wnd, IDCANCEL, font),
          339, 293, 80, 27);
}

LRESULT TPrintForm::Window::Preview::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        Form.PrintPaintBoxPaint();
        return 0;
    }
    return DefWindowProcA(Wnd, msg, wp, lp);
}

void TPrintForm::Window::Command(int id, int code) {
    switch (id) {
        case IDOK:
        case IDCANCEL:
            ModalResult = id;
            break;
        case kUseFullCheck:
        case kSverhCheck:
        case kZentrCheck:
            if (code == BN_CLICKED) {
                // The repaint does more than draw: PrintPaintBoxPaint runs the width rule
                // afterwards, so ticking the aspect box also brings the height into line at once.
                RepaintPreview();
            }
            break;
        case kUserdefCheck:
            if (code == BN_CLICKED) {
                UserdefCheckClick();
            }
            break;
        case kBreitEdit:
            if (code == EN_CHANGE) {
                BreitEditChange();
            }
            break;
        case kHochEdit:
            if (code == EN_CHANGE) {
                HochEditChange();
            }
            break;
        case kPrintSetupBtn:
            PrintSetupBtnClick();
            break;
        default:
            break;
    }
}

// Reads the live controls, so it needs the dialog's windows to exist still.
PrintOptions TPrintForm::Window::Options() const {
    PrintOptions o;
    o.UseWholePage = !winui::IsChecked(GetDlgItem(Wnd, kUserdefCheck));
    o.KeepAspect = winui::IsChecked(GetDlgItem(Wnd, kSverhCheck));
    o.Centered = winui::IsChecked(GetDlgItem(Wnd, kZentrCheck));
    o.WidthPercent = BreitEdit.Value();
    o.HeightPercent = HochEdit.Value();
    return o;
}

void TPrintForm::Window::RepaintPreview() {
    // No erasing is needed, as DrawPreview fills the whole box first.
    InvalidateRect(PrintPaintBox, nullptr, FALSE);
    // Paints before returning instead of waiting for the message loop. ApplyAspectRule depends on
    // this: the paint has to happen while Updating is still set.
    UpdateWindow(PrintPaintBox);
}

// The preview draws, then the width rule runs; its own repaint finds Updating set.
void TPrintForm::Window::PrintPaintBoxPaint() {
    {
        // The inner block ends this paint before the width rule runs, because that rule repaints
        // the same window and so begins a paint of its own.
        const winui::PaintScope paint(PrintPaintBox);
        DrawPreview(paint.Get());
    }
    BreitEditChange();
}

void TPrintForm::Window::DrawPreview(HDC dc) {
    RECT box{};
    GetClientRect(PrintPaintBox, &box);
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    const PrintPlacement paper = PreviewPaper(box.right, box.bottom, Page.Width, Page.Height);
    // With no paper to show, the box stays plain in the button colour.
    if (paper.W <= 0 || paper.H <= 0) {
        return;
    }
    {
        winui::SelectIn pen(dc, GetStockObject(WHITE_PEN));
        winui::SelectIn brush(dc, GetStockObject(WHITE_BRUSH));
        Rectangle(dc, int(paper.X), int(paper.Y), int(paper.X + paper.W), int(paper.Y + paper.H));
    }
    const TDib& dib = Print.Dib;
    if (dib.Bits == nullptr) {
        return;
    }
    // Placed as if the paper's corner were the origin, so the paper's offset is added when
    // drawing: paper at 30 and picture at 10 puts it at 40.
    const PrintPlacement p =
        PlacePicture(paper.W, paper.H, DibWidth(dib), DibHeight(dib), Options());
    PaintDib(dc, int(paper.X + p.X), int(paper.Y + p.Y), int(p.W), int(p.H), dib, 0, 0,
             DibWidth(dib), DibHeight(dib), true, SRCCOPY, true, nullptr);
}

void TPrintForm::Window::BreitEditChange() {
    // The height follows from the width; the mirror rule leads back from the height to the width.
    ApplyAspectRule(BreitEdit, HochEdit, RawHeightPercent, RawWidthPercent);
}

void TPrintForm::Window::HochEditChange() {
    ApplyAspectRule(HochEdit, BreitEdit, RawWidthPercent, RawHeightPercent);
}

// With the aspect ratio kept, the other percentage follows the one changed. A
// derived percentage outside 1..100 is held there, and the changed one is
// corrected to match it, so that the pair keeps the picture's proportions.
void TPrintForm::Window::ApplyAspectRule(winui::TSpinEdit& changed, winui::TSpinEdit& derived,
                                         PercentRule rule, PercentRule mirror) {
    if (Updating) {
        return;
    }
    Updating = true;
    const TDib& dib = Print.Dib;
    // With the ratio free, no picture or no known page width, nothing is derived and only the
    // repaint below takes place.
    if (winui::IsChecked(GetDlgItem(Wnd, kSverhCheck)) && dib.Bits != nullptr && Page.Width > 0) {
        const int64_t bw = DibWidth(dib);
        const int64_t bh = DibHeight(dib);
        const double raw = rule(changed.Value(), bw, bh, Page.Width, Page.Height);
        derived.SetValue(ClampPercent(raw));
        // If the rule gives 150, the derived value is held at 100 and the changed one is worked
        // back from that 100. Without this step the fields would show a pair that does not keep
        // the proportions.
        if (!InRange(raw)) {
            changed.SetValue(
                ClampPercent(mirror(derived.Value(), bw, bh, Page.Width, Page.Height)));
        }
    }
    // Comes before Updating is cleared. The other way round, the paint would run the width rule
    // and recompute a height the user has just typed.
    RepaintPreview();
    Updating = false;
}

void TPrintForm::Window::UserdefCheckClick() {
    if (winui::IsChecked(GetDlgItem(Wnd, kUserdefCheck))) {
        BreitEditChange();
    }
    RepaintPreview();
}

void TPrintForm::Window::PrintSetupBtnClick() {
    RunPrinterSetup(Wnd);  // the result does not matter: the page may have changed either way
    // Read again before the repaint, since both the paper's shape and the aspect rule depend on
    // it.
    Page = CurrentPageSize();
    RepaintPreview();
}

TPrintForm::TPrintForm(HWND owner, const TDib& dib)
    : Dib(dib), W(std::make_unique<Window>(*this, owner)) {}

// Defined here, where Window is a complete type, as deleting it through a unique_ptr requires.
TPrintForm::~TPrintForm() = default;

int TPrintForm::ShowModal() {
    const StoredPercents stored = LoadPrintPercents();
    // Keeps the stored width from deriving a height before the stored height is in place. A value
    // that was not stored leaves its field as it is.
    W->Updating = true;
    if (stored.Width) {
        W->BreitEdit.SetValue(*stored.Width);
    }
    if (stored.Height) {
        W->HochEdit.SetValue(*stored.Height);
    }
    W->Updating = false;
    // Runs the width rule once on the loaded values: with the aspect ratio kept, the height now
    // follows the width, even if another height was stored.
    W->FormShow();
    const int result = W->ShowModalOver(W->Owner);
    // Saved after Cancel as well as after Ok.
    SavePrintPercents(W->BreitEdit.Value(), W->HochEdit.Value());
    return result;
}

PrintOptions TPrintForm::Options() const {
    return W->Options();
}
HWND TPrintForm::Handle() const {
    return W->Handle();
}
// The four spin edit ids are answered by the spin edits themselves; other ids are looked up among
// the form's children.
HWND TPrintForm::Control(int id) const {
    if (id == kBreitEdit) {
        return W->BreitEdit.Edit();
    }
    if (id == kHochEdit) {
        return W->HochEdit.Edit();
    }
    if (id == kBreitSpin) {
        return W->BreitEdit.UpDown();
    }
    if (id == kHochSpin) {
        return W->HochEdit.UpDown();
    }
    return GetDlgItem(W->Handle(), id);
}

namespace {

// One page with the picture placed by the dialog's choices. False when there
// is no printer or the job could not be started.
bool PrintOnePage(const TDib& dib, const PrintOptions& options) {
    const winui::DcHandle printer = CreateCurrentPrinterDc();
    HDC dc = printer.Get();
    if (dc == nullptr) {
        return false;
    }
    // A named variable, because doc holds only a pointer to the text, which must last through
    // StartDocW.
    const std::wstring title = winui::WideText(kPrintJobTitle);
    DOCINFOW doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = title.c_str();
    // StartDocW returns a positive job number on success; on failure no page is begun.
    if (StartDocW(dc, &doc) <= 0) {
        return false;
    }
    StartPage(dc);
    // HORZRES and VERTRES give the printable area in the printer's pixels, so the placement comes
    // out in the units PaintDib draws in here.
    const PrintPlacement p = PlacePicture(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES),
                                          DibWidth(dib), DibHeight(dib), options);
    PaintDib(dc, int(p.X), int(p.Y), int(p.W), int(p.H), dib, 0, 0, DibWidth(dib), DibHeight(dib),
             false, SRCCOPY, true, nullptr);
    EndPage(dc);
    return EndDoc(dc) > 0;
}

}  // namespace

// False means either that the user cancelled, which shows no message, or that printing failed,
// which does.
bool PrintPicture(HWND owner, const TDib& dib) {
    PrintOptions options;
    {
        TPrintForm PrintForm(owner, dib);
        if (PrintForm.ShowModal() != IDOK) {
            return false;
        }
        // Copied out inside the block: the dialog is destroyed at its end, before printing starts.
        options = PrintForm.Options();
    }
    if (!PrintOnePage(dib, options)) {
        // A page that was not sent is said so, not passed over.
        winui::ShowMessageBox(owner, kPrintFailedText, "Error", MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

}  // namespace pictavia
