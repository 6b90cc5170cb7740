// The unit table's current cell and chosen cells, as Qt's extended selection chooses them, and
// what its keys do: over the demo units, without a view.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor/table_keys.h"
#include "editor/table_selection.h"
#include "support/demo_editor.h"
#include "support/table_choice_cases.h"
#include "unitfile/field_codec.h"

namespace varn::test {
namespace {

using Cells = ChosenCells;

struct Table {
    DemoEditor e;
    UnitTableRows rows{e.f.document};
    TableSelection selection{rows};
    Table() {
        e.f.document.addListener([this](const DocumentChange& c) {
            rows.documentChanged(c);
            if (c.kind == DocumentChange::Kind::Image) selection.imageChanged();
        });
    }

    // Every chosen cell as the unit and the column, sorted.
    Cells chosen() const {
        Cells cells;
        for (int row = 0; row < rows.rowCount(); ++row)
            for (int c = 0; c < static_cast<int>(unitTableColumns().size()); ++c)
                if (selection.chosen(row, c)) cells.emplace_back(rows.unitAt(row), c);
        std::sort(cells.begin(), cells.end());
        return cells;
    }
    // A press of the mouse on a cell (with Ctrl or Shift), moved over the cells of through.
    void drag(int row, int column, TableChoose how,
              const std::vector<std::pair<int, int>>& through) {
        selection.setCurrentCell(row, column, how);
        for (const auto& [r, c] : through) selection.setCurrentCell(r, c, TableChoose::Extend);
    }
    void click(int row, int column, TableChoose how = TableChoose::Only) {
        drag(row, column, how, {});
    }
    void key(TableMove move, bool ctrl, bool shift) { selection.move(move, ctrl, shift, 5); }
    void filterType(int item) {
        const auto kept = selection.keepUnits();
        TableFilter filter;
        filter.unitType = item;
        rows.setFilter(filter);
        selection.rowsFiltered(kept);
    }
    void sortBy(int column) {
        const auto kept = selection.keepUnits();
        rows.sortBy(column, false);
        selection.rowsSorted(kept);
    }
};

TEST(TableSelection, CellsAreChosenApartWithCtrlAndFromTheAnchorWithShift) {
    for (const ChoiceCase& c : tableChoiceCases()) {
        Table t;
        for (int row = 0; row < 8; ++row) ASSERT_EQ(t.rows.unitAt(row), row);
        for (const ChoiceStep& step : c.steps) {
            switch (step.kind) {
                case ChoiceStep::Press:
                    t.drag(step.row, step.column,
                           step.shift  ? TableChoose::Extend
                           : step.ctrl ? TableChoose::Toggle
                                       : TableChoose::Only,
                           step.through);
                    break;
                case ChoiceStep::Key:
                    t.key(step.move, step.ctrl, step.shift);
                    break;
                case ChoiceStep::SelectColumn:
                    t.selection.selectColumn();
                    break;
                case ChoiceStep::SortByPrice:
                    t.sortBy(columnOf("Uprice"));
                    break;
            }
        }
        EXPECT_EQ(t.chosen(), c.chosen) << c.name;
        if (c.current.first >= 0) {
            EXPECT_EQ(t.selection.current().row, c.current.first) << c.name;
        }
        EXPECT_EQ(t.selection.current().column, c.current.second) << c.name;
    }
}

// Filtered away, a unit's cell is no longer chosen, and it is not when it shows again; the other
// units keep theirs. Another image chooses the current cell alone.
TEST(TableSelection, TheRowsFilteredAwayLoseTheirChoiceAndAnotherImageStartsOver) {
    Table t;
    const int hp = columnOf("Uhp");
    const int price = columnOf("Uprice");
    auto typeOf = [&](int unit) {
        return cellItem(t.e.f.document.record(unit), unitTableColumns()[columnOf("Utype")]);
    };
    int apart = 2;
    while (typeOf(apart) == typeOf(1)) ++apart;
    t.click(1, hp);
    t.click(apart, price, TableChoose::Toggle);
    t.filterType(typeOf(1));
    EXPECT_EQ(t.chosen(), (Cells{{1, hp}}));
    EXPECT_EQ(t.selection.current().row, 0) << "the current unit filtered away: the first row";
    t.filterType(-1);
    EXPECT_EQ(t.chosen(), (Cells{{1, hp}}));

    t.click(3, price, TableChoose::Toggle);
    UnitFileImage other{demo::makeDemoUnitFile()};
    other.bytes.back() ^= 1;
    t.e.f.document.replaceImage(std::move(other));
    EXPECT_EQ(t.chosen(), (Cells{{3, price}}));
    EXPECT_TRUE(t.selection.single());
}

// A copy or a paste takes the units with a chosen cell in the order of the rows and the shown
// columns with one in the order shown; a hidden column is passed over by the keys, and the current
// cell leaves it; a block spans the hidden columns between its corners, which show chosen again.
TEST(TableSelection, TheColumnsFollowTheirOrderAndHiddenOnesArePassedOver) {
    Table t;
    const int orgno = columnOf("Uorgno");
    const int hp = columnOf("Uhp");
    const int price = columnOf("Uprice");
    t.click(1, hp);
    t.click(3, price, TableChoose::Toggle);
    EXPECT_EQ(t.selection.units(), (std::vector<int>{1, 3}));
    EXPECT_EQ(t.selection.columns(), (std::vector<int>{hp, price}));

    // The price moved before the hit points.
    std::vector<int> order = t.selection.columnOrder();
    std::erase(order, price);
    order.insert(std::find(order.begin(), order.end(), hp), price);
    t.selection.setColumnOrder(order);
    EXPECT_EQ(t.selection.columns(), (std::vector<int>{price, hp}));
    EXPECT_EQ(t.selection.columnOrder().front(), 0) << "the frozen columns first";

    // Hidden, the hit points are not copied; their unit still is. The current cell leaves them.
    t.selection.setColumnOrder({});
    t.click(2, hp);
    EXPECT_TRUE(t.selection.setColumnHidden(hp, true));
    EXPECT_FALSE(t.selection.setColumnHidden(hp, true));
    EXPECT_FALSE(t.selection.setColumnHidden(1, true)) << "the name is always shown";
    EXPECT_EQ(t.selection.current().column, price);
    EXPECT_EQ(t.selection.shownPlace(hp), -1);
    t.key(TableMove::Left, false, false);
    EXPECT_EQ(t.selection.current().column, orgno) << "the keys pass over a hidden column";
    t.key(TableMove::Right, false, true);
    EXPECT_EQ(t.selection.columns(), (std::vector<int>{orgno, price}));
    t.selection.setColumnHidden(hp, false);
    EXPECT_EQ(t.selection.columns(), (std::vector<int>{orgno, hp, price}));

    // Home and End: the row's first and last shown columns; with Ctrl, the column's rows.
    t.key(TableMove::End, false, false);
    EXPECT_EQ(t.selection.current().column, t.selection.shownColumns().back());
    t.key(TableMove::End, true, false);
    EXPECT_EQ(t.selection.current().row, t.rows.rowCount() - 1);
    t.key(TableMove::Home, false, false);
    EXPECT_EQ(t.selection.current().column, 0);
    t.key(TableMove::PageUp, false, false);
    EXPECT_EQ(t.selection.current().row, t.rows.rowCount() - 1 - 5);
    t.key(TableMove::Home, true, false);
    EXPECT_EQ(t.selection.current().row, 0);
    t.key(TableMove::Up, false, false);
    EXPECT_EQ(t.selection.current().row, 0) << "kept within the rows";

    // Where a pasted block goes: from the current row and column on, as shown.
    t.click(3, price);
    EXPECT_EQ(t.selection.unitsFromCurrent().front(), 3);
    EXPECT_EQ(t.selection.unitsFromCurrent().size(), static_cast<std::size_t>(kUnitCount - 3));
    EXPECT_EQ(t.selection.columnsFromCurrent().front(), price);
    EXPECT_EQ(t.selection.columnsFromCurrent().back(), t.selection.shownColumns().back());

    // Every shown cell.
    t.selection.selectAll();
    EXPECT_EQ(t.selection.units().size(), static_cast<std::size_t>(kUnitCount));
    EXPECT_EQ(t.selection.columns(), t.selection.shownColumns());
}

TEST(TableKeys, EachKeyHasOneMeaningAndTheMenusKeysAreItsCommands) {
    const struct {
        TableKey key;
        bool ctrl;
        bool shift;
        bool flag;
        std::optional<TableCommand> command;
        std::optional<TableMove> move;
    } cases[] = {
        {{TableKeyCode::Letter, 'C'}, true, false, false, TableCommand::Copy, {}},
        {{TableKeyCode::Letter, 'V'}, true, false, false, TableCommand::Paste, {}},
        {{TableKeyCode::Letter, 'B'}, true, false, false, TableCommand::BulkEdit, {}},
        {{TableKeyCode::Letter, 'A'}, true, false, false, TableCommand::SelectAll, {}},
        {{TableKeyCode::Space}, true, false, true, TableCommand::SelectColumn, {}},
        {{TableKeyCode::Letter, 'C'}, true, true, false, {}, {}},
        {{TableKeyCode::Letter, 'C'}, false, false, false, {}, {}},
        {{TableKeyCode::Space}, false, false, true, TableCommand::ToggleFlag, {}},
        {{TableKeyCode::Space}, false, false, false, {}, {}},
        {{TableKeyCode::Return}, true, false, false, TableCommand::ShowUnit, {}},
        {{TableKeyCode::F2}, false, false, false, TableCommand::EditCell, {}},
        {{TableKeyCode::Menu}, false, false, false, TableCommand::CellMenu, {}},
        {{TableKeyCode::Down}, false, true, false, {}, TableMove::Down},
        {{TableKeyCode::Home}, true, false, false, {}, TableMove::Home},
        {{TableKeyCode::PageDown}, false, false, false, {}, TableMove::PageDown},
    };
    for (const auto& c : cases) {
        const TableKeyAction a = tableKeyAction(c.key, c.ctrl, c.shift, c.flag);
        EXPECT_EQ(a.command, c.command) << static_cast<int>(c.key.code) << c.key.letter;
        EXPECT_EQ(a.move, c.move) << static_cast<int>(c.key.code) << c.key.letter;
    }
    std::vector<std::string> keys;
    for (const TableMenuCommand& m : kTableMenuCommands) {
        keys.push_back(tableKeyText(m));
        if (m.key.code != TableKeyCode::Other) {
            EXPECT_EQ(tableKeyAction(m.key, true, false, false).command, m.command) << m.name;
        }
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"Ctrl+C", "Ctrl+V", "Ctrl+B", "Ctrl+Space", ""}));
    EXPECT_FALSE(tableKeyAction(TableKey{}, true, false, false).command)
        << "a key the table does not know writes no patch";
}

}  // namespace
}  // namespace varn::test
