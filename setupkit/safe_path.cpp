#include "safe_path.h"

namespace setupkit {
namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Windows drops trailing dots and spaces of a component, so "..", ". ." and "..."
// resolve to the parent or to the folder itself.
bool IsDotsOnly(std::string_view component) {
    for (char c : component) {
        if (c != '.' && c != ' ') {
            return false;
        }
    }
    return true;
}

bool HasForbiddenCharacter(std::string_view path) {
    for (char c : path) {
        if (c == ':' || static_cast<unsigned char>(c) < 0x20) {
            return true;
        }
    }
    return false;
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Windows takes the name before the first dot, without trailing spaces, as the device:
// "com1.txt", "NUL .log" and "aux..." all open the device.
std::string_view DeviceStem(std::string_view component) {
    component = component.substr(0, component.find('.'));
    while (!component.empty() && component.back() == ' ') {
        component.remove_suffix(1);
    }
    return component;
}

bool SameUpper(std::string_view text, std::string_view upper) {
    if (text.size() != upper.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (Upper(text[i]) != upper[i]) {
            return false;
        }
    }
    return true;
}

// The port digit: 1 to 9, or the Windows-1252 superscripts 1, 2 and 3.
bool IsPortDigit(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (c >= '1' && c <= '9') || byte == 0xB9 || byte == 0xB2 || byte == 0xB3;
}

bool IsDeviceComponent(std::string_view component) {
    const std::string_view stem = DeviceStem(component);
    for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (SameUpper(stem, device)) {
            return true;
        }
    }
    return stem.size() == 4 &&
           (SameUpper(stem.substr(0, 3), "COM") || SameUpper(stem.substr(0, 3), "LPT")) &&
           IsPortDigit(stem[3]);
}

// Whether test holds for one of the components between separators (empty ones included).
template <class Test>
bool AnyComponent(std::string_view path, Test test) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) {
            ++end;
        }
        if (test(path.substr(start, end - start))) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace

bool NamesDevice(std::string_view path) {
    return AnyComponent(path, IsDeviceComponent);
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
    if (name.size() < suffix.size()) {
        return false;
    }
    const std::string_view end = name.substr(name.size() - suffix.size());
    for (std::size_t i = 0; i < end.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(end[i]) != lower(suffix[i])) {
            return false;
        }
    }
    return true;
}

bool StaysInsideFolder(std::string_view relativePath) {
    if (relativePath.empty()) {
        return true;
    }
    if (IsSeparator(relativePath.front()) || HasForbiddenCharacter(relativePath)) {
        return false;
    }
    // An empty component (a doubled or trailing separator) stays where it is.
    return !AnyComponent(relativePath, [](std::string_view component) {
        return (!component.empty() && IsDotsOnly(component)) || IsDeviceComponent(component);
    });
}

}  // namespace setupkit
