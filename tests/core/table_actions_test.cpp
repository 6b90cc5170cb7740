// Which cells the unit table's commands take and what they store, the same in every view: a
// paste's target, a bulk edit refused off one column, a cell stored as one named step.
#include <gtest/gtest.h>

#include "editor/table_actions.h"
#include "support/demo_editor.h"
#include "unitfile/field_codec.h"

namespace varn::test {
namespace {

TEST(TableActions, OneCellFillsTheChosenCellsAndABlockGoesFromTheCurrentCellOn) {
    const std::vector<int> chosenUnits{3, 7};
    const std::vector<int> chosenColumns{5};
    // The shown units are deliberately out of numeric order: a block must follow the order of the
    // view, not the unit numbers.
    const std::vector<int> shownUnits{7, 3, 9};
    const std::vector<int> shownColumns{5, 6, 8};
    // A single closing line break, LF or CRLF, does not turn one cell into a block, since copied
    // text often ends with one.
    for (const char* one : {"12", "12\n", "12\r\n"}) {
        const PasteTarget t =
            pasteTarget(one, chosenUnits, chosenColumns, shownUnits, shownColumns);
        EXPECT_EQ(t.units, chosenUnits) << one;
        EXPECT_EQ(t.columns, chosenColumns) << one;
    }
    // A tab or a second row makes it a block. The target is then the shown lists as passed, and
    // the chosen cells are ignored.
    for (const char* block : {"1\t2", "1\n2\n"}) {
        const PasteTarget t =
            pasteTarget(block, chosenUnits, chosenColumns, shownUnits, shownColumns);
        EXPECT_EQ(t.units, shownUnits) << block;
        EXPECT_EQ(t.columns, shownColumns) << block;
    }
}

TEST(TableActions, ABulkEditTakesOneColumnOtherThanTheNumber) {
    DemoEditor e;
    const auto before = e.f.document.image().bytes;
    const int price = columnOf("Uprice");
    // Three selections are refused: no column, column 0, which is the unit's number, and two
    // columns at once.
    for (const std::vector<int>& columns :
         {std::vector<int>{}, std::vector<int>{0}, std::vector<int>{price, price + 1}}) {
        const BulkResult r = storeBulkEdit(e.f.form, columns, {1, 2}, BulkOperation::Add, "1");
        EXPECT_FALSE(r.stored);
        EXPECT_EQ(r.edit.refusal, std::string(kBulkSelectionNote));
    }
    EXPECT_EQ(e.f.document.image().bytes, before);
    const BulkResult r = storeBulkEdit(e.f.form, {price}, {1, 2}, BulkOperation::Add, "1");
    EXPECT_TRUE(r.stored);
    EXPECT_FALSE(bulkEditRefusal(e.f.form, {price}));
    DemoEditor readOnly(true);
    EXPECT_EQ(bulkEditRefusal(readOnly.f.form, {price}), std::string(kTableReadOnlyNote));
    // The last step is the accepted edit, named after its column.
    EXPECT_EQ(e.f.document.undoName(), "「値段」の一括変更");
}

TEST(TableActions, ACellIsStoredAsOneStepNamedForItsUnitAndField) {
    DemoEditor e;
    const TableEdit edit = storeTableCell(e.f.form, 4, columnOf("Uprice"), "1234");
    EXPECT_FALSE(edit.refusal);
    EXPECT_EQ(decodeField(e.f.document.record(4), *fieldForControl("Uprice")).number, 1234u);
    // Unit index 4 is called 5 in the step's name, because users count units from 1.
    EXPECT_EQ(e.f.document.undoName(), "ユニット 5 の「値段」の変更");
    // 70000 does not fit the price, which ends at 65535. A typed cell is refused outright, so 1234
    // stays.
    const TableEdit refused = storeTableCell(e.f.form, 4, columnOf("Uprice"), "70000");
    EXPECT_TRUE(refused.refusal);
    EXPECT_EQ(decodeField(e.f.document.record(4), *fieldForControl("Uprice")).number, 1234u);
}

}  // namespace
}  // namespace varn::test
