// How the unit table's cells look, the same in both views: which stand at the right, which are
// tinted or marked, which are bold, and that a cell the user cannot edit is greyed.
#include <gtest/gtest.h>

#include "editor/table_look.h"
#include "support/backed_editor.h"
#include "support/demo_editor.h"
#include "unitfile/field_codec.h"

namespace varn::test {
namespace {

TEST(TableLook, ACellTheUserCannotEditIsGreyed) {
    const struct {
        const char* name;
        bool readOnly;
        int column;
        bool greyed;
    } cases[] = {
        {"the unit's number", false, 0, true},
        {"the name", false, 1, false},
        {"a number", false, columnOf("Uprice"), false},
        {"a list", false, columnOf("Utype"), false},
        {"a flag", false, columnOf("Plane_sap"), false},
        {"a style", false, columnOf("Ustyle"), false},
        {"read-only: the number", true, 0, true},
        {"read-only: the name", true, 1, true},
        {"read-only: a flag", true, columnOf("Plane_sap"), true},
    };
    for (const auto& c : cases) {
        DemoEditor e(c.readOnly);
        UnitTableRows rows(e.f.document);
        EXPECT_EQ(cellEditable(e.form(), c.column), !c.greyed) << c.name;
        EXPECT_EQ(tableCellLook(e.form(), rows, 3, c.column).greyed, c.greyed) << c.name;
    }
}

TEST(TableLook, NumbersStandRightTheChangedAreTintedAndTheShownUnitIsMarked) {
    BackedEditor e(demo::makeDemoUnitFile());
    UnitTableRows rows(e.document());
    rows.followShownUnit(2);
    const int hp = columnOf("Uhp");
    for (const int column : {0, hp, columnOf("Uprice"), columnOf("Ustyle")})
        EXPECT_TRUE(tableCellLook(e.form(), rows, 0, column).alignRight) << column;
    for (const int column : {1, columnOf("Utype"), columnOf("Plane_sap")})
        EXPECT_FALSE(tableCellLook(e.form(), rows, 0, column).alignRight) << column;

    // Unit 3's hit points changed from the backup, and it is the unit shown.
    const unsigned was = decodeField(e.document().record(3), *fieldForControl("Uhp")).number;
    e.confirmHitPoints(3, std::to_string((was + 1) % 100));
    rows.followShownUnit(3);
    EXPECT_EQ(tableCellLook(e.form(), rows, 3, hp).background, CellBackground::Changed);
    EXPECT_EQ(tableCellLook(e.form(), rows, 3, hp + 1).background, CellBackground::ShownRow);
    EXPECT_EQ(tableCellLook(e.form(), rows, 2, hp).background, CellBackground::Plain);
    EXPECT_TRUE(tableCellLook(e.form(), rows, 3, 0).bold);
    EXPECT_TRUE(tableCellLook(e.form(), rows, 3, 1).bold);
    EXPECT_FALSE(tableCellLook(e.form(), rows, 3, hp).bold) << "the number and the name alone";
    EXPECT_FALSE(tableCellLook(e.form(), rows, 2, 1).bold);
}

}  // namespace
}  // namespace varn::test
