#include "editor/project.h"

#include <vector>

#include "editor/MainUnit.h"
#include "editor/filedialog.h"
#include "editor/pathtext.h"
#include "winui/ansitext.h"
#include "winui/seam.h"

namespace pictavia {
namespace {

constexpr const wchar_t kProjectFilter[] = L"Pictavia files (*.pdi)\0*.pdi\0";

// The file's name for the title and the question: "Untitled" before it has one.
std::string ShownName(const std::string& file) {
    return file.empty() ? kUntitledName : FileNameOf(file);
}

}  // namespace

void BoxMessageSink::ShowError(const std::string& message) {
    winui::ShowMessageBox(Owner, message.c_str(), nullptr, MB_OK | MB_ICONERROR);
}

std::optional<std::string> TProject::AskFileToOpen() const {
    std::vector<wchar_t> file = winui::FileNameBuffer("");
    OPENFILENAMEW ofn = FileDialog(Frame, kProjectFilter, file, L"pdi", 0);
    if (!winui::RunOpenDialog(ofn)) {
        return std::nullopt;
    }
    return winui::FileNameIn(file);
}

bool TProject::Save() {
    return File.empty() ? SaveAs() : SaveTo(File);
}

bool TProject::SaveAs() {
    std::vector<wchar_t> file = winui::FileNameBuffer("");
    OPENFILENAMEW ofn = FileDialog(Frame, kProjectFilter, file, L"pdi", OFN_OVERWRITEPROMPT);
    return winui::RunSaveDialog(ofn) && SaveTo(winui::FileNameIn(file));
}

bool TProject::SaveTo(const std::string& file) {
    BoxMessageSink sink(Frame);
    ReadSettings();
    if (!WriteProjectFile(Doc, file, sink)) {
        return false;
    }
    File = file;
    History.MarkSaved();
    ShowTitle();
    return true;
}

bool TProject::AskToSaveChanges(const char* question, const char* caption, UINT icon) {
    if (!History.Modified()) {
        return winui::ShowMessageBox(Frame, question, caption, MB_OKCANCEL | icon) == IDOK;
    }
    const std::string text = "Save changes to " + ShownName(File) + "?";
    switch (winui::ShowMessageBox(Frame, text.c_str(), caption, MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            Save();
            return !History.Modified();
        case IDNO:
            return true;
        default:
            return false;
    }
}

void TProject::ShowTitle() const {
    const bool modified = History.Modified();
    if (File.empty() && !modified) {
        winui::SetText(Frame, kMainCaption);
        return;
    }
    const std::wstring title = winui::WideText(ShownName(File)) + (modified ? L"*" : L"") +
                               L" \u2013 " + winui::WideText(kMainCaption);
    // The main window is an ANSI window: SetWindowTextW would hand it the title
    // in the ANSI code page, "?" for a Japanese name. The default procedure's
    // Unicode side stores it as it is.
    DefWindowProcW(Frame, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title.c_str()));
}

}  // namespace pictavia
