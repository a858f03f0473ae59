#include "cli/cli.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "cli/options.h"
#include "document/defaulttext.h"
#include "document/projectfile.h"
#include "lumaro/system.h"
#include "pdfexport/export.h"
#include "pdfexport/textformat.h"

namespace cli {

namespace {

constexpr const char* kToolHelp =
    "Usage: pictavia-cli COMMAND [ARGUMENTS]\n"
    "Makes PDF slideshows from pictures without the editor.\n"
    "\n"
    "Commands:\n"
    "  new PROJECT.pdi [options] PICTURE...   make a project of these pictures in this order\n"
    "  caption PROJECT.pdi N TEXT             set the caption of picture N (1-based)\n"
    "  set PROJECT.pdi [options]              change settings of a project\n"
    "  info PROJECT.pdi                       show the pictures, captions and settings\n"
    "  export PROJECT.pdi OUT.pdf [options]   write the slideshow as a PDF file\n"
    "\n"
    "'pictavia-cli COMMAND --help' describes one command.\n"
    "Exit status: 0 success, 1 error, 2 wrong usage.\n";

const std::map<std::string, std::string>& CommandHelp() {
    static const std::map<std::string, std::string> help = {
        {"new",
         std::string("Usage: pictavia-cli new PROJECT.pdi [options] PICTURE...\n"
                     "Makes a project of the pictures in the given order, replacing PROJECT.pdi.\n"
                     "  --filename-captions    caption each picture with its file name\n") +
             SettingsHelp()},
        {"caption",
         "Usage: pictavia-cli caption PROJECT.pdi N TEXT\n"
         "Sets the caption of picture N (1-based). Line breaks in TEXT become line breaks\n"
         "of the caption; an empty TEXT removes the caption's text.\n"},
        {"set", std::string("Usage: pictavia-cli set PROJECT.pdi [options]\n"
                            "Changes the given settings; the others keep their stored values.\n") +
                    SettingsHelp()},
        {"info",
         "Usage: pictavia-cli info PROJECT.pdi\n"
         "Shows the pictures, their captions and all settings of a project.\n"},
        {"export",
         "Usage: pictavia-cli export PROJECT.pdi OUT.pdf [options]\n"
         "Writes the slideshow as a PDF presentation. After the presentation the file\n"
         "holds pages with fades that today's PDF viewers play by themselves.\n"
         "  --open          open the finished file in the default viewer\n"
         "  --no-pages      write the presentation alone, without the playable pages\n"
         "  --max-size N    scale pictures down so that their longer side is at most\n"
         "                  N pixels (1..65535; default: full size)\n"},
    };
    return help;
}

// Messages of the project file, printed with the file they concern.
class StderrSink : public pictavia::MessageSink {
  public:
    StderrSink(std::ostream& err, std::string file) : err_(err), file_(std::move(file)) {}
    void ShowError(const std::string& message) override {
        err_ << "pictavia-cli: " << file_ << ": " << message << '\n';
    }

  private:
    std::ostream& err_;
    std::string file_;
};

class CliExportHost : public pdfexport::ExportHost {
  public:
    CliExportHost(Environment& env, std::string pdfPath)
        : env_(env), pdfPath_(std::move(pdfPath)) {}
    void ShowError(const std::string& message) override {
        // Every message names the file; "error" from the compressor gets its name here.
        if (message.find(pdfPath_) == std::string::npos) {
            env_.err << "pictavia-cli: " << pdfPath_ << ": " << message << '\n';
        } else {
            env_.err << "pictavia-cli: " << message << '\n';
        }
    }
    void OpenInViewer(const std::string& path) override { env_.openViewer(path); }
    void Progress(int32_t n, int32_t count, const std::string& fileName) override {
        if (env_.progress) {
            env_.err << "pictavia-cli: picture " << n << " of " << count << ": " << fileName
                     << '\n';
            env_.err.flush();
        }
    }

  private:
    Environment& env_;
    std::string pdfPath_;
};

void RequireCount(const ParsedArgs& parsed, size_t min, size_t max, const char* what) {
    if (parsed.positional.size() < min || parsed.positional.size() > max) {
        throw UsageError(what);
    }
}

bool Load(pictavia::TSlideshow& doc, const std::string& path, Environment& env) {
    StderrSink sink(env.err, path);
    return pictavia::OpenFileNow(doc, path, sink);
}

int Save(pictavia::TSlideshow& doc, const std::string& path, Environment& env) {
    StderrSink sink(env.err, path);
    return pictavia::WriteProjectFile(doc, path, sink) ? kExitOk : kExitError;
}

// Lines typed in the editor's caption box are separated by CR LF.
std::string WithCrLf(const std::string& text) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            result += '\r';
        }
        result += text[i];
    }
    return result;
}

int CommandNew(const std::vector<std::string>& args, Environment& env) {
    const ParsedArgs parsed = ParseArgs(args, true, {"--filename-captions"});
    RequireCount(parsed, 2, SIZE_MAX, "new needs a project file and at least one picture");
    pictavia::TSlideshow doc;
    parsed.changes.ApplyTo(doc.Settings);
    const bool captions = !parsed.flags.empty();
    for (size_t i = 1; i < parsed.positional.size(); ++i) {
        const std::string& picture = parsed.positional[i];
        if (!lumaro::FileExists(picture)) {
            env.err << "pictavia-cli: " << picture << ": no such picture file\n";
            return kExitError;
        }
        const std::string full = env.fullPath(picture);
        const std::string caption = pictavia::FileNameDefaultText(full);
        doc.AppendEntry(full.c_str(), captions ? caption.c_str() : nullptr);
    }
    return Save(doc, parsed.positional[0], env);
}

int CommandCaption(const std::vector<std::string>& args, Environment& env) {
    const ParsedArgs parsed = ParseArgs(args, false, {});
    RequireCount(parsed, 3, 3, "caption needs a project file, a picture number and a text");
    const std::string& project = parsed.positional[0];
    const int32_t n = ParseInteger("picture number", parsed.positional[1], 1, INT32_MAX);
    pictavia::TSlideshow doc;
    if (!Load(doc, project, env)) {
        return kExitError;
    }
    if (n > doc.Count()) {
        env.err << "pictavia-cli: " << project << ": there is no picture " << n
                << " (the project has " << doc.Count() << ")\n";
        return kExitError;
    }
    doc.SetCaption(n, WithCrLf(parsed.positional[2]).c_str());
    return Save(doc, project, env);
}

int CommandSet(const std::vector<std::string>& args, Environment& env) {
    const ParsedArgs parsed = ParseArgs(args, true, {});
    RequireCount(parsed, 1, 1, "set needs exactly one project file");
    if (!parsed.changes.Any()) {
        throw UsageError("set needs at least one settings option");
    }
    pictavia::TSlideshow doc;
    if (!Load(doc, parsed.positional[0], env)) {
        return kExitError;
    }
    parsed.changes.ApplyTo(doc.Settings);
    return Save(doc, parsed.positional[0], env);
}

// Line breaks and backslashes shown as escapes, so each caption stays on one line.
std::string Visible(const char* text) {
    std::string shown;
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
        switch (*p) {
            case '\r':
                shown += "\\r";
                break;
            case '\n':
                shown += "\\n";
                break;
            case '\\':
                shown += "\\\\";
                break;
            default:
                shown += *p;
        }
    }
    return shown;
}

void PrintSettings(std::ostream& out, const pictavia::TShowSettings& s) {
    const auto yesNo = [](bool b) { return b ? "yes" : "no"; };
    out << "Settings:\n"
        << "  Fade duration:           " << s.FadeDuration << " ms\n"
        << "  Stop time:               " << s.StopTime << " ms\n"
        << "  Transition:              " << (s.Bleeding ? "bleeding" : "cross fade") << '\n'
        << "  Background colour:       " << pdfexport::ColorText(s.BackgroundColor) << '\n'
        << "  Text colour:             " << pdfexport::ColorText(s.TextColor) << '\n'
        << "  Text border colour:      " << pdfexport::ColorText(s.TextBorderColor) << '\n'
        << "  Text position x:         " << s.TextPosX << " %\n"
        << "  Text position y:         " << s.TextPosY << " %\n"
        << "  Font size:               " << s.FontSize << '\n'
        << "  Full screen:             " << yesNo(s.FullScreen) << '\n'
        << "  Show PDF after creation: " << yesNo(s.ShowPdfAfterCreation) << '\n';
}

int CommandInfo(const std::vector<std::string>& args, Environment& env) {
    const ParsedArgs parsed = ParseArgs(args, false, {});
    RequireCount(parsed, 1, 1, "info needs exactly one project file");
    pictavia::TSlideshow doc;
    if (!Load(doc, parsed.positional[0], env)) {
        return kExitError;
    }
    env.out << "Project: " << parsed.positional[0] << '\n' << "Pictures: " << doc.Count() << '\n';
    for (int32_t i = 0; i < doc.Count(); ++i) {
        const pictavia::TPictureEntry* entry = doc.Entry(i);
        env.out << "  " << i + 1 << ". " << entry->FileName << '\n'
                << "     caption: \"" << Visible(entry->Caption) << "\"\n";
    }
    PrintSettings(env.out, doc.Settings);
    return kExitOk;
}

// Takes "NAME VALUE" or "NAME=VALUE" out of args (options end at "--").
std::optional<std::string> TakeValueOption(std::vector<std::string>& args,
                                           const std::string& name) {
    for (size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        if (args[i] == name) {
            if (i + 1 >= args.size()) {
                throw UsageError(name + " needs a value");
            }
            std::string value = args[i + 1];
            args.erase(args.begin() + std::ptrdiff_t(i), args.begin() + std::ptrdiff_t(i) + 2);
            return value;
        }
        if (args[i].compare(0, name.size() + 1, name + "=") == 0) {
            std::string value = args[i].substr(name.size() + 1);
            args.erase(args.begin() + std::ptrdiff_t(i));
            return value;
        }
    }
    return std::nullopt;
}

int CommandExport(const std::vector<std::string>& arguments, Environment& env) {
    std::vector<std::string> args = arguments;
    const std::optional<std::string> maxSize = TakeValueOption(args, "--max-size");
    const ParsedArgs parsed = ParseArgs(args, false, {"--open", "--no-pages"});
    RequireCount(parsed, 2, 2, "export needs a project file and a PDF file");
    const auto given = [&](const char* flag) {
        return std::find(parsed.flags.begin(), parsed.flags.end(), flag) != parsed.flags.end();
    };
    pdfexport::ExportOptions options;
    options.Pages = !given("--no-pages");
    if (maxSize) {
        options.MaxSize = ParseInteger("--max-size", *maxSize, 1, bildkit::kMaxDimension);
    }
    pictavia::TSlideshow doc;
    if (!Load(doc, parsed.positional[0], env)) {
        return kExitError;
    }
    // The tool opens the result only when asked, whatever the project says.
    doc.Settings.ShowPdfAfterCreation = given("--open");
    CliExportHost host(env, parsed.positional[1]);
    const auto result = pdfexport::ExportSlideshow(doc, parsed.positional[1], host, options);
    return result == pdfexport::ExportResult::Done ? kExitOk : kExitError;
}

using Command = int (*)(const std::vector<std::string>&, Environment&);

Command FindCommand(const std::string& name) {
    static const std::map<std::string, Command> commands = {{"new", CommandNew},
                                                            {"caption", CommandCaption},
                                                            {"set", CommandSet},
                                                            {"info", CommandInfo},
                                                            {"export", CommandExport}};
    const auto it = commands.find(name);
    return it == commands.end() ? nullptr : it->second;
}

bool AsksForHelp(const std::vector<std::string>& args) {
    for (const auto& arg : args) {
        if (arg == "--") {
            return false;
        }
        if (arg == "--help" || arg == "-h") {
            return true;
        }
    }
    return false;
}

}  // namespace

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
    if (AsksForHelp(rest)) {
        env.out << CommandHelp().at(args[0]);
        return kExitOk;
    }
    try {
        return command(rest, env);
    } catch (const UsageError& error) {
        env.err << "pictavia-cli " << args[0] << ": " << error.what() << "; try 'pictavia-cli "
                << args[0] << " --help'\n";
        return kExitUsage;
    }
}

}  // namespace cli
