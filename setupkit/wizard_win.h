#pragma once
// The wizard window: welcome, source folder, destination folder.

#include <windows.h>

#include <optional>
#include <string>

namespace setupkit {

LRESULT CALLBACK WizardWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Creates the (hidden) wizard window and its controls; false when it cannot be made.
bool CreateWizardWindow();

// The shell's folder dialog; the picked folder's path, none when cancelled.
std::optional<std::string> ChooseDestinationFolder();

// The destination text for a folder picked with "Browse..."; none when it would not fit.
std::optional<std::string> DestinationBelow(const std::string& pickedFolder,
                                            const std::string& programFolder);

void BrowseBtnClick();
void NextBtnClick();
void CancelBtnClick();

}  // namespace setupkit
