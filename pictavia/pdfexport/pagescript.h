#pragma once
// The document scripts of the pages' update: the presentation's start-up
// script made safe for viewers without alternate presentations, and a page
// turner for viewers that run scripts but do not honour /Dur.

#include <cstdint>
#include <string>
#include <vector>

namespace pdfexport {

// Starts the embedded presentation where the viewer has it, as the file's own
// start-up script does; elsewhere it does nothing and reports nothing.
std::string GuardedStartScript(bool fullScreen);

// How long the page turner leaves a page (0-based) before it turns to the next.
struct TurnWait {
    // The page's /Dur; negative: none.
    int64_t DurMs = -1;
    // Until the turner has turned a page itself: longer than a viewer that
    // plays the pages by itself keeps the page, so that such a viewer turns it
    // first and the turner, seeing that, stays out for good.
    int64_t ViewerMs = -1;
    // Once it turns the pages (the viewer does not, nor fades): the page's
    // time on screen; 0 skips the page, negative never leaves it.
    int64_t OwnMs = -1;
};

// Turns the pages in a viewer that runs scripts but does not play the pages.
// A page the reader chose (a page change the turner did not make) holds the
// show: it goes on from that page once the reader has let it be for the
// page's time. Stays out where the presentation plays, where the viewer turns
// pages itself, and in viewers that play the pages in a full screen of their
// own and leave their window to the reader.
std::string PageTurnScript(const std::vector<TurnWait>& waits);

}  // namespace pdfexport
