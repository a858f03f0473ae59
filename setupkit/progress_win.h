#pragma once
// The progress window shown while the product's files are copied.

#include <windows.h>

#include <string>

namespace setupkit {

LRESULT CALLBACK ProgressWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Registers the class and creates the (hidden) window and its controls; false, after
// the failure has been reported, when the class cannot be registered.
bool CreateProgressWindow();

void DestroyProgressWindow();

// Sets the progress text and repaints it at once: the run handles no messages meanwhile.
void SetProgressText(const std::string& text);

}  // namespace setupkit
