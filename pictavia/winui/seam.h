#pragma once
// Modal message boxes and common dialogs go through here so that tests driving
// the real windows can answer them. Without a hook the real Win32 call runs.

#include <windows.h>
#include <commdlg.h>

#include <functional>

namespace winui {

using MessageBoxHook = std::function<int(HWND owner, const char* text, const char* caption, UINT type)>;
using FileDialogHook = std::function<bool(OPENFILENAMEA& ofn)>;
using PrintDialogHook = std::function<bool(PRINTDLGA& pd)>;

// MessageBoxA or the installed hook.
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type);
// GetOpenFileNameA / GetSaveFileNameA or the installed hook (which fills ofn.lpstrFile).
bool RunOpenDialog(OPENFILENAMEA& ofn);
bool RunSaveDialog(OPENFILENAMEA& ofn);
// PrintDlgA (printer setup) or the installed hook.
bool RunPrintDialog(PRINTDLGA& pd);

// For tests: install (or, with an empty function, remove) a hook.
void SetMessageBoxHook(MessageBoxHook hook);
void SetOpenDialogHook(FileDialogHook hook);
void SetSaveDialogHook(FileDialogHook hook);
void SetPrintDialogHook(PrintDialogHook hook);

}  // namespace winui
