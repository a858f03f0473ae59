#include "display/printstore.h"

#include <windows.h>

#include <algorithm>

#include "display/printlayout.h"
#include "winui/handles.h"

namespace pictavia {

namespace {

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

std::optional<int32_t> ReadPercent(HKEY key, const char* name) {
    const std::optional<DWORD> value = ReadDword(key, name);
    if (!value) {
        return std::nullopt;
    }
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
    winui::RegKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, PrintFormKeyPath().c_str(), 0, KEY_QUERY_VALUE,
                      key.Out()) != ERROR_SUCCESS) {
        return {};
    }
    return {ReadPercent(key.Get(), kWidthValueName), ReadPercent(key.Get(), kHeightValueName)};
}

bool SavePrintPercents(int32_t width, int32_t height) {
    winui::RegKey key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, PrintFormKeyPath().c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, key.Out(), nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const bool width_ok = WritePercent(key.Get(), kWidthValueName, width);
    return WritePercent(key.Get(), kHeightValueName, height) && width_ok;
}

std::string MainFormKeyPath() {
    return "Software\\" + ProgramName() + "\\TMainForm";
}

StoredExportChoices LoadExportChoices() {
    winui::RegKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, MainFormKeyPath().c_str(), 0, KEY_QUERY_VALUE,
                      key.Out()) != ERROR_SUCCESS) {
        return {};
    }
    StoredExportChoices choices;
    if (const auto pages = ReadDword(key.Get(), kPagesValueName)) {
        choices.Pages = *pages != 0;
    }
    if (const auto maxSize = ReadDword(key.Get(), kMaxSizeValueName);
        maxSize && *maxSize <= 65535) {
        choices.MaxSize = int32_t(*maxSize);
    }
    return choices;
}

bool SaveExportChoices(bool pages, int32_t maxSize) {
    winui::RegKey key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, MainFormKeyPath().c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, key.Out(), nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const bool pagesWritten = WriteDword(key.Get(), kPagesValueName, pages ? 1 : 0);
    return WriteDword(key.Get(), kMaxSizeValueName, DWORD(std::max(maxSize, 0))) && pagesWritten;
}

}  // namespace pictavia
