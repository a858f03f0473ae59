#pragma once
// The "Create PDF file" page: the export's choices with the file's size at
// each picture size, and "Save PDF file", which writes the show on a thread of
// its own while the window goes on.

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/exportsize.h"
#include "editor/page.h"

namespace pdfexport {
enum class ExportKind;
struct ExportOptions;
}  // namespace pdfexport

namespace pictavia {

class TExportJob;

class TExportPage : public TPage {
  public:
    explicit TExportPage(TPageContext& context);
    ~TExportPage() override;

    void Create(HWND page, HFONT font) override;
    void Layout(HWND page) override;
    bool Command(int id, int code) override;
    void ShowSettings(const TShowSettings& settings) override;
    void ReadSettings(TShowSettings& settings) const override;
    bool ShowsSetting(int id) const override;
    void FollowRules(const TEditorState& state, HWND focused) override;
    HWND Control(int id) const override;
    std::vector<HWND> Labels() const override { return {MaxSizeLabel, PlayHintLabel}; }
    // A setting control changed: what hangs on it follows.
    void SettingChanged(int id);
    // The project is new or another one: the size question may be asked again.
    void ForgetAnswers();
    // The window goes: the export and the headers' reading stop and are waited for.
    void Stop();

    void SavePDFBtnClick();
    void CancelExportBtnClick();
    // The export choices of the page, remembered per user.
    void PagesCheckClick();
    void MaxSizeComboChange();
    // The picture-size choices with the file's size at each, while their page is shown;
    // reread: the pictures' headers read again even when the show has the same files.
    void ShowSizeChoices(bool reread);
    void ShowPlayHint();

    bool Exporting() const { return Export != nullptr; }
    // A progress report as the export job's worker delivers one: posted through the
    // mailbox, drawn on the window's thread.
    std::function<void(int percent)> ProgressReport();
    // The user chose to quit during the export: the window goes when the export ends.
    void CloseAfterExport() { CloseWhenDone = true; }
    // The export started or ended: the commands and the controls follow their
    // rules (the frame's); set before an export starts.
    std::function<void()> OnRunningChanged;

    HWND PlayHint() const { return PlayHintLabel; }  // beside the pages' check box
    // The pictures' headers for the picture-size choices are being read.
    bool ReadingSizes() const { return ExportSizes.Reading(); }

  private:
    static const std::vector<TSettingRow<TExportPage>>& Rows();
    std::optional<pdfexport::ExportKind> AskExportName();
    bool AgreeOnPictureSize(pdfexport::ExportKind kind, pdfexport::ExportOptions& options);
    void ExportFinished();
    void ShowWrittenFile(const TExportJob& job);
    void ShowExportWarnings(const TExportJob& job);
    void ExportSizesRead();
    void LoadExportChoicesToControls();
    void SelectMaxSize(int32_t maxSide);
    int32_t SelectedMaxSize() const;

    TPageContext& Ctx;
    std::unique_ptr<TExportJob> Export;  // while a PDF file is being written
    bool CloseWhenDone = false;          // the user chose to quit during the export
    std::string PdfFileName;             // SaveDialog2 offers the previous export's name
    // The pictures' headers, for the picture-size choices.
    TExportSizes ExportSizes;
    TBigFileQuestion BigFileQuestion;  // asked before an export too big for e-mail
    HWND SavePDFBtn = nullptr;         // "Save PDF file"
    HWND CancelExportBtn = nullptr;    // shown while a PDF file is being written
    HWND ShowPDFCheck = nullptr;       // "Show the PDF file after creation"
    HWND VollScreenCheck = nullptr;    // "Full screen animation" (voll: full)
    HWND PagesCheck = nullptr;         // "Add pages for today's PDF viewers"
    HWND KeepPhotosCheck = nullptr;    // camera photos go in as they are
    HWND PlayHintLabel = nullptr;      // beside PagesCheck while full screen is off
    HWND MaxSizeLabel = nullptr;
    HWND MaxSizeCombo = nullptr;  // "Picture size:"
};

}  // namespace pictavia
