#pragma once
// The print dialog's two percentages kept between runs under
// HKEY_CURRENT_USER\Software\<program file name without extension>\TPrintForm.

#include <cstdint>
#include <optional>
#include <string>

namespace pictavia {

inline constexpr const char* kWidthValueName = "BreitEdit.Value";
inline constexpr const char* kHeightValueName = "HochEdit.Value";

// The key below HKEY_CURRENT_USER for this program.
std::string PrintFormKeyPath();

struct StoredPercents {
    std::optional<int32_t> Width;  // each held inside 1..100; empty when absent or unreadable
    std::optional<int32_t> Height;
};

StoredPercents LoadPrintPercents();
// False when the key could not be written.
bool SavePrintPercents(int32_t width, int32_t height);

// The export choices of the "Create PDF file" page, kept per user beside the
// print settings (the project file keeps only the show settings), under
// HKEY_CURRENT_USER\Software\<program>\TMainForm.
inline constexpr const char* kPagesValueName = "PagesCheck.Checked";
inline constexpr const char* kMaxSizeValueName = "MaxSizeCombo.Value";

std::string MainFormKeyPath();

struct StoredExportChoices {
    std::optional<bool> Pages;       // empty when absent or unreadable
    std::optional<int32_t> MaxSize;  // 0: full size
};

StoredExportChoices LoadExportChoices();
// False when the key could not be written.
bool SaveExportChoices(bool pages, int32_t maxSize);

}  // namespace pictavia
