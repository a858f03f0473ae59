#pragma once
// The PDF slideshow export, callable from the editor and from pictavia-cli.
// The save dialog stays with the caller; everything the export itself needs
// from the window system goes through ExportHost.

#include <cstdint>
#include <string>

namespace pictavia {
class TSlideshow;
}

namespace pdfexport {

// What the program running the export provides: the editor shows message boxes
// and asks the shell to open the file, the command-line tool prints to stderr.
class ExportHost {
  public:
    virtual ~ExportHost() = default;
    // An error that ends the export (the file cannot be created, a write error,
    // "error" when compression fails). One line, names the file where there is one.
    virtual void ShowError(const std::string& message) = 0;
    // Called only after the file was completely written and closed, and only when
    // ShowPdfAfterCreation is set (the editor: ShortPathOf + ShellExecuteA "open").
    virtual void OpenInViewer(const std::string& pdfPath) = 0;
    // Before picture n (1-based) of count is converted; the editor may ignore it.
    virtual void Progress(int32_t /*n*/, int32_t /*count*/, const std::string& /*fileName*/) {}
    // Picture n could not be read and is shown as the black placeholder.
    virtual void PictureUnreadable(int32_t /*n*/, const std::string& /*fileName*/) {}
    // Asked before each picture: true ends the export with Cancelled, writing no file.
    virtual bool Cancelled() { return false; }
    // The window handle given to OpenDib as owner (the editor's main window).
    virtual void* OwnerWindow() { return nullptr; }
    // Called first on each helper thread the export starts (the next picture is
    // decoded on one while the current one is written). A program that keeps a
    // window answering lowers the thread's priority here, as it does its own
    // worker's: a new thread does not take its creator's priority.
    virtual void HelperThreadStarted() {}
};

enum class ExportResult {
    Done,          // written and closed (and opened when asked)
    CreateFailed,  // the file could not be created or put in place; the previous file is kept
    WriteFailed,  // a write, read of a temporary picture or close failed; the previous file is kept
    CompressFailed,  // zlib refused the SVG text ("error")
    Cancelled,       // the host asked to stop; the previous file is kept, nothing reported
};

// Choices of the export beyond the show settings (the project file keeps
// only those; the editor remembers these per user).
struct ExportOptions {
    // Appends pages that today's viewers play (pages.h); off gives the
    // presentation file alone.
    bool Pages = true;
    // Longer side of every picture at most this many pixels; 0: full size.
    int32_t MaxSize = 0;
};

// Writes the slideshow to pdfPath as the PDF presentation. Reports every
// failure through host.ShowError exactly once. Walks doc.PicList with
// First/Next, so CurPic is the last picture afterwards.
ExportResult ExportSlideshow(pictavia::TSlideshow& doc, const std::string& pdfPath,
                             ExportHost& host, const ExportOptions& options = {});

// "The file <path> can not be created. Close the file in Acrobat Reader ..."
std::string CreateErrorMessage(const std::string& pdfPath);

}  // namespace pdfexport
