#pragma once
// The setup program's start-up, message loop and shutdown.

#include <windows.h>

#include <string>

#include "registry.h"

namespace setupkit {

// Start-up up to the shown wizard. False when the program ends at once (corrupted
// description, class registration failed); the message has been shown then.
bool StartSetup(HINSTANCE instance, const std::string& installerFolder, const Registry& registry);

// Runs until the quit message; raises an error left by a window procedure.
void RunMessageLoop();

// One message of the loop. In the wizard Tab and Shift+Tab move between the fields and
// buttons, Enter clicks the focused button (elsewhere "Next >"), Esc clicks "Cancel".
void DispatchSetupMessage(MSG& message);

// Destroys what is left of the windows, removes the classes, releases brush and fonts.
void EndSetup();

// The whole program with COM and the top-level error report; returns the exit code.
int RunSetup(HINSTANCE instance, const std::string& installerFolder, const Registry& registry);

// The top-level "Application Error" report.
void ReportApplicationError(const char* message);

}  // namespace setupkit
