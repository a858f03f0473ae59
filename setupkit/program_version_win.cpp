/*
 * Reads a program file's version resource through the Windows version API and decides from it what
 * happens to an uninstaller already on disk. PlaceUninstaller first looks for an existing file,
 * then checks that both of its names are ours, and only then compares its file version with that
 * of the incoming copy. A file whose resource cannot be read yields nullopt and therefore counts
 * as foreign.
 */
#include "program_version_win.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace setupkit {
namespace {

std::string StringValue(std::vector<char>& block, WORD language, WORD codePage, const char* name) {
    char query[96];
    std::snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\%s", language, codePage, name);
    char* text = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), query, reinterpret_cast<void**>(&text), &length) || !text) {
        return {};
    }
    return std::string(text, strnlen(text, length));
}

bool IsOurUninstaller(const std::optional<ProgramVersion>& version) {
    return version && version->InternalName == kUninstallerInternalName &&
           version->CompanyName == kUninstallerCompany;
}

}  // namespace

std::optional<ProgramVersion> ReadProgramVersion(const std::string& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) {
        return std::nullopt;
    }
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data())) {
        return std::nullopt;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedLength = 0;
    if (!VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedLength) ||
        !fixed || fixedLength < sizeof *fixed) {
        return std::nullopt;
    }
    ProgramVersion version;
    version.FileVersion = uint64_t{fixed->dwFileVersionMS} << 32 | fixed->dwFileVersionLS;
    WORD* translation = nullptr;
    UINT translationLength = 0;
    // Without a translation pair the names stay empty, which IsOurUninstaller rejects, though the
    // file version is still returned.
    if (VerQueryValueA(block.data(), "\\VarFileInfo\\Translation",
                       reinterpret_cast<void**>(&translation), &translationLength) &&
        translation && translationLength >= 2 * sizeof(WORD)) {
        version.InternalName = StringValue(block, translation[0], translation[1], "InternalName");
        version.CompanyName = StringValue(block, translation[0], translation[1], "CompanyName");
        version.ProductVersion =
            StringValue(block, translation[0], translation[1], "ProductVersion");
    }
    return version;
}

UninstallerPlacement PlaceUninstaller(const std::string& source, const std::string& existing) {
    if (GetFileAttributesA(existing.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return UninstallerPlacement::Copy;
    }
    const auto present = ReadProgramVersion(existing);
    if (!IsOurUninstaller(present)) {
        return UninstallerPlacement::Conflict;
    }
    const auto incoming = ReadProgramVersion(source);
    // The name check also keeps an empty incoming from being dereferenced. Equal versions fall
    // through to Copy.
    if (IsOurUninstaller(incoming) && present->FileVersion > incoming->FileVersion) {
        return UninstallerPlacement::KeepExisting;
    }
    return UninstallerPlacement::Copy;
}

}  // namespace setupkit
