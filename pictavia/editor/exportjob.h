#pragma once
// One PDF export on a thread of its own, so that the window keeps painting and
// answering while the pictures are converted. The job works on its own copy of
// the document: nothing the window does can change the pictures under it.

#include <windows.h>

#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "document/slideshow.h"
#include "lumaro/worker.h"
#include "pdfexport/export.h"

namespace pictavia {

using pdfexport::ExportKind;

// A copy of the pictures (file names and captions, no thumbnails) and settings.
std::unique_ptr<TSlideshow> CopyForExport(const TSlideshow& doc);

class TExportJob {
  public:
    // What the thread tells the window; both are posted to it and run on its thread.
    struct Reports {
        std::function<void(int percent)> Progress;  // before each picture, and 100 at the end
        std::function<void()> Finished;             // the export has ended
    };
    // Starts at once; owner is the window that asked for the export.
    TExportJob(HWND owner, lumaro::Poster post, Reports reports, std::unique_ptr<TSlideshow> doc,
               std::string pdfPath, ExportKind kind, const pdfexport::ExportOptions& options);
    ~TExportJob();  // cancels and waits
    TExportJob(const TExportJob&) = delete;
    TExportJob& operator=(const TExportJob&) = delete;

    // The export stops before its next picture and removes its file.
    void Cancel() { Worker.Cancel(); }
    bool CancelRequested() const { return Worker.CancelRequested(); }
    // Waits for the thread; after it the results below can be read.
    void Wait();

    const std::string& PdfPath() const { return Path; }
    ExportKind Kind() const { return WhatKind; }
    pdfexport::ExportResult Result = pdfexport::ExportResult::Done;
    std::string Error;        // the export's failure message, shown by the window
    bool OpenWanted = false;  // "Show the PDF file after creation" asked for the viewer
    int32_t Unreadable = 0;   // pictures written as the black placeholder
    // Captions with characters no caption font can draw, one sentence each.
    std::vector<std::string> Warnings;

  private:
    class Host;
    void Run(HWND owner, const std::stop_token& stop);

    std::unique_ptr<TSlideshow> Doc;
    std::string Path;
    ExportKind WhatKind;
    pdfexport::ExportOptions Options;
    Reports Tell;
    lumaro::TWorker Worker;  // last: gone before anything its job uses
};

}  // namespace pictavia
