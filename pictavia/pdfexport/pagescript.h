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

// Turns to page i + 1 once page i (0-based) has been current for waitsMs[i]
// milliseconds; a negative wait never turns. A page the viewer or the reader
// turned meanwhile starts the count again, so a viewer that turns pages by
// itself is never stepped twice. Does nothing where the presentation plays.
std::string PageTurnScript(const std::vector<int64_t>& waitsMs);

}  // namespace pdfexport
