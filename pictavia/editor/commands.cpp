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
    void (*Run)(TMainForm& form);
    bool (TMainForm::*Enabled)() const;  // null: always
    WORD Key;                            // with Ctrl, a function key alone; 0: none
    bool GridKey;                        // the key only while the grid has the keyboard
    const char* MenuText;                // in the grid's context menu; null: not there
};

namespace {

// A command's handler: the frame's own, or one of a page's or of the bars'.
template <auto Handler>
void Run(TMainForm& form) {
    (form.*Handler)();
}

template <auto Part, auto Handler>
void Run(TMainForm& form) {
    ((form.*Part).*Handler)();
}

const TMainForm::CommandInfo* FindCommand(const std::vector<TMainForm::CommandInfo>& commands,
                                          int id) {
    for (const TMainForm::CommandInfo& command : commands) {
        if (command.Id == id) {
            return &command;
        }
    }
    return nullptr;
}

HWND FindControl(HWND frame, int id) {
    struct Search {
        int Id;
        HWND Found;
    } search{id, nullptr};
    EnumChildWindows(
        frame,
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

}  // namespace

const std::vector<TMainForm::CommandInfo>& TMainForm::Commands() {
    using F = TMainForm;
    using P = TPicturesPage;
    using E = TExportPage;
    constexpr auto pics = &F::Pictures;
    static const std::vector<CommandInfo> commands = {
        {IdNewBtn, &Run<&F::NewBtnClick>, &F::NotExporting, 'N', false, nullptr},
        {IdOpenBtn, &Run<&F::OpenBtnClick>, &F::NotExporting, 'O', false, nullptr},
        {IdSaveCmd, &Run<&F::SaveBtnClick>, nullptr, 'S', false, nullptr},
        {IdSaveAsBtn, &Run<&F::SaveAsBtnClick>, nullptr, 0, false, nullptr},
        {IdWwwBtn, &Run<&F::Bars, &TFrameBars::wwwBtnClick>, nullptr, 0, false, nullptr},
        {IdUndoCmd, &Run<&F::UndoClick>, &F::CanUndo, 'Z', false, nullptr},
        {IdRedoCmd, &Run<&F::RedoClick>, &F::CanRedo, 'Y', false, nullptr},
        {IdViewCmd, &Run<pics, &P::PaintBox1DblClick>, &F::PictureChosen, 0, false, "View"},
        {IdPlayCmd, &Run<&F::PlayClick>, &F::CanPlay, VK_F5, false, nullptr},
        {IdPlayFromHereCmd, &Run<&F::PlayFromHereClick>, &F::CanPlayFromHere, 0, false,
         "Play from here"},
        {IdEditCaptionCmd, &Run<pics, &P::EditCaptionClick>, &F::PictureChosen, 0, false,
         "Edit caption"},
        {IdRotateLeftCmd, &Run<pics, &P::RotateLeftClick>, &F::PictureChosen, 'L', false,
         "Rotate left"},
        {IdRotateRightCmd, &Run<pics, &P::RotateRightClick>, &F::PictureChosen, 'R', false,
         "Rotate right"},
        {IdMoveFirstCmd, &Run<pics, &P::MoveFirstClick>, &F::PictureChosen, VK_HOME, true,
         "Move to first"},
        {IdMoveLastCmd, &Run<pics, &P::MoveLastClick>, &F::PictureChosen, VK_END, true,
         "Move to last"},
        {IdSelectAllCmd, &Run<pics, &P::SelectAllClick>, nullptr, 'A', true, nullptr},
        {IdDelFotoBtn, &Run<pics, &P::DelFotoBtnClick>, &F::NotExporting, 0, false, "Delete"},
        {IdNewFotoBtn, &Run<pics, &P::NewFotoBtnClick>, &F::NotExporting, 0, false, nullptr},
        {IdNachVornBtn, &Run<pics, &P::NachVornBtnClick>, &F::NotExporting, 0, false, nullptr},
        {IdNachHintenBtn, &Run<pics, &P::NachHintenBtnClick>, &F::NotExporting, 0, false, nullptr},
        {IdSearchBtn, &Run<&F::Find, &TFindPage::SearchBtnClick>, nullptr, 0, false, nullptr},
        {IdSavePDFBtn, &Run<&F::Pdf, &E::SavePDFBtnClick>, &F::NotExporting, 0, false, nullptr},
        {IdCancelExportBtn, &Run<&F::Pdf, &E::CancelExportBtnClick>, nullptr, 0, false, nullptr},
    };
    return commands;
}

bool TMainForm::PictureChosen() const {
    return NotExporting() && Doc.HasSelection();
}

// A disabled command does nothing, whether it came from a button, a key or a
// message: the rule is checked here, not only in the controls.
bool TMainForm::RunCommand(int id) {
    const CommandInfo* command = FindCommand(Commands(), id);
    if (command == nullptr) {
        return false;
    }
    if (command->Enabled == nullptr || (this->*command->Enabled)()) {
        command->Run(*this);
        Project.ShowTitle();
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
            (!command.GridKey || Pictures.Grid().HasKeyboard())) {
            return RunCommand(command.Id);
        }
    }
    return false;
}

// The buttons of the commands follow their rules.
void TMainForm::UpdateCommands() {
    for (const CommandInfo& command : Commands()) {
        HWND button = FindControl(Wnd, command.Id);
        if (button != nullptr && command.Enabled != nullptr) {
            EnableWindow(button, (this->*command.Enabled)());
        }
    }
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
