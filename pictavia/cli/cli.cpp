/*
 * Takes a command line apart, runs the command it names and turns the outcome into an exit status,
 * with results on env.out and complaints on env.err. Run finds the handler by name; a handler
 * checks its arguments first and throws UsageError for wrong ones, which Run turns into one line
 * and the usage status. Commands that edit a project hand a callback to ChangeProject, which
 * locks, loads, applies the callback and saves, in that order, so that two commands cannot
 * overwrite each other's changes. Export reads the project without a lock, and a host object
 * passes on progress and gathers the names of unreadable pictures for the closing message.
 */
#include "cli/cli.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>

#include "cli/commands.h"
#include "cli/music.h"
#include "cli/platform.h"
#include "cli/projectlock.h"
#include "document/picturecheck.h"
#include "document/projectfile.h"
#include "document/projecttext.h"
#include "editorcore/edits.h"
#include "pdfexport/export.h"
#include "videoexport/showvideo.h"

namespace cli {

namespace {

// Run prints this to env.out when help is asked for, but to env.err with the usage status when no
// argument is given, so a script that forgot the command does not take the help for a result.
constexpr const char* kToolHelp =
    "Usage: pictavia-cli COMMAND [ARGUMENTS]\n"
    "Makes PDF slideshows from pictures without the editor.\n"
    "\n"
    "Commands:\n"
    "  new PROJECT.pdi [options] [PICTURE...] make a project of these pictures in this order\n"
    "  add PROJECT.pdi PICTURE... [--at N]    add pictures (at the end, or from position N)\n"
    "  remove PROJECT.pdi N...                remove pictures N... (1-based)\n"
    "  move PROJECT.pdi FROM TO               move picture FROM to position TO\n"
    "  caption PROJECT.pdi N TEXT             set the caption of picture N (1-based)\n"
    "  rotate PROJECT.pdi N TURN              turn picture N (left, right, 0, 90, 180, 270)\n"
    "  set PROJECT.pdi [options]              change settings of a project\n"
    "  info PROJECT.pdi [--json]              show the pictures, captions and settings\n"
    "  export PROJECT.pdi OUT.pdf [options]   write the slideshow as a PDF file (or a web page,\n"
    "                                         or an MP4 video)\n"
    "\n"
    "'pictavia-cli COMMAND --help' describes one command.\n"
    "Exit status: 0 success, 1 error, 2 wrong usage.\n";

// Shared by the help of new and add, the two commands that take pictures. It ends in a line break
// because further text is appended right after it.
constexpr const char* kPictureOptionsHelp =
    "  --from-list FILE       also the pictures listed in FILE, one path a line\n"
    "                         ('-': standard input), after those on the command line;\n"
    "                         UTF-8, UTF-16 with a byte order mark, or the system's\n"
    "                         code page\n"
    "  --filename-captions    caption each picture with its file name\n"
    "  --allow-unreadable     take pictures the image library cannot read (they\n"
    "                         become black placeholders in the PDF); only missing\n"
    "                         files are refused\n"
    "Each picture is read when it enters the project; if any cannot be read, each\n"
    "gets one line on stderr naming it and the reason, and the project is not changed.\n"
    "Paths are stored absolute, without '.' and '..' parts.\n";

// Appended to the help of the commands that edit a project in place: add, remove, move, caption,
// rotate and set.
constexpr const char* kLockHelp =
    "While it reads and replaces the project, the command holds a lock on it (the\n"
    "file PROJECT.pdi.lock beside the project file itself, links followed, removed\n"
    "afterwards); another command that changes the project waits up to 20 seconds\n"
    "for it, then exits 1. A lock file that is a link, a folder or a pipe is refused.\n";

// The JSON form described here is a promise to scripts, so a change to what info writes must keep
// these names and meanings.
constexpr const char* kInfoHelp =
    "Usage: pictavia-cli info PROJECT.pdi [--json]\n"
    "Shows the pictures (whether each can be read, its format and size), their\n"
    "captions and all settings of a project. Quotes, backslashes and control\n"
    "characters in paths and captions are shown as escapes (\\\" \\\\ \\r \\n \\t \\xHH).\n"
    "  --json    one JSON document (UTF-8) for scripts; its form stays stable:\n"
    "    version     1\n"
    "    project     the project path as given\n"
    "    pictures    in slide order, each with\n"
    "      index       1-based number\n"
    "      path        the stored path\n"
    "      caption     the caption text (line breaks as \\r\\n)\n"
    "      turn        the turn by hand, degrees clockwise (0, 90, 180, 270)\n"
    "      present     a file (not a folder) is at the path\n"
    "      readable    the image library reads it\n"
    "      width, height   in pixels; null when not readable\n"
    "      format      BMP, DIB, PCX, IFF, JPEG, PNG, GIF, TIFF or TGA by the\n"
    "                  content; null when not one of these\n"
    "      problem     why it cannot be read; null when readable\n"
    "    settings    fade, stop (ms), transition (\"bleeding\" or \"cross-fade\"),\n"
    "                background, text-color, border-color (\"RRGGBB\"), text-x,\n"
    "                text-y (percent), font-size, full-screen, show-pdf (true/false):\n"
    "                the names of the settings options\n";

// The help of each command by its name. The keys must match those in FindCommand: Run looks a
// found command up here with at(), outside its try block, so a command without an entry would end
// in an uncaught std::out_of_range. The map is built at the first call because its texts are
// joined at run time.
const std::map<std::string, std::string>& CommandHelp() {
    static const std::map<std::string, std::string> help = {
        {"new", std::string("Usage: pictavia-cli new PROJECT.pdi [options] [PICTURE...]\n"
                            "Makes a project of the pictures in the given order, replacing "
                            "PROJECT.pdi.\n") +
                    kPictureOptionsHelp + SettingsHelp()},
        {"add", std::string("Usage: pictavia-cli add PROJECT.pdi [options] PICTURE... [--at N]\n"
                            "Adds pictures to a project; captions and settings stay as they "
                            "are.\n"
                            "  --at N                 the first new picture becomes picture N "
                            "(1-based);\n"
                            "                         without it they come after the last\n") +
                    kPictureOptionsHelp + kLockHelp},
        {"remove", std::string("Usage: pictavia-cli remove PROJECT.pdi N...\n"
                               "Removes pictures N... (1-based, numbered as before the command);\n"
                               "the others keep their captions, the settings stay.\n") +
                       kLockHelp},
        {"move", std::string("Usage: pictavia-cli move PROJECT.pdi FROM TO\n"
                             "Moves picture FROM so that it becomes picture TO (1-based); the "
                             "pictures\n"
                             "in between close up. Captions and settings stay.\n") +
                     kLockHelp},
        {"caption",
         std::string("Usage: pictavia-cli caption PROJECT.pdi N TEXT\n"
                     "Sets the caption of picture N (1-based). TEXT is taken as it is, also when\n"
                     "it begins with '-'. Line breaks in TEXT become line breaks of the caption;\n"
                     "an empty TEXT removes the caption's text.\n") +
             kLockHelp},
        {"rotate",
         std::string("Usage: pictavia-cli rotate PROJECT.pdi N TURN\n"
                     "Turns picture N (1-based) in the show: left or right turns it a quarter\n"
                     "further, 0, 90, 180 or 270 sets its turn in degrees clockwise. The turn\n"
                     "comes on top of the one the camera recorded; the picture's file is never\n"
                     "changed.\n") +
             kLockHelp},
        {"set", std::string("Usage: pictavia-cli set PROJECT.pdi [options]\n"
                            "Changes the given settings; the others keep their stored values.\n") +
                    SettingsHelp() + kLockHelp},
        {"info", kInfoHelp},
        {"export",
         "Usage: pictavia-cli export PROJECT.pdi OUT.pdf [options]\n"
         "Writes the slideshow as a PDF presentation. After the presentation the file\n"
         "holds pages with fades that today's PDF viewers play by themselves.\n"
         "An output name ending in .html or .htm (or --html) writes the slideshow as one\n"
         "web page instead, pictures included, that plays in any current browser.\n"
         "An output name ending in .mp4 writes the show as an MP4 video (H.264, with the\n"
         "show's music as AAC); of the options only --open and --strict apply to it.\n"
         "A picture that cannot be read becomes a black placeholder and gets one line\n"
         "on stderr; a last line names them all (the first few and how many more).\n"
         "  --open          open the finished file in the default viewer\n"
         "  --html          write the web page whatever the output name\n"
         "  --strict        when a picture cannot be read: exit 1 and leave OUT.pdf as it was\n"
         "  --no-pages      write the presentation alone, without the playable pages\n"
         "  --full-screen   the PDF opens in full screen and plays by itself (also when\n"
         "                  the project's setting is off; set --full-screen stores it)\n"
         "  --max-size N    scale pictures down so that their longer side is at most\n"
         "                  N pixels (1..65535; default: full size)\n"
         "  --keep-photos   JPEG photos that need no turn or scaling go in as they are,\n"
         "                  not re-compressed (also when the project's setting is off;\n"
         "                  set --keep-photos stores it)\n"},
    };
    return help;
}

// Messages of the project file, printed with the file they concern.
class StderrSink : public pictavia::MessageSink {
  public:
    // Keeps a reference to the stream, so the sink must not outlive it; the callers make one on
    // the stack for a single read or write.
    StderrSink(std::ostream& err, std::string file) : err_(err), file_(std::move(file)) {}
    void ShowError(const std::string& message) override {
        err_ << "pictavia-cli: " << file_ << ": " << message << '\n';
    }

  private:
    std::ostream& err_;
    std::string file_;
};

// "a, b, c"
std::string CommaList(const std::vector<std::string>& items) {
    // The separator goes before an item unless the list is still empty: "a" and "b" give "a", then
    // "a, b". No items give an empty string.
    std::string list;
    for (const std::string& item : items) {
        list += (list.empty() ? "" : ", ") + item;
    }
    return list;
}

// The export's error as one line that names the output file.
std::string ExportErrorLine(const pdfexport::ExportError& error, const std::string& output) {
    const std::string text = pdfexport::ErrorText(error);
    switch (error.Problem) {
        case pdfexport::ExportProblem::TemporaryUnreadable:
        case pdfexport::ExportProblem::PhotoUnreadable:
        case pdfexport::ExportProblem::CompressFailed:
            return "pictavia-cli: " + output + ": " + text;  // the text does not name it
        default:
            // The other texts already name the file they concern, so putting the output in front
            // would name it twice.
            return "pictavia-cli: " + text;
    }
}

// A line per picture while an export runs, when stderr is watched.
void TellProgress(Environment& env, int32_t n, int32_t count, const std::string& fileName) {
    // Without a watcher nothing is written, which keeps a script's stderr down to real complaints.
    // The flush makes the line appear before the work on that picture rather than after it,
    // whatever the stream buffers.
    if (env.progress) {
        env.err << "pictavia-cli: picture " << n << " of " << count << ": " << fileName << '\n';
        env.err.flush();
    }
}

// "2 picture(s) could not be read (a.jpg and b.jpg)"
std::string UnreadablePicturesText(const std::vector<std::string>& names) {
    return std::to_string(names.size()) + " picture(s) could not be read (" +
           pictavia::NameListText(names) + ")";
}

// file: "the PDF", "the video".
void TellUnreadable(Environment& env, int32_t n, const std::string& fileName,
                    const std::string& file) {
    // The line begins with the picture's name, not the output's, so that each unreadable picture
    // can be found by its own line.
    Complain(
        env, fileName,
        "picture " + std::to_string(n) + " cannot be read and is a black placeholder in " + file);
}

// Turns what the PDF or web page export reports into lines on stderr. It keeps state for one
// export: the unreadable names add up and are never cleared, so each export needs a host of its
// own.
class CliExportHost : public pdfexport::ExportHost {
  public:
    CliExportHost(Environment& env, std::string pdfPath)
        : env_(env), pdfPath_(std::move(pdfPath)) {}
    void ShowError(const pdfexport::ExportError& error) override {
        env_.err << ExportErrorLine(error, pdfPath_) << '\n';
    }
    // The tool decides itself once the export is over (see CommandExport).
    void OpenInViewer(const std::string&) override {}
    void Progress(int32_t n, int32_t count, const std::string& fileName) override {
        TellProgress(env_, n, count, fileName);
    }
    // Tells of the picture at once and also keeps its name without the folder. CommandExport needs
    // the names after the export, both for a refusal under --strict and for the summary of a
    // written file.
    void PictureUnreadable(int32_t n, const std::string& fileName) override {
        TellUnreadable(env_, n, fileName, "the PDF");
        unreadable_.push_back(pictavia::FileNameOf(fileName));
    }
    // The font messages are warnings: nothing is kept of them, so they do not change the exit
    // status.
    void CaptionFontsMissing() override {
        Complain(env_, pdfPath_,
                 "warning: no font file with the captions' characters was found (a fonts "
                 "folder beside the program); they are drawn in Helvetica, '?' for each "
                 "character it lacks");
    }
    void CaptionFontsNotEmbedded(const std::vector<std::string>& files,
                                 const std::vector<int32_t>& pictures) override {
        std::vector<std::string> numbers;
        for (const int32_t n : pictures) {
            numbers.push_back(std::to_string(n));
        }
        // Font and caption are put in the plural separately. One file A.ttf with pictures 2 and 5
        // gives "the caption font A.ttf was found but could not be embedded (no subset of it could
        // be made); the captions of pictures 2, 5 are drawn in Helvetica".
        const bool fonts = files.size() > 1;
        const bool captions = pictures.size() > 1;
        Complain(env_, pdfPath_,
                 std::string("warning: the caption font") + (fonts ? "s " : " ") +
                     CommaList(files) + (fonts ? " were" : " was") +
                     " found but could not be embedded (no subset of " + (fonts ? "them" : "it") +
                     " could be made); the caption" +
                     (captions ? "s of pictures " : " of picture ") + CommaList(numbers) +
                     (captions ? " are" : " is") +
                     " drawn in Helvetica, '?' for each character it lacks");
    }
    void CaptionCharactersUndrawable(int32_t n, const std::string& fileName,
                                     const std::u32string& characters) override {
        Complain(env_, pdfPath_,
                 "warning: " + pdfexport::UndrawableCharactersText(n, fileName, characters));
    }
    // Meaningful once AnyUnreadable is true; with no names it would still speak of "0 picture(s)".
    std::string UnreadableText() const { return UnreadablePicturesText(unreadable_); }
    bool AnyUnreadable() const { return !unreadable_.empty(); }

  private:
    Environment& env_;
    std::string pdfPath_;
    std::vector<std::string> unreadable_;  // file names, in slide order
};

// A picture's progress and unreadable pictures in the video, worded as for the PDF.
class CliVideoHost : public videoexport::ShowVideoHost {
  public:
    // Needs no output path, unlike the PDF's host: the video's errors come back in the result and
    // ExportVideo prints them.
    explicit CliVideoHost(Environment& env) : env_(env) {}
    void Progress(int32_t n, int32_t count, const std::string& fileName) override {
        TellProgress(env_, n, count, fileName);
    }
    void PictureUnreadable(int32_t n, const std::string& fileName) override {
        TellUnreadable(env_, n, fileName, "the video");
        unreadable_.push_back(pictavia::FileNameOf(fileName));
    }
    std::string UnreadableText() const { return UnreadablePicturesText(unreadable_); }
    bool AnyUnreadable() const { return !unreadable_.empty(); }

  private:
    Environment& env_;
    std::vector<std::string> unreadable_;  // file names, in slide order
};

// A name ending in ".mp4", in any case.
bool IsVideoName(const std::string& path) {
    const std::string ext = ".mp4";
    // Without this check the step back by four characters below would start before the beginning
    // of a short name.
    if (path.size() < ext.size()) {
        return false;
    }
    // Only the path's characters are lowered, so ext must stay in lower case: "Show.MP4" matches,
    // "show.mp4.pdf" does not. The cast matters because std::tolower is undefined for negative
    // values, which a plain char of a UTF-8 name can have.
    return std::equal(
        ext.begin(), ext.end(), path.end() - ptrdiff_t(ext.size()),
        [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// path is the file written; messages name the project as it was given.
bool LoadAs(pictavia::TSlideshow& doc, const std::string& path, const std::string& project,
            Environment& env) {
    // path and project differ when the project is a link or was given by another spelling; the
    // user sees the name they typed.
    StderrSink sink(env.err, project);
    return pictavia::OpenFileNow(doc, path, sink);
}

// Writes doc to path and gives the exit status. Callers that change a project hold its locks until
// this has returned.
int Save(pictavia::TSlideshow& doc, const std::string& path, const std::string& project,
         Environment& env) {
    StderrSink sink(env.err, project);
    return pictavia::WriteProjectFile(doc, path, sink) ? kExitOk : kExitError;
}

// Lines typed in the editor's caption box are separated by CR LF.
std::string WithCrLf(const std::string& text) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        // A CR is added only where none stands before the LF, so text that already has CR LF is
        // not doubled: "a\nb" becomes "a\r\nb", and "a\r\nb" stays as it is. A CR without an LF is
        // copied unchanged.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            result += '\r';
        }
        result += text[i];
    }
    return result;
}

// The arguments before the caption text are the project and the number, with
// "--" allowed before them; the text is the next argument, whatever it is.
std::vector<std::string> CaptionArguments(const std::vector<std::string>& args) {
    // Used in place of ParseArgs, which would take a caption such as "--open" for an option.
    // Example: "--", "p.pdi", "2", "--open" gives the three entries "p.pdi", "2" and "--open".
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        // Comes first so that from the third argument on nothing is interpreted, not even "--".
        // Surplus arguments are kept as well, so that RequireCount can refuse them, for instance
        // when a caption was not quoted.
        if (positional.size() >= 2) {
            positional.push_back(arg);
        } else if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            // Reached only before the text, where an option can be nothing but a mistake; taken as
            // a file name it would lead to a puzzling error about the project.
            throw UsageError("unknown option " + arg);
        } else {
            positional.push_back(arg);
        }
    }
    return positional;
}

// Number and text are worked out before ChangeProject is called, so a wrong argument is reported
// without waiting for a lock or opening the project.
int CommandCaption(const std::vector<std::string>& args, Environment& env) {
    ParsedArgs parsed;
    parsed.positional = CaptionArguments(args);
    RequireCount(parsed, 3, 3, "caption needs a project file, a picture number and a text");
    const std::string& project = parsed.positional[0];
    const int32_t n = ParsePictureNumber("picture number", parsed.positional[1]);
    // Line breaks are settled first and the text is made fit for the project afterwards; the
    // callback then only has to store it.
    const std::string text = AsProjectText(WithCrLf(parsed.positional[2]));
    return ChangeProject(project, env, [&](pictavia::TSlideshow& doc) {
        if (!InRange(env, project, doc, n)) {
            return kExitError;
        }
        // Picture numbers are 1-based for the user and 0-based in the document.
        pictavia::PutCaption(doc, n - 1, text);
        return kExitOk;
    });
}

// The picture's new turn in quarter turns clockwise, from its present one.
using TurnChange = std::function<int32_t(int32_t)>;

// Gives a function instead of a number because "left" and "right" depend on the present turn,
// which is known only once ChangeProject has loaded the project. Wrong words are refused here
// already, before any lock is taken.
TurnChange ParseTurn(const std::string& text) {
    if (text == "left" || text == "right") {
        const int32_t step = text == "left" ? -1 : 1;
        // The result may leave the range 0 to 3, for example 0 turned left gives -1; CommandRotate
        // uses only its difference from the present turn. The step is captured by value because
        // the function outlives this call.
        return [step](int32_t turn) { return turn + step; };
    }
    static const std::map<std::string, int32_t> kDegrees = {
        {"0", 0}, {"90", 1}, {"180", 2}, {"270", 3}};
    const auto it = kDegrees.find(text);
    if (it == kDegrees.end()) {
        throw UsageError("the turn must be left, right, 0, 90, 180 or 270, not '" + text + "'");
    }
    // Ignores the present turn: the degrees are a goal, not a step.
    return [quarters = it->second](int32_t) { return quarters; };
}

int CommandRotate(const std::vector<std::string>& args, Environment& env) {
    const ParsedArgs parsed = ParseArgs(args, false, {});
    RequireCount(parsed, 3, 3, "rotate needs a project file, a picture number and a turn");
    const std::string& project = parsed.positional[0];
    const int32_t n = ParsePictureNumber("picture number", parsed.positional[1]);
    const TurnChange change = ParseTurn(parsed.positional[2]);
    return ChangeProject(project, env, [&](pictavia::TSlideshow& doc) {
        if (!InRange(env, project, doc, n)) {
            return kExitError;
        }
        const int32_t turn = doc.Entry(n - 1)->Turn;
        // TurnPicture is given the quarter turns to add, so the goal is turned back into a
        // difference. From turn 3, "90" asks for 1 - 3 = -2 quarters, and "right" for 4 - 3 = 1.
        pictavia::TurnPicture(doc, n - 1, change(turn) - turn);
        return kExitOk;
    });
}

int CommandSet(const std::vector<std::string>& args, Environment& env) {
    ParsedArgs parsed = ParseArgs(args, true, {});
    RequireCount(parsed, 1, 1, "set needs exactly one project file");
    // Checked before the music file and the project are touched: with no change to make, locking
    // and rewriting the project would be pointless.
    if (!parsed.changes.Any()) {
        throw UsageError("set needs at least one settings option");
    }
    // Done before ChangeProject, so the project's lock is not held meanwhile and a music file that
    // is refused leaves the project untouched.
    if (!TakeMusicFile(parsed.changes, env)) {
        return kExitError;
    }
    return ChangeProject(parsed.positional[0], env, [&](pictavia::TSlideshow& doc) {
        parsed.changes.ApplyTo(doc.Settings);
        return kExitOk;
    });
}

// The project file's name as project text (UTF-8); a name that is not UTF-8
// leaves the title to the export.
std::string ShowTitleOf(const std::string& project) {
    // An empty title is how the caller passes on that there is no usable name.
    const std::string title = pdfexport::ShowTitle(project);
    return pictavia::IsUtf8(title) ? title : std::string();
}

// Reads the project, writes the video and gives the exit status. No lock is taken, since the
// project itself is not written.
int ExportVideo(const std::string& project, const std::string& video, bool strict, bool open,
                Environment& env) {
    pictavia::TSlideshow doc;
    if (!Load(doc, project, env)) {
        return kExitError;
    }
    // Needs the loaded project, as the inputs include what it names, and must come before the
    // export, which would otherwise replace one of them.
    RefuseOutputOverInputs(video, project, doc);
    CliVideoHost host(env);
    const videoexport::ShowVideoResult result =
        videoexport::ExportShowVideo(doc, video, host, strict);
    switch (result.Outcome) {
        case videoexport::ShowVideoOutcome::Done:
            break;
        // The host has seen every picture reported as unreadable by now, so its list can explain
        // the refusal.
        case videoexport::ShowVideoOutcome::Refused:
            Complain(env, video,
                     "not written: " + host.UnreadableText() + "; the file is left as it was");
            return kExitError;
        // Ends without a line of its own, but still with the error status, since no finished video
        // is there.
        case videoexport::ShowVideoOutcome::Cancelled:
            return kExitError;
        case videoexport::ShowVideoOutcome::MusicRefused:
        case videoexport::ShowVideoOutcome::Failed:
            env.err << "pictavia-cli: " << result.Message << '\n';
            return kExitError;
    }
    // Only a finished video gets here. Placeholders do not count as failure: the status stays 0
    // unless --strict was given.
    if (host.AnyUnreadable()) {
        Complain(env, video, "written; " + host.UnreadableText() + " and are black placeholders");
    }
    if (open) {
        env.openViewer(video);
    }
    return kExitOk;
}

// Chooses between video, web page and PDF by the output name and --html, then loads, checks,
// exports and reports. Everything that can be wrong usage is checked before the project is loaded,
// apart from the clash of output and inputs, which needs the loaded project.
int CommandExport(const std::vector<std::string>& args, Environment& env) {
    const ParsedArgs parsed =
        ParseArgs(args, false,
                  {"--open", "--no-pages", "--strict", "--html", "--full-screen", "--keep-photos"},
                  {"--max-size"});
    const auto maxSize = parsed.ValuesOf("--max-size");
    RequireCount(parsed, 2, 2, "export needs a project file and a PDF file");
    // ParseArgs hands over all values given, so a repeated option is refused here instead of one
    // value silently winning.
    if (maxSize.size() > 1) {
        throw UsageError("--max-size is given more than once");
    }
    const std::string& pdf = parsed.positional[1];
    // Must come before KindOf, which chooses only between the kinds pdfexport writes. The video
    // branch returns before the PDF options are read, so they have no effect on it.
    if (IsVideoName(pdf)) {
        if (parsed.Has("--html")) {
            throw UsageError("the output " + pdf +
                             " is named as a video, but --html writes a web page");
        }
        return ExportVideo(parsed.positional[0], pdf, parsed.Has("--strict"), parsed.Has("--open"),
                           env);
    }
    const pdfexport::ExportKind kind = pdfexport::KindOf(pdf, parsed.Has("--html"));
    // Refuses "export p.pdi out.pdf --html": a web page under a PDF's name would not open in a PDF
    // viewer.
    if (pdfexport::NamesOtherKind(pdf, kind)) {
        throw UsageError("the output " + pdf + " is named as a PDF, but --html writes a web page");
    }
    pdfexport::ExportOptions options;
    options.Pages = !parsed.Has("--no-pages");
    options.KeepOnlyComplete = parsed.Has("--strict");
    if (!maxSize.empty()) {
        options.MaxSize = ParseInteger("--max-size", maxSize[0], 1, bildkit::kMaxDimension);
    }
    pictavia::TSlideshow doc;
    if (!Load(doc, parsed.positional[0], env)) {
        return kExitError;
    }
    RefuseOutputOverInputs(pdf, parsed.positional[0], doc);
    options.Title = ShowTitleOf(parsed.positional[0]);
    // The tool opens the result only when asked, whatever the project says.
    doc.Settings.ShowPdfAfterCreation = false;
    // The option can switch the setting on for this export but not off. doc is a copy in memory
    // that is not saved, so the project file keeps its own value.
    doc.Settings.FullScreen = doc.Settings.FullScreen || parsed.Has("--full-screen");
    doc.Settings.KeepPhotos = doc.Settings.KeepPhotos || parsed.Has("--keep-photos");
    CliExportHost host(env, pdf);
    const bool webPage = kind == pdfexport::ExportKind::WebPage;
    const auto result = pdfexport::Export(kind, doc, options, pdf, host);
    if (result == pdfexport::ExportResult::Refused) {
        Complain(env, pdf,
                 "not written: " + host.UnreadableText() + "; the file is left as it was");
        return kExitError;
    }
    // Failures have been told through the host's ShowError, so nothing is added here but the
    // status.
    if (result != pdfexport::ExportResult::Done) {
        return kExitError;
    }
    if (host.AnyUnreadable()) {
        Complain(env, pdf, "written; " + host.UnreadableText() + " and are black placeholders");
    }
    // Viewers open a PDF that does not ask for full screen as a document and
    // play it only when the reader starts the presentation.
    if (!webPage && options.Pages && !doc.Settings.FullScreen) {
        // A hint on env.out, not a warning. It is left out for web pages, under --no-pages, and
        // when full screen is set by either the project or the option.
        env.out << pdf << ": opens as a document; `--full-screen` makes it play by itself\n";
    }
    if (parsed.Has("--open")) {
        env.openViewer(pdf);
    }
    return kExitOk;
}

using Command = int (*)(const std::vector<std::string>&, Environment&);

// Gives nullptr for an unknown name, which Run reports as wrong usage. A new command needs an
// entry here, one in CommandHelp and a line in kToolHelp.
Command FindCommand(const std::string& name) {
    static const std::map<std::string, Command> commands = {
        {"new", CommandNew},   {"add", CommandAdd},         {"remove", CommandRemove},
        {"move", CommandMove}, {"caption", CommandCaption}, {"rotate", CommandRotate},
        {"set", CommandSet},   {"info", CommandInfo},       {"export", CommandExport}};
    const auto it = commands.find(name);
    return it == commands.end() ? nullptr : it->second;
}

// Looks at the arguments up to "--"; for caption only at those before its text.
bool AsksForHelp(const std::string& command, const std::vector<std::string>& args) {
    // For caption only the project and number are searched: "caption p.pdi 2 --help" sets the text
    // "--help", while "caption --help" shows the help. The min in the loop covers fewer arguments
    // than that.
    const size_t lookAt = command == "caption" ? 2 : args.size();
    for (size_t i = 0; i < std::min(lookAt, args.size()); ++i) {
        if (args[i] == "--") {
            return false;
        }
        if (args[i] == "--help" || args[i] == "-h") {
            return true;
        }
    }
    return false;
}

}  // namespace

void Complain(Environment& env, const std::string& file, const std::string& message) {
    env.err << "pictavia-cli: " << file << ": " << message << '\n';
}

// Both limits are included; equal ones ask for an exact count. what becomes the message, which Run
// completes with the command's name and a pointer to its help.
void RequireCount(const ParsedArgs& parsed, size_t min, size_t max, const char* what) {
    if (parsed.positional.size() < min || parsed.positional.size() > max) {
        throw UsageError(what);
    }
}

// Guarantees a number of at least 1. Whether the project has that many pictures is left to
// InRange, because the project is not loaded yet when arguments are parsed.
int32_t ParsePictureNumber(const std::string& what, const std::string& text) {
    return ParseInteger(what, text, 1, INT32_MAX);
}

// Checks the upper end only and relies on ParsePictureNumber for the lower one, so n - 1 is a
// valid index after both. In an empty project every number is refused.
bool InRange(Environment& env, const std::string& project, const pictavia::TSlideshow& doc,
             int32_t n) {
    if (n <= doc.Count()) {
        return true;
    }
    Complain(env, project,
             "there is no picture " + std::to_string(n) + " (the project has " +
                 std::to_string(doc.Count()) + ")");
    return false;
}

// Must be asked before the path is opened or locked, since opening a pipe can block. Other kinds
// of path pass, and whatever is wrong with them shows when the file is read or written.
bool IsProjectPathUsable(const std::string& project, Environment& env) {
    if (KindOfPath(project) != PathKind::Special) {
        return true;
    }
    Complain(env, project, "is a device or a pipe, not a project file");
    return false;
}

// For commands that only read: it takes no lock, so the result must not be saved back, or a change
// made by another command in between would be lost. Those go through ChangeProject.
bool Load(pictavia::TSlideshow& doc, const std::string& path, Environment& env) {
    return IsProjectPathUsable(path, env) && LoadAs(doc, path, path, env);
}

namespace {

// The locks of one project: beside its name (the folder resolved) and, when
// that name is a link, beside the file it leads to, which every spelling of
// the project locks. The name is followed only under the first lock, so a
// command never opens the project while another of its name replaces it
// (Windows cannot replace a file that is open).
class ProjectLocks {
  public:
    ProjectLocks(const std::string& project, Environment& env)
        : named_(NamedPathOf(project)), first_(named_, env.lockWait) {
        // Stops before the link is followed: without the first lock, another command could be
        // replacing the file behind this name.
        if (!first_.Held()) {
            problem_ = first_.Problem();
            return;
        }
        real_ = RealPathOf(project);
        // For a plain file both names are equal and one lock is enough; taking it a second time
        // would wait for the lock held by this very object. For a link a.pdi leading to b.pdi, the
        // lock beside b.pdi also keeps out commands that were given b.pdi directly.
        if (real_ != named_) {
            second_ = std::make_unique<ProjectLock>(real_, env.lockWait);
            problem_ = second_->Held() ? "" : second_->Problem();
        }
    }
    bool Held() const { return problem_.empty(); }
    const std::string& Problem() const { return problem_; }
    // The file that is read and written.
    const std::string& Real() const { return real_; }

  private:
    // The order of these members matters: they are made from top to bottom, and first_ is built
    // from named_. They are destroyed the other way round, so the second lock goes before the
    // first.
    std::string named_;
    ProjectLock first_;
    std::string real_;
    std::unique_ptr<ProjectLock> second_;
    std::string problem_;
};

}  // namespace

// The one way to edit a project in place: change gets the loaded document and gives an exit
// status. Any status but success, or an exception, leaves the file as it was, because saving is
// the last step.
int ChangeProject(const std::string& project, Environment& env,
                  const std::function<int(pictavia::TSlideshow&)>& change) {
    if (!IsProjectPathUsable(project, env)) {
        return kExitError;
    }
    // Lives until the function returns, so reading, changing and saving happen under the same
    // locks. Loading before this line could bring in a state that another command is about to
    // replace.
    const ProjectLocks locks(project, env);
    if (!locks.Held()) {
        Complain(env, project, locks.Problem());
        return kExitError;
    }
    pictavia::TSlideshow doc;
    if (!LoadAs(doc, locks.Real(), project, env)) {
        return kExitError;
    }
    const int code = change(doc);
    // Saved to the resolved path, so that a project given as a link stays a link and the file
    // behind it is replaced.
    return code == kExitOk ? Save(doc, locks.Real(), project, env) : code;
}

// Like ChangeProject, but doc is complete already and the old content is not read, so a project
// that does not exist yet or cannot be read is no obstacle.
int ReplaceProject(const std::string& project, Environment& env, pictavia::TSlideshow& doc) {
    if (!IsProjectPathUsable(project, env)) {
        return kExitError;
    }
    const ProjectLocks locks(project, env);
    if (!locks.Held()) {
        Complain(env, project, locks.Problem());
        return kExitError;
    }
    return Save(doc, locks.Real(), project, env);
}

// The tool's entry: gives the exit status and expects args without the program's name.
int Run(const std::vector<std::string>& args, Environment& env) {
    if (args.empty()) {
        env.err << kToolHelp;
        return kExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        env.out << kToolHelp;
        return kExitOk;
    }
    const Command command = FindCommand(args[0]);
    if (command == nullptr) {
        env.err << "pictavia-cli: unknown command '" << args[0] << "'; try 'pictavia-cli --help'\n";
        return kExitUsage;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // Asked before the command runs, so a request for help works with missing or wrong arguments
    // and touches no project.
    if (AsksForHelp(args[0], rest)) {
        env.out << CommandHelp().at(args[0]);
        return kExitOk;
    }
    // Wrong usage and text that cannot be stored are the two exceptions turned into messages here;
    // others pass on to the caller. By the time a handler's exception arrives, its locks have been
    // given up by unwinding.
    try {
        return command(rest, env);
    } catch (const UsageError& error) {
        env.err << "pictavia-cli " << args[0] << ": " << error.what() << "; try 'pictavia-cli "
                << args[0] << " --help'\n";
        return kExitUsage;
    } catch (const UnstorableText& error) {
        // No pointer to the help and status 1, not 2: the command was used rightly, but its text
        // cannot be stored in a project.
        env.err << "pictavia-cli " << args[0] << ": " << error.what() << '\n';
        return kExitError;
    }
}

}  // namespace cli
