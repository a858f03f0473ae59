#pragma once
// The one program-wide state of a setup run, shared by the window procedures.

#include <windows.h>

#include <exception>
#include <string>
#include <vector>

#include "handles_win.h"
#include "install_log.h"
#include "install_record.h"
#include "registry.h"

namespace setupkit {

struct WizardWindow {
    HWND Window = nullptr;
    HWND WelcomeLine = nullptr;
    HWND SourceLabel = nullptr;
    HWND DestinationLabel = nullptr;
    HWND UninstallerNote = nullptr;
    HWND SourceField = nullptr;
    HWND DestinationField = nullptr;
    HWND BrowseButton = nullptr;
    HWND LowerRule = nullptr;
    HWND UpperRule = nullptr;
    HWND NextButton = nullptr;
    HWND CancelButton = nullptr;
};

struct ProgressWindow {
    HWND Window = nullptr;
    HWND Heading = nullptr;
    HWND ProgressText = nullptr;
    HWND LowerRule = nullptr;
    HWND UpperRule = nullptr;
    HWND NextButton = nullptr;
    HWND CancelButton = nullptr;
};

enum class FontRole { None, Normal, Title };

// A control as laid out at 96 DPI: moved and given its font again when its window's DPI
// changes.
struct PlacedControl {
    HWND Parent = nullptr;
    HWND Control = nullptr;
    RECT At96{};  // left, top, width, height
    FontRole Font = FontRole::None;
};

struct RunState {
    HINSTANCE Instance = nullptr;
    const Registry* Registry = nullptr;
    InstallDescription Description;
    std::string WindowsFolder;
    std::string SourceFolder;
    std::string DestinationFolder;
    RECT Desktop{};
    GdiObject<HBRUSH> BackgroundBrush;
    GdiObject<HFONT> TitleFont;
    GdiObject<HFONT> NormalFont;
    UINT FontDpi = 96;  // the DPI the two fonts are made for
    std::vector<PlacedControl> Placed;
    // What this run made, written to the installation folder for the uninstaller.
    InstallRecord Record;
    // Set when the run could not finish the installation; the program then ends with 1.
    bool InstallationFailed = false;
    WizardWindow Wizard;
    ProgressWindow Progress;
    // An error raised inside a window procedure; the message loop stops and it is
    // raised again once the loop has ended, for the top-level report.
    std::exception_ptr PendingError;
};

RunState& TheRun();

inline constexpr const char* kWizardClass = "LumaroClass";
inline constexpr const char* kProgressClass = "SetupkitWndclass";
inline constexpr const char* kWindowTitle = "Lumaro Install";

}  // namespace setupkit
