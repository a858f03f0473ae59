/*
 * Keeps the list of recent projects in order, without duplicates and within its limit, and turns
 * it into text and back. Opened and FromText apply the same rules, so a list read from text is as
 * well formed as one built by opening projects. Whether a file is missing is not stored;
 * LookForFiles finds it out anew.
 */
#include "document/recent.h"

#include <algorithm>

#include "document/picturecheck.h"

namespace pictavia {

namespace {

constexpr std::string_view kFormLine = "Pictavia recent projects 1";

bool KeepsInALine(const std::string& path) {
    // The explicit length 3 keeps the NUL in the set; a plain literal would end before it.
    return !path.empty() && path.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

}  // namespace

void RecentProjects::Opened(const std::string& path) {
    if (!KeepsInALine(path)) {
        return;
    }
    // Removing the old entry first keeps the path there once and lets the new spelling win.
    Forget(path);
    items_.insert(items_.begin(), RecentProject{path, false});
    if (items_.size() > kMaxRecentProjects) {
        items_.resize(kMaxRecentProjects);
    }
}

void RecentProjects::Forget(const std::string& path) {
    std::erase_if(items_, [&](const RecentProject& item) { return SamePathText(item.Path, path); });
}

void RecentProjects::LookForFiles(const std::function<bool(const std::string&)>& exists) {
    for (RecentProject& item : items_) {
        item.Missing = !exists(item.Path);
    }
}

std::string RecentProjects::ToText() const {
    std::string text = std::string(kFormLine) + "\n";
    for (const RecentProject& item : items_) {
        text += item.Path + "\n";
    }
    return text;
}

RecentProjects RecentProjects::FromText(std::string_view text) {
    RecentProjects recent;
    bool first = true;
    while (!text.empty() && recent.items_.size() < kMaxRecentProjects) {
        // Without a line break find gives npos, and min turns that into the rest of the text.
        const size_t end = std::min(text.find('\n'), text.size());
        std::string line(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (first && line != kFormLine) {
            return {};
        }
        // The earlier line wins, as it is the more recent project.
        const bool known =
            std::any_of(recent.items_.begin(), recent.items_.end(),
                        [&](const auto& item) { return SamePathText(item.Path, line); });
        if (!first && KeepsInALine(line) && !known) {
            recent.items_.push_back({line, false});
        }
        first = false;
    }
    return recent;
}

}  // namespace pictavia
