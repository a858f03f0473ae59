#pragma once
// Recovery copies: while a project has unsaved changes, the editor keeps a copy
// of it in a folder of the user's own, so that a crash loses little. Each
// editor owns one copy, named after its process, so two editors never write
// over each other's; a clean exit removes it. At the next start the copies
// whose owner no longer runs are offered back; a running editor's never is.
//
// A copy is two files: NAME.pdi, the project's bytes exactly as a save writes
// them (so it opens as any project), and NAME.owner, which names the owner
// process and the project's own path. Both are written beside themselves and
// moved into place in one step; a copy is never written to the project itself.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/slideshow.h"

namespace pictavia {

// Whether the process of that id still runs; lumaro::ProcessRuns in the editor.
using ProcessRunsCheck = std::function<bool(int64_t)>;

struct RecoveryCopy {
    std::string CopyPath;     // the project's bytes (a .pdi file)
    std::string OwnerPath;    // the file naming owner and project
    std::string ProjectPath;  // the project's own file; empty for an untitled one
    int64_t Owner = 0;        // the process that wrote it
};

class RecoveryStore {
  public:
    // folder: the copies' folder (in the user's local application data), made
    // at the first Write when missing; owner: this editor's process id;
    // runs: lumaro::ProcessRuns, or a test's stand-in.
    RecoveryStore(std::string folder, int64_t owner, ProcessRunsCheck runs);

    // Writes this editor's copy of doc, whose own file is projectPath (empty
    // while untitled), over its previous one. False when it could not be
    // written, and when it would land on projectPath.
    bool Write(TSlideshow& doc, const std::string& projectPath);

    // Removes this editor's copy: at a clean exit, or once the changes are saved.
    void Remove() const;

    // The copies whose owner no longer runs, each readable as a project and
    // oldest owner id first. This editor's own name counts as left behind
    // until this store writes it (an id used again after a crash).
    std::vector<RecoveryCopy> FindOrphans() const;

    // The copy's own files.
    std::string CopyPath() const;
    std::string OwnerPath() const;

  private:
    std::string folder_;
    int64_t owner_;
    ProcessRunsCheck runs_;
    bool written_ = false;
};

// Reads the copy into doc (which the editor then marks as unsaved). False,
// with doc emptied, when the copy is damaged.
bool RestoreRecoveryCopy(const RecoveryCopy& copy, TSlideshow& doc);

// Removes both files of a copy: once restored (and written again by the new
// owner) or declined.
void DiscardRecoveryCopy(const RecoveryCopy& copy);

// "Pictavia closed before your changes to X were saved. Restore them?", X the
// project's file name ("an untitled project" when it had none).
std::string RestoreQuestion(const RecoveryCopy& copy);

inline constexpr std::chrono::seconds kRecoveryInterval{30};

// Whether a copy is to be written now: only while there are unsaved changes,
// and at most once every kRecoveryInterval (at once when none was written
// since they began).
bool RecoveryDue(bool unsaved, std::optional<std::chrono::steady_clock::time_point> lastWrite,
                 std::chrono::steady_clock::time_point now);

}  // namespace pictavia
