#include "hooks_win.h"

#include <shellapi.h>
#include <shlobj.h>

#include "handles_win.h"

namespace setupkit {
namespace {

MessageBoxHook& MessageBoxOverride() {
    static MessageBoxHook hook;
    return hook;
}
FolderDialogHook& FolderDialogOverride() {
    static FolderDialogHook hook;
    return hook;
}
OpenFileHook& OpenFileOverride() {
    static OpenFileHook hook;
    return hook;
}

}  // namespace

int ShowMessageBox(HWND owner, const std::string& text, const char* caption, UINT type) {
    if (MessageBoxOverride()) {
        return MessageBoxOverride()(owner, text, caption, type);
    }
    return MessageBoxA(owner, text.c_str(), caption, type);
}

std::optional<std::string> BrowseForFolder(HWND owner, const char* title) {
    if (FolderDialogOverride()) {
        return FolderDialogOverride()(owner, title);
    }
    char displayName[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.pszDisplayName = displayName;
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    TaskMemory<ITEMIDLIST> picked(SHBrowseForFolderA(&info));
    char path[MAX_PATH] = {};
    if (!picked || !SHGetPathFromIDListA(picked.get(), path)) {
        return std::nullopt;
    }
    return std::string(path);
}

void OpenWithShell(HWND owner, const std::string& file) {
    if (OpenFileOverride()) {
        OpenFileOverride()(owner, file);
        return;
    }
    ShellExecuteA(owner, "open", file.c_str(), nullptr, nullptr, SW_SHOW);
}

void SetMessageBoxHook(MessageBoxHook hook) {
    MessageBoxOverride() = std::move(hook);
}
void SetFolderDialogHook(FolderDialogHook hook) {
    FolderDialogOverride() = std::move(hook);
}
void SetOpenFileHook(OpenFileHook hook) {
    OpenFileOverride() = std::move(hook);
}

}  // namespace setupkit
