// The main window's commands in one table: what runs, when it is enabled, its
// key and its text in the grid's context menu. Buttons, keys and the menu all
// go through it, so that they cannot disagree.

#include <windows.h>

#include <vector>

#include "editor/MainUnit.h"
#include "winui/popupmenu.h"

namespace pictavia {

struct TMainForm::CommandInfo {
    int Id;
    void (TMainForm::*Run)();
    bool (TMainForm::*Enabled)() const;  // null: always
    WORD Key;                            // with Ctrl, a function key alone; 0: none
    bool GridKey;                        // the key only while the grid has the keyboard
    const char* MenuText;                // in the grid's context menu; null: not there
};

const std::vector<TMainForm::CommandInfo>& TMainForm::Commands() {
    using F = TMainForm;
    static const std::vector<CommandInfo> commands = {
        {IdNewBtn, &F::NewBtnClick, &F::NotExporting, 'N', false, nullptr},
        {IdOpenBtn, &F::OpenBtnClick, &F::NotExporting, 'O', false, nullptr},
        {IdSaveCmd, &F::SaveBtnClick, nullptr, 'S', false, nullptr},
        {IdSaveAsBtn, &F::SaveAsBtnClick, nullptr, 0, false, nullptr},
        {IdWwwBtn, &F::wwwBtnClick, nullptr, 0, false, nullptr},
        {IdUndoCmd, &F::UndoClick, &F::CanUndo, 'Z', false, nullptr},
        {IdRedoCmd, &F::RedoClick, &F::CanRedo, 'Y', false, nullptr},
        {IdViewCmd, &F::PaintBox1DblClick, &F::PictureChosen, 0, false, "View"},
        {IdPlayCmd, &F::PlayClick, &F::CanPlay, VK_F5, false, nullptr},
        {IdPlayFromHereCmd, &F::PlayFromHereClick, &F::CanPlayFromHere, 0, false, "Play from here"},
        {IdEditCaptionCmd, &F::EditCaptionClick, &F::PictureChosen, 0, false, "Edit caption"},
        {IdRotateLeftCmd, &F::RotateLeftClick, &F::PictureChosen, 'L', false, "Rotate left"},
        {IdRotateRightCmd, &F::RotateRightClick, &F::PictureChosen, 'R', false, "Rotate right"},
        {IdMoveFirstCmd, &F::MoveFirstClick, &F::PictureChosen, VK_HOME, true, "Move to first"},
        {IdMoveLastCmd, &F::MoveLastClick, &F::PictureChosen, VK_END, true, "Move to last"},
        {IdSelectAllCmd, &F::SelectAllClick, nullptr, 'A', true, nullptr},
        {IdDelFotoBtn, &F::DelFotoBtnClick, &F::NotExporting, 0, false, "Delete"},
        {IdNewFotoBtn, &F::NewFotoBtnClick, &F::NotExporting, 0, false, nullptr},
        {IdNachVornBtn, &F::NachVornBtnClick, &F::NotExporting, 0, false, nullptr},
        {IdNachHintenBtn, &F::NachHintenBtnClick, &F::NotExporting, 0, false, nullptr},
        {IdSearchBtn, &F::SearchBtnClick, nullptr, 0, false, nullptr},
        {IdSavePDFBtn, &F::SavePDFBtnClick, &F::NotExporting, 0, false, nullptr},
        {IdCancelExportBtn, &F::CancelExportBtnClick, nullptr, 0, false, nullptr},
    };
    return commands;
}

bool TMainForm::PictureChosen() const {
    return NotExporting() && Doc.HasSelection();
}

const TMainForm::CommandInfo* TMainForm::FindCommand(int id) const {
    for (const CommandInfo& command : Commands()) {
        if (command.Id == id) {
            return &command;
        }
    }
    return nullptr;
}

// A disabled command does nothing, whether it came from a button, a key or a
// message: the rule is checked here, not only in the controls.
bool TMainForm::RunCommand(int id) {
    const CommandInfo* command = FindCommand(id);
    if (command == nullptr) {
        return false;
    }
    if (command->Enabled == nullptr || (this->*command->Enabled)()) {
        (this->*command->Run)();
        UpdateTitle();
    }
    return true;
}

namespace {

bool IsFunctionKey(WPARAM key) {
    return key >= VK_F1 && key <= VK_F24;
}

}  // namespace

bool TMainForm::CommandKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || GetKeyState(VK_MENU) < 0 ||
        (GetKeyState(VK_CONTROL) < 0) == IsFunctionKey(msg.wParam)) {
        return false;
    }
    for (const CommandInfo& command : Commands()) {
        if (command.Key != 0 && command.Key == msg.wParam &&
            (!command.GridKey || Grid.HasKeyboard())) {
            return RunCommand(command.Id);
        }
    }
    return false;
}

// The buttons of the commands follow their rules.
void TMainForm::UpdateCommands() {
    for (const CommandInfo& command : Commands()) {
        HWND button = FindControl(command.Id);
        if (button != nullptr && command.Enabled != nullptr) {
            EnableWindow(button, (this->*command.Enabled)());
        }
    }
}

HWND TMainForm::FindControl(int id) const {
    struct Search {
        int Id;
        HWND Found;
    } search{id, nullptr};
    EnumChildWindows(
        Wnd,
        [](HWND control, LPARAM lp) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(lp);
            if (GetDlgCtrlID(control) == s.Id) {
                s.Found = control;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

void TMainForm::ShowContextMenu(POINT screen) {
    std::vector<winui::TMenuItem> items;
    for (const CommandInfo& command : Commands()) {
        if (command.MenuText != nullptr) {
            const bool enabled = command.Enabled == nullptr || (this->*command.Enabled)();
            items.push_back({UINT(command.Id), command.MenuText, enabled});
        }
    }
    const UINT chosen = winui::RunPopupMenu(Wnd, screen, items);
    if (chosen != 0) {
        RunCommand(int(chosen));
    }
}

}  // namespace pictavia
