#pragma once
// Play: the show full screen inside the editor, as the exported pages look and
// run (the same page shape, centring, captions, fades and stops). The pictures
// are decoded and drawn ahead on a worker thread; the window's thread only
// blends the ready slides, so fades stay smooth and the window answers.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/slidelayout.h"
#include "document/slideshow.h"
#include "winui/mailbox.h"

namespace pictavia {

// What Play needs of the document, copied so the editor stays free to change.
struct PlayShow {
    std::vector<std::string> Files;
    std::vector<std::string> Captions;  // UTF-8
    std::vector<int32_t> Turns;         // the user's quarter turns; a picture without one: 0
    TShowSettings Settings{};
    int32_t First = 1;  // the picture to start at, from 1
};
PlayShow ShowToPlay(const TSlideshow& doc, int32_t first);

class TPlayWindow {
  public:
    // Opens full screen over the monitor the owner is on and starts. ended runs
    // on the window's thread once the user has left (Esc, or a click or Right at
    // the end); the window is hidden then and may be destroyed later.
    TPlayWindow(PlayShow show, HWND owner, std::function<void()> ended);
    ~TPlayWindow();
    TPlayWindow(const TPlayWindow&) = delete;
    TPlayWindow& operator=(const TPlayWindow&) = delete;

    HWND Handle() const;
    ShowFrame Frame() const;
    bool Paused() const;

    // For the benchmark: each drawn frame's time in ms (drawing only) and the
    // window's mailbox (a posted job shows how soon the window answers).
    void SetFrameObserver(std::function<void(double drawMs)> observer);
    winui::TMailbox& Mailbox();

    // The lines of picture n's caption as last drawn (UTF-8); none before.
    std::vector<std::string> CaptionLines(int32_t picture) const;

  private:
    struct Window;
    std::unique_ptr<Window> W;
};

}  // namespace pictavia
