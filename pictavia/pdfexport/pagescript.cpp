#include "pdfexport/pagescript.h"

namespace pdfexport {

std::string GuardedStartScript(bool fullScreen) {
    return std::string(
               "if (typeof alternatePresentations != 'undefined' &&\n"
               "    alternatePresentations['MySVGFile.svg'] != null ) {\n") +
           (fullScreen ? "    app.fs.isFullScreen = true;\n"
                       : "    app.fs.isFullScreen = false;\n") +
           "    alternatePresentations['MySVGFile.svg'].start(null);\n}\n";
}

namespace {

std::string WaitsArray(const std::vector<TurnWait>& waits) {
    std::string array;
    for (const TurnWait& wait : waits) {
        array += std::string(array.empty() ? "" : ", ") + "[" + std::to_string(wait.DurMs) + ", " +
                 std::to_string(wait.ViewerMs) + ", " + std::to_string(wait.OwnMs) + "]";
    }
    return "[" + array + "]";
}

}  // namespace

// Written for the oldest engines that run it (okular's): var and function only.
std::string PageTurnScript(const std::vector<TurnWait>& waits) {
    // Timers take their code as text, run in the global scope, while a
    // viewer may run the document's script inside a function of its own: the
    // turner is put on the global object, and keeps the document it was given.
    return "var pictaviaWaits = " + WaitsArray(waits) +
           ";\n"
           "var pictaviaDoc = this;\n"
           "var pictaviaAt = -1;\n"
           "var pictaviaRead = -1;\n"
           "var pictaviaSince = 0;\n"
           "var pictaviaByReader = false;\n"
           "var pictaviaOwn = false;\n"
           "var pictaviaOff = false;\n"
           "var pictaviaReaderPause = 1500;\n"
           "var pictaviaStuck = -1;\n"
           "var pictaviaBefore = -1;\n"
           "var pictaviaTurned = 0;\n"
           "var pictaviaGlobal = typeof globalThis != 'undefined' ? globalThis\n"
           "                                                      : Function('return this')();\n"
           // Acrobat tells whether its full screen is on (app.fs); it, and the
           // viewers that present themselves as Acrobat (okular), play the
           // pages' /Dur in a full screen of their own and leave their window
           // to the reader, also after the reader declined the full screen.
           "function pictaviaViewerPlays() {\n"
           "    var full = null, type = '';\n"
           "    try { full = app.fs.isFullScreen; } catch (e) {}\n"
           "    try { type = String(app.viewerType); } catch (e) {}\n"
           "    return typeof full == 'boolean' || type == 'Reader' || type == 'Exchange' ||\n"
           "           type == 'Exchange-Pro';\n"
           "}\n"
           "pictaviaGlobal.pictaviaTurn = function () {\n"
           "    if (pictaviaOff) return;\n"
           "    var page = pictaviaDoc.pageNum;\n"
           "    var now = new Date().getTime();\n"
           // A viewer still laying the document out may read no page yet.
           "    if (!(page >= 0 && page < pictaviaWaits.length)) return;\n"
           "    if (pictaviaAt < 0) {\n"
           "        pictaviaAt = pictaviaRead = page;\n"
           "        pictaviaSince = now;\n"
           "        return;\n"
           "    }\n"
           "    var wait = pictaviaWaits[pictaviaAt];\n"
           // After a click in the page Chromium's viewer reads one page (page
           // 1, or the page clicked) whichever page it shows, until the reader
           // moves: a reading that stays behind a turn tells nothing from then
           // on. A fall to page 1 is the click itself, and holds the show.
           "    if (pictaviaOwn && page != pictaviaRead && page == pictaviaBefore &&\n"
           "        now - pictaviaTurned < 1000) {\n"
           "        pictaviaStuck = page;\n"
           "    }\n"
           "    if (page == pictaviaStuck) page = pictaviaRead;\n"
           "    if (page != pictaviaRead) {\n"
           // A viewer that plays the pages turns to the next once the page's
           // /Dur is up, before the turner's first wait ends.
           "        if (!pictaviaOwn && page == pictaviaAt + 1 && wait && wait[0] >= 0 &&\n"
           "            now - pictaviaSince >= wait[0] - 250) {\n"
           "            pictaviaOff = true;\n"
           "            return;\n"
           "        }\n"
           // The reader acted: the show holds, and goes on from the page chosen.
           "        pictaviaRead = page;\n"
           "        pictaviaSince = now;\n"
           "        pictaviaByReader = true;\n"
           "        if (page == 0 && pictaviaAt > 0) {\n"
           "            pictaviaStuck = 0;\n"
           "        } else {\n"
           "            pictaviaAt = page;\n"
           "            pictaviaStuck = -1;\n"
           "        }\n"
           "        return;\n"
           "    }\n"
           "    if (!wait || wait[2] < 0) return;\n"
           "    var due = pictaviaOwn ? wait[2] : Math.max(wait[1], wait[2]);\n"
           "    if (pictaviaByReader) due = Math.max(due, pictaviaReaderPause);\n"
           "    if (now - pictaviaSince < due) return;\n"
           "    var next = pictaviaAt + 1;\n"
           "    while (next + 1 < pictaviaWaits.length && pictaviaWaits[next][2] == 0) ++next;\n"
           "    if (next >= pictaviaWaits.length) return;\n"
           "    pictaviaOwn = true;\n"
           "    pictaviaByReader = false;\n"
           "    pictaviaBefore = pictaviaAt;\n"
           "    pictaviaTurned = now;\n"
           "    pictaviaAt = pictaviaRead = next;\n"
           "    pictaviaSince = now;\n"
           "    pictaviaDoc.pageNum = next;\n"
           "};\n"
           "if (typeof alternatePresentations == 'undefined' && typeof app != 'undefined' &&\n"
           "    typeof app.setInterval != 'undefined' && !pictaviaViewerPlays()) {\n"
           "    pictaviaGlobal.pictaviaTimer = app.setInterval('pictaviaTurn()', 100);\n"
           "}\n";
}

}  // namespace pdfexport
