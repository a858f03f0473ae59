#include "hooks_win.h"

#include <shellapi.h>
#include <shlobj.h>

#include "handles_win.h"

namespace setupkit {
namespace {

// The calls a test may stand in for.
enum class Hooked { MessageBox, FolderDialog, OpenFile };

// The hook a test installed for one call, empty when none is. Made on first
// use, so that a hook may be installed before anything else runs.
template <class Hook, Hooked Call>
Hook& InstalledHook() {
    static Hook hook;
    return hook;
}

}  // namespace

int ShowMessageBox(HWND owner, const std::string& text, const char* caption, UINT type) {
    const auto& hook = InstalledHook<MessageBoxHook, Hooked::MessageBox>();
    if (hook) {
        return hook(owner, text, caption, type);
    }
    return MessageBoxA(owner, text.c_str(), caption, type);
}

std::optional<std::string> BrowseForFolder(HWND owner, const char* title) {
    const auto& hook = InstalledHook<FolderDialogHook, Hooked::FolderDialog>();
    if (hook) {
        return hook(owner, title);
    }
    char displayName[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.pszDisplayName = displayName;
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    TaskMemory<ITEMIDLIST> picked(SHBrowseForFolderA(&info));
    char path[MAX_PATH] = {};
    if (!picked || !SHGetPathFromIDListA(picked.Get(), path)) {
        return std::nullopt;
    }
    return std::string(path);
}

void OpenWithShell(HWND owner, const std::string& file) {
    const auto& hook = InstalledHook<OpenFileHook, Hooked::OpenFile>();
    if (hook) {
        hook(owner, file);
        return;
    }
    ShellExecuteA(owner, "open", file.c_str(), nullptr, nullptr, SW_SHOW);
}

void SetMessageBoxHook(MessageBoxHook hook) {
    InstalledHook<MessageBoxHook, Hooked::MessageBox>() = std::move(hook);
}
void SetFolderDialogHook(FolderDialogHook hook) {
    InstalledHook<FolderDialogHook, Hooked::FolderDialog>() = std::move(hook);
}
void SetOpenFileHook(OpenFileHook hook) {
    InstalledHook<OpenFileHook, Hooked::OpenFile>() = std::move(hook);
}

}  // namespace setupkit
