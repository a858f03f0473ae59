/*
 * Each wrapper looks up the hook for its own call and uses it if one is set; otherwise it runs the
 * system function. The hooks and the title are function-local statics shared by the whole program,
 * with no lock around them. Text arrives as UTF-8 and is widened just before the message box and
 * shell calls, while the dialog structures pass through unchanged.
 */
#include "winui/seam.h"

#include <shellapi.h>

#include <string>
#include <utility>

#include "winui/ansitext.h"

namespace winui {
namespace {

// The system calls a test may stand in for; two may take hooks of one type.
enum class Hooked { MessageBox, OpenDialog, SaveDialog, PrintDialog, ColorDialog, ShellOpen };

// The hook a test installed for one call, empty when none is. Made on first
// use, so that a hook may be installed before anything else runs.
template <class Hook, Hooked Call>
Hook& InstalledHook() {
    // Each pair of template arguments has its own static. Call is what keeps the open and save
    // hooks apart, as both are FileDialogHook.
    static Hook hook;
    return hook;
}

std::string& Title() {
    static std::string title = "Pictavia";
    return title;
}

}  // namespace

void SetApplicationTitle(const char* title) {
    Title() = title;
}

const char* ApplicationTitle() {
    // Points into the stored string, so the pointer is good only until the title is next set.
    return Title().c_str();
}

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    const auto& hook = InstalledHook<MessageBoxHook, Hooked::MessageBox>();
    if (hook) {
        return hook(owner, text, caption, type);
    }
    // Null text is shown as empty, but a null caption is passed on, for which MessageBoxW has a
    // default title. The widened temporaries live until the call returns.
    return MessageBoxW(owner, WideText(text != nullptr ? text : "").c_str(),
                       caption != nullptr ? WideText(caption).c_str() : nullptr, type);
}

bool RunOpenDialog(OPENFILENAMEW& ofn) {
    const auto& hook = InstalledHook<FileDialogHook, Hooked::OpenDialog>();
    // False covers both a cancelled dialog and one that failed.
    return hook ? hook(ofn) : GetOpenFileNameW(&ofn) != FALSE;
}

bool RunSaveDialog(OPENFILENAMEW& ofn) {
    const auto& hook = InstalledHook<FileDialogHook, Hooked::SaveDialog>();
    return hook ? hook(ofn) : GetSaveFileNameW(&ofn) != FALSE;
}

bool RunPrintDialog(PRINTDLGA& pd) {
    const auto& hook = InstalledHook<PrintDialogHook, Hooked::PrintDialog>();
    return hook ? hook(pd) : PrintDlgA(&pd) != FALSE;
}

bool RunColorDialog(CHOOSECOLORA& cc) {
    const auto& hook = InstalledHook<ColorDialogHook, Hooked::ColorDialog>();
    return hook ? hook(cc) : ChooseColorA(&cc) != FALSE;
}

namespace {

ShellOpenResult OpenThroughShell(HWND owner, const char* file, int show, ULONG mask) {
    const auto& hook = InstalledHook<ShellOpenHook, Hooked::ShellOpen>();
    if (hook) {
        hook(owner, file, show);
        // The hook returns nothing, so a test cannot bring about the other two results here.
        return ShellOpenResult::Opened;
    }
    // Kept in a variable because info.lpFile points into it during the call.
    const std::wstring wide = WideText(file != nullptr ? file : "");
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = mask;
    info.hwnd = owner;
    info.lpVerb = L"open";
    info.lpFile = wide.c_str();
    info.nShow = show;
    if (ShellExecuteExW(&info)) {
        return ShellOpenResult::Opened;
    }
    // On failure hInstApp holds an SE_ERR code rather than a handle. The last error is consulted
    // as well, so no call that could overwrite it belongs between ShellExecuteExW and this test.
    const auto code = reinterpret_cast<INT_PTR>(info.hInstApp);
    return code == SE_ERR_NOASSOC || code == SE_ERR_ASSOCINCOMPLETE ||
                   GetLastError() == ERROR_NO_ASSOCIATION
               ? ShellOpenResult::NoProgram
               : ShellOpenResult::Failed;
}

}  // namespace

void ShellOpen(HWND owner, const char* file, int show) {
    // The default mask lets the shell show its own error box; ShellOpenReported turns that off.
    OpenThroughShell(owner, file, show, SEE_MASK_DEFAULT);
}

ShellOpenResult ShellOpenReported(HWND owner, const char* file, int show) {
    return OpenThroughShell(owner, file, show, SEE_MASK_FLAG_NO_UI);
}

void SetMessageBoxHook(MessageBoxHook hook) {
    // An empty function tests as false in the wrapper, which brings the real call back.
    InstalledHook<MessageBoxHook, Hooked::MessageBox>() = std::move(hook);
}
void SetOpenDialogHook(FileDialogHook hook) {
    InstalledHook<FileDialogHook, Hooked::OpenDialog>() = std::move(hook);
}
void SetSaveDialogHook(FileDialogHook hook) {
    InstalledHook<FileDialogHook, Hooked::SaveDialog>() = std::move(hook);
}
void SetPrintDialogHook(PrintDialogHook hook) {
    InstalledHook<PrintDialogHook, Hooked::PrintDialog>() = std::move(hook);
}
void SetColorDialogHook(ColorDialogHook hook) {
    InstalledHook<ColorDialogHook, Hooked::ColorDialog>() = std::move(hook);
}
void SetShellOpenHook(ShellOpenHook hook) {
    InstalledHook<ShellOpenHook, Hooked::ShellOpen>() = std::move(hook);
}

}  // namespace winui
