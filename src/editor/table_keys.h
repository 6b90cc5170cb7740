#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "editor/commands.h"
#include "editor/table_selection.h"

namespace varn {

// The unit table's commands and keys, the same in every view: the cell menu's items with their
// texts and keys, and what each key of the table does.

// A key as the table hears it: a letter (A … Z) or one of the keys the table knows.
enum class TableKeyCode {
    Letter,
    Space,
    Up,
    Down,
    Left,
    Right,
    PageUp,
    PageDown,
    Home,
    End,
    Return,
    F2,
    Menu,
    Other
};
struct TableKey {
    TableKeyCode code = TableKeyCode::Other;
    char letter = 0;
};

enum class TableCommand {
    Copy,
    Paste,
    BulkEdit,
    SelectColumn,
    WritePatch,  // the chosen units written to a patch file
    SelectAll,
    ShowUnit,    // the current row's unit shown in the main window
    EditCell,    // the current cell's editor opened
    CellMenu,    // the cell menu at the current cell
    ToggleFlag,  // a flag's cell set or cleared
};

// A command of the cell menu: its object name, its item's text and its key (with Ctrl; a
// command without a key has TableKeyCode::Other).
struct TableMenuCommand {
    TableCommand command;
    std::string_view name;
    std::string_view text;
    TableKey key;
};
inline constexpr std::array<TableMenuCommand, 5> kTableMenuCommands = {{
    {TableCommand::Copy, "TableCopy", "コピー(&C)", {TableKeyCode::Letter, 'C'}},
    {TableCommand::Paste, "TablePaste", "貼り付け(&P)…", {TableKeyCode::Letter, 'V'}},
    {TableCommand::BulkEdit, "TableBulk", "一括変更(&B)…", {TableKeyCode::Letter, 'B'}},
    {TableCommand::SelectColumn, "TableColumn", "この列を選択(&S)", {TableKeyCode::Space, 0}},
    {TableCommand::WritePatch, "TablePatch", kUnitsPatchCaption, {}},
}};
// The key of a menu command as a menu shows it: "Ctrl+C", "Ctrl+Space"; "" for none.
std::string tableKeyText(const TableMenuCommand& command);

// What a key does in the table (not in a cell's editor): a command, a move of the current cell,
// or nothing (the view's own handling). A command takes Ctrl without Shift; Space alone toggles
// only a flag's cell (flagCell).
struct TableKeyAction {
    std::optional<TableCommand> command;
    std::optional<TableMove> move;
};
TableKeyAction tableKeyAction(const TableKey& key, bool ctrl, bool shift, bool flagCell);

}  // namespace varn
