#pragma once
// Small icons drawn by the program itself, and buttons that show one beside
// their caption.

#include <windows.h>

#include <functional>

#include "winui/handles.h"

namespace winui {

// Where a painted icon is to be transparent.
inline constexpr COLORREF kIconTransparent = RGB(255, 0, 255);

// The side of an icon that is 16 pixels at 96 DPI.
int IconSide(int dpi);

// A side x side icon drawn by paint on a transparent ground. paint draws on a
// 16 x 16 grid that the device context scales to the side, so shapes are
// rasterised at the target size rather than a small picture stretched.
IconHandle PaintedIcon(int side, const std::function<void(HDC dc)>& paint);

// A push button shows the icon left of its caption; the icon must live as
// long as the button shows it.
void SetButtonIcon(HWND button, HICON icon);

}  // namespace winui
