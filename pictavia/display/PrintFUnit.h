#pragma once
// The print dialog: size of the printout, aspect ratio, centring, a preview of
// the page, the printer setup; then one page on the current printer.

#include <windows.h>

#include <memory>

#include "bildkit/bildkit.h"
#include "display/printlayout.h"

namespace pictavia {

inline constexpr const char* kPrintJobTitle = "Pictavia picture";
// Shown when there is no printer or the job could not be started or ended.
inline constexpr const char* kPrintFailedText = "The picture could not be printed.";

class TPrintForm {
  public:
    // dib is borrowed: a copy of the viewer's record sharing its pixels.
    TPrintForm(HWND owner, const TDib& dib);
    ~TPrintForm();
    TPrintForm(const TPrintForm&) = delete;
    TPrintForm& operator=(const TPrintForm&) = delete;

    // Restores the stored percentages, shows the dialog modally and stores
    // them again when it closes. IDOK or IDCANCEL.
    int ShowModal();
    // The choices on the dialog now.
    PrintOptions Options() const;

    HWND Handle() const;
    HWND Control(int id) const;

    TDib Dib{};

  private:
    struct Window;
    std::unique_ptr<Window> W;
};

// The viewer's "Print": runs the dialog over owner and, on OK, prints the
// picture on one page of the current printer. Returns whether a page was sent;
// a page that could not be sent is reported in a message box.
bool PrintPicture(HWND owner, const TDib& dib);

// Control identifiers of the dialog, for the program's tests.
enum PrintFormControl : int {
    kUseFullCheck = 101,
    kUserdefCheck,
    kBreitEdit,
    kHochEdit,
    kSverhCheck,
    kZentrCheck,
    kPrintSetupBtn,
    kPrintPaintBox,
    kBreitSpin,
    kHochSpin,
};

}  // namespace pictavia
