#pragma once
// The version resource of a program file: how the setup program tells an earlier copy
// of the product's uninstaller from a foreign file of the same name.

#include <cstdint>
#include <optional>
#include <string>

namespace setupkit {

// The uninstaller's version resource carries this internal name and company.
inline constexpr const char* kUninstallerInternalName = "Lumaro Uninstall";
inline constexpr const char* kUninstallerCompany = "Lumaro";

struct ProgramVersion {
    std::string InternalName;
    std::string CompanyName;
    std::string ProductVersion;  // as the resource spells it, e.g. "1.0.0.0"
    uint64_t FileVersion = 0;    // major, minor, build, revision: 16 bits each
};

// Nullopt when the file has no readable version resource.
std::optional<ProgramVersion> ReadProgramVersion(const std::string& path);

enum class UninstallerPlacement {
    Copy,          // nothing there yet, or an earlier (or the same) copy of ours
    KeepExisting,  // a later copy of ours: it stays and is registered
    Conflict,      // a file that is not our uninstaller: it stays, nothing is registered
};

UninstallerPlacement PlaceUninstaller(const std::string& source, const std::string& existing);

}  // namespace setupkit
