#pragma once
// Pictures of a document that cannot be read, why, and where the ones that
// moved may now be. The editor marks their cells and asks before an export;
// the command-line tool names them. Only headers are read (a bounded read per
// file), so checking a whole project stays quick.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bildkit/bildkit.h"
#include "document/slideshow.h"

namespace pictavia {

// Why a picture cannot be read, in the words a user is shown.
enum class PictureTrouble {
    NotFound,     // no file of that name
    CannotOpen,   // there, but it cannot be opened (no right to read it, in use)
    Damaged,      // empty, cut short or damaged
    NotAPicture,  // no picture, or a picture format that is not read
};

struct UnreadablePicture {
    int32_t Index = 0;  // 0-based place in the show
    std::string FileName;
    PictureTrouble Trouble = PictureTrouble::NotFound;
};

// "not found", "cannot be opened", "damaged", "not a picture": for a cell's tooltip.
std::string TroubleText(PictureTrouble trouble);

// The trouble behind a picture problem; None and CannotOpen of a missing file
// are NotFound (exists says whether the file is there).
PictureTrouble TroubleOf(bildkit::PictureProblem problem, bool exists);

// Reads the header of the file (turned as quarterTurns says); true when it is
// sound, else trouble says why.
bool CheckPicture(const std::string& path, int32_t quarterTurns, PictureTrouble& trouble);

// Every picture of doc that cannot be read, in slide order.
std::vector<UnreadablePicture> FindUnreadablePictures(const TSlideshow& doc);

// The last part of a path, after its last '/' or '\' (either may separate).
std::string FileNameOf(const std::string& path);

inline constexpr size_t kNamesShown = 3;

// "a.jpg", "a.jpg and b.jpg", "a.jpg, b.jpg, c.jpg and 4 more": at most shown
// names, then how many are left. Empty for no names.
std::string NameListText(const std::vector<std::string>& names, size_t shown = kNamesShown);

// The file names (last parts) of the pictures, in their order.
std::vector<std::string> FileNamesOf(const std::vector<UnreadablePicture>& pictures);

// Whether a path names a picture that exists and reads.
using PictureReads = std::function<bool(const std::string&)>;

// The default: the file's header is sound (see CheckPicture).
bool PictureFileReads(const std::string& path);

struct Relocation {
    std::string OldPath;
    std::string NewPath;
};

// One picture was found again: oldPath moved to newPath. Each of missing that
// moved the same way is looked for under the new folder, first at its place
// below the old folder (sub-folders followed: <old>\2019\b.jpg ->
// <new>\2019\b.jpg), then by its file name directly in the new folder. Gives
// those of missing whose candidate reads, in missing's order; the others stay
// where they are. Folders compare as Windows compares them (case-insensitive,
// '/' and '\' alike).
std::vector<Relocation> RelocateLikeOne(const std::string& oldPath, const std::string& newPath,
                                        const std::vector<std::string>& missing,
                                        const PictureReads& reads = PictureFileReads);

// True when the two paths name the same file as Windows compares names: the
// letters of the Latin, Greek and Cyrillic alphabets case-insensitive, '/' and
// '\' alike.
bool SamePathText(const std::string& a, const std::string& b);

}  // namespace pictavia
