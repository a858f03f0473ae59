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

// The main window as the user left it, kept in the same key: the rectangle it has
// when neither maximised nor minimised (workspace coordinates, as the system's window
// placement gives it) and whether it was maximised.
inline constexpr const char* kPlacementLeftName = "Placement.Left";
inline constexpr const char* kPlacementTopName = "Placement.Top";
inline constexpr const char* kPlacementWidthName = "Placement.Width";
inline constexpr const char* kPlacementHeightName = "Placement.Height";
inline constexpr const char* kPlacementMaximizedName = "Placement.Maximized";

struct StoredPlacement {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    bool Maximized = false;
};

// Empty when a value is missing or unreadable, or the size is not positive.
std::optional<StoredPlacement> LoadWindowPlacement();
// False when the key could not be written.
bool SaveWindowPlacement(const StoredPlacement& placement);

}  // namespace pictavia
