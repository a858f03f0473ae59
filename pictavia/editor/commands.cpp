// The main window's commands in one table: what runs, which rule enables it,
// its key and its text in the grid's context menu. Buttons, keys, the menu and
// the controls held during an export all ask the same rules.

#include <windows.h>

#include <vector>

#include "editor/MainUnit.h"
#include "winui/popupmenu.h"

namespace pictavia {

struct TMainForm::CommandInfo {
    int Id;
    void (TMainForm::*Run)();
    TCommand Rule;         // when it is enabled
    WORD Key;              // with Ctrl, a function key alone; 0: none
    bool GridKey;          // the key only while the grid has the keyboard
    const char* MenuText;  // in the grid's context menu; null: not there
};

const std::vector<TMainForm::CommandInfo>& TMainForm::Commands() {
    using F = TMainForm;
    using C = TCommand;
    static const std::vector<CommandInfo> commands = {
        {IdNewBtn, &F::NewBtnClick, C::New, 'N', false, nullptr},
        {IdOpenBtn, &F::OpenBtnClick, C::Open, 'O', false, nullptr},
        {IdSaveCmd, &F::SaveBtnClick, C::Save, 'S', false, nullptr},
        {IdSaveAsBtn, &F::SaveAsBtnClick, C::SaveAs, 0, false, nullptr},
        {IdWwwBtn, &F::wwwBtnClick, C::Web, 0, false, nullptr},
        {IdUndoCmd, &F::UndoClick, C::Undo, 'Z', false, nullptr},
        {IdRedoCmd, &F::RedoClick, C::Redo, 'Y', false, nullptr},
        {IdViewCmd, &F::PaintBox1DblClick, C::View, 0, false, "View"},
        {IdPlayCmd, &F::PlayClick, C::Play, VK_F5, false, nullptr},
        {IdPlayFromHereCmd, &F::PlayFromHereClick, C::PlayFromHere, 0, false, "Play from here"},
        {IdEditCaptionCmd, &F::EditCaptionClick, C::EditCaption, 0, false, "Edit caption"},
        {IdRotateLeftCmd, &F::RotateLeftClick, C::RotateLeft, 'L', false, "Rotate left"},
        {IdRotateRightCmd, &F::RotateRightClick, C::RotateRight, 'R', false, "Rotate right"},
        {IdMoveFirstCmd, &F::MoveFirstClick, C::MoveFirst, VK_HOME, true, "Move to first"},
        {IdMoveLastCmd, &F::MoveLastClick, C::MoveLast, VK_END, true, "Move to last"},
        {IdSelectAllCmd, &F::SelectAllClick, C::SelectAll, 'A', true, nullptr},
        {IdDelFotoBtn, &F::DelFotoBtnClick, C::Delete, 0, false, "Delete"},
        {IdNewFotoBtn, &F::NewFotoBtnClick, C::AddPictures, 0, false, nullptr},
        {IdNachVornBtn, &F::NachVornBtnClick, C::MoveForward, 0, false, nullptr},
        {IdNachHintenBtn, &F::NachHintenBtnClick, C::MoveBack, 0, false, nullptr},
        {IdSearchBtn, &F::SearchBtnClick, C::Search, 0, false, nullptr},
        {IdSavePDFBtn, &F::SavePDFBtnClick, C::Export, 0, false, nullptr},
        {IdCancelExportBtn, &F::CancelExportBtnClick, C::CancelExport, 0, false, nullptr},
    };
    return commands;
}

TEditorState TMainForm::EditorState() const {
    return TEditorState{Doc.Count(),       Doc.HasSelection(), Exporting(),
                        Player != nullptr, History.CanUndo(),  History.CanRedo()};
}

bool TMainForm::Available(TCommand command) const {
    return CommandAvailable(command, EditorState());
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
    if (Available(command->Rule)) {
        (this->*command->Run)();
        UpdateTitle();
    }
    return true;
}

namespace {

bool IsFunctionKey(WPARAM key) {
    return key >= VK_F1 && key <= VK_F24;
}

void EnableChildren(HWND parent, bool enabled) {
    EnumChildWindows(
        parent,
        [](HWND control, LPARAM on) -> BOOL {
            EnableWindow(control, BOOL(on));
            return TRUE;
        },
        LPARAM(enabled));
}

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

// The buttons of the commands follow their rules, and so do the controls a
// running export was given: the export's choices, the settings and the caption.
void TMainForm::UpdateCommands() {
    const TEditorState state = EditorState();
    const bool cancelHadFocus = GetFocus() == CancelExportBtn;  // lost when it is disabled
    for (const CommandInfo& command : Commands()) {
        if (HWND button = FindControl(command.Id); button != nullptr) {
            EnableWindow(button, CommandAvailable(command.Rule, state));
        }
    }
    const bool choices = CommandAvailable(TCommand::ChangeExportChoices, state);
    for (HWND choice : {ShowPDFCheck, VollScreenCheck, PagesCheck, MaxSizeCombo, KeepPhotosCheck}) {
        EnableWindow(choice, choices);
    }
    EnableChildren(PageControl1.Page(kSettingsPage),
                   CommandAvailable(TCommand::ChangeSettings, state));
    SendMessageA(Memo1, EM_SETREADONLY, WPARAM(!CommandAvailable(TCommand::TypeCaption, state)), 0);
    ShowCancelButton(CancelExportBtn, SavePDFBtn, CommandAvailable(TCommand::CancelExport, state),
                     cancelHadFocus);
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
            items.push_back({UINT(command.Id), command.MenuText, Available(command.Rule)});
        }
    }
    const UINT chosen = winui::RunPopupMenu(Wnd, screen, items);
    if (chosen != 0) {
        RunCommand(int(chosen));
    }
}

}  // namespace pictavia
