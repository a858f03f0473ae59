#include "pdfexport/export.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "document/projecttext.h"
#include "document/slideshow.h"
#include "lumaro/worker.h"
#include "pdfexport/jpegprep.h"
#include "pdfexport/objects.h"
#include "pdfexport/output.h"
#include "pdfexport/pages.h"
#include "pdfexport/writers.h"
#include "pdfexport/xref.h"

namespace pdfexport {

namespace {

// A picture of the show as the export reads it.
struct ShownPicture {
    std::string fileName;
    int32_t quarterTurns = 0;
};

// Pictures made ready at once, one per core of a two-core machine: each holds
// at most one decoded picture, so no more than two are ever in memory.
constexpr size_t kPicturesInFlight = 2;

// A picture decoded and saved ahead on a helper of its own; ready is read after the helper's Join.
struct PictureAhead {
    std::unique_ptr<ReadyPicture> ready = std::make_unique<ReadyPicture>();
    lumaro::TWorker helper;  // last: joined before ready goes
};

// Decodes and saves a picture on a thread of its own; a photo kept as it is is
// only opened there, and decoded as any other picture when it will not keep.
void MakeReadyAhead(PictureAhead& ahead, const ShownPicture& picture, ExportHost& host,
                    int32_t maxSide, bool keepPhotos) {
    // The host is asked on this thread; the helper thread only tells it that it started.
    void* const ownerWindow = host.OwnerWindow();
    ReadyPicture* const ready = ahead.ready.get();
    ahead.helper.Start([picture, ready, &host, ownerWindow, maxSide, keepPhotos](std::stop_token) {
        host.HelperThreadStarted();
        const char* name = picture.fileName.c_str();
        ready->saved =
            keepPhotos && PrepareKeptPhoto(name, picture.quarterTurns, maxSide, ready->jpeg);
        if (!ready->saved) {
            MakeReadyPicture(name, picture.quarterTurns, ownerWindow, maxSide, *ready);
        }
    });
}

// The oldest picture ahead once its helper is done; what went wrong there is thrown here.
std::unique_ptr<ReadyPicture> TakeReady(std::deque<PictureAhead>& ahead) {
    ahead.front().helper.Join();
    std::unique_ptr<ReadyPicture> ready = std::move(ahead.front().ready);
    ahead.pop_front();
    return ready;
}

// Writes the pictures in slide order on this thread, the host hearing of each
// in turn, while the next ones are decoded and saved side by side on helpers.
std::vector<PictureImage> WritePictureObjects(CountedOutput& out, XrefTable& table,
                                              const pictavia::TSlideshow& doc, ExportHost& host,
                                              int32_t maxSide) {
    const bool keepPhotos = doc.Settings.KeepPhotos;
    // Copied first: the names outlive a document the host may change meanwhile.
    std::vector<ShownPicture> pictures;
    for (const pictavia::TPictureEntry& entry : doc.Pictures()) {
        pictures.push_back({entry.FileName, entry.Turn});
    }
    // A deque never moves its elements, so each helper keeps its place while it runs.
    std::deque<PictureAhead> ahead;
    size_t started = 0;
    const auto startMore = [&] {
        for (; started < pictures.size() && ahead.size() < kPicturesInFlight; ++started) {
            MakeReadyAhead(ahead.emplace_back(), pictures[started], host, maxSide, keepPhotos);
        }
    };
    startMore();
    const int32_t count = int32_t(pictures.size());
    std::vector<PictureImage> images;
    for (int32_t n = 1; n <= count; ++n) {
        if (host.Cancelled()) {
            throw ExportCancelled{};
        }
        const std::string& name = pictures[size_t(n - 1)].fileName;
        host.Progress(n, count, name);
        const std::unique_ptr<ReadyPicture> current = TakeReady(ahead);
        startMore();
        PictureImage image;
        WriteReadyPicture(out, table, *current, name.c_str(), n, host, image);
        images.push_back(image);
    }
    return images;
}

// Tells the host everything and keeps count of the unreadable pictures.
class CountingHost : public ExportHost {
  public:
    explicit CountingHost(ExportHost& host) : host_(host) {}
    void ShowError(const ExportError& error) override { host_.ShowError(error); }
    void OpenInViewer(const std::string& path) override { host_.OpenInViewer(path); }
    void Progress(int32_t n, int32_t count, const std::string& fileName) override {
        host_.Progress(n, count, fileName);
    }
    void PictureUnreadable(int32_t n, const std::string& fileName) override {
        ++unreadable_;
        host_.PictureUnreadable(n, fileName);
    }
    bool Cancelled() override { return host_.Cancelled(); }
    void* OwnerWindow() override { return host_.OwnerWindow(); }
    void HelperThreadStarted() override { host_.HelperThreadStarted(); }
    void CaptionFontsMissing() override { host_.CaptionFontsMissing(); }
    void CaptionFontsNotEmbedded(const std::vector<std::string>& files,
                                 const std::vector<int32_t>& pictures) override {
        host_.CaptionFontsNotEmbedded(files, pictures);
    }
    void CaptionCharactersUndrawable(int32_t n, const std::string& fileName,
                                     const std::u32string& characters) override {
        host_.CaptionCharactersUndrawable(n, fileName, characters);
    }
    int32_t Unreadable() const { return unreadable_; }

  private:
    ExportHost& host_;
    int32_t unreadable_ = 0;
};

std::string WithDetail(std::string text, const std::string& detail) {
    return detail.empty() ? text : text + ": " + detail;
}

// Only Windows keeps a file from being replaced while a PDF reader has it open;
// elsewhere the system's reason says what happened.
std::string CannotCreateText(const ExportError& error) {
    const std::string head = "The file " + error.Path + " can not be created";
#if defined(_WIN32)
    return error.Kind == ExportKind::WebPage
               ? head + "."
               : head + ". Close the file in Acrobat Reader if it is opened there.";
#else
    return error.Detail.empty() ? head + "." : head + ": " + error.Detail;
#endif
}

ExportResult ResultOf(const ExportError& error) {
    switch (error.Problem) {
        case ExportProblem::CannotCreate:
            return ExportResult::CreateFailed;
        case ExportProblem::CompressFailed:
            return ExportResult::CompressFailed;
        default:
            return ExportResult::WriteFailed;
    }
}

// Writes, closes and, unless refused, puts the file in place; throws ExportFailure.
ExportResult WriteAndCommit(ExportKind kind, CountedOutput& out, const pictavia::TSlideshow& doc,
                            const ExportOptions& options, ExportHost& host) {
    CountingHost counting(host);
    if (kind == ExportKind::WebPage) {
        WriteWebPage(out, doc, counting, options);
    } else {
        WritePdfSlideshow(out, doc, counting, options);
    }
    out.Close();
    if (options.KeepOnlyComplete && counting.Unreadable() > 0) {
        return ExportResult::Refused;  // out removes its own file; the destination is untouched
    }
    if (!out.PutInPlace()) {
        const int reason = out.Failure();
        throw ExportFailure({ExportProblem::CannotCreate, kind, out.Path(),
                             reason != 0 ? std::strerror(reason) : std::string()});
    }
    return ExportResult::Done;
}

}  // namespace

void WritePdfSlideshow(CountedOutput& out, const pictavia::TSlideshow& doc, ExportHost& host,
                       const ExportOptions& options) {
    XrefTable table;
    WriteHeader(out);
    WriteFixedObjects(out, doc, table);
    const std::vector<PictureImage> images =
        WritePictureObjects(out, table, doc, host, options.MaxSize);
    const int64_t xrefOffset = out.Position();
    const int32_t size = int32_t(images.size()) + 20;
    WritePresentationTable(out, table, size);
    if (!options.Pages) {
        return;
    }
    const CaptionFallback fallback = AppendPlayablePages(
        out, doc, images, PageShapeOf(doc, options.MaxSize), {xrefOffset, size});
    if (fallback.FontsMissing) {
        host.CaptionFontsMissing();
    }
    if (!fallback.PicturesNotEmbedded.empty()) {
        host.CaptionFontsNotEmbedded(fallback.FontsNotEmbedded, fallback.PicturesNotEmbedded);
    }
    for (const CaptionFallback::Undrawn& undrawn : fallback.Undrawable) {
        const pictavia::TPictureEntry& entry = doc.Pictures()[size_t(undrawn.Picture - 1)];
        host.CaptionCharactersUndrawable(
            undrawn.Picture, entry.FileName != nullptr ? entry.FileName : "", undrawn.Characters);
    }
}

std::string UndrawableCharactersText(int32_t n, const std::string& fileName,
                                     std::u32string_view characters) {
    std::string list;
    for (const char32_t c : characters) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
        list += (list.empty() ? "" : ", ") + std::string(code) + " \"" +
                pictavia::CharactersToUtf8({&c, 1}) + "\"";
    }
    return "the caption of picture " + std::to_string(n) + " (" + fileName +
           ") has characters no caption font can draw, left blank on the pages: " + list;
}

namespace {

// The lower-case text after the last dot of the file name; empty without one.
std::string ExtensionOf(const std::string& path) {
    const size_t dot = path.find_last_of("./\\");
    if (dot == std::string::npos || path[dot] != '.') {
        return {};
    }
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

}  // namespace

bool IsWebPageName(const std::string& path) {
    const std::string extension = ExtensionOf(path);
    return extension == "html" || extension == "htm";
}

bool IsPdfName(const std::string& path) {
    return ExtensionOf(path) == "pdf";
}

ExportKind KindOf(const std::string& destination, bool webPageChosen) {
    return webPageChosen || IsWebPageName(destination) ? ExportKind::WebPage : ExportKind::Pdf;
}

bool NamesOtherKind(const std::string& path, ExportKind kind) {
    return kind == ExportKind::WebPage ? IsPdfName(path) : IsWebPageName(path);
}

std::string NameForKind(const std::string& path, ExportKind kind) {
    const bool web = kind == ExportKind::WebPage;
    if (web ? IsWebPageName(path) : IsPdfName(path)) {
        return path;
    }
    const std::string own = web ? ".html" : ".pdf";
    if (NamesOtherKind(path, kind)) {
        return path.substr(0, path.find_last_of('.')) + own;
    }
    return path + own;
}

std::string ShowTitle(const std::string& path) {
    const size_t folder = path.find_last_of("\\/:");
    std::string name = folder == std::string::npos ? path : path.substr(folder + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string ErrorText(const ExportError& error) {
    const std::string& path = error.Path;
    switch (error.Problem) {
        case ExportProblem::CannotCreate:
            return CannotCreateText(error);
        case ExportProblem::WriteFailed:
            return WithDetail("Write error on the file " + path, error.Detail);
        case ExportProblem::TemporaryUnreadable:
            return WithDetail("Read error on the temporary file " + path, error.Detail);
        case ExportProblem::PhotoUnreadable:
            return WithDetail("Read error on the picture file " + path, error.Detail);
        case ExportProblem::TooLarge:
            return "The file " + path + " would be larger than a PDF cross-reference table allows";
        case ExportProblem::CompressFailed:
            return "error";
    }
    return "error";
}

ExportResult Export(ExportKind kind, const pictavia::TSlideshow& doc, const ExportOptions& options,
                    const std::string& destination, ExportHost& host) {
    CountedOutput out;
    if (!out.Create(destination, options.KeepOnlyComplete, [&host] { return host.Cancelled(); })) {
        const int reason = out.Failure();
        host.ShowError({ExportProblem::CannotCreate, kind, destination,
                        reason != 0 ? std::strerror(reason) : std::string()});
        return ExportResult::CreateFailed;
    }
    ExportResult result = ExportResult::Done;
    try {
        result = WriteAndCommit(kind, out, doc, options, host);
    } catch (const ExportCancelled&) {
        return ExportResult::Cancelled;  // out removes the file it was writing
    } catch (const ExportFailure& failure) {
        ExportError error = failure.Error();
        error.Kind = kind;
        host.ShowError(error);
        return ResultOf(error);
    }
    if (result == ExportResult::Done && doc.Settings.ShowPdfAfterCreation) {
        host.OpenInViewer(destination);
    }
    return result;
}

}  // namespace pdfexport
