#pragma once
// Modal message boxes and common dialogs go through here so that tests driving
// the real windows can answer them. Without a hook the real Win32 call runs.

#include <windows.h>
#include <commdlg.h>

#include <functional>

namespace winui {

using MessageBoxHook =
    std::function<int(HWND owner, const char* text, const char* caption, UINT type)>;
using FileDialogHook = std::function<bool(OPENFILENAMEW& ofn)>;
using PrintDialogHook = std::function<bool(PRINTDLGA& pd)>;
using ColorDialogHook = std::function<bool(CHOOSECOLORA& cc)>;
// What came of asking the shell to open a file.
enum class ShellOpenResult { Opened, NoProgram, Failed };
using ShellOpenHook = std::function<void(HWND owner, const char* file, int show)>;

// MessageBoxW (text and caption in UTF-8) or the installed hook.
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type);
// GetOpenFileNameW / GetSaveFileNameW or the installed hook (which fills ofn.lpstrFile): in
// UTF-16 so that names the ANSI code page cannot hold arrive intact.
bool RunOpenDialog(OPENFILENAMEW& ofn);
bool RunSaveDialog(OPENFILENAMEW& ofn);
// PrintDlgA (printer setup) or the installed hook.
bool RunPrintDialog(PRINTDLGA& pd);
// ChooseColorA or the installed hook.
bool RunColorDialog(CHOOSECOLORA& cc);
// ShellExecuteW with the verb "open" (no parameters, no folder; the file's
// name in UTF-8) or the installed hook; the result is not reported, as no caller acts on it.
void ShellOpen(HWND owner, const char* file, int show);
// As ShellOpen, but the system shows no box of its own when it fails: the caller
// tells the user what failed, naming the file (NoProgram: no program is set to
// open files of its type). With a hook installed: Opened.
ShellOpenResult ShellOpenReported(HWND owner, const char* file, int show);

// The application's title: the caption of the general error handler's box.
// Program start sets it; "Pictavia" before that.
void SetApplicationTitle(const char* title);
const char* ApplicationTitle();

// For tests: install (or, with an empty function, remove) a hook.
void SetMessageBoxHook(MessageBoxHook hook);
void SetOpenDialogHook(FileDialogHook hook);
void SetSaveDialogHook(FileDialogHook hook);
void SetPrintDialogHook(PrintDialogHook hook);
void SetColorDialogHook(ColorDialogHook hook);
void SetShellOpenHook(ShellOpenHook hook);

}  // namespace winui
