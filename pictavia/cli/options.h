#pragma once
// Parsing of the command lines' values and of the settings options.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "document/slideshow.h"

namespace cli {

// Wrong usage: a missing or unknown argument, or a value that is not allowed.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A whole number in [min, max]; anything else is a UsageError naming the option.
int32_t ParseInteger(const std::string& option, const std::string& text, int64_t min, int64_t max);
// RRGGBB (upper or lower case) as a colour 0x00BBGGRR.
uint32_t ParseColor(const std::string& option, const std::string& text);

// The settings options given on a command line; unset ones are not touched.
struct SettingsChanges {
    std::optional<int32_t> fade, stop, textX, textY, fontSize;
    std::optional<uint32_t> background, textColor, borderColor;
    std::optional<bool> bleeding, fullScreen, showPdf, keepPhotos;
    std::optional<std::string> music;  // the music file as given; empty: no music

    bool Any() const;
    void ApplyTo(pictavia::TShowSettings& settings) const;
};

// Splits args into options and the other arguments ("--" ends the options).
// Settings options land in changes; flags listed in allowedFlags (e.g.
// "--open") are returned in flags, options listed in valuedOptions (e.g.
// "--at") with their values in values, in command-line order; anything else
// starting with "--" is a UsageError.
struct ParsedArgs {
    SettingsChanges changes;
    std::vector<std::string> flags;
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::string> positional;

    bool Has(const std::string& flag) const;
    // The values given to one option, in order.
    std::vector<std::string> ValuesOf(const std::string& option) const;
};
ParsedArgs ParseArgs(const std::vector<std::string>& args, bool settingsAllowed,
                     const std::vector<std::string>& allowedFlags,
                     const std::vector<std::string>& valuedOptions = {});

// The text of the settings options for --help.
const char* SettingsHelp();

}  // namespace cli
