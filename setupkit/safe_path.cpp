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

}  // namespace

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
    std::size_t start = 0;
    while (start <= relativePath.size()) {
        std::size_t end = start;
        while (end < relativePath.size() && !IsSeparator(relativePath[end])) {
            ++end;
        }
        std::string_view component = relativePath.substr(start, end - start);
        // An empty component (a doubled or trailing separator) stays where it is.
        if (!component.empty() && IsDotsOnly(component)) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace setupkit
