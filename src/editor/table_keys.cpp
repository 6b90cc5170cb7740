/*
 * Turns a key press into a command or a move for the unit table, without touching a view. Ctrl
 * without Shift is tried first against kTableMenuCommands, the list that also feeds tableKeyText,
 * so a menu item and its key stay in step. What finds no match there falls to a switch on the key
 * alone.
 */
#include "editor/table_keys.h"

namespace varn {

std::string tableKeyText(const TableMenuCommand& command) {
    if (command.key.code == TableKeyCode::Other) return {};
    if (command.key.code == TableKeyCode::Space) return "Ctrl+Space";
    return std::string("Ctrl+") + command.key.letter;
}

TableKeyAction tableKeyAction(const TableKey& key, bool ctrl, bool shift, bool flagCell) {
    TableKeyAction action;
    if (ctrl && !shift) {
        // Ctrl+Space matches SelectColumn through its letter 0. The test for Other keeps an
        // unknown key from running WritePatch, whose key is Other with letter 0 too.
        for (const TableMenuCommand& c : kTableMenuCommands)
            if (c.key.code != TableKeyCode::Other && c.key.code == key.code &&
                c.key.letter == key.letter) {
                action.command = c.command;
                return action;
            }
        if (key.code == TableKeyCode::Letter && key.letter == 'A') {
            action.command = TableCommand::SelectAll;
            return action;
        }
    }
    // A move comes back without its modifiers; TableSelection::move takes ctrl and shift itself to
    // choose between extending and moving.
    switch (key.code) {
        case TableKeyCode::Up:
            action.move = TableMove::Up;
            break;
        case TableKeyCode::Down:
            action.move = TableMove::Down;
            break;
        case TableKeyCode::Left:
            action.move = TableMove::Left;
            break;
        case TableKeyCode::Right:
            action.move = TableMove::Right;
            break;
        case TableKeyCode::PageUp:
            action.move = TableMove::PageUp;
            break;
        case TableKeyCode::PageDown:
            action.move = TableMove::PageDown;
            break;
        case TableKeyCode::Home:
            action.move = TableMove::Home;
            break;
        case TableKeyCode::End:
            action.move = TableMove::End;
            break;
        case TableKeyCode::Return:
            action.command = TableCommand::ShowUnit;
            break;
        case TableKeyCode::F2:
            action.command = TableCommand::EditCell;
            break;
        case TableKeyCode::Menu:
            action.command = TableCommand::CellMenu;
            break;
        case TableKeyCode::Space:
            if (flagCell) action.command = TableCommand::ToggleFlag;
            break;
        case TableKeyCode::Letter:
        case TableKeyCode::Other:
            break;
    }
    return action;
}

}  // namespace varn
