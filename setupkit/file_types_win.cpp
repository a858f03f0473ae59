#include "file_types_win.h"

#include <windows.h>
#include <shlobj.h>

#include "handles_win.h"
#include "registry_win.h"

namespace setupkit {
namespace {

constexpr const char* kClasses = "Software\\Classes\\";

ScopedHKey CreateKey(HKEY root, const std::string& path) {
    ScopedHKey key;
    RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Out(), nullptr);
    return key;
}

void SetDefaultValue(HKEY root, const std::string& path, const std::string& text) {
    if (ScopedHKey key = CreateKey(root, path)) {
        RegSetValueExA(key.Get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>(text.size() + 1));
    }
}

// A default value of another type is no ProgID, but still not ours to replace.
std::string DefaultText(HKEY key) {
    try {
        return ReadStringValue(key, "");
    } catch (const SetupError&) {
        return "?";
    }
}

// The extension opens in the product unless another program holds it already; either
// way the product is among the programs offered for it ("Open with").
void ClaimExtension(HKEY root, const FileType& type) {
    const std::string path = kClasses + type.Extension;
    ScopedHKey key = CreateKey(root, path);
    if (!key) {
        return;
    }
    const std::string holder = DefaultText(key.Get());
    if (holder.empty() || lstrcmpiA(holder.c_str(), type.ProgId.c_str()) == 0) {
        SetDefaultValue(root, path, type.ProgId);
    }
    if (ScopedHKey offered = CreateKey(root, path + "\\OpenWithProgids")) {
        RegSetValueExA(offered.Get(), type.ProgId.c_str(), 0, REG_NONE, nullptr, 0);
    }
}

void RegisterFileType(HKEY root, const FileType& type, const std::string& destinationFolder) {
    const std::string program = destinationFolder + type.Program;
    const std::string progId = kClasses + type.ProgId;
    SetDefaultValue(root, progId, type.Description);
    SetDefaultValue(root, progId + "\\DefaultIcon", program + ",0");
    SetDefaultValue(root, progId + "\\shell\\open\\command", "\"" + program + "\" \"%1\"");
    ClaimExtension(root, type);
}

}  // namespace

std::vector<RecordedFileType> RegisterFileTypes(const InstallDescription& description,
                                                const std::string& destinationFolder) {
    const bool machineWide = !description.PerUserMode;
    const HKEY root = machineWide ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    std::vector<RecordedFileType> registered;
    for (const FileType& type : description.FileTypes) {
        RegisterFileType(root, type, destinationFolder);
        // Recorded even when a write failed: the uninstaller removes only what it finds ours.
        registered.push_back({machineWide, type.Extension, type.ProgId});
    }
    if (!registered.empty()) {
        SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    }
    return registered;
}

}  // namespace setupkit
