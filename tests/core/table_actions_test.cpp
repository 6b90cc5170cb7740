// Which cells the unit table's commands take and what they store, the same in every view: a
// paste's target, a bulk edit refused off one column, a cell stored as one named step.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/table_actions.h"
#include "support/demo_editor.h"
#include "unitfile/field_codec.h"

namespace varn::test {
namespace {

// The chosen cells and the cells from the current one on are different lists, so the returned
// target shows which list was used. The shown units run 7, 3, 9: a block follows the view's order,
// not the units' numbers.
TEST(TableActions, OneCellFillsTheChosenCellsAndABlockGoesFromTheCurrentCellOn) {
    const std::vector<int> chosenUnits{3, 7};
    const std::vector<int> chosenColumns{5};
    const std::vector<int> shownUnits{7, 3, 9};
    const std::vector<int> shownColumns{5, 6, 8};
    // One value, also under a heading of any column as the table's copy of one cell gives it.
    for (const char* one : {"12", "12\n", "12\r\n", "耐久力\n12\n", "hp\r\n12", "値段\n12"}) {
        const PasteTarget t =
            pasteTarget(one, chosenUnits, chosenColumns, shownUnits, shownColumns);
        EXPECT_EQ(t.units, chosenUnits) << one;
        EXPECT_EQ(t.columns, chosenColumns) << one;
    }
    // Each of these counts as more than one cell: two columns, two rows, a heading over two
    // values, a first line that is no column's heading and so is a value itself, and a heading row
    // two cells wide.
    for (const char* block : {"1\t2", "1\n2\n", "耐久力\n12\n13\n", "名前\n12\n", "値段\t\n12\n"}) {
        const PasteTarget t =
            pasteTarget(block, chosenUnits, chosenColumns, shownUnits, shownColumns);
        EXPECT_EQ(t.units, shownUnits) << block;
        EXPECT_EQ(t.columns, shownColumns) << block;
    }
}

// A copy of one cell pasted onto the cells chosen fills exactly those, whatever is shown below.
TEST(TableActions, OneCopiedCellPastedFillsExactlyTheChosenCells) {
    DemoEditor e;
    const int hp = columnOf("Uhp");
    const std::string copied = copyRange(e.f.document, {9}, {hp});
    ASSERT_NE(copied.find('\n'), copied.size() - 1) << "the copy keeps its heading row";
    std::vector<int> shown(kUnitCount);
    for (int u = 0; u < kUnitCount; ++u) shown[static_cast<std::size_t>(u)] = u;
    const std::vector<int> chosen{3, 4};
    // Every unit is offered as shown. If the copied heading counted as a row, the target would run
    // from unit 0 down instead of staying on units 3 and 4.
    const PasteTarget target = pasteTarget(copied, chosen, {hp}, shown, {hp, hp + 1});
    EXPECT_EQ(target.units, chosen);
    EXPECT_EQ(target.columns, std::vector<int>{hp});
    const unsigned value = decodeField(e.f.document.record(9), *fieldForControl("Uhp")).number;
    // The image is copied before the store, so the loop below can compare each unit outside the
    // target byte for byte, not just its one field.
    const UnitFileImage before = e.f.document.image();
    const TableEdit stored = storePaste(
        e.f.form, target, copied, planPaste(e.f.document, target.units, target.columns, copied));
    ASSERT_FALSE(stored.refusal) << *stored.refusal;
    for (int u = 0; u < kUnitCount; ++u) {
        const auto now = e.f.document.record(u);
        if (u == 3 || u == 4)
            EXPECT_EQ(decodeField(now, *fieldForControl("Uhp")).number, value) << u;
        else
            EXPECT_TRUE(std::ranges::equal(now, before.record(u))) << u;
    }
}

// The operand "1" is valid, as the store on the price column further down proves, so the three
// refusals can come only from the columns: none, the number column 0, and two at once.
TEST(TableActions, ABulkEditTakesOneColumnOtherThanTheNumber) {
    DemoEditor e;
    const auto before = e.f.document.image().bytes;
    const int price = columnOf("Uprice");
    for (const std::vector<int>& columns :
         {std::vector<int>{}, std::vector<int>{0}, std::vector<int>{price, price + 1}}) {
        const BulkResult r = storeBulkEdit(e.f.form, columns, {1, 2}, BulkOperation::Add, "1");
        EXPECT_FALSE(r.stored);
        EXPECT_EQ(r.edit.refusal, std::string(kBulkSelectionNote));
    }
    EXPECT_EQ(e.f.document.image().bytes, before);
    const BulkResult r = storeBulkEdit(e.f.form, {price}, {1, 2}, BulkOperation::Add, "1");
    EXPECT_TRUE(r.stored);
    // The column rule can be asked before there is an operand, and gives nothing for a column that
    // may be edited. In a read-only editor the same column gets the read-only note instead.
    EXPECT_FALSE(bulkEditRefusal(e.f.form, {price}));
    DemoEditor readOnly(true);
    EXPECT_EQ(bulkEditRefusal(readOnly.f.form, {price}), std::string(kTableReadOnlyNote));
    EXPECT_EQ(e.f.document.undoName(), "「値段」の一括変更");
}

// Units count from 0 in the code and from 1 in the step's name, so unit 4 appears as 5.
TEST(TableActions, ACellIsStoredAsOneStepNamedForItsUnitAndField) {
    DemoEditor e;
    const TableEdit edit = storeTableCell(e.f.form, 4, columnOf("Uprice"), "1234");
    EXPECT_FALSE(edit.refusal);
    EXPECT_EQ(decodeField(e.f.document.record(4), *fieldForControl("Uprice")).number, 1234u);
    EXPECT_EQ(e.f.document.undoName(), "ユニット 5 の「値段」の変更");
    // 70000 is past the price's limit of 65535. A single cell is refused there, not clamped, and
    // keeps the 1234 stored before.
    const TableEdit refused = storeTableCell(e.f.form, 4, columnOf("Uprice"), "70000");
    EXPECT_TRUE(refused.refusal);
    EXPECT_EQ(decodeField(e.f.document.record(4), *fieldForControl("Uprice")).number, 1234u);
}

}  // namespace
}  // namespace varn::test
