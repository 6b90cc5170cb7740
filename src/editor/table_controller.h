#pragma once

#include <optional>
#include <string>
#include <vector>

#include "editor/table_edits.h"
#include "editor/table_keys.h"
#include "editor/unit_table.h"

namespace varn {

class Platform;
class TVarn_Main;

// The unit table's two dialogs, as a view shows them over its table.
class TableDialogs {
  public:
    virtual ~TableDialogs() = default;
    // A bulk edit of one column: the operation (a column of numbers offers all three of
    // kBulkOperationNames, another the first) and its value as typed (UTF-8); nothing on
    // キャンセル.
    struct BulkChoice {
        BulkOperation operation = BulkOperation::Set;
        std::string operand;
    };
    virtual std::optional<BulkChoice> askBulkEdit(const TableColumn& column, std::size_t cells) = 0;
    // What a paste will do, cell by cell, before anything changes; true for OK, which stands only
    // when pasteAcceptable(plan).
    virtual bool previewPaste(const PastePlan& plan) = 0;
};

// What a view of the unit table gives its commands: the cells chosen and where a pasted block
// goes (the rows and columns as shown, from the current cell on; none without a current cell), its
// status line, and what the view does itself (its own choice of cells, its cells' editors, its
// menu).
class TableView : public TableDialogs {
  public:
    virtual std::vector<int> chosenUnits() const = 0;
    virtual std::vector<int> chosenColumns() const = 0;
    virtual std::vector<int> unitsFromCurrent() const = 0;
    virtual std::vector<int> columnsFromCurrent() const = 0;
    virtual void showStatus(const std::string& text) = 0;
    virtual void selectColumn() = 0;
    virtual void selectAll() = 0;
    virtual void showCurrentUnit() = 0;
    virtual void editCurrentCell() = 0;
    virtual void toggleCurrentFlag() = 0;
    virtual void showCellMenu() = 0;
};

// A command of the table, the same in every view: a copy of the chosen cells to the clipboard
// (its status line says how many); a paste of the clipboard's text, previewed, one value onto
// the chosen cells or a block from the current cell on (pasteTarget), refused with
// kTableReadOnlyNote in a read-only editor; the chosen units written to a patch file
// (exportUnitsPatch); a bulk edit of the chosen cells of one column, asked
// in its dialog (bulkEditRefusal's notices, the stored cells in the status line); the others by
// the view. What the document refuses is shown as an error.
void runTableCommand(TVarn_Main& form, Platform& platform, TableView& view, TableCommand command);

}  // namespace varn
