#pragma once
// A window shown modally over its owner: the owner is disabled and a message
// loop runs until the window sets its modal result.

#include <windows.h>

namespace pictavia {

// Runs until modalResult is non-zero; returns it. A WM_QUIT met on the way is
// put back for the outer loop and ends the modal run with IDCANCEL.
int RunModal(HWND window, HWND owner, const int& modalResult);

// Places a top-level window of the given outer size in the middle of the screen.
void CenterOnScreen(HWND window, int width, int height);

}  // namespace pictavia
