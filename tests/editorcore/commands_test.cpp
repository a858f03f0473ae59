// When each command may run: one row per command, its answer in each state.

#include "editorcore/commands.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pictavia::TCommand;
using pictavia::TEditorState;

// The states every command is asked in, and their letters in the table.
const struct {
    char Letter;
    TEditorState State;
} kStates[] = {
    {'e', {}},                                    // an empty show
    {'p', {3, false}},                            // pictures, none selected
    {'s', {3, true}},                             // a picture selected
    {'u', {3, true, false, false, true, true}},   // with steps to undo and redo
    {'x', {3, true, true, false, true, true}},    // while a file is written
    {'y', {3, true, false, true, false, false}},  // while the show plays
    {'z', {3, false, true, true, true, false}},   // both, nothing selected
};

TEST(CommandAvailability, EveryCommandInEveryState) {
    // '+' available, '.' not, in the order of kStates: e p s u x y z.
    const struct {
        TCommand Command;
        const char* Name;
        const char* Available;
    } rows[] = {
        {TCommand::New, "New", "++++.+."},
        {TCommand::Open, "Open", "++++.+."},
        {TCommand::Save, "Save", "+++++++"},
        {TCommand::SaveAs, "Save as", "+++++++"},
        {TCommand::Web, "Web", "+++++++"},
        {TCommand::Undo, "Undo", "...+..."},
        {TCommand::Redo, "Redo", "...+..."},
        {TCommand::View, "View", "..++.+."},
        {TCommand::Play, "Play", ".++++.."},
        {TCommand::PlayFromHere, "Play from here", "..+++.."},
        {TCommand::EditCaption, "Edit caption", "..++.+."},
        {TCommand::RotateLeft, "Rotate left", "..++.+."},
        {TCommand::RotateRight, "Rotate right", "..++.+."},
        {TCommand::MoveFirst, "Move to first", "..++.+."},
        {TCommand::MoveLast, "Move to last", "..++.+."},
        {TCommand::SelectAll, "Select all", "+++++++"},
        {TCommand::Delete, "Delete", "++++.+."},
        {TCommand::AddPictures, "Add pictures", "++++.+."},
        {TCommand::MoveForward, "Bring to the front", "++++.+."},
        {TCommand::MoveBack, "Bring to the back", "++++.+."},
        {TCommand::Search, "Search", "+++++++"},
        {TCommand::Export, "Save PDF file", "++++.+."},
        {TCommand::CancelExport, "Cancel", "....+.+"},
        {TCommand::DropFiles, "Files dropped", "++++.+."},
        {TCommand::DragPictures, "Pictures dragged", "++++.+."},
        {TCommand::TypeCaption, "Caption typed", "++++.+."},
        {TCommand::ChangeSettings, "Settings changed", "++++.+."},
        {TCommand::ChangeExportChoices, "Export choices changed", "++++.+."},
    };
    for (const auto& row : rows) {
        ASSERT_EQ(std::string(row.Available).size(), std::size(kStates)) << row.Name;
        for (size_t i = 0; i < std::size(kStates); ++i) {
            EXPECT_EQ(pictavia::CommandAvailable(row.Command, kStates[i].State),
                      row.Available[i] == '+')
                << row.Name << " in state " << kStates[i].Letter;
        }
    }
}

}  // namespace
