// "Save PDF file": the save dialog, then the export on a thread of its own.

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/exportjob.h"
#include "editor/MainUnit.h"
#include "editor/exportpage.h"
#include "editor/filedialog.h"
#include "editor/framebars.h"
#include "editor/pathtext.h"
#include "pdfexport/export.h"
#include "winui/ansitext.h"
#include "winui/seam.h"

namespace pictavia {
namespace {

// The second type writes the show as one web page.
constexpr wchar_t kPdfFilter[] = L"PDF files (*.pdf)\0*.pdf\0Web page slideshow (*.html)\0*.html\0";
constexpr DWORD kPdfFilterIndex = 1;
constexpr DWORD kWebPageFilter = 2;
constexpr DWORD kShortPathBuffer = 512;

// The short (8.3) form of a path; the file is made (empty) first when it does
// not exist. Empty when the system has no short form or it does not fit.
std::string ShortPathOf(const std::string& path) {
    const std::wstring wide = winui::WideText(path);
    if (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) {
        // Made and closed at once: only its name is wanted.
        winui::OwnFile(CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    std::vector<wchar_t> buffer(kShortPathBuffer, L'\0');
    const DWORD length = GetShortPathNameW(wide.c_str(), buffer.data(), kShortPathBuffer);
    return length > 0 && length < kShortPathBuffer
               ? winui::Utf8Text(std::wstring(buffer.data(), length))
               : std::string();
}

// The type chosen in the dialog decides the format; a dialog that reports no
// type leaves it to the name.
ExportKind ChosenKind(const OPENFILENAMEW& ofn, const std::string& name) {
    if (ofn.nFilterIndex == kPdfFilterIndex || ofn.nFilterIndex == kWebPageFilter) {
        return ofn.nFilterIndex == kWebPageFilter ? ExportKind::WebPage : ExportKind::Pdf;
    }
    return pdfexport::KindOf(name, false);
}

// The dialog asked about the name it returned; a name the chosen type changed
// is asked about here, as the dialog would have.
bool MayWrite(HWND owner, const std::string& dialogName, const std::string& finalName) {
    if (finalName == dialogName ||
        GetFileAttributesW(winui::WideText(finalName).c_str()) == INVALID_FILE_ATTRIBUTES) {
        return true;
    }
    const std::string question =
        FileNameOf(finalName) + " already exists.\nDo you want to replace it?";
    return winui::ShowMessageBox(owner, question.c_str(), "Confirm Save As",
                                 MB_YESNO | MB_ICONWARNING) == IDYES;
}

const char* KindName(ExportKind kind) {
    return kind == ExportKind::WebPage ? "web page" : "PDF file";
}

// The status bar's word on an export that has ended.
std::string ExportEndText(const TExportJob& job) {
    const std::string kind = job.Kind() == ExportKind::WebPage ? "Web page" : "PDF file";
    switch (job.Result) {
        case pdfexport::ExportResult::Done:
            return kind + " written: " + FileNameOf(job.PdfPath()) +
                   (job.Unreadable > 0 ? " (" + std::to_string(job.Unreadable) + " unreadable)"
                                       : "");
        case pdfexport::ExportResult::Cancelled:
            return kind + " cancelled: nothing written";
        default:
            return kind + " not written";
    }
}

// Why the written file is not shown, naming it.
std::string NotShownText(const TExportJob& job, winui::ShellOpenResult result) {
    const bool page = job.Kind() == ExportKind::WebPage;
    const std::string written =
        std::string(page ? "The web page " : "The PDF file ") + job.PdfPath() + " was written";
    if (result == winui::ShellOpenResult::NoProgram) {
        return written + ", but no program on this computer opens " +
               (page ? "web pages" : "PDF files") + ", so it cannot be shown.";
    }
    return written + ", but it could not be shown.";
}

}  // namespace

// The export runs on its own thread over a copy of the document; meanwhile the
// commands that change the document are disabled and "Cancel" (or Esc) stops it.
void TExportPage::SavePDFBtnClick() {
    if (!Ctx.Available(TCommand::Export)) {
        return;
    }
    const std::optional<ExportKind> kind = AskExportName();
    if (!kind) {
        return;
    }
    Ctx.ReadSettings();
    pdfexport::ExportOptions options;
    options.Pages = winui::IsChecked(PagesCheck);
    options.MaxSize = SelectedMaxSize();
    // An unsaved show is known by the name it is exported under.
    options.Title = pdfexport::ShowTitle(Ctx.Project.empty() ? PdfFileName : Ctx.Project);
    if (!AgreeOnPictureSize(*kind, options)) {
        return;
    }
    Ctx.Bars.SetProStatus(0);
    Ctx.Bars.Status().SetPanelText(
        0, std::string("Writing ") + KindName(*kind) + ": " + FileNameOf(PdfFileName));
    // The job's worker posts these to the window's mailbox; they run on the window's thread.
    TExportJob::Reports reports{[this](int percent) { Ctx.Bars.SetProStatus(percent); },
                                [this] { ExportFinished(); }};
    Export = std::make_unique<TExportJob>(Ctx.Frame, Ctx.Mailbox.Poster(), std::move(reports),
                                          CopyForExport(Ctx.Doc), PdfFileName, *kind, options);
    OnRunningChanged();
}

// SaveDialog2 until a name is settled; its type decides the format and the
// extension, so a PDF is never written as HTML or the reverse. The name is
// left in PdfFileName; nothing when the user cancels.
std::optional<ExportKind> TExportPage::AskExportName() {
    // Offers the previous export's name for this run.
    std::vector<wchar_t> file = winui::FileNameBuffer(PdfFileName);
    OPENFILENAMEW ofn = FileDialog(Ctx.Frame, kPdfFilter, file, L"pdf", OFN_OVERWRITEPROMPT);
    for (;;) {
        if (!winui::RunSaveDialog(ofn)) {
            return std::nullopt;
        }
        const std::string dialogName = winui::FileNameIn(file);
        const ExportKind kind = ChosenKind(ofn, dialogName);
        const std::string finalName = pdfexport::NameForKind(dialogName, kind);
        std::vector<wchar_t> shown = winui::FileNameBuffer(finalName);
        if (shown.front() == L'\0') {
            continue;  // no room for the extension: the user shortens the name
        }
        file = std::move(shown);
        ofn.lpstrFile = file.data();
        PdfFileName = finalName;
        if (MayWrite(Ctx.Frame, dialogName, finalName)) {
            return kind;
        }
    }
}

// A file too big for most e-mail is asked about before it is written: Yes
// makes the pictures smaller and keeps that choice, No writes it as chosen,
// Cancel writes nothing. False when the user cancelled. The question needs the
// figures of the show's files: a reading still under way is waited for.
bool TExportPage::AgreeOnPictureSize(ExportKind kind, pdfexport::ExportOptions& options) {
    ExportSizes.Request(Ctx.Doc, false);
    ExportSizes.Wait();
    const std::optional<std::string> question = BigFileQuestion.Text(
        ExportSizes,
        {options.MaxSize, options.Pages, kind == ExportKind::WebPage, Ctx.Doc.Settings.KeepPhotos});
    if (!question) {
        return true;
    }
    switch (winui::ShowMessageBox(Ctx.Frame, question->c_str(), "Save PDF file",
                                  MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            options.MaxSize = pdfexport::kMailSide;
            SelectMaxSize(options.MaxSize);
            MaxSizeComboChange();
            return true;
        case IDNO:
            BigFileQuestion.Declined(options.MaxSize);
            return true;
        default:
            return false;
    }
}

void TExportPage::CancelExportBtnClick() {
    if (Exporting() && !Export->CancelRequested()) {
        Export->Cancel();
        Ctx.Bars.Status().SetPanelText(
            0, std::string("Cancelling ") + KindName(Export->Kind()) + "...");
    }
}

void TExportPage::ExportFinished() {
    if (!Exporting()) {
        return;
    }
    Export->Wait();
    const std::unique_ptr<TExportJob> job = std::move(Export);
    OnRunningChanged();
    Ctx.Bars.Status().SetPanelText(0, ExportEndText(*job));
    if (CloseWhenDone) {
        DestroyWindow(Ctx.Frame);  // the user already agreed to quit
        return;
    }
    if (!job->Error.empty()) {
        winui::ShowMessageBox(Ctx.Frame, job->Error.c_str(), nullptr, MB_OK | MB_ICONERROR);
    }
    ShowExportWarnings(*job);
    if (job->OpenWanted) {
        ShowWrittenFile(*job);
    }
}

// "Show the PDF file after creation": a file that no program showed is named to
// the user, who would otherwise wait for a viewer that never comes.
void TExportPage::ShowWrittenFile(const TExportJob& job) {
    const std::string shortPath = ShortPathOf(job.PdfPath());
    const winui::ShellOpenResult result =
        shortPath.empty() ? winui::ShellOpenResult::Failed
                          : winui::ShellOpenReported(Ctx.Frame, shortPath.c_str(), SW_SHOW);
    if (result != winui::ShellOpenResult::Opened) {
        const std::string text = NotShownText(job, result);
        winui::ShowMessageBox(Ctx.Frame, text.c_str(), "Save PDF file", MB_OK | MB_ICONWARNING);
    }
}

// What the export did but could not do fully (a file was written).
void TExportPage::ShowExportWarnings(const TExportJob& job) {
    if (job.Warnings.empty() || job.Result != pdfexport::ExportResult::Done) {
        return;
    }
    std::string text;
    for (const std::string& warning : job.Warnings) {
        text += (text.empty() ? "" : "\n") + warning;
    }
    text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    winui::ShowMessageBox(Ctx.Frame, text.c_str(), "Save PDF file", MB_OK | MB_ICONWARNING);
}

std::function<void(int percent)> TExportPage::ProgressReport() {
    return [this](int percent) {
        Ctx.Mailbox.Post([this, percent] { Ctx.Bars.SetProStatus(percent); });
    };
}

namespace {

// "Cancel" stands in the export button's place while it runs; the keyboard
// goes to it when it comes and back to the export button when it goes.
void ShowCancelButton(HWND cancel, HWND exportButton, bool shown, bool hadFocus) {
    const bool wasShown = (GetWindowLongA(cancel, GWL_STYLE) & WS_VISIBLE) != 0;
    ShowWindow(cancel, shown ? SW_SHOW : SW_HIDE);
    if (shown && !wasShown) {
        SetFocus(cancel);
    } else if (!shown && hadFocus) {
        SetFocus(exportButton);
    }
}

}  // namespace

// The export's own choices (the running export was given them) follow their
// rule; "Cancel" is there while the export runs.
void TExportPage::FollowRules(const TEditorState& state, HWND focused) {
    const bool choices = CommandAvailable(TCommand::ChangeExportChoices, state);
    for (HWND choice : {ShowPDFCheck, VollScreenCheck, PagesCheck, MaxSizeCombo, KeepPhotosCheck}) {
        EnableWindow(choice, choices);
    }
    ShowCancelButton(CancelExportBtn, SavePDFBtn, CommandAvailable(TCommand::CancelExport, state),
                     focused == CancelExportBtn);
}

}  // namespace pictavia
