// "Save PDF file": the save dialog, then the export with this window as host.

#include <cstring>
#include <string>
#include <vector>

#include "editor/MainUnit.h"
#include "pdfexport/export.h"
#include "pdfexport/html.h"
#include "winui/handles.h"
#include "winui/seam.h"

namespace pictavia {
namespace {

// The second type writes the show as one web page.
constexpr char kPdfFilter[] = "PDF files (*.pdf)\0*.pdf\0Web page slideshow (*.html)\0*.html\0";
constexpr DWORD kWebPageFilter = 2;
constexpr DWORD kShortPathBuffer = 512;

// The short (8.3) form of a path; the file is made (empty) first when it does
// not exist. Empty when the system has no short form or it does not fit.
std::string ShortPathOf(const std::string& path) {
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        // Made and closed at once: only its name is wanted.
        winui::OwnFile(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    std::vector<char> buffer(kShortPathBuffer, '\0');
    const DWORD length = GetShortPathNameA(path.c_str(), buffer.data(), kShortPathBuffer);
    return length > 0 && length < kShortPathBuffer ? std::string(buffer.data(), length)
                                                   : std::string();
}

bool IsWebPageName(const char* path) {
    const char* dot = std::strrchr(path, '.');
    return dot != nullptr && (lstrcmpiA(dot, ".html") == 0 || lstrcmpiA(dot, ".htm") == 0);
}

class WindowExportHost : public pdfexport::ExportHost {
  public:
    explicit WindowExportHost(HWND owner) : Owner(owner) {}
    void ShowError(const std::string& message) override {
        winui::ShowMessageBox(Owner, message.c_str(), nullptr, MB_OK | MB_ICONERROR);
    }
    void OpenInViewer(const std::string& pdfPath) override {
        const std::string shortPath = ShortPathOf(pdfPath);
        if (!shortPath.empty()) {
            winui::ShellOpen(Owner, shortPath.c_str(), SW_SHOW);
        }
    }
    void* OwnerWindow() override { return Owner; }

  private:
    HWND Owner;
};

}  // namespace

void TMainForm::SavePDFBtnClick() {
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = Wnd;
    ofn.lpstrFilter = kPdfFilter;
    ofn.lpstrFile = PdfFileName;  // keeps the previous export's name for this run
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrDefExt = "pdf";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
    if (!winui::RunSaveDialog(ofn)) {
        return;
    }
    ReadSettingsFromControls();
    pdfexport::ExportOptions options;
    options.Pages = winui::IsChecked(PagesCheck);
    options.MaxSize = SelectedMaxSize();
    WindowExportHost host(Wnd);
    const winui::WaitCursor wait;
    if (ofn.nFilterIndex == kWebPageFilter || IsWebPageName(PdfFileName)) {
        pdfexport::ExportHtmlSlideshow(Doc, PdfFileName, host, options);
    } else {
        pdfexport::ExportSlideshow(Doc, PdfFileName, host, options);
    }
}

}  // namespace pictavia
