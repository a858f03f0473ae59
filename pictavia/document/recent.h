#pragma once
// The projects opened last, most recent first, as the editor lists them in its
// File menu and keeps them per user. A project opened again moves to the top;
// one path is there once, its names compared as Windows compares them.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pictavia {

inline constexpr size_t kMaxRecentProjects = 8;

struct RecentProject {
    std::string Path;
    bool Missing = false;  // its file was not there when last looked at
};

class RecentProjects {
  public:
    // path was opened or saved: it goes to the top (as now spelt), the oldest
    // beyond kMaxRecentProjects goes. A path that no line can hold (empty, or
    // with a line break or NUL) is not taken.
    void Opened(const std::string& path);

    // Takes path off the list (the user chose a missing one, or cleared it).
    void Forget(const std::string& path);

    // Marks the projects whose file exists says is not there.
    void LookForFiles(const std::function<bool(const std::string&)>& exists);

    const std::vector<RecentProject>& Items() const { return items_; }

    // One path a line after a first line that names the form, most recent first.
    std::string ToText() const;

    // The list of ToText's form; lines beyond the first kMaxRecentProjects
    // different paths are passed over, and text of another form gives none.
    static RecentProjects FromText(std::string_view text);

  private:
    std::vector<RecentProject> items_;
};

}  // namespace pictavia
