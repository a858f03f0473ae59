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

std::string PageTurnScript(const std::vector<int64_t>& waitsMs) {
    std::string waits;
    for (const int64_t wait : waitsMs) {
        waits += (waits.empty() ? "" : ", ") + std::to_string(wait);
    }
    // Timers take their code as text, run in the global scope, while a
    // viewer may run the document's script inside a function of its own: the
    // turner is put on the global object, and keeps the document it was given.
    return "var pictaviaWaits = [" + waits +
           "];\n"
           "var pictaviaDoc = this;\n"
           "var pictaviaPage = -1;\n"
           "var pictaviaSince = 0;\n"
           "var pictaviaGlobal = typeof globalThis != 'undefined' ? globalThis\n"
           "                                                      : Function('return this')();\n"
           "pictaviaGlobal.pictaviaTurn = function () {\n"
           "    var page = pictaviaDoc.pageNum;\n"
           "    var now = new Date().getTime();\n"
           "    if (page != pictaviaPage) {\n"
           "        pictaviaPage = page;\n"
           "        pictaviaSince = now;\n"
           "    } else if (page + 1 < pictaviaWaits.length && pictaviaWaits[page] >= 0 &&\n"
           "               now - pictaviaSince >= pictaviaWaits[page]) {\n"
           "        pictaviaDoc.pageNum = page + 1;\n"
           "    }\n"
           "};\n"
           "if (typeof alternatePresentations == 'undefined' && typeof app != 'undefined' &&\n"
           "    typeof app.setInterval != 'undefined') {\n"
           "    pictaviaGlobal.pictaviaTimer = app.setInterval('pictaviaTurn()', 100);\n"
           "}\n";
}

}  // namespace pdfexport
