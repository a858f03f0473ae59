#pragma once
// A scroll box holding one paint box: the paint box is a drawing area of any
// size, scrolled inside the box's client area. Its paint and mouse events come
// in paint-box coordinates. Painting goes through an off-screen bitmap.

#include <windows.h>

#include <functional>

#include "winui/windowproc.h"

namespace winui {

class TScrollBox : public TWindowObject {
  public:
    TScrollBox() = default;
    // background: a system colour index (COLOR_APPWORKSPACE, ...).
    void Create(HWND parent, int id, int background, bool alwaysVertBar);
    void SetBounds(int x, int y, int width, int height);
    void SetCursor(HCURSOR cursor) { Cursor = cursor; }

    // The paint box's size; the scroll ranges follow it.
    void SetPaintBoxSize(int width, int height);
    int PaintBoxWidth() const { return BoxWidth; }
    int PaintBoxHeight() const { return BoxHeight; }
    int ClientWidth() const;
    int ClientHeight() const;

    int HorzPosition() const { return HorzPos; }
    int VertPosition() const { return VertPos; }
    // Held inside the scroll range, as a scroll bar keeps its position.
    void SetHorzPosition(int position);
    void SetVertPosition(int position);

    // Paints now what is invalid.
    void Repaint();

    // dc has its origin moved so that paint-box coordinates can be used; visible
    // is the part of the paint box that needs painting.
    std::function<void(HDC dc, const RECT& visible)> OnPaint;
    // WM_xBUTTONDOWN/UP/DBLCLK and WM_MOUSEMOVE, in paint-box coordinates.
    std::function<void(UINT msg, int x, int y)> OnMouse;

  private:
    friend struct WindowLink;
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    void Paint();
    void UpdateScrollBars();
    void Scroll(int bar, WORD request);
    int MaxPosition(int bar) const;

    HCURSOR Cursor = nullptr;
    int Background = COLOR_APPWORKSPACE;
    bool AlwaysVertBar = false;
    int BoxWidth = 0;
    int BoxHeight = 0;
    int HorzPos = 0;
    int VertPos = 0;
};

}  // namespace winui
