#pragma once
// A picture that behaves as a push button: the normal picture, a second one
// while a mouse button is held down on it, and a click event.

#include <windows.h>

#include <functional>

#include "winui/handles.h"
#include "winui/windowproc.h"

namespace pictavia {

class TImageBtn : public winui::TWindowObject {
  public:
    // A child window of parent at (x, y); it takes the size of its picture.
    // The window goes with the object, or before it with its parent.
    TImageBtn(HWND parent, int x, int y);

    // The normal picture; the control keeps its own copy and resizes to it.
    void SetPicture(HBITMAP picture);
    // The picture of the pressed state; the control keeps its own copy.
    void SetPicture2(HBITMAP picture);

    // The picture on screen now (owned by the control).
    HBITMAP DisplayedPicture() const { return Picture.Get(); }
    bool IsMouseHeld() const { return MouseHeld; }
    bool IsShowingPicture2() const { return ShowingPicture2; }

    std::function<void()> OnClick;
    std::function<void(UINT button, int x, int y)> OnMouseDown;

  private:
    friend struct winui::WindowLink;
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    void MouseDown(UINT button, int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(bool leftOverControl);
    void Click();
    void ShowPicture2();
    void RestorePicture();
    void Paint();
    void AutoSize();

    winui::BitmapHandle Picture;       // displayed
    winui::BitmapHandle Picture2;      // pressed state
    winui::BitmapHandle SavedPicture;  // normal picture while Picture2 shows
    bool MouseHeld = false;
    bool ShowingPicture2 = false;
};

}  // namespace pictavia
