#include "winui/seam.h"

#include <shellapi.h>

#include <string>
#include <utility>

namespace winui {
namespace {

MessageBoxHook& MessageHook() {
    static MessageBoxHook hook;
    return hook;
}
FileDialogHook& OpenHook() {
    static FileDialogHook hook;
    return hook;
}
WideFileDialogHook& OpenWHook() {
    static WideFileDialogHook hook;
    return hook;
}
FileDialogHook& SaveHook() {
    static FileDialogHook hook;
    return hook;
}
PrintDialogHook& PrintHook() {
    static PrintDialogHook hook;
    return hook;
}

ColorDialogHook& ColorHook() {
    static ColorDialogHook hook;
    return hook;
}
ShellOpenHook& ShellHook() {
    static ShellOpenHook hook;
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
    return Title().c_str();
}

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    if (MessageHook()) {
        return MessageHook()(owner, text, caption, type);
    }
    return MessageBoxA(owner, text, caption, type);
}

bool RunOpenDialog(OPENFILENAMEA& ofn) {
    return OpenHook() ? OpenHook()(ofn) : GetOpenFileNameA(&ofn) != FALSE;
}

bool RunOpenDialogW(OPENFILENAMEW& ofn) {
    return OpenWHook() ? OpenWHook()(ofn) : GetOpenFileNameW(&ofn) != FALSE;
}

bool RunSaveDialog(OPENFILENAMEA& ofn) {
    return SaveHook() ? SaveHook()(ofn) : GetSaveFileNameA(&ofn) != FALSE;
}

bool RunPrintDialog(PRINTDLGA& pd) {
    return PrintHook() ? PrintHook()(pd) : PrintDlgA(&pd) != FALSE;
}

bool RunColorDialog(CHOOSECOLORA& cc) {
    return ColorHook() ? ColorHook()(cc) : ChooseColorA(&cc) != FALSE;
}

void ShellOpen(HWND owner, const char* file, int show) {
    if (ShellHook()) {
        ShellHook()(owner, file, show);
        return;
    }
    ShellExecuteA(owner, "open", file, nullptr, nullptr, show);
}

void SetMessageBoxHook(MessageBoxHook hook) {
    MessageHook() = std::move(hook);
}
void SetOpenDialogHook(FileDialogHook hook) {
    OpenHook() = std::move(hook);
}
void SetOpenDialogWHook(WideFileDialogHook hook) {
    OpenWHook() = std::move(hook);
}
void SetSaveDialogHook(FileDialogHook hook) {
    SaveHook() = std::move(hook);
}
void SetPrintDialogHook(PrintDialogHook hook) {
    PrintHook() = std::move(hook);
}
void SetColorDialogHook(ColorDialogHook hook) {
    ColorHook() = std::move(hook);
}
void SetShellOpenHook(ShellOpenHook hook) {
    ShellHook() = std::move(hook);
}

}  // namespace winui
