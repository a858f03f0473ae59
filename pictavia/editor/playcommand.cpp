// F5 and "Play from here": the show played full screen over the editor. The
// editor keeps its selection and focus; the window goes once the user left it.

#include <memory>
#include <utility>

#include "display/play.h"
#include "editor/MainUnit.h"

namespace pictavia {
namespace {

void StartPlay(std::unique_ptr<TPlayWindow>& player, const TSlideshow& doc, int32_t first,
               HWND owner, winui::TMailbox& mailbox) {
    // The window may not be destroyed from inside its own handler: later, through the mailbox.
    player = std::make_unique<TPlayWindow>(ShowToPlay(doc, first), owner, [&player, &mailbox] {
        mailbox.Post([&player] { player.reset(); });
    });
}

}  // namespace

void TMainForm::PlayClick() {
    StartPlay(Player, Doc, 1, Wnd, Mailbox);
}

void TMainForm::PlayFromHereClick() {
    StartPlay(Player, Doc, Doc.SelectedPic, Wnd, Mailbox);
}

}  // namespace pictavia
