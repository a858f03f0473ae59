#pragma once
// The slideshow export, callable from the editor and from pictavia-cli: the
// PDF presentation or the web page. The save dialog stays with the caller;
// everything the export itself needs from the window system goes through
// ExportHost.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pictavia {
class TSlideshow;
}

namespace pdfexport {

enum class ExportKind { Pdf, WebPage };

// A name ending in ".html" or ".htm", in any case.
bool IsWebPageName(const std::string& path);

// A name ending in ".pdf", in any case.
bool IsPdfName(const std::string& path);

// The web page when the user chose it or the name asks for it, else the PDF.
ExportKind KindOf(const std::string& destination, bool webPageChosen);

// The name's extension names the format other than kind.
bool NamesOtherKind(const std::string& path, ExportKind kind);

// The name a file of kind is written under: the other format's extension is
// replaced by kind's, a name without either gets kind's appended, a name with
// kind's own extension stays as it is.
std::string NameForKind(const std::string& path, ExportKind kind);

// The title of a show saved as path: the file's name without its folder
// ("\", "/" or a drive's ":") and without its extension.
std::string ShowTitle(const std::string& path);

// What ended an export, as values: each program words it itself (ErrorText
// gives the words both use today).
enum class ExportProblem {
    CannotCreate,         // the file could not be created or put in place
    WriteFailed,          // a write, flush or close of the file failed
    TemporaryUnreadable,  // a picture's temporary JPEG could not be read back
    PhotoUnreadable,      // a photo kept as it is could not be read while copied
    TooLarge,             // past what a PDF cross-reference table can address
    CompressFailed,       // zlib refused the animation's text
};

struct ExportError {
    ExportProblem Problem = ExportProblem::WriteFailed;
    ExportKind Kind = ExportKind::Pdf;  // of the export that failed
    std::string Path;                   // the destination, or the file read
    std::string Detail;                 // the system's reason; may be empty
};

// One line; names the file where the problem concerns one.
std::string ErrorText(const ExportError& error);

// Thrown inside the export; Export reports it through the host.
class ExportFailure : public std::runtime_error {
  public:
    explicit ExportFailure(ExportError error)
        : std::runtime_error(ErrorText(error)), error_(std::move(error)) {}
    const ExportError& Error() const { return error_; }

  private:
    ExportError error_;
};

// What the program running the export provides: the editor shows message boxes
// and asks the shell to open the file, the command-line tool prints to stderr.
class ExportHost {
  public:
    virtual ~ExportHost() = default;
    // An error that ends the export; told once.
    virtual void ShowError(const ExportError& error) = 0;
    // Called only after the file was completely written and put in place, and
    // only when ShowPdfAfterCreation is set (the editor: ShortPathOf + ShellExecuteA "open").
    virtual void OpenInViewer(const std::string& path) = 0;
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
    // Once per export when a caption on the pages needed a font file that was
    // not found: it is drawn in Helvetica, '?' for each character WinAnsi lacks.
    virtual void CaptionFontsMissing() {}
    // Once per export when fonts with the captions' characters were found but
    // could not be embedded (files: their names; their subsets could not be
    // made): the captions of these pictures (1-based) that use them are drawn
    // in Helvetica, '?' for each character WinAnsi lacks.
    virtual void CaptionFontsNotEmbedded(const std::vector<std::string>& /*files*/,
                                         const std::vector<int32_t>& /*pictures*/) {}
    // For each caption on the pages with characters that none of the caption
    // fonts has (they are left blank): picture n (1-based), its file and
    // those characters; the words for it are UndrawableCharactersText's.
    virtual void CaptionCharactersUndrawable(int32_t /*n*/, const std::string& /*fileName*/,
                                             const std::u32string& /*characters*/) {}
};

// "the caption of picture 2 (/photos/party.jpg) has characters no caption font can
// draw, left blank on the pages: U+20000 "𠀀"" (UTF-8).
std::string UndrawableCharactersText(int32_t n, const std::string& fileName,
                                     std::u32string_view characters);

enum class ExportResult {
    Done,          // written and closed (and opened when asked)
    CreateFailed,  // the file could not be created or put in place; the previous file is kept
    WriteFailed,  // a write, read of a temporary picture or close failed; the previous file is kept
    CompressFailed,  // zlib refused the SVG text ("error")
    Cancelled,       // the host asked to stop; the previous file is kept, nothing reported
    Refused,         // KeepOnlyComplete and a picture was unreadable; the destination is untouched
};

// Choices of the export beyond the show settings (the project file keeps
// only those; the editor remembers these per user).
struct ExportOptions {
    // Appends pages that today's viewers play (pages.h); off gives the
    // presentation file alone.
    bool Pages = true;
    // Longer side of every picture at most this many pixels; 0: full size.
    int32_t MaxSize = 0;
    // An export with an unreadable picture is not put in place: the
    // destination stays exactly as it was, whatever it is (file, link, device,
    // pipe), and nothing is reported through ShowError.
    bool KeepOnlyComplete = false;
    // The show's name as people know it (the project file's name without its
    // folder and extension), in the project's text encoding as captions are:
    // the web page's title. Empty: "Slideshow".
    std::string Title;
};

// Writes the slideshow as kind to destination: creates the new file beside it,
// writes it, puts it in place of the destination and opens it when the
// settings ask for it. Reports every failure through host.ShowError exactly
// once. Reads the document only: its cursor stays where it was.
ExportResult Export(ExportKind kind, const pictavia::TSlideshow& doc, const ExportOptions& options,
                    const std::string& destination, ExportHost& host);

}  // namespace pdfexport
