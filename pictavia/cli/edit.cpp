// The commands that build the picture list: new, add, remove and move.

#include <algorithm>
#include <fstream>

#include "cli/commands.h"
#include "cli/music.h"
#include "cli/pictures.h"
#include "cli/platform.h"
#include "document/defaulttext.h"
#include "document/projectfile.h"
#include "editorcore/edits.h"

namespace cli {

namespace {

// Shared by new and add, which both send their pictures through PicturesToAdd and AppendPictures.
const std::vector<std::string> kPictureFlags = {"--filename-captions", "--allow-unreadable"};

// The pictures named on the command line, then those of each --from-list.
bool GatherPictures(const ParsedArgs& parsed, Environment& env,
                    std::vector<std::string>& pictures) {
    // Skips the project's name at index 0. The callers have asked RequireCount for at least one
    // positional argument; without that, begin() + 1 would lie past the end.
    pictures.assign(parsed.positional.begin() + 1, parsed.positional.end());
    for (const std::string& list : parsed.ValuesOf("--from-list")) {
        if (list == "-") {
            if (env.in != nullptr) {
                const auto listed = ReadPathList(*env.in);
                pictures.insert(pictures.end(), listed.begin(), listed.end());
            }
            continue;
        }
        // Binary hands ReadPathList the list byte for byte; text mode on Windows would change CR
        // LF to LF and stop at a Ctrl-Z byte.
        std::ifstream in(list, std::ios::binary);
        // A list that cannot be opened ends the gathering at once, so no picture is examined for a
        // command that cannot be carried out.
        if (!in) {
            Complain(env, list, "cannot read the list of pictures");
            return false;
        }
        const auto listed = ReadPathList(in);
        pictures.insert(pictures.end(), listed.begin(), listed.end());
    }
    return true;
}

// Every picture that cannot enter the project gets one line; false if any.
bool CheckPictures(const std::vector<std::string>& pictures, bool allowUnreadable,
                   Environment& env) {
    // Remembers a failure instead of returning at the first, so that one run names each bad
    // picture.
    bool allGood = true;
    for (const std::string& picture : pictures) {
        std::string problem;
        // With --allow-unreadable the contents are not examined, only the kind of path: a missing
        // file and a special file are refused even then.
        if (!allowUnreadable) {
            problem = ExaminePicture(picture).problem;
        } else if (const PathKind kind = KindOfPath(picture); kind == PathKind::Missing) {
            problem = "no such file";
        } else if (kind == PathKind::Special) {
            problem = kSpecialFileProblem;
        }
        if (!problem.empty()) {
            Complain(env, picture, problem);
            allGood = false;
        }
    }
    return allGood;
}

// The full paths of the pictures, each of which the project keeps exactly as
// it is; every one that it cannot keep gets one line, and the result is false.
bool AllStorable(const std::vector<std::string>& pictures, Environment& env,
                 std::vector<std::string>& fullPaths) {
    // fullPaths gets one entry per picture, in the same order, and before the entry is tested.
    // After a false result it therefore holds paths that must not go into a project.
    bool allStorable = true;
    for (const std::string& picture : pictures) {
        fullPaths.push_back(env.fullPath(picture));
        if (fullPaths.back().empty()) {
            // Stored as given, it would name another file from another folder.
            Complain(env, picture,
                     "has no absolute path that the system can open (the working folder "
                     "cannot be read or the path is too long)");
            allStorable = false;
        } else if (!pictavia::ProjectKeepsName(fullPaths.back())) {
            Complain(env, picture,
                     "the name is not UTF-8 text, which a project can not keep (it would be "
                     "read back as another file's name); rename the file or its folder");
            allStorable = false;
        }
    }
    return allStorable;
}

// The pictures to add, checked, as full paths; a UsageError when there are none
// and a usage text is given.
bool PicturesToAdd(const ParsedArgs& parsed, Environment& env, const char* usage,
                   std::vector<std::string>& fullPaths) {
    // The steps build on each other: gather the names, test that there are any, test that the
    // project can keep them, and only then examine the files. The && in the last step means that
    // files are not examined while a name is refused, so a run reports either names or contents.
    std::vector<std::string> pictures;
    if (!GatherPictures(parsed, env, pictures)) {
        return false;
    }
    // Also reached when the lists turn out empty: "add show --from-list -" with nothing on
    // standard input is a usage error. CommandNew passes null because a project without pictures
    // is allowed there.
    if (pictures.empty() && usage != nullptr) {
        throw UsageError(usage);
    }
    return AllStorable(pictures, env, fullPaths) &&
           CheckPictures(pictures, parsed.Has("--allow-unreadable"), env);
}

void AppendPictures(pictavia::TSlideshow& doc, const std::vector<std::string>& fullPaths,
                    bool fileNameCaptions) {
    // Appends in the order given. With captions, AsProjectText may throw UnstorableText midway,
    // leaving doc with some of the pictures; the exception then also keeps the callers from
    // reaching their normal return.
    for (const std::string& full : fullPaths) {
        // The path stays as the system gives it; the caption is project text.
        const std::string caption =
            fileNameCaptions ? pictavia::FileNameDefaultText(AsProjectText(full)) : std::string();
        doc.AppendEntry(full.c_str(), fileNameCaptions ? caption.c_str() : nullptr);
    }
}

}  // namespace

// Builds the project in memory and writes it as the last step, so a refused picture or music file
// leaves what is on disk as it was.
int CommandNew(const std::vector<std::string>& args, Environment& env) {
    ParsedArgs parsed = ParseArgs(args, true, kPictureFlags, {"--from-list"});
    RequireCount(parsed, 1, SIZE_MAX, "new needs a project file");
    // Comes before the pictures are examined, so that a forgotten project name is reported first
    // and the picture in its place is not overwritten.
    RefuseNonProjectName(parsed.positional[0]);
    std::vector<std::string> fullPaths;
    // Without pictures: the empty project.
    if (!PicturesToAdd(parsed, env, nullptr, fullPaths) || !TakeMusicFile(parsed.changes, env)) {
        return kExitError;
    }
    pictavia::TSlideshow doc;
    // Must follow TakeMusicFile, which has replaced the music path in changes by its full path;
    // the path as typed would depend on the working folder.
    parsed.changes.ApplyTo(doc.Settings);
    AppendPictures(doc, fullPaths, parsed.Has("--filename-captions"));
    return ReplaceProject(parsed.positional[0], env, doc);
}

// Pictures are gathered and examined before ChangeProject takes the lock, so that a long list or a
// slow standard input does not keep other commands waiting. Only what depends on the project's
// present contents happens inside the callback.
int CommandAdd(const std::vector<std::string>& args, Environment& env) {
    const char* usage = "add needs a project file and at least one picture";
    const ParsedArgs parsed = ParseArgs(args, false, kPictureFlags, {"--from-list", "--at"});
    RequireCount(parsed, 1, SIZE_MAX, usage);
    const auto at = parsed.ValuesOf("--at");
    if (at.size() > 1) {
        throw UsageError("--at is given more than once");
    }
    // 0 stands for "no --at". It cannot clash with a given position, since ParsePictureNumber
    // refuses anything below 1.
    const int32_t position = at.empty() ? 0 : ParsePictureNumber("--at", at[0]);
    std::vector<std::string> fullPaths;
    if (!PicturesToAdd(parsed, env, usage, fullPaths)) {
        return kExitError;
    }
    const std::string& project = parsed.positional[0];
    return ChangeProject(project, env, [&](pictavia::TSlideshow& doc) {
        const int32_t before = doc.Count();
        // One past the last picture is allowed and means the end. With 3 pictures, --at 4 passes
        // and --at 5 is refused.
        if (position > before + 1) {
            Complain(env, project,
                     "--at " + std::to_string(position) + " is beyond the end (the project has " +
                         std::to_string(before) + " pictures)");
            return kExitError;
        }
        AppendPictures(doc, fullPaths, parsed.Has("--filename-captions"));
        // The new pictures are at the end by now, starting at index before. With 3 pictures and
        // --at 2, MoveAppended gets 3 as the start of the new ones and 1 as the zero-based place
        // for them.
        if (position != 0) {
            pictavia::MoveAppended(doc, before, position - 1);
        }
        return kExitOk;
    });
}

int CommandRemove(const std::vector<std::string>& args, Environment& env) {
    const ParsedArgs parsed = ParseArgs(args, false, {});
    RequireCount(parsed, 2, SIZE_MAX, "remove needs a project file and picture numbers");
    // Zero-based, and never empty because RequireCount asks for a number after the project;
    // max_element below relies on that. Testing the largest is enough, as none is below 1. For
    // "remove show 2 5" the indexes are 1 and 4, and InRange gets 5.
    std::vector<int32_t> indexes;
    for (size_t i = 1; i < parsed.positional.size(); ++i) {
        indexes.push_back(ParsePictureNumber("picture number", parsed.positional[i]) - 1);
    }
    const std::string& project = parsed.positional[0];
    return ChangeProject(project, env, [&](pictavia::TSlideshow& doc) {
        // All at once, so that the numbers given keep meaning the pictures they named.
        if (!InRange(env, project, doc, *std::max_element(indexes.begin(), indexes.end()) + 1)) {
            // One number out of range and no picture is removed, as the project is written only on
            // kExitOk.
            return kExitError;
        }
        pictavia::RemovePictures(doc, indexes);
        return kExitOk;
    });
}

int CommandMove(const std::vector<std::string>& args, Environment& env) {
    const ParsedArgs parsed = ParseArgs(args, false, {});
    RequireCount(parsed, 3, 3, "move needs a project file and two picture numbers");
    const int32_t from = ParsePictureNumber("picture number", parsed.positional[1]);
    const int32_t to = ParsePictureNumber("picture number", parsed.positional[2]);
    const std::string& project = parsed.positional[0];
    return ChangeProject(project, env, [&](pictavia::TSlideshow& doc) {
        // The larger number stands for both, since ParsePictureNumber has refused anything below
        // 1.
        if (!InRange(env, project, doc, std::max(from, to))) {
            return kExitError;
        }
        // From the user's numbers to indexes: "move show 1 3" passes 0 and 2.
        pictavia::MovePicture(doc, from - 1, to - 1);
        return kExitOk;
    });
}

}  // namespace cli
