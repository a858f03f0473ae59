#pragma once
// The picture viewer: one picture zoomed from 5 to 9000 per cent, panned by
// dragging, printed, or handed to the shell. The program makes one instance at
// start and keeps it until the end; each opening shows it modally.

#include <windows.h>

#include <memory>
#include <string>

#include "bildkit/bildkit.h"

namespace pictavia {

class TSlideshow;

class TViewPicForm {
  public:
    TViewPicForm();  // the window is made hidden
    ~TViewPicForm();
    TViewPicForm(const TViewPicForm&) = delete;
    TViewPicForm& operator=(const TViewPicForm&) = delete;

    // The grid's double click and Enter: opens picture number doc.SelectedPic
    // (from 1) in the viewer, modally over mainWindow; nothing without a selection.
    void PaintBox1DblClick(TSlideshow& doc, HWND mainWindow);
    // Opens a picture file in the viewer, zoomed to fit (at most 100 %); "Can not
    // open the file!" when it cannot be read.
    // Returns whether the viewer was shown.
    bool ShowPictureFile(const char* fileName, HWND mainWindow, int32_t quarterTurns = 0);

    // Window handles and state, for the program's tests. The paint box is
    // the scroll box's content: its mouse messages arrive at the scroll box.
    HWND Handle() const;
    HWND ZoomEdHandle() const;
    HWND ScrollBoxHandle() const;
    HWND ReadyBtnHandle() const;
    HWND PrintBrnHandle() const;
    HWND OpenBtnHandle() const;
    HWND ActualSizeBtnHandle() const;
    int ZoomValue() const;
    int PaintBoxWidth() const;
    int PaintBoxHeight() const;
    int HorzPosition() const;
    int VertPosition() const;

    // The picture shown, while the window is open.
    TDib Dib{};
    std::string FileName;

  private:
    struct Window;
    std::unique_ptr<Window> W;
};

}  // namespace pictavia
