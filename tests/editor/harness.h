#pragma once
// Drives the real main window as a user would: clicks, keys, mouse presses and
// the wheel go in as window messages through the program's own message filter;
// message boxes and common dialogs are answered through winui's seam.

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/MainUnit.h"
#include "editor/testaccess.h"
#include "winui/popupmenu.h"
#include "winui/seam.h"

namespace edtest {

struct ShownBox {
    std::string Text;
    std::string Caption;  // "<default>" when the system's default title is used
    UINT Type;
};

struct FileDialogCall {
    std::string Filter;  // the NUL-separated pairs with "|" in place of NUL
    std::string DefExt;
    DWORD Flags;
    std::string PresetFile;
};

// Answers message boxes and file dialogs in order and records what was shown.
class DialogScript {
  public:
    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    std::deque<int> BoxAnswers;                        // IDOK when none is left
    std::deque<std::vector<std::string>> OpenAnswers;  // an empty list cancels; UTF-8 names
    std::deque<std::string> SaveAnswers;               // an empty name cancels
    DWORD SaveFilterIndex = 0;                         // the file type picked; 0: as offered
    std::vector<ShownBox> Boxes;
    std::vector<FileDialogCall> OpenCalls;
    std::vector<FileDialogCall> SaveCalls;
    std::vector<std::string> ShellOpens;
    std::deque<UINT> MenuAnswers;  // the context menu's chosen command; none: closed unchosen
    std::vector<std::vector<winui::TMenuItem>> Menus;
};

// Under Wine the windows of this process go to a desktop of their own, drawn
// by Wine itself, so that no X window manager is waited for when windows come
// and go. On Windows nothing changes.
void UseOwnDesktopUnderWine();

// A drop of files as the shell hands it to a window (DROPFILES with UTF-16
// paths); at is in the window's client coordinates; the window frees it.
HDROP MakeDrop(POINT at, const std::vector<std::string>& paths);

// A picture made by make_pictures.sh.
std::string PicturePath(const char* name);
// An empty folder of the running test's own.
std::filesystem::path ScratchFolder();
// The window's parts that a user sees but a program must be let in to read.
inline pictavia::TMainFormTestAccess View(pictavia::TMainForm& form) {
    return pictavia::TMainFormTestAccess(form);
}
// Handles every pending message through the form's filter, as the program's loop does.
void PumpMessages(pictavia::TMainForm& form);

class EditorTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    virtual std::vector<std::string> Args() const { return {}; }

    void Pump() { PumpMessages(*Form); }
    pictavia::TMainFormTestAccess View() const { return pictavia::TMainFormTestAccess(*Form); }
    void Click(HWND button);
    void ClickTab(int page);
    // Key down and up, sent to the window that has the focus.
    void Key(HWND target, WPARAM key);
    void Type(HWND target, const std::string& text);
    // Text pasted into the caption box over all it holds, as from the clipboard
    // (a multi-line box reports no change for WM_SETTEXT).
    void PasteCaption(const std::string& utf8);
    // The key with Ctrl held down, sent to the target as Key does.
    void CtrlKey(HWND target, WPARAM key);
    // What run does, done with the key (VK_SHIFT, VK_CONTROL; 0: none) held down.
    void HoldKey(int key, const std::function<void()>& run);
    // The main window's title as its title bar shows it, in UTF-8.
    std::string Title() const;
    // A press (and release) at paint-box coordinates of the grid.
    void GridPress(int x, int y, UINT button = WM_LBUTTONDOWN);
    void GridDoubleClick(int x, int y);
    // One mouse message at paint-box coordinates of the grid.
    void MouseInGrid(UINT msg, int x, int y);
    // The middle of cell index (0-based), in paint-box coordinates.
    POINT CellCenter(int32_t index) const;
    // A left click on the cell with the key (0: none) held down.
    void PressCell(int32_t index, int key = 0);
    // A wheel step with the pointer over the target's centre.
    void Wheel(HWND target, int delta);
    // Pumps until the thumbnails asked for are made and painted.
    void WaitForThumbnails();
    // Pumps until a running export has ended and been reported.
    void WaitForExport();
    void AddPictures(const std::vector<std::string>& paths);
    // Adds count entries for the same picture through the document (fast set-up).
    void AddEntries(const std::vector<std::string>& names);

    std::vector<std::string> FileNames() const;
    std::vector<std::string> Captions() const;  // "<null>" for a null caption
    std::string StatusText() const;
    std::string LabelText() const;
    std::string MemoText() const;
    // A pixel of the grid at paint-box coordinates, read from the screen.
    COLORREF GridPixel(int x, int y) const;

    DialogScript Dialogs;
    std::unique_ptr<pictavia::TMainForm> Form;
};

}  // namespace edtest
