/*
 * Chooses the default base folder and the machine-wide or per-user mode by trying two registry
 * keys in turn; the first that opens decides, and a fixed path serves when neither does.
 */
#include "base_folder.h"

namespace setupkit {

std::string InvalidDataTypeMessage(const std::string& valueName) {
    return "Invalid data type for '" + valueName + "'";
}

std::string WithTrailingBackslash(std::string folder) {
    // Empty stays empty: a lone backslash would name the root of the current drive.
    if (!folder.empty() && folder.back() != '\\') {
        folder += '\\';
    }
    return folder;
}

BaseFolderChoice ResolveBaseFolder(const Registry& registry) {
    if (auto key = registry.OpenKey(RegistryRoot::LocalMachine,
                                    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion")) {
        return {WithTrailingBackslash(key->ReadString("ProgramFilesDir")), false};
    }
    // Only an administrator opens the machine-wide key with all access rights.
    if (auto key = registry.OpenKey(RegistryRoot::CurrentUser, "Volatile Environment")) {
        return {WithTrailingBackslash(key->ReadString("APPDATA")), true};
    }
    return {"c:\\programs\\", false};
}

}  // namespace setupkit
