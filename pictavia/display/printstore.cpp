/*
 * Stores user choices as DWORD values in the registry, under keys named after the running
 * executable. Loading checks type and size and reports unusable values as empty, so callers can
 * tell them from stored ones. Saving creates the key if needed, tries each value even after an
 * earlier one failed, and reports success only if all were written. The export choices and the
 * window placement share one key.
 */
#include "display/printstore.h"

#include <windows.h>

#include <algorithm>

#include "display/printlayout.h"
#include "winui/handles.h"

namespace pictavia {

namespace {

// Turns "C:\Apps\Viewer.exe" into "Viewer"; only the last extension goes, so "a.b.exe" gives
// "a.b". Renaming the executable therefore moves the settings to another key.
std::string ProgramName() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string name(path, std::min<DWORD>(length, sizeof path));
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return name;
}

std::optional<DWORD> ReadDword(HKEY key, const char* name) {
    DWORD type = 0;
    DWORD value = 0;
    // Passes the buffer's size in and receives the size of the data, which is why it is compared
    // afterwards.
    DWORD size = sizeof value;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value) {
        return std::nullopt;
    }
    return value;
}

bool WriteDword(HKEY key, const char* name, DWORD value) {
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value) == ERROR_SUCCESS;
}

// The user's key of one form, empty when it does not exist.
winui::RegKey OpenFormKeyForReading(const std::string& path) {
    winui::RegKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, key.Out()) !=
        ERROR_SUCCESS) {
        return {};
    }
    return key;
}

// The user's key of one form, made when missing; empty when it cannot be made.
winui::RegKey OpenFormKeyForWriting(const std::string& path) {
    // RegCreateKeyExA opens an existing key or creates it along with missing parents, so a first
    // save needs no preparation.
    winui::RegKey key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        key.Out(), nullptr) != ERROR_SUCCESS) {
        return {};
    }
    return key;
}

std::optional<int32_t> ReadPercent(HKEY key, const char* name) {
    const std::optional<DWORD> value = ReadDword(key, name);
    if (!value) {
        return std::nullopt;
    }
    // A stored 250 becomes 100. A value above the signed range turns negative in the cast, so
    // 4294967295 becomes -1 and is held at 1.
    return std::clamp<int32_t>(int32_t(*value), kMinPercent, kMaxPercent);
}

bool WritePercent(HKEY key, const char* name, int32_t percent) {
    return WriteDword(key, name, DWORD(std::clamp(percent, kMinPercent, kMaxPercent)));
}

}  // namespace

std::string PrintFormKeyPath() {
    return "Software\\" + ProgramName() + "\\TPrintForm";
}

StoredPercents LoadPrintPercents() {
    const winui::RegKey key = OpenFormKeyForReading(PrintFormKeyPath());
    if (!key) {
        return {};
    }
    // The two values are read independently, so one may be empty while the other is usable.
    return {ReadPercent(key.Get(), kWidthValueName), ReadPercent(key.Get(), kHeightValueName)};
}

bool SavePrintPercents(int32_t width, int32_t height) {
    const winui::RegKey key = OpenFormKeyForWriting(PrintFormKeyPath());
    if (!key) {
        return false;
    }
    const bool width_ok = WritePercent(key.Get(), kWidthValueName, width);
    // The height is written on the left of &&, so a failed width does not skip it.
    return WritePercent(key.Get(), kHeightValueName, height) && width_ok;
}

std::string MainFormKeyPath() {
    return "Software\\" + ProgramName() + "\\TMainForm";
}

StoredExportChoices LoadExportChoices() {
    const winui::RegKey key = OpenFormKeyForReading(MainFormKeyPath());
    if (!key) {
        return {};
    }
    StoredExportChoices choices;
    if (const auto pages = ReadDword(key.Get(), kPagesValueName)) {
        choices.Pages = *pages != 0;
    }
    // The limit is checked while the value is still unsigned, so a huge number cannot slip through
    // as a negative one. A rejected size leaves Pages as it was read.
    if (const auto maxSize = ReadDword(key.Get(), kMaxSizeValueName);
        maxSize && *maxSize <= 65535) {
        choices.MaxSize = int32_t(*maxSize);
    }
    return choices;
}

bool SaveExportChoices(bool pages, int32_t maxSize) {
    const winui::RegKey key = OpenFormKeyForWriting(MainFormKeyPath());
    if (!key) {
        return false;
    }
    const bool pagesWritten = WriteDword(key.Get(), kPagesValueName, pages ? 1 : 0);
    // A negative size is stored as 0, which means full size.
    return WriteDword(key.Get(), kMaxSizeValueName, DWORD(std::max(maxSize, 0))) && pagesWritten;
}

// All five values must be usable or none is returned, so a window is never placed from a partial
// rectangle.
std::optional<StoredPlacement> LoadWindowPlacement() {
    const winui::RegKey key = OpenFormKeyForReading(MainFormKeyPath());
    if (!key) {
        return std::nullopt;
    }
    const auto left = ReadDword(key.Get(), kPlacementLeftName);
    const auto top = ReadDword(key.Get(), kPlacementTopName);
    const auto width = ReadDword(key.Get(), kPlacementWidthName);
    const auto height = ReadDword(key.Get(), kPlacementHeightName);
    const auto maximized = ReadDword(key.Get(), kPlacementMaximizedName);
    // Coordinates are signed (a monitor left of the primary one); a size is at most 16 bits.
    constexpr DWORD kMaxSide = 65535;
    if (!left || !top || !width || !height || !maximized || *width == 0 || *width > kMaxSide ||
        *height == 0 || *height > kMaxSide) {
        return std::nullopt;
    }
    // The casts restore the sign of coordinates: -100 is stored as 4294967196 and comes back as
    // -100. The sizes were limited above and stay positive.
    return StoredPlacement{int32_t(*left), int32_t(*top), int32_t(*width), int32_t(*height),
                           *maximized != 0};
}

bool SaveWindowPlacement(const StoredPlacement& placement) {
    const winui::RegKey key = OpenFormKeyForWriting(MainFormKeyPath());
    if (!key) {
        return false;
    }
    bool written = WriteDword(key.Get(), kPlacementLeftName, DWORD(placement.Left));
    // The write stands before && written, so it runs whatever happened to the earlier values; the
    // same order holds for the rest.
    written = WriteDword(key.Get(), kPlacementTopName, DWORD(placement.Top)) && written;
    written = WriteDword(key.Get(), kPlacementWidthName, DWORD(placement.Width)) && written;
    written = WriteDword(key.Get(), kPlacementHeightName, DWORD(placement.Height)) && written;
    return WriteDword(key.Get(), kPlacementMaximizedName, placement.Maximized ? 1 : 0) && written;
}

}  // namespace pictavia
