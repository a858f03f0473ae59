/*
 * Decides from the given state alone whether a command may run, grouping the commands by the
 * condition they share. Nothing is remembered, so an answer holds just until the state changes.
 */
#include "editorcore/commands.h"

namespace pictavia {

// While a file is written the document stays as it was handed to the export.
bool CommandAvailable(TCommand command, const TEditorState& state) {
    const bool editable = !state.Exporting;
    // Exporting is left out on purpose of this condition: playing does not change the document, so
    // it may start during an export.
    const bool playable = state.Pictures > 0 && !state.Playing;
    switch (command) {
        case TCommand::Save:
        case TCommand::SaveAs:
        case TCommand::Web:
        case TCommand::SelectAll:
        case TCommand::Search:
            return true;
        case TCommand::New:
        case TCommand::Open:
        case TCommand::Delete:
        case TCommand::AddPictures:
        case TCommand::MoveForward:
        case TCommand::MoveBack:
        case TCommand::Export:
        case TCommand::DropFiles:
        case TCommand::DragPictures:
        case TCommand::TypeCaption:
        case TCommand::ChangeSettings:
        case TCommand::ChangeExportChoices:
            return editable;
        case TCommand::Undo:
            return editable && state.CanUndo;
        case TCommand::Redo:
            return editable && state.CanRedo;
        case TCommand::View:
        case TCommand::EditCaption:
        case TCommand::RotateLeft:
        case TCommand::RotateRight:
        case TCommand::MoveFirst:
        case TCommand::MoveLast:
            return editable && state.Selection;
        case TCommand::Play:
            return playable;
        case TCommand::PlayFromHere:
            return playable && state.Selection;
        case TCommand::CancelExport:
            return state.Exporting;
    }
    // Reached only by a value that is no enumerator. The switch has no default, so a compiler can
    // warn when a new command is not handled.
    return false;
}

}  // namespace pictavia
