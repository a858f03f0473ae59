// F5 and "Play from here": the show played full screen over the editor. The
// editor keeps its selection and focus; the window goes once the user left it.

#include <memory>
#include <utility>

#include "display/play.h"
#include "editor/MainUnit.h"

namespace pictavia {

void TMainForm::PlayClick() {
    StartPlay(1);
}

void TMainForm::PlayFromHereClick() {
    StartPlay(Doc.SelectedPic);
}

void TMainForm::StartPlay(int32_t first) {
    // The window may not be destroyed from inside its own handler: later, through the mailbox.
    Player = std::make_unique<TPlayWindow>(ShowToPlay(Doc, first), Wnd,
                                           [this] { Mailbox.Post([this] { Player.reset(); }); });
}

}  // namespace pictavia
