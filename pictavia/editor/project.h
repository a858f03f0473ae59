#pragma once
// The project's own file for the main window: the project dialogs, saving to
// the file, the question before unsaved changes are left, and the title that
// names the project.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "document/projectfile.h"
#include "document/slideshow.h"
#include "editorcore/history.h"

namespace pictavia {

// Project-file messages: a modal box with the error icon and the system's default title.
class BoxMessageSink : public MessageSink {
  public:
    explicit BoxMessageSink(HWND owner) : Owner(owner) {}
    void ShowError(const std::string& message) override;

  private:
    HWND Owner;
};

class TProject {
  public:
    // readSettings: the settings controls' values into the document, before it is written.
    TProject(TSlideshow& doc, TEditHistory& history, std::function<void()> readSettings)
        : Doc(doc), History(history), ReadSettings(std::move(readSettings)) {}

    void SetWindow(HWND frame) { Frame = frame; }
    // The project's file; "" before it was saved or opened.
    const std::string& Path() const { return File; }
    void SetPath(std::string path) { File = std::move(path); }

    // The project dialog's file to open; nothing when the user cancels.
    std::optional<std::string> AskFileToOpen() const;
    // To the project's own file, or "Save as..." when it has none yet.
    bool Save();
    bool SaveAs();
    bool SaveTo(const std::string& file);
    // With unsaved changes: "Save changes to <name>?" (Yes saves first, Cancel
    // stops); with none the command's own question. True: go on.
    bool AskToSaveChanges(const char* question, const char* caption, UINT icon);
    // "<name>* – <caption>"; a new project without changes shows the caption alone.
    void ShowTitle() const;

  private:
    TSlideshow& Doc;
    TEditHistory& History;
    std::function<void()> ReadSettings;
    HWND Frame = nullptr;
    std::string File;
};

}  // namespace pictavia
