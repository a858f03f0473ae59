// info: the project for people, or with --json as one JSON document for scripts.

#include <cstdio>

#include "cli/commands.h"
#include "cli/music.h"
#include "cli/pictures.h"
#include "cli/platform.h"
#include "document/projecttext.h"
#include "pdfexport/estimate.h"
#include "pdfexport/textformat.h"

namespace cli {

namespace {

// Quotes, backslashes and control characters as escapes, so that each value
// stays on its line and can be told from the text around it.
std::string Escaped(std::string_view text) {
    // Works byte by byte. Bytes from 0x80 up pass unchanged, so UTF-8 letters stay legible, while
    // a byte 0x01 becomes the four characters \x01.
    std::string shown;
    for (const char c : text) {
        switch (c) {
            case '\r':
                shown += "\\r";
                break;
            case '\n':
                shown += "\\n";
                break;
            case '\t':
                shown += "\\t";
                break;
            case '"':
            // The backslash needs its own escape: otherwise a name holding a backslash and an n
            // would look the same as one holding a line break.
            case '\\':
                shown += '\\';
                shown += c;
                break;
            default:
                // The cast matters where char is signed: bytes from 0x80 up would be negative
                // there, count as below 0x20 and turn each UTF-8 letter into hex.
                if (uint8_t(c) < 0x20 || c == 0x7F) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(uint8_t(c)));
                    shown += hex;
                } else {
                    shown += c;
                }
        }
    }
    return shown;
}

// A JSON string of UTF-8 text.
std::string JsonString(std::string_view utf8) {
    std::string json = "\"";
    for (const char c : utf8) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (uint8_t(c) < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", unsigned(c));
            json += hex;
        } else {
            json += c;
        }
    }
    return json + '"';
}

// A file name on Linux is bytes, not always UTF-8; JSON must be.
std::string PathAsUtf8(const char* path) {
    // Bytes that are not UTF-8 are read as Windows-1252: a lone byte E9 comes out as the two bytes
    // C3 A9. The document stays valid, but such a path no longer has the bytes of the file's name.
    return pictavia::IsUtf8(path) ? std::string(path) : pictavia::Windows1252ToUtf8(path);
}

std::string JsonNumberOrNull(bool known, int32_t value) {
    return known ? std::to_string(value) : "null";
}

// Null tells a script that there is no format, problem or music. Captions do not pass through
// here: a missing one is printed as an empty string.
std::string JsonTextOrNull(const std::string& text) {
    return text.empty() ? "null" : JsonString(text);
}

void PrintJsonPicture(std::ostream& out, int32_t index, const pictavia::TPictureEntry& entry) {
    // The facts come from the file as it is now, not from the project, so a picture deleted since
    // it was added is still listed. Width and height are null unless the picture is readable. Turn
    // counts quarter turns: 3 is printed as 270.
    const PictureFacts facts = ExaminePictureHeader(entry.FileName, entry.Turn);
    out << "    {\"index\": " << index << ", \"path\": " << JsonString(PathAsUtf8(entry.FileName))
        << ", \"caption\": " << JsonString(entry.Caption != nullptr ? entry.Caption : "")
        << ", \"turn\": " << entry.Turn * 90
        << ", \"present\": " << (facts.present ? "true" : "false")
        << ", \"readable\": " << (facts.readable ? "true" : "false")
        << ", \"width\": " << JsonNumberOrNull(facts.readable, facts.width)
        << ", \"height\": " << JsonNumberOrNull(facts.readable, facts.height)
        << ", \"format\": " << JsonTextOrNull(facts.format)
        << ", \"problem\": " << JsonTextOrNull(facts.problem) << "}";
}

// Why the show's music cannot be played; empty when it can or there is none.
std::string MusicProblem(const std::string& music) {
    // CheckMusicFile returns nothing for a playable file, which becomes the empty string here. It
    // opens the file and decodes up to its first minute, so info does more than repeat the
    // project's text.
    return music.empty() ? std::string() : CheckMusicFile(music).value_or(std::string());
}

// The music's path, and what is wrong with its file.
std::string MusicLine(const std::string& music) {
    if (music.empty()) {
        // Without quotes, so that it differs from a music file that is really called none.
        return "none";
    }
    // A file that has gone missing gives its quoted path followed by (no such file).
    const std::string problem = MusicProblem(music);
    return '"' + Escaped(music) + '"' + (problem.empty() ? "" : " (" + problem + ")");
}

void PrintJsonSettings(std::ostream& out, const pictavia::TShowSettings& s) {
    // Words rather than bools, because a stream prints a bool as 1 or 0 by default, which JSON
    // does not take for true or false.
    const auto flag = [](bool b) { return b ? "true" : "false"; };
    const auto color = [](uint32_t c) { return JsonString(pdfexport::ColorText(c)); };
    // Ends without a line break after the brace, since PrintJson continues with the comma before
    // the estimate.
    out << "  \"settings\": {\n"
        << "    \"fade\": " << s.FadeDuration << ",\n"
        << "    \"stop\": " << s.StopTime << ",\n"
        << "    \"transition\": \"" << (s.Bleeding ? "bleeding" : "cross-fade") << "\",\n"
        << "    \"background\": " << color(s.BackgroundColor) << ",\n"
        << "    \"text-color\": " << color(s.TextColor) << ",\n"
        << "    \"border-color\": " << color(s.TextBorderColor) << ",\n"
        << "    \"text-x\": " << s.TextPosX << ",\n"
        << "    \"text-y\": " << s.TextPosY << ",\n"
        << "    \"font-size\": " << s.FontSize << ",\n"
        << "    \"full-screen\": " << flag(s.FullScreen) << ",\n"
        << "    \"show-pdf\": " << flag(s.ShowPdfAfterCreation) << ",\n"
        << "    \"keep-photos\": " << flag(s.KeepPhotos) << ",\n"
        << "    \"music\": " << JsonTextOrNull(s.MusicFile) << ",\n"
        << "    \"music-problem\": " << JsonTextOrNull(MusicProblem(s.MusicFile)) << "\n"
        << "  }";
}

void PrintJson(std::ostream& out, const std::string& project, pictavia::TSlideshow& doc) {
    out << "{\n  \"version\": 1,\n  \"project\": " << JsonString(PathAsUtf8(project.c_str()))
        << ",\n  \"pictures\": [";
    for (int32_t i = 0; i < doc.Count(); ++i) {
        // The separator goes before each picture, not after it, because JSON forbids a comma after
        // the last element.
        out << (i == 0 ? "\n" : ",\n");
        // Counts from 1, so that a script can pass the index on to remove or move.
        PrintJsonPicture(out, i + 1, *doc.Entry(i));
    }
    // An empty project closes the bracket on the same line, giving "pictures": [].
    out << (doc.Count() == 0 ? "],\n" : "\n  ],\n");
    PrintJsonSettings(out, doc.Settings);
    const pdfexport::SizeEstimate estimate = pdfexport::EstimateExport(doc);
    // Plain numbers for scripts, where PrintForPeople puts the same two estimates through
    // SizeInWords.
    out << ",\n  \"estimate\": {\"full\": " << estimate.full << ", \"1920\": " << estimate.limited
        << "}\n}\n";
}

std::string PictureLine(const PictureFacts& facts) {
    // Format and size are shown only for a readable picture; otherwise the problem takes their
    // place.
    if (!facts.readable) {
        return "unreadable: " + facts.problem;
    }
    return facts.format + ", " + std::to_string(facts.width) + " x " + std::to_string(facts.height);
}

void PrintSettings(std::ostream& out, const pictavia::TShowSettings& s) {
    const auto yesNo = [](bool b) { return b ? "yes" : "no"; };
    // Each label is padded to 27 characters so that the values line up, also with the estimates at
    // the end of PrintForPeople. A longer label would mean padding all of them anew.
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
        << "  Show PDF after creation: " << yesNo(s.ShowPdfAfterCreation) << '\n'
        << "  Keep photos as they are: " << yesNo(s.KeepPhotos) << '\n'
        << "  Music:                   " << MusicLine(s.MusicFile) << '\n';
}

// Only a picture turned by hand gets the line.
std::string TurnLine(int32_t quarterTurns) {
    // Brings its own line break, so that an unturned picture leaves no blank line behind. One
    // quarter turn reads 90 degrees.
    return quarterTurns == 0
               ? std::string()
               : "     turned: " + std::to_string(quarterTurns * 90) + " degrees clockwise\n";
}

void PrintForPeople(std::ostream& out, const std::string& project, pictavia::TSlideshow& doc) {
    out << "Project: \"" << Escaped(project) << "\"\n"
        << "Pictures: " << doc.Count() << '\n';
    for (int32_t i = 0; i < doc.Count(); ++i) {
        const pictavia::TPictureEntry* entry = doc.Entry(i);
        // Names and captions may contain line breaks; escaped, they cannot pass for further lines
        // of the listing. A missing caption looks the same as an empty one.
        out << "  " << i + 1 << ". \"" << Escaped(entry->FileName) << "\"\n"
            << "     picture: " << PictureLine(ExaminePictureHeader(entry->FileName, entry->Turn))
            << '\n'
            << TurnLine(entry->Turn) << "     caption: \""
            << Escaped(entry->Caption != nullptr ? entry->Caption : "") << "\"\n";
    }
    PrintSettings(out, doc.Settings);
    const pdfexport::SizeEstimate estimate = pdfexport::EstimateExport(doc);
    out << "PDF file, about:\n"
        << "  Full size:               " << pdfexport::SizeInWords(estimate.full) << '\n'
        << "  At most 1920 pixels:     " << pdfexport::SizeInWords(estimate.limited) << '\n';
}

}  // namespace

// Only reads, so it does not go through ChangeProject. Unreadable pictures and music problems are
// part of the answer and leave the exit code at kExitOk; a script has to look at the fields. Only
// a project that cannot be loaded gives kExitError, with nothing printed on out.
int CommandInfo(const std::vector<std::string>& args, Environment& env) {
    const ParsedArgs parsed = ParseArgs(args, false, {"--json"});
    RequireCount(parsed, 1, 1, "info needs exactly one project file");
    pictavia::TSlideshow doc;
    if (!Load(doc, parsed.positional[0], env)) {
        return kExitError;
    }
    if (parsed.Has("--json")) {
        PrintJson(env.out, parsed.positional[0], doc);
    } else {
        PrintForPeople(env.out, parsed.positional[0], doc);
    }
    return kExitOk;
}

}  // namespace cli
