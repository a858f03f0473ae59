#pragma once
// Modal boxes, the folder dialog and the shell's "open" go through here so that
// tests driving the real windows can answer them. Without a hook the real call runs.

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace setupkit {

using MessageBoxHook =
    std::function<int(HWND owner, const std::string& text, const char* caption, UINT type)>;
using FolderDialogHook = std::function<std::optional<std::string>(HWND owner, const char* title)>;
using OpenFileHook = std::function<void(HWND owner, const std::string& file)>;

// MessageBoxA; a null caption gives the system's default title.
int ShowMessageBox(HWND owner, const std::string& text, const char* caption, UINT type);
// SHBrowseForFolderA rooted at the desktop, file-system folders only; the picked path.
std::optional<std::string> BrowseForFolder(HWND owner, const char* title);
// ShellExecuteA with the verb "open"; the outcome is not reported.
void OpenWithShell(HWND owner, const std::string& file);

// For tests: install, or with an empty function remove, a hook.
void SetMessageBoxHook(MessageBoxHook hook);
void SetFolderDialogHook(FolderDialogHook hook);
void SetOpenFileHook(OpenFileHook hook);

}  // namespace setupkit
