#include "lumaro/devicename.h"

#include <array>
#include <cctype>
#include <string>

namespace lumaro {

namespace {

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

// The part Windows compares: before the first '.' or ':' (an extension or a
// stream), without the spaces it ignores before them.
std::string_view DeviceStem(std::string_view path) {
    const size_t slash = path.find_last_of("\\/");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.size() >= 2 && name[1] == ':' && slash == std::string_view::npos) {
        name.remove_prefix(2);  // "C:nul" is NUL as well
    }
    name = name.substr(0, name.find_first_of(".:"));
    while (!name.empty() && name.back() == ' ') {
        name.remove_suffix(1);
    }
    return name;
}

// COM and LPT take a digit or a superscript one, two or three.
bool IsPortNumber(std::string_view rest) {
    return (rest.size() == 1 && std::isdigit(static_cast<unsigned char>(rest[0])) != 0) ||
           rest == "\xC2\xB9" || rest == "\xC2\xB2" || rest == "\xC2\xB3";
}

bool InDeviceNamespace(std::string_view path) {
    if (path.size() < 4 || (path[0] != '\\' && path[0] != '/') ||
        (path[1] != '\\' && path[1] != '/') || (path[3] != '\\' && path[3] != '/')) {
        return false;
    }
    if (path[2] == '.') {
        return true;
    }
    // \\?\C:\... and \\?\UNC\... are long file paths; anything else a device.
    const std::string_view rest = path.substr(4);
    const bool drive = rest.size() >= 2 && rest[1] == ':';
    return path[2] == '?' && !drive && Upper(rest.substr(0, 4)) != "UNC\\";
}

}  // namespace

bool IsReservedDeviceName(std::string_view path) {
    if (InDeviceNamespace(path)) {
        return true;
    }
    const std::string stem = Upper(DeviceStem(path));
    static constexpr std::array<std::string_view, 6> kNames = {"CON", "PRN",    "AUX",
                                                               "NUL", "CONIN$", "CONOUT$"};
    for (const std::string_view name : kNames) {
        if (stem == name) {
            return true;
        }
    }
    const std::string_view prefix = std::string_view(stem).substr(0, 3);
    return (prefix == "COM" || prefix == "LPT") && IsPortNumber(std::string_view(stem).substr(3));
}

}  // namespace lumaro
