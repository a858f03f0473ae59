/*
 * Carries the setup program from COM start-up to its exit code. RunSetup calls StartSetup, which
 * fills the shared RunState and shows the wizard, then RunMessageLoop, which hands each message to
 * DispatchSetupMessage; EndSetup takes everything down again. Window procedures and helpers meet
 * in the one RunState returned by TheRun, so it must be filled in order. An error left in its
 * PendingError is rethrown after the loop and reported by RunSetup.
 */
#include "app_win.h"

#include <objbase.h>

#include <cstdio>

#include "base_folder.h"
#include "controls_win.h"
#include "hooks_win.h"
#include "install_log.h"
#include "progress_win.h"
#include "run_state_win.h"
#include "wizard_win.h"

namespace setupkit {
namespace {

void CheckComStarted(const ComSession& com) {
    if (FAILED(com.Result())) {
        char message[64];
        std::snprintf(message, sizeof message, "CoInitialize failed (0x%.8lx)",
                      static_cast<unsigned long>(com.Result()));
        throw SetupError(message);
    }
}

std::string QueryWindowsFolder() {
    char folder[256] = {};
    // With too small a buffer the call returns the size it needs, not a length, so 256 or more is
    // treated as no folder, as is a failure's 0.
    const UINT length = GetWindowsDirectoryA(folder, sizeof folder);
    return WithTrailingBackslash(std::string(folder, length < sizeof folder ? length : 0));
}

// The fixed message, then one line for the packager: which line is wrong and why.
void ReportCorruptedDescription(const std::string& problem) {
    ShowMessageBox(
        nullptr,
        "The file Install.log is corrupted! The installation can not be done!\r\n" + problem,
        "Installation canceled!", MB_ICONINFORMATION);
}

}  // namespace

RunState& TheRun() {
    static RunState run;
    return run;
}

bool StartSetup(HINSTANCE instance, const std::string& installerFolder, const Registry& registry) {
    RunState& run = TheRun();
    run = RunState{};
    run.Instance = instance;
    // Kept as a pointer: the registry object must outlive the run.
    run.Registry = &registry;
    run.WindowsFolder = QueryWindowsFolder();
    std::string problem;
    auto description = ReadInstallDescription(installerFolder, registry, &problem);
    if (!description) {
        ReportCorruptedDescription(problem);
        return false;
    }
    run.Description = std::move(*description);
    run.SourceFolder = installerFolder;
    GetWindowRect(GetDesktopWindow(), &run.Desktop);
    run.BackgroundBrush.Reset(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
    // Needs Instance and BackgroundBrush from the steps above, since RegisterSetupClass reads both
    // from the run.
    if (!RegisterSetupClass(kWizardClass, WizardWndProc)) {
        ReportClassRegistrationFailure();
        return false;
    }
    if (!CreateWizardWindow()) {
        return false;
    }
    ShowWindow(run.Wizard.Window, SW_SHOW);
    UpdateWindow(run.Wizard.Window);
    SetFocus(run.Wizard.NextButton);  // Enter installs, Tab reaches the fields
    return true;
}

namespace {

// Esc wins over the focus. Enter in a text field, or with the focus on the wizard itself, falls
// through to the Next button.
HWND ButtonForKey(const WizardWindow& w, HWND focus, WPARAM key) {
    if (key == VK_ESCAPE) {
        return w.CancelButton;
    }
    if (focus == w.BrowseButton || focus == w.CancelButton) {
        return focus;
    }
    return w.NextButton;
}

bool HandleWizardKey(MSG& message) {
    const WizardWindow& w = TheRun().Wizard;
    // Messages for other windows are left alone, and so are the wizard's own while it is hidden.
    if (!w.Window || !IsWindowVisible(w.Window) ||
        (message.hwnd != w.Window && !IsChild(w.Window, message.hwnd))) {
        return false;
    }
    // Must come before IsDialogMessageA, which would turn Enter and Esc into dialog commands of
    // its own.
    if (message.message == WM_KEYDOWN &&
        (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE)) {
        SendMessageA(ButtonForKey(w, message.hwnd, message.wParam), BM_CLICK, 0, 0);
        return true;
    }
    return IsDialogMessageA(w.Window, &message) != 0;
}

}  // namespace

void DispatchSetupMessage(MSG& message) {
    if (HandleWizardKey(message)) {
        return;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

void RunMessageLoop() {
    MSG message;
    // GetMessageA gives 0 for the quit message and -1 for an error; both end the loop.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        DispatchSetupMessage(message);
    }
    // The local copy keeps the exception alive while the shared one is cleared, so the same error
    // can't be raised twice.
    if (auto error = TheRun().PendingError) {
        TheRun().PendingError = nullptr;
        std::rethrow_exception(error);
    }
}

// Also works after a start that broke off halfway, as a missing wizard is skipped. The wizard must
// be destroyed before its class is unregistered, because Windows refuses to remove a class that
// still has windows.
void EndSetup() {
    RunState& run = TheRun();
    DestroyProgressWindow();
    if (HWND wizard = run.Wizard.Window) {
        run.Wizard = {};  // destroyed by the program itself: no quit message
        DestroyWindow(wizard);
    }
    UnregisterClassA(kWizardClass, run.Instance);
    run.TitleFont.Reset();
    run.NormalFont.Reset();
    run.BackgroundBrush.Reset();
}

void ReportApplicationError(const char* message) {
    ShowMessageBox(nullptr, message, "Application Error", MB_ICONERROR | MB_TASKMODAL);
}

int RunSetup(HINSTANCE instance, const std::string& installerFolder, const Registry& registry) {
    try {
        ComSession com;
        CheckComStarted(com);
        // Declared after com and so destroyed before it: the windows go while COM is still
        // running. It also runs when an error is thrown, ahead of the handler that shows the
        // message. If COM failed to start, it was never constructed.
        struct Teardown {
            ~Teardown() { EndSetup(); }
        } teardown;
        if (StartSetup(instance, installerFolder, registry)) {
            RunMessageLoop();
        }
        return TheRun().InstallationFailed ? 1 : 0;
    } catch (const std::exception& error) {
        ReportApplicationError(error.what());
        return 1;
    }
}

}  // namespace setupkit
