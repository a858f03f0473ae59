#pragma once
// When each of the editor's commands may run, from one picture of the editor's
// state: the buttons, keys, menus and the controls held during an export all
// ask here, so that none of them can disagree.

#include <cstdint>

namespace pictavia {

enum class TCommand {
    New,
    Open,
    Save,
    SaveAs,
    Web,
    Undo,
    Redo,
    View,
    Play,
    PlayFromHere,
    EditCaption,
    RotateLeft,
    RotateRight,
    MoveFirst,
    MoveLast,
    SelectAll,
    Delete,
    AddPictures,
    MoveForward,
    MoveBack,
    Search,
    Export,
    CancelExport,
    // No command of their own: pictures dropped from the file manager or
    // dragged in the grid, and the controls a running export was given.
    DropFiles,
    DragPictures,
    TypeCaption,
    ChangeSettings,
    ChangeExportChoices,
};

struct TEditorState {
    int32_t Pictures = 0;
    bool Selection = false;  // a picture is selected
    bool Exporting = false;  // a file is being written from the document
    bool Playing = false;    // the show is played full screen
    bool CanUndo = false;
    bool CanRedo = false;
};

bool CommandAvailable(TCommand command, const TEditorState& state);

}  // namespace pictavia
