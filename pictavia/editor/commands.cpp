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
    void (*Run)(TMainForm& form);
    TCommand Rule;         // when it is enabled
    WORD Key;              // with Ctrl, a function key alone; 0: none
    bool GridKey;          // the key only while the grid has the keyboard
    const char* MenuText;  // in the grid's context menu; null: not there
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
    using C = TCommand;
    constexpr auto pics = &F::Pictures;
    static const std::vector<CommandInfo> commands = {
        {IdNewBtn, &Run<&F::NewBtnClick>, C::New, 'N', false, nullptr},
        {IdOpenBtn, &Run<&F::OpenBtnClick>, C::Open, 'O', false, nullptr},
        {IdSaveCmd, &Run<&F::SaveBtnClick>, C::Save, 'S', false, nullptr},
        {IdSaveAsBtn, &Run<&F::SaveAsBtnClick>, C::SaveAs, 0, false, nullptr},
        {IdWwwBtn, &Run<&F::Bars, &TFrameBars::wwwBtnClick>, C::Web, 0, false, nullptr},
        {IdUndoCmd, &Run<&F::UndoClick>, C::Undo, 'Z', false, nullptr},
        {IdRedoCmd, &Run<&F::RedoClick>, C::Redo, 'Y', false, nullptr},
        {IdViewCmd, &Run<pics, &P::PaintBox1DblClick>, C::View, 0, false, "View"},
        {IdPlayCmd, &Run<&F::PlayClick>, C::Play, VK_F5, false, nullptr},
        {IdPlayFromHereCmd, &Run<&F::PlayFromHereClick>, C::PlayFromHere, 0, false,
         "Play from here"},
        {IdEditCaptionCmd, &Run<pics, &P::EditCaptionClick>, C::EditCaption, 0, false,
         "Edit caption"},
        {IdRotateLeftCmd, &Run<pics, &P::RotateLeftClick>, C::RotateLeft, 'L', false,
         "Rotate left"},
        {IdRotateRightCmd, &Run<pics, &P::RotateRightClick>, C::RotateRight, 'R', false,
         "Rotate right"},
        {IdMoveFirstCmd, &Run<pics, &P::MoveFirstClick>, C::MoveFirst, VK_HOME, true,
         "Move to first"},
        {IdMoveLastCmd, &Run<pics, &P::MoveLastClick>, C::MoveLast, VK_END, true, "Move to last"},
        {IdSelectAllCmd, &Run<pics, &P::SelectAllClick>, C::SelectAll, 'A', true, nullptr},
        {IdDelFotoBtn, &Run<pics, &P::DelFotoBtnClick>, C::Delete, 0, false, "Delete"},
        {IdNewFotoBtn, &Run<pics, &P::NewFotoBtnClick>, C::AddPictures, 0, false, nullptr},
        {IdNachVornBtn, &Run<pics, &P::NachVornBtnClick>, C::MoveForward, 0, false, nullptr},
        {IdNachHintenBtn, &Run<pics, &P::NachHintenBtnClick>, C::MoveBack, 0, false, nullptr},
        {IdSearchBtn, &Run<&F::Find, &TFindPage::SearchBtnClick>, C::Search, 0, false, nullptr},
        {IdSavePDFBtn, &Run<&F::Pdf, &E::SavePDFBtnClick>, C::Export, 0, false, nullptr},
        {IdCancelExportBtn, &Run<&F::Pdf, &E::CancelExportBtnClick>, C::CancelExport, 0, false,
         nullptr},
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

// A disabled command does nothing, whether it came from a button, a key or a
// message: the rule is checked here, not only in the controls.
bool TMainForm::RunCommand(int id) {
    const CommandInfo* command = FindCommand(Commands(), id);
    if (command == nullptr) {
        return false;
    }
    if (Available(command->Rule)) {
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

// The buttons of the commands follow their rules, and so do the pages' controls
// a running export was given: the export's choices, the settings and the caption.
void TMainForm::UpdateCommands() {
    const TEditorState state = EditorState();
    const HWND focused = GetFocus();  // lost by a button when it is disabled
    for (const CommandInfo& command : Commands()) {
        if (HWND button = FindControl(Wnd, command.Id); button != nullptr) {
            EnableWindow(button, CommandAvailable(command.Rule, state));
        }
    }
    for (TPage* page : AllPages) {
        page->FollowRules(state, focused);
    }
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
