#pragma once

#include "editor/unit_table.h"

namespace varn {

class TVarn_Main;

// How a cell of the unit table looks, the same in every view: numbers (the unit's number, bytes,
// words, a style's code) stand at the right, the rest at the left; a value that differs from the
// backup is tinted (kChangedTint) as in the main window, else the row of the unit the main window
// shows is marked (kShownUnitRow), so that both can be told apart; that unit's number and name are
// bold; a cell the user cannot edit (the unit's number, and every cell of a read-only editor) is
// greyed (kUneditableText).
enum class CellBackground { Plain, Changed, ShownRow };
bool columnAlignsRight(const TableColumn& column);
CellBackground cellBackground(const TVarn_Main& form, const UnitTableRows& rows, int unit,
                              int column);
bool cellBold(const UnitTableRows& rows, int unit, int column);
bool cellEditable(const TVarn_Main& form, int column);

struct TableCellLook {
    bool alignRight = false;
    CellBackground background = CellBackground::Plain;
    bool bold = false;
    bool greyed = false;
};
TableCellLook tableCellLook(const TVarn_Main& form, const UnitTableRows& rows, int unit,
                            int column);

}  // namespace varn
