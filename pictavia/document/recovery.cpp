#include "document/recovery.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "document/picturecheck.h"
#include "document/projectfile.h"
#include "lumaro/cfile.h"
#include "lumaro/system.h"

namespace pictavia {

namespace {

constexpr std::string_view kNamePrefix = "pictavia-";
constexpr std::string_view kCopyEnding = ".pdi";
constexpr std::string_view kOwnerEnding = ".owner";
constexpr std::string_view kOwnerHeader = "Pictavia recovery copy\n";
// An owner file holds a header, an id and a path: far below this.
constexpr size_t kMaxOwnerBytes = size_t{64} << 10;

// Copies are written in the background: no message box for them.
class QuietSink : public MessageSink {
  public:
    void ShowError(const std::string&) override {}
};

// The copy's files share a stem: the folder, "pictavia-" and the owner's id.
std::string StemOf(const std::string& folder, int64_t owner) {
    const bool ends = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
    return folder + (ends ? "" : std::string(1, lumaro::PathSeparator())) +
           std::string(kNamePrefix) + std::to_string(owner);
}

// "Pictavia recovery copy", "owner N", then "project " and the path to the
// end (any byte a path may hold, a line break too).
std::string OwnerText(int64_t owner, const std::string& projectPath) {
    return std::string(kOwnerHeader) + "owner " + std::to_string(owner) + "\nproject " +
           projectPath;
}

// The whole of a small file; false when it cannot be read or is larger than limit.
bool ReadSmallFile(const std::string& path, size_t limit, std::string& bytes) {
    if (lumaro::IsSpecialFile(path)) {
        return false;
    }
    const lumaro::FilePtr file = lumaro::OpenFile(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    bytes.resize(limit + 1);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
    return bytes.size() <= limit && std::ferror(file.get()) == 0;
}

// The decimal id that is the whole of text; false for anything else.
bool ParseId(std::string_view text, int64_t& id) {
    if (text.empty() || text.size() > 18) {
        return false;
    }
    id = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        id = id * 10 + (c - '0');
    }
    return true;
}

// Reads an owner file's owner and project; false when it is not one.
bool ParseOwnerText(std::string_view text, int64_t& owner, std::string& projectPath) {
    constexpr std::string_view kOwner = "owner ";
    constexpr std::string_view kProject = "\nproject ";
    if (!text.starts_with(kOwnerHeader)) {
        return false;
    }
    text.remove_prefix(kOwnerHeader.size());
    const size_t end = text.find(kProject);
    if (!text.starts_with(kOwner) || end == std::string_view::npos ||
        !ParseId(text.substr(kOwner.size(), end - kOwner.size()), owner)) {
        return false;
    }
    projectPath = std::string(text.substr(end + kProject.size()));
    return true;
}

// The owner id a file name of the folder gives ("pictavia-N.owner"); false for another name.
bool OwnerOfName(std::string_view name, int64_t& owner) {
    if (!name.starts_with(kNamePrefix) || !name.ends_with(kOwnerEnding)) {
        return false;
    }
    name.remove_prefix(kNamePrefix.size());
    name.remove_suffix(kOwnerEnding.size());
    return ParseId(name, owner);
}

std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The file names in folder (none when it cannot be listed).
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(PathOf(folder), error), end; !error && it != end;
         it.increment(error)) {
        names.push_back(Utf8Of(it->path().filename()));
    }
    return names;
}

}  // namespace

RecoveryStore::RecoveryStore(std::string folder, int64_t owner, ProcessRunsCheck runs)
    : folder_(std::move(folder)), owner_(owner), runs_(std::move(runs)) {}

std::string RecoveryStore::CopyPath() const {
    return StemOf(folder_, owner_) + std::string(kCopyEnding);
}

std::string RecoveryStore::OwnerPath() const {
    return StemOf(folder_, owner_) + std::string(kOwnerEnding);
}

bool RecoveryStore::Write(TSlideshow& doc, const std::string& projectPath) {
    // Both are written through links: neither may end at the project itself.
    for (const std::string& own : {CopyPath(), OwnerPath()}) {
        if (!projectPath.empty() &&
            SamePathText(lumaro::FollowLinks(own), lumaro::FollowLinks(projectPath))) {
            return false;
        }
    }
    // The user's application data may not hold the folder yet.
    std::error_code error;
    std::filesystem::create_directories(PathOf(folder_), error);
    QuietSink quiet;
    written_ = WriteProjectFile(doc, CopyPath(), quiet) &&
               WriteAndReplace(OwnerText(owner_, projectPath), OwnerPath()) == ProjectProblem::None;
    return written_;
}

void RecoveryStore::Remove() const {
    // The owner file first: a copy without one is never offered.
    lumaro::RemoveFile(OwnerPath());
    lumaro::RemoveFile(CopyPath());
}

std::vector<RecoveryCopy> RecoveryStore::FindOrphans() const {
    std::vector<RecoveryCopy> orphans;
    for (const std::string& name : NamesIn(folder_)) {
        int64_t owner = 0;
        if (!OwnerOfName(name, owner) || (owner == owner_ ? written_ : runs_(owner))) {
            continue;
        }
        RecoveryCopy copy;
        copy.OwnerPath = StemOf(folder_, owner) + std::string(kOwnerEnding);
        copy.CopyPath = StemOf(folder_, owner) + std::string(kCopyEnding);
        std::string text;
        TSlideshow probe;
        if (ReadSmallFile(copy.OwnerPath, kMaxOwnerBytes, text) &&
            ParseOwnerText(text, copy.Owner, copy.ProjectPath) && copy.Owner == owner &&
            RestoreRecoveryCopy(copy, probe)) {
            orphans.push_back(std::move(copy));
        }
    }
    std::sort(orphans.begin(), orphans.end(),
              [](const RecoveryCopy& a, const RecoveryCopy& b) { return a.Owner < b.Owner; });
    return orphans;
}

bool RestoreRecoveryCopy(const RecoveryCopy& copy, TSlideshow& doc) {
    QuietSink quiet;
    if (lumaro::IsSpecialFile(copy.CopyPath) || !OpenFileNow(doc, copy.CopyPath, quiet)) {
        doc.FreeAllPics();
        return false;
    }
    return true;
}

void DiscardRecoveryCopy(const RecoveryCopy& copy) {
    lumaro::RemoveFile(copy.OwnerPath);
    lumaro::RemoveFile(copy.CopyPath);
}

std::string RestoreQuestion(const RecoveryCopy& copy) {
    const std::string name =
        copy.ProjectPath.empty() ? "an untitled project" : FileNameOf(copy.ProjectPath);
    return "Pictavia closed before your changes to " + name + " were saved. Restore them?";
}

bool RecoveryDue(bool unsaved, std::optional<std::chrono::steady_clock::time_point> lastWrite,
                 std::chrono::steady_clock::time_point now) {
    return unsaved && (!lastWrite || now - *lastWrite >= kRecoveryInterval);
}

}  // namespace pictavia
