#pragma once
// The frame's own controls around the pages: the file buttons at the top, the
// website link and the "Info" and "Quit" picture buttons at the bottom, and
// the status bar with the export's progress panel.

#include <windows.h>

#include <memory>
#include <vector>

#include "winui/controls.h"

namespace pictavia {

class TImageBtn;

class TFrameBars {
  public:
    TFrameBars();
    ~TFrameBars();
    TFrameBars(const TFrameBars&) = delete;
    TFrameBars& operator=(const TFrameBars&) = delete;

    void Create(HWND frame, HFONT font, int dpi, winui::THints& hints);
    // The glyphs and pictures the program draws itself, at the window's DPI.
    void MakeArtwork(HFONT font, int dpi);
    void UseDpi(HFONT font, int dpi);
    // The bars in the frame's client area; returns the room left between them.
    RECT Layout(const RECT& client, int dpi);

    void ueberbtnClick();
    void wwwBtnClick();
    void EndeBtnClick();
    void StatusBar1DrawPanel(HDC dc, const RECT& panel);
    void SBarPaintMore();
    void SetProStatus(int percent);

    winui::TStatusBar& Status() { return StatusBar1; }
    int ProgressPercent() const { return Percent; }
    RECT ProgressRect() const { return ProgressPanel; }
    HWND InfoButton() const;
    HWND QuitButton() const;
    // The bar's control of that id (ControlId); null when it is not the bars'.
    HWND Control(int id) const;

  private:
    HWND Frame = nullptr;
    HWND TopBar = nullptr;
    HWND BottomBar = nullptr;
    winui::TFlatButton NewBtn, OpenBtn, SaveAsBtn;  // New, Open..., Save as...
    winui::TFlatButton wwwBtn;                      // the website, bottom left
    std::unique_ptr<TImageBtn> ueberbtn;            // "Info" (ueber: about)
    std::unique_ptr<TImageBtn> endebtn;             // "Quit" (ende: end)
    winui::TStatusBar StatusBar1;                   // its second panel shows the progress
    RECT ProgressPanel{};
    int Percent = 0;
};

}  // namespace pictavia
