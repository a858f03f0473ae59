#pragma once
// The two writers behind Export: each writes the whole file to out, throws
// ExportFailure when it cannot and ExportCancelled when the host asks to stop
// before a picture. Neither creates, commits nor opens the file.

namespace pictavia {
class TSlideshow;
}

namespace pdfexport {

class CountedOutput;
class ExportHost;
struct ExportOptions;

struct ExportCancelled {};

// The PDF presentation, followed by the playable pages when options.Pages.
void WritePdfSlideshow(CountedOutput& out, const pictavia::TSlideshow& doc, ExportHost& host,
                       const ExportOptions& options);

// The web page (html.h).
void WriteWebPage(CountedOutput& out, const pictavia::TSlideshow& doc, ExportHost& host,
                  const ExportOptions& options);

}  // namespace pdfexport
