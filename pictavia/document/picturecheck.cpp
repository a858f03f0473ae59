#include "document/picturecheck.h"

#include <algorithm>

#include "document/projecttext.h"
#include "lumaro/system.h"

namespace pictavia {

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// A character as Windows' file names compare it, as far as the alphabets of
// Europe go: upper case for the letters of Latin-1, Latin Extended-A, Greek and
// Cyrillic (the part of its case table such names use); every other character
// compares as it is written. '/' as '\\'.
char32_t FoldedPathCharacter(char32_t c) {
    if (c == '/') {
        return '\\';
    }
    const bool latin = (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
    if (latin || (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) || (c >= 0x430 && c <= 0x44F)) {
        return c - 0x20;
    }
    if (c >= 0x450 && c <= 0x45F) {
        return c - 0x50;
    }
    // Greek vowels with tonos.
    if (c == 0x3AC || c == 0x3CC) {
        return c == 0x3AC ? 0x386 : 0x38C;
    }
    if ((c >= 0x3AD && c <= 0x3AF) || c == 0x3CD || c == 0x3CE) {
        return c - (c <= 0x3AF ? 0x25 : 0x3F);
    }
    const bool pairs = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177) ||
                       (c >= 0x460 && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F);
    if (pairs && c % 2 == 1) {
        return c - 1;
    }
    const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    return oddPairs && c % 2 == 0 ? c - 1 : (c == 0xFF ? char32_t(0x178) : c);
}

std::u32string FoldedPath(const std::string& path) {
    std::u32string folded = DecodeUtf8(path);
    for (char32_t& c : folded) {
        c = FoldedPathCharacter(c);
    }
    return folded;
}

// The folder part of a path, with its final separator ("" when it has none).
std::string FolderOf(const std::string& path) {
    return path.substr(0, path.size() - FileNameOf(path).size());
}

// The separator a folder uses, for the parts joined to it.
char SeparatorOf(const std::string& folder) {
    return folder.find('\\') != std::string::npos ? '\\' : '/';
}

// path's part below folder (which ends in a separator), or empty when it is not below it.
std::string BelowFolder(const std::string& path, const std::string& folder) {
    if (folder.empty() || path.size() <= folder.size() ||
        !SamePathText(path.substr(0, folder.size()), folder)) {
        return {};
    }
    return path.substr(folder.size());
}

// relative with its separators as the new folder has them.
std::string JoinTo(const std::string& folder, std::string relative) {
    for (char& c : relative) {
        c = IsSeparator(c) ? SeparatorOf(folder) : c;
    }
    return folder + relative;
}

}  // namespace

std::string TroubleText(PictureTrouble trouble) {
    switch (trouble) {
        case PictureTrouble::NotFound:
            return "not found";
        case PictureTrouble::CannotOpen:
            return "cannot be opened";
        case PictureTrouble::Damaged:
            return "damaged";
        case PictureTrouble::NotAPicture:
            break;
    }
    return "not a picture";
}

PictureTrouble TroubleOf(bildkit::PictureProblem problem, bool exists) {
    switch (problem) {
        case bildkit::PictureProblem::None:
        case bildkit::PictureProblem::CannotOpen:
            return exists ? PictureTrouble::CannotOpen : PictureTrouble::NotFound;
        case bildkit::PictureProblem::Empty:
        case bildkit::PictureProblem::Damaged:
            return PictureTrouble::Damaged;
        case bildkit::PictureProblem::NotAPicture:
        case bildkit::PictureProblem::ForeignFormat:
            break;
    }
    return PictureTrouble::NotAPicture;
}

bool CheckPicture(const std::string& path, int32_t quarterTurns, PictureTrouble& trouble) {
    if (!lumaro::FileExists(path)) {
        trouble = PictureTrouble::NotFound;
        return false;
    }
    // A folder, a device or a pipe: reading one could wait for good.
    if (lumaro::IsSpecialFile(path)) {
        trouble = PictureTrouble::NotAPicture;
        return false;
    }
    const bildkit::PictureFacts facts = bildkit::ReadPictureFacts(path.c_str(), quarterTurns);
    if (facts.Problem == bildkit::PictureProblem::None) {
        return true;
    }
    trouble = TroubleOf(facts.Problem, true);
    return false;
}

std::vector<UnreadablePicture> FindUnreadablePictures(const TSlideshow& doc) {
    std::vector<UnreadablePicture> found;
    int32_t index = 0;
    for (const TPictureEntry& entry : doc.Pictures()) {
        PictureTrouble trouble{};
        if (!CheckPicture(entry.FileName, entry.Turn, trouble)) {
            found.push_back({index, entry.FileName, trouble});
        }
        ++index;
    }
    return found;
}

std::string FileNameOf(const std::string& path) {
    size_t start = path.size();
    while (start > 0 && !IsSeparator(path[start - 1])) {
        --start;
    }
    return path.substr(start);
}

std::string NameListText(const std::vector<std::string>& names, size_t shown) {
    shown = std::max<size_t>(shown, 1);
    const size_t listed = names.size() > shown ? shown : names.size();
    std::string text;
    for (size_t i = 0; i < listed; ++i) {
        const bool last = i + 1 == listed && listed == names.size();
        text += i == 0 ? "" : (last ? " and " : ", ");
        text += names[i];
    }
    if (listed < names.size()) {
        text += " and " + std::to_string(names.size() - listed) + " more";
    }
    return text;
}

std::vector<std::string> FileNamesOf(const std::vector<UnreadablePicture>& pictures) {
    std::vector<std::string> names;
    for (const UnreadablePicture& picture : pictures) {
        names.push_back(FileNameOf(picture.FileName));
    }
    return names;
}

bool PictureFileReads(const std::string& path) {
    PictureTrouble trouble{};
    return CheckPicture(path, 0, trouble);
}

std::vector<Relocation> RelocateLikeOne(const std::string& oldPath, const std::string& newPath,
                                        const std::vector<std::string>& missing,
                                        const PictureReads& reads) {
    const std::string oldFolder = FolderOf(oldPath);
    const std::string newFolder = FolderOf(newPath);
    std::vector<Relocation> found;
    for (const std::string& path : missing) {
        const std::string below = BelowFolder(path, oldFolder);
        std::vector<std::string> candidates;
        if (!below.empty()) {
            candidates.push_back(JoinTo(newFolder, below));
        }
        candidates.push_back(newFolder + FileNameOf(path));
        for (const std::string& candidate : candidates) {
            if (!SamePathText(candidate, path) && reads(candidate)) {
                found.push_back({path, candidate});
                break;
            }
        }
    }
    return found;
}

bool SamePathText(const std::string& a, const std::string& b) {
    // Broken UTF-8 would decode to the same U+FFFD for different bytes.
    if (!IsUtf8(a) || !IsUtf8(b)) {
        return a == b;
    }
    return FoldedPath(a) == FoldedPath(b);
}

}  // namespace pictavia
