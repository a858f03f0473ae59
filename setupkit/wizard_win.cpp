/*
 * Builds the setup wizard window and turns its button clicks into a chosen folder, an installation
 * run or the end of the message loop. CreateWizardWindow makes the fonts, then the window, then
 * the controls, because each step uses the one before. WizardWndProc passes clicks to the
 * handlers, which read the edit fields afresh and keep no copy of their text. Window handles,
 * fonts, brush and a pending error are shared through TheRun().
 */
#include "wizard_win.h"

#include "base_folder.h"
#include "controls_win.h"
#include "hooks_win.h"
#include "install_record.h"
#include "install_run_win.h"
#include "run_state_win.h"

namespace setupkit {
namespace {

constexpr int kWindowWidth = 520;
constexpr int kWindowHeight = 360;

// w.Window must already hold the new window, as it is the parent of each control and gives the
// width the layout is measured from.
void CreateWizardControls(WizardWindow& w, const InstallDescription& description) {
    RunState& run = TheRun();
    const int cw = ClientWidth(w.Window);
    // No WS_EX_CONTROLPARENT on the fields: Tab would look for controls inside them
    // and pass them by.
    const DWORD fieldEx = WS_EX_CLIENTEDGE;
    const std::string welcome =
        "Welcome to the installation program of " + description.ProductName + "!";
    // Starting at -1, -1 pushes the left and top edges out of the client area. A height of 49 then
    // ends at 48, just above the upper rule at 49.
    w.WelcomeLine = CreateControl(
        w.Window, {"STATIC", welcome, SS_CENTER, WS_EX_STATICEDGE, -1, -1, cw + 1, 49},
        FontRole::Title);
    w.SourceLabel = CreateControl(
        w.Window, {"STATIC", "Source folder:", SS_LEFT, 0, 8, 64, 150, 21}, FontRole::Normal);
    w.DestinationLabel = CreateControl(
        w.Window, {"STATIC", "Destination folder:", SS_LEFT, 0, 8, 88, 150, 21}, FontRole::Normal);
    w.UninstallerNote = CreateControl(
        w.Window,
        {"STATIC", "This program has an uninstall program too!", SS_LEFT, 0, 8, 224, 503, 21},
        FontRole::Normal);
    // Without ES_AUTOHSCROLL an edit field takes no more text than fits its visible width, too
    // little for long paths.
    const DWORD fieldStyle = ES_AUTOHSCROLL | WS_TABSTOP;
    w.SourceField =
        CreateControl(w.Window, {"EDIT", run.SourceFolder, fieldStyle, fieldEx, 160, 64, 347, 21},
                      FontRole::Normal);
    w.DestinationField = CreateControl(
        w.Window, {"EDIT", description.DefaultDestination, fieldStyle, fieldEx, 160, 88, 347, 21},
        FontRole::Normal);
    w.BrowseButton = CreateControl(
        w.Window, {"BUTTON", "Browse...", WS_TABSTOP, 0, 160, 115, 89, 25}, FontRole::Normal);
    w.LowerRule = CreateControl(
        w.Window, {"STATIC", "", SS_SIMPLE, WS_EX_STATICEDGE, 0, 279, cw, 2}, FontRole::None);
    w.UpperRule = CreateControl(w.Window, {"STATIC", "", SS_SIMPLE, WS_EX_STATICEDGE, 0, 49, cw, 2},
                                FontRole::None);
    // Both buttons hang on the right edge. With a client width of 512, Next spans 318 to 407 and
    // Cancel 415 to 504, which leaves 8 between them and 8 at the edge.
    w.NextButton = CreateControl(
        w.Window, {"BUTTON", "Next >", WS_TABSTOP | BS_DEFPUSHBUTTON, 0, cw - 194, 290, 89, 25},
        FontRole::Normal);
    w.CancelButton = CreateControl(
        w.Window, {"BUTTON", "Cancel", WS_TABSTOP, 0, cw - 97, 290, 89, 25}, FontRole::Normal);
    // The run reads at most 255 characters of each field; typing more would be lost.
    SendMessageA(w.SourceField, EM_LIMITTEXT, kMaxFolderText, 0);
    SendMessageA(w.DestinationField, EM_LIMITTEXT, kMaxFolderText, 0);
}

// Only button clicks are acted on: notification code and identifier both zero.
void WizardCommand(WPARAM wParam, LPARAM lParam) {
    if (wParam != 0) {
        return;
    }
    const WizardWindow& w = TheRun().Wizard;
    const auto control = reinterpret_cast<HWND>(lParam);
    // The sender's handle tells the buttons apart, since the identifier is zero for whatever gets
    // this far.
    if (control == w.BrowseButton) {
        BrowseBtnClick();
    } else if (control == w.NextButton) {
        NextBtnClick();
    } else if (control == w.CancelButton) {
        CancelBtnClick();
    }
}

// The system paints with the returned brush after this call, so it must outlive it: one is a stock
// object, the other belongs to the run.
LRESULT WizardStaticColour(HDC dc, HWND control) {
    const RunState& run = TheRun();
    if (control == run.Wizard.WelcomeLine) {
        return PaintStaticOn(dc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    return PaintStaticOn(dc, run.BackgroundBrush.Get());
}

}  // namespace

LRESULT CALLBACK WizardWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            // Errors must not unwind through the window system; the loop raises them again.
            try {
                WizardCommand(wParam, lParam);
            } catch (...) {
                TheRun().PendingError = std::current_exception();
                PostQuitMessage(1);
            }
            return 0;
        case WM_CTLCOLORSTATIC:
            return WizardStaticColour(reinterpret_cast<HDC>(wParam),
                                      reinterpret_cast<HWND>(lParam));
        case WM_DPICHANGED:
            // The high word of wParam is the new DPI, such as 144 at 150 percent, and lParam
            // points to the window rectangle the system suggests for it.
            ApplyDpi(window, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_DESTROY:
            ForgetControlsOf(window);
            // Teardown after the run clears the handle first and wants no second quit.
            if (TheRun().Wizard.Window == window) {
                // Clearing the whole structure leaves no handles to destroyed controls behind.
                // Quit code 0 marks an ordinary close, against 1 for an error in a handler.
                TheRun().Wizard = {};
                PostQuitMessage(0);
            }
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool CreateWizardWindow() {
    RunState& run = TheRun();
    const RECT& d = run.Desktop;
    // Must come before the window: the font set below and the controls' fonts are taken from the
    // run.
    MakeRunFonts(WindowDpi(nullptr));
    const SIZE size = ScaledWindowSize(kWindowWidth, kWindowHeight);
    // Centres on 512 instead of 520. Unscaled on a desktop 1920 wide, the left edge is (1920 -
    // 512) / 2 = 704, not 700, so the window sits 4 to the right of true centre.
    const int centring = Scaled(kWindowWidth - 8, run.FontDpi);  // as the window always sat
    HWND window =
        CreateWindowExA(WS_EX_APPWINDOW | WS_EX_CONTROLPARENT, kWizardClass, kWindowTitle,
                        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX,
                        (d.right - d.left - centring) / 2, (d.bottom - d.top - size.cy) / 2,
                        size.cx, size.cy, nullptr, nullptr, run.Instance, nullptr);
    if (!window) {
        return false;
    }
    // Messages sent during CreateWindowExA reach WizardWndProc before this is set, so a window
    // destroyed while being created does not match there and posts no quit.
    run.Wizard.Window = window;
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(run.NormalFont.Get()), FALSE);
    CreateWizardControls(run.Wizard, run.Description);
    return true;
}

std::optional<std::string> ChooseDestinationFolder() {
    return BrowseForFolder(TheRun().Wizard.Window, "Choose destination folder");
}

std::optional<std::string> DestinationBelow(const std::string& pickedFolder,
                                            const std::string& programFolder) {
    return FolderBelow(WithTrailingBackslash(pickedFolder), programFolder);
}

// A cancelled dialog and a path that is too long both leave the destination field as it was; the
// second also tells the user why.
void BrowseBtnClick() {
    const auto picked = ChooseDestinationFolder();
    if (!picked) {
        return;
    }
    const RunState& run = TheRun();
    // The field's text limit holds for typing, not for SetWindowTextA, so the length has to be
    // settled here before the text is set.
    if (const auto destination = DestinationBelow(*picked, run.Description.ProgramFolder)) {
        SetWindowTextA(run.Wizard.DestinationField, destination->c_str());
        return;
    }
    ShowMessageBox(run.Wizard.Window,
                   "The folder " + *picked + " with the product folder " +
                       run.Description.ProgramFolder + " is longer than " +
                       std::to_string(kMaxFolderText) + " characters. Please choose another one.",
                   kWindowTitle, MB_ICONINFORMATION | MB_OK);
}

// Each failed check returns with the wizard still open and the fields untouched, so the user can
// correct them and press Next again.
void NextBtnClick() {
    const WizardWindow& w = TheRun().Wizard;
    const std::string source = ReadFieldText(w.SourceField);
    const std::string destination = ReadFieldText(w.DestinationField);
    // An empty field would put the product in the root of the current drive.
    if (source.empty() || destination.empty()) {
        ShowMessageBox(w.Window, "Please fill in the source and destination folders!", kWindowTitle,
                       MB_ICONINFORMATION | MB_OK);
        return;
    }
    // The install record, and with it the uninstall, needs one plain absolute folder.
    if (!IsAbsoluteFolder(WithTrailingBackslash(destination))) {
        ShowMessageBox(w.Window,
                       "The destination folder " + destination +
                           " must be a complete path such as C:\\Programs\\Product, without "
                           "\".\" or \"..\" parts and without device names such as NUL.",
                       kWindowTitle, MB_ICONINFORMATION | MB_OK);
        return;
    }
    // The destination goes on as typed; the trailing backslash was added for the check alone. An
    // exception from here on is caught in WizardWndProc's WM_COMMAND case when a click led here.
    RunInstallation(source, destination, TheRun().Description);
}

// Yes ends the message loop but does not destroy the window, so its handle stays set until
// teardown. Closing by the title bar goes through WM_DESTROY instead and asks nothing.
void CancelBtnClick() {
    if (ShowMessageBox(TheRun().Wizard.Window, "Do you really want to quit the program?",
                       "Quit program", MB_ICONQUESTION | MB_YESNO) == IDYES) {
        PostQuitMessage(0);
    }
}

}  // namespace setupkit
