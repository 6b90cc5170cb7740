#pragma once

#include <vector>

#include "editor/unit_table.h"

namespace varn {

// How moving the current cell chooses cells: the new cell alone (a click, an arrow); the block
// from the anchor to it (with Shift, or a drag); the cell added or taken away by itself, the
// anchor of the block a drag goes on to (a click with Ctrl); nothing changed (an arrow with Ctrl).
enum class TableChoose { Only, Extend, Toggle, Keep };

// The moves of the current cell by the keys: a row or a column, a page of rows, to the first or
// the last column of the row (with Ctrl: the first or the last row of the column).
enum class TableMove { Up, Down, Left, Right, PageUp, PageDown, Home, End };

// A cell of the table: a row as shown and a column (an index of unitTableColumns()).
struct TableCell {
    int row = 0;
    int column = 0;
};

// The current cell and the chosen cells of the unit table, the same in every view that keeps
// them itself, as Qt's extended selection of items chooses them: the cells chosen earlier, and
// the block being chosen now (from the anchor to the current cell), which either adds its cells to
// them or, started on a chosen cell with Ctrl, takes its cells away. Cells are chosen by unit and
// column, so that they stay chosen as the rows are sorted and the columns move; the rows filtered
// away lose theirs. The columns stand in an order (every column, hidden ones too: a block spans
// the hidden columns between its corners, as Qt's does), of which the frozen ones come first.
class TableSelection {
  public:
    explicit TableSelection(const UnitTableRows& rows);

    // ---- the columns ----
    // Every column in the order the view shows them (a permutation of the columns after the
    // frozen ones; the frozen ones are put first).
    void setColumnOrder(const std::vector<int>& order);
    const std::vector<int>& columnOrder() const { return order_; }
    // A column hidden or shown again (never a frozen one); false when nothing changed. The
    // current cell and the block's corner leave a column that is hidden.
    bool setColumnHidden(int column, bool hidden);
    bool columnHidden(int column) const { return hidden_[static_cast<std::size_t>(column)]; }
    // The columns in the order shown, without the hidden ones; a column's place in them (-1).
    const std::vector<int>& shownColumns() const { return shown_; }
    int shownPlace(int column) const { return placeOf_[static_cast<std::size_t>(column)]; }
    // The shown column at or after the column in the order, else the last before it.
    int nearestShown(int column) const;

    // ---- the cells ----
    const TableCell& current() const { return current_; }
    const TableCell& anchor() const { return anchor_; }
    // The current cell is all that is chosen (a move of it draws two rows again, not all).
    bool single() const { return single_; }
    // Moves the current cell (brought within the rows and columns) and chooses as told. True
    // when only the rows before and now need drawing again (single() before and after).
    bool setCurrentCell(int row, int column, TableChoose how = TableChoose::Only);
    // Moves by a key: Shift chooses from the anchor, Ctrl only moves (Home and End with Ctrl go
    // to the first or last row); page is the rows a page moves by. As setCurrentCell.
    bool move(TableMove move, bool ctrl, bool shift, int page);
    void selectColumn();  // every shown cell of the current column
    void selectAll();     // every shown cell
    void chooseUnits(const std::vector<int>& units);  // every cell of these units
    bool chosen(int row, int column) const;
    // The units with a chosen cell, in the order of the rows; the shown columns with one, in the
    // order shown.
    std::vector<int> units() const;
    std::vector<int> columns() const;
    // The shown units from the current row on, and the shown columns from the current one on:
    // where a pasted block goes.
    std::vector<int> unitsFromCurrent() const;
    std::vector<int> columnsFromCurrent() const;

    // ---- the rows changing ----
    // The units of the current cell and of the anchor, taken before the rows change.
    struct KeptUnits {
        int current = -1;
        int anchor = -1;
    };
    KeptUnits keepUnits() const;
    // After a sort: the current cell and the anchor on their units' rows again.
    void rowsSorted(const KeptUnits& kept);
    // After the filter changed the rows: the cells of the rows left keep their choice, those of the
    // rows filtered away lose it; the current cell stays on its unit while it is shown (else on the
    // first row), the anchor as well (else on the current cell).
    void rowsFiltered(const KeptUnits& kept);
    // After any change of the number of rows: the cells brought within them.
    void clampToRows();
    // Another image: the current cell alone is chosen.
    void imageChanged();

  private:
    std::size_t at(int unit, int column) const;
    void clear();
    void startBlock(bool adds);
    // The block from the anchor to the current cell, over the columns in order.
    void chooseBlock();
    void setBlock(const std::vector<int>& units, const std::vector<int>& columns);
    bool chosenCell(int unit, int column) const;
    void refreshShown();

    const UnitTableRows& rows_;
    int columnCount_;
    std::vector<int> order_;    // every column in order, hidden ones too
    std::vector<bool> hidden_;  // per column
    std::vector<int> shown_;    // the columns in the order shown
    std::vector<int> placeOf_;  // a column's place in shown_, -1 for a hidden one
    TableCell current_;
    TableCell anchor_;
    bool single_ = true;
    std::vector<char> kept_;   // per unit and column
    std::vector<char> block_;  // per unit and column
    bool adds_ = true;
};

}  // namespace varn
