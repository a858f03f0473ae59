/*
 * Turns command-line arguments into typed settings changes, flags, option values and positional
 * arguments. ParseArgs walks the arguments once and hands those starting with "--" to TakeOption,
 * which tries valued settings, the caller's valued options, switches and the caller's flags, in
 * that order. The index is shared by reference, so an option that takes the next argument also
 * moves the walk past it. Changes stay in optionals until ApplyTo writes them into a show's
 * settings; wrong input throws a UsageError.
 */
#include "cli/options.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace cli {

namespace {

// 64 bits wide to match ParseInteger, which compares before it narrows: 3000000000 is seen as too
// large instead of wrapping.
constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

// A name added here needs its own branch in SetValued, whose last else stores whatever is left as
// the font size.
bool TakesValue(const std::string& name) {
    static const char* const kValued[] = {"--fade",       "--stop",         "--background",
                                          "--text-color", "--border-color", "--text-x",
                                          "--text-y",     "--font-size",    "--music"};
    return std::any_of(std::begin(kValued), std::end(kValued),
                       [&](const char* v) { return name == v; });
}

// A repeated option replaces the earlier value. The parsers throw before the assignment, so a bad
// value leaves the field as it was.
void SetValued(SettingsChanges& c, const std::string& name, const std::string& value) {
    if (name == "--fade") {
        c.fade = ParseInteger(name, value, pictavia::kMinDuration, pictavia::kMaxDuration);
    } else if (name == "--stop") {
        c.stop = ParseInteger(name, value, pictavia::kMinDuration, pictavia::kMaxDuration);
    } else if (name == "--background") {
        c.background = ParseColor(name, value);
    } else if (name == "--text-color") {
        c.textColor = ParseColor(name, value);
    } else if (name == "--border-color") {
        c.borderColor = ParseColor(name, value);
    } else if (name == "--text-x") {
        c.textX = ParseInteger(name, value, kIntMin, kIntMax);
    } else if (name == "--text-y") {
        c.textY = ParseInteger(name, value, kIntMin, kIntMax);
    } else if (name == "--music") {
        // An empty c.music is how --no-music is stored, so "--music=" is refused instead of
        // quietly removing the music.
        if (value.empty()) {
            throw UsageError("--music needs a sound file (--no-music removes the music)");
        }
        c.music = value;
    } else {
        c.fontSize = ParseInteger(name, value, 1, kIntMax);  // SVG has no size below 1
    }
}

// The switches; each pair names the two values of one setting.
bool SetSwitch(SettingsChanges& c, const std::string& name) {
    // The comparison gives the value: --cross-fade belongs to the pair but is not "--bleeding", so
    // bleeding becomes false. Of two opposing switches the later one wins.
    if (name == "--bleeding" || name == "--cross-fade") {
        c.bleeding = name == "--bleeding";
    } else if (name == "--full-screen" || name == "--no-full-screen") {
        c.fullScreen = name == "--full-screen";
    } else if (name == "--show-pdf" || name == "--no-show-pdf") {
        c.showPdf = name == "--show-pdf";
    } else if (name == "--keep-photos" || name == "--no-keep-photos") {
        c.keepPhotos = name == "--keep-photos";
    } else if (name == "--no-music") {
        c.music = std::string();
    } else {
        return false;
    }
    return true;
}

bool Listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The next argument is taken as it stands, even with a leading dash, so "--text-x -5" works.
// Moving i onto it keeps ParseArgs from reading it again.
std::string ValueAfter(const std::string& name, const std::vector<std::string>& args, size_t& i) {
    if (i + 1 >= args.size()) {
        throw UsageError(name + " needs a value");
    }
    return args[++i];
}

void TakeOption(ParsedArgs& parsed, const std::vector<std::string>& args, size_t& i,
                bool settingsAllowed, const std::vector<std::string>& allowedFlags,
                const std::vector<std::string>& valuedOptions) {
    std::string name = args[i];
    std::optional<std::string> value;
    // Only the first '=' splits: "--music=a=b.mp3" gives the value "a=b.mp3". A value that is set
    // but empty differs from no value, which makes ValueAfter look at the next argument.
    if (const size_t eq = name.find('='); eq != std::string::npos) {
        value = name.substr(eq + 1);
        name.erase(eq);
    }
    if (settingsAllowed && TakesValue(name)) {
        SetValued(parsed.changes, name, value ? *value : ValueAfter(name, args, i));
        return;
    }
    if (Listed(valuedOptions, name)) {
        parsed.values.emplace_back(name, value ? *value : ValueAfter(name, args, i));
        return;
    }
    // Switches and flags take no value, so "--full-screen=yes" matches neither test and ends as an
    // unknown option.
    if (!value && settingsAllowed && SetSwitch(parsed.changes, name)) {
        return;
    }
    if (!value && Listed(allowedFlags, name)) {
        parsed.flags.push_back(name);
        return;
    }
    throw UsageError("unknown option " + args[i]);
}

}  // namespace

int32_t ParseInteger(const std::string& option, const std::string& text, int64_t min, int64_t max) {
    int64_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars accepts a minus sign but no plus, so the plus is stepped over. A lone "+"
    // then leaves no digits and is refused below.
    if (first != last && *first == '+') {
        ++first;
    }
    const auto result = std::from_chars(first, last, value);
    // "12px" stops at the p, short of last, and fails here. A number too long for 64 bits still
    // reaches last and goes on to the range message.
    if (text.empty() || result.ec == std::errc::invalid_argument || result.ptr != last) {
        throw UsageError(option + ": '" + text + "' is not a whole number");
    }
    if (result.ec == std::errc::result_out_of_range || value < min || value > max) {
        throw UsageError(option + ": " + text + " is outside " + std::to_string(min) + ".." +
                         std::to_string(max));
    }
    // The narrowing keeps the value as long as callers pass limits within int32_t.
    return int32_t(value);
}

uint32_t ParseColor(const std::string& option, const std::string& text) {
    // Checked first because std::from_chars would stop quietly at the first character that is no
    // hex digit.
    const bool sixHex =
        text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        });
    if (!sixHex) {
        throw UsageError(option + ": '" + text + "' is not a colour of the form RRGGBB");
    }
    uint32_t rgb = 0;
    std::from_chars(text.data(), text.data() + 6, rgb, 16);
    // Swaps red and blue: for FF8000, red FF goes to the low byte, green 80 stays and blue 00 goes
    // up, giving 0x000080FF.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

bool SettingsChanges::Any() const {
    // Tests whether each optional is set, not its value, so --no-full-screen (false) and
    // --no-music (empty) count as changes.
    return fade || stop || textX || textY || fontSize || background || textColor || borderColor ||
           bleeding || fullScreen || showPdf || keepPhotos || music;
}

void SettingsChanges::ApplyTo(pictavia::TShowSettings& s) const {
    // The present value is the fallback, so an unset option writes back what was there. A new
    // field needs a line here and in Any.
    s.FadeDuration = fade.value_or(s.FadeDuration);
    s.StopTime = stop.value_or(s.StopTime);
    s.TextPosX = textX.value_or(s.TextPosX);
    s.TextPosY = textY.value_or(s.TextPosY);
    s.FontSize = fontSize.value_or(s.FontSize);
    s.BackgroundColor = background.value_or(s.BackgroundColor);
    s.TextColor = textColor.value_or(s.TextColor);
    s.TextBorderColor = borderColor.value_or(s.TextBorderColor);
    s.Bleeding = bleeding.value_or(s.Bleeding);
    s.FullScreen = fullScreen.value_or(s.FullScreen);
    s.ShowPdfAfterCreation = showPdf.value_or(s.ShowPdfAfterCreation);
    s.KeepPhotos = keepPhotos.value_or(s.KeepPhotos);
    s.MusicFile = music.value_or(s.MusicFile);
}

bool ParsedArgs::Has(const std::string& flag) const {
    return Listed(flags, flag);
}

std::vector<std::string> ParsedArgs::ValuesOf(const std::string& option) const {
    std::vector<std::string> found;
    for (const auto& [name, value] : values) {
        if (name == option) {
            found.push_back(value);
        }
    }
    return found;
}

ParsedArgs ParseArgs(const std::vector<std::string>& args, bool settingsAllowed,
                     const std::vector<std::string>& allowedFlags,
                     const std::vector<std::string>& valuedOptions) {
    ParsedArgs parsed;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Only the first "--" is dropped; what follows is positional, so a file named "--open" can
        // be given. Arguments with a single dash, such as "-x", are positional too.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            TakeOption(parsed, args, i, settingsAllowed, allowedFlags, valuedOptions);
        } else {
            parsed.positional.push_back(arg);
        }
    }
    return parsed;
}

const char* SettingsHelp() {
    // Ranges and defaults are written out by hand, so a change to the limits or options must be
    // repeated here.
    return "Settings options:\n"
           "  --fade MS              fade duration in milliseconds, 1..1000000 (default 1000)\n"
           "  --stop MS              time each picture stays, 1..1000000 ms (default 3000)\n"
           "  --background RRGGBB    background colour (default FFFFFF)\n"
           "  --text-color RRGGBB    caption colour (default FFFF00)\n"
           "  --border-color RRGGBB  caption border colour (default 000000)\n"
           "  --text-x PCT           caption position, percent of the width (default 2)\n"
           "  --text-y PCT           caption position, percent of the height (default 95)\n"
           "  --font-size N          caption font size, 1 or more (default 40)\n"
           "  --bleeding             each picture fades out before the next fades in (default)\n"
           "  --cross-fade           the next picture fades in while the previous fades out\n"
           "  --full-screen          the viewer switches to full screen\n"
           "  --no-full-screen       the viewer stays in its window (default)\n"
           "  --show-pdf             the editor opens the PDF after making it (default)\n"
           "  --no-show-pdf          the editor does not open it\n"
           "  --keep-photos          JPEG photos that need no turn or scaling go into the\n"
           "                         file as they are, not re-compressed\n"
           "  --no-keep-photos       every picture is re-compressed (default)\n"
           "  --music FILE           the show's music: an MP3, AAC/M4A, FLAC, Ogg Vorbis or\n"
           "                         Opus, or WAV file\n"
           "  --no-music             the show has no music (default)\n";
}

}  // namespace cli
