// The window that merges mods, opened from the main menu: two patches added through the open
// dialog, the grid coloured by kind, the one conflict resolved each way, applied and undone; and
// the unit table's patch of its chosen rows.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include "editor/view_colours.h"
#include "qt/main_window.h"
#include "qt/mod_merge_window.h"
#include "qt/frozen_table_view.h"
#include "qt/unit_table_model.h"
#include "qt/unit_table_window.h"
#include "support/demo_editor.h"
#include "support/two_mods.h"
#include "while_modal.h"

namespace varn::test {
namespace {

// Drives the mod merge window and the unit table's patch command through their named child
// widgets, with a scripted platform answering the file dialogs. The first test meets the window as
// a user does, modally from the main menu: its steps are queued before the menu call, which blocks
// until they close the window, and the document is compared afterwards. The second builds the
// window directly and reads the merged patch from it without applying it. The third reads back the
// file the table wrote. Grid rows are looked up by unit and field with rowOf, which gives -1 when
// none matches.
int rowOf(const QAbstractItemModel& grid, const QString& unit, const QString& field) {
    for (int r = 0; r < grid.rowCount(); ++r)
        if (grid.index(r, 0).data().toString().startsWith(unit) &&
            grid.index(r, 1).data().toString() == field)
            return r;
    return -1;
}

TEST(ModMergeWindow, TwoModsMergedWithTheConflictResolvedEachWayAndUndone) {
    // Everything is built anew in each round, so the second starts from the unmerged file again.
    for (const bool pricesWin : {true, false}) {
        SCOPED_TRACE(pricesWin ? "the earlier mod chosen" : "the later mod, as it opens");
        TwoMods m;
        MainWindow window(m.e.form(), m.e.platform());
        // Each press of ModAdd takes one answer, so prices.json comes first and the hit points
        // patch second; the order decides who wins a conflict.
        m.e.platform().dialogAnswers = {m.pricesPath, m.hitPointsPath};
        whileModal([&](QWidget& w) {
            EXPECT_EQ(w.windowTitle(), QStringLiteral("MOD の組み合わせ"));
            auto* add = w.findChild<QPushButton*>("ModAdd");
            add->click();
            add->click();
            auto* list = w.findChild<QListWidget*>("ModList");
            ASSERT_EQ(list->count(), 2);
            EXPECT_EQ(list->item(0)->text(), QStringLiteral("1. prices.json（パッチ、2 件の変更）"));
            auto* grid = w.findChild<QTableView*>("ModGrid");
            const QAbstractItemModel& model = *grid->model();
            // Two patches give three rows, as both change the price of unit 22: that price, the
            // unit's hit points and the price of unit 23.
            ASSERT_EQ(model.rowCount(), 3);
            EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("prices.json"));
            const int conflict = rowOf(model, QStringLiteral("022"), QStringLiteral("値段"));
            const int single = rowOf(model, QStringLiteral("022"), QStringLiteral("耐久力"));
            ASSERT_GE(conflict, 0);
            ASSERT_GE(single, 0);
            EXPECT_EQ(model.index(conflict, 7).data().toString(), QStringLiteral("競合"));
            const ViewColour c = kMergeKindColours[2];
            EXPECT_EQ(model.index(conflict, 0).data(Qt::BackgroundRole).value<QColor>(),
                      QColor(c.red, c.green, c.blue));
            EXPECT_NE(model.index(single, 0).data(Qt::BackgroundRole).value<QColor>(),
                      QColor(c.red, c.green, c.blue));
            // Before any choice the later mod wins, so the result column holds the second patch's
            // 3090 and not the 3140 of prices.json.
            EXPECT_EQ(model.index(conflict, 6).data().toString(), QStringLiteral("3090"));
            if (pricesWin) {
                grid->selectRow(conflict);
                // Entry 0 is the original and the mods follow in list order, so 1 is prices.json.
                w.findChild<QComboBox*>("ModWinner")->setCurrentIndex(1);
                w.findChild<QPushButton*>("ModChooseRows")->click();
                EXPECT_EQ(model.index(conflict, 5).data().toString(), QStringLiteral("prices.json"));
                EXPECT_EQ(model.index(conflict, 6).data().toString(), QStringLiteral("3140"));
            }
            w.findChild<QPushButton*>("ModApply")->click();
            // The answers for the two added patches are used up; this one names the file to save.
            m.e.platform().dialogAnswers = {(m.e.folder / "merged.json").string()};
            w.findChild<QPushButton*>("ModSave")->click();
            w.findChild<QPushButton*>("ModClose")->click();
        });
        // Opens the window and runs the steps above inside its event loop; ModClose lets this call
        // return.
        m.e.form().menu("Mods1").onClick();
        EXPECT_EQ(m.e.image(), m.merged(pricesWin));
        EXPECT_EQ(m.e.caption(), std::string(kAppTitle) + " *");
        // One undo must take back the changes to both units.
        m.e.form().Undo1Click();
        EXPECT_EQ(m.e.image(), m.e.loaded) << "the merge is one step";
        // Written as a patch, the result gives the same file from the original.
        auto written = readPatch(readText(m.e.folder / "merged.json"));
        ASSERT_TRUE(written) << written.error().message;
        EXPECT_EQ(applyPatch(m.e.loaded, written.value(), false).image, m.merged(pricesWin));
    }
}

// The whole unit of the rows chosen takes the mod chosen, where it changes them.
TEST(ModMergeWindow, AUnitTakesTheChosenModWhereverItChangesIt) {
    TwoMods m;
    m.e.platform().dialogAnswers = {m.pricesPath, m.hitPointsPath};
    auto merge = startModMerge(m.e.form(), m.e.platform());
    ASSERT_TRUE(merge);
    ModMergeWindow w(m.e.form(), std::move(*merge), m.e.platform(), m.e.platform(), nullptr);
    w.findChild<QPushButton*>("ModAdd")->click();
    w.findChild<QPushButton*>("ModAdd")->click();
    auto* grid = w.findChild<QTableView*>("ModGrid");
    // The row chosen is the hit points, not the conflict: the button for units must reach the
    // price of unit 22 as well.
    grid->selectRow(rowOf(*grid->model(), QStringLiteral("022"), QStringLiteral("耐久力")));
    // Entry 0 stands for the original's values, so unit 22 drops out of the result and only the
    // price of unit 23 is left.
    w.findChild<QComboBox*>("ModWinner")->setCurrentIndex(0);
    w.findChild<QPushButton*>("ModChooseUnits")->click();
    const Patch result = w.merge().result();
    ASSERT_EQ(result.entries.size(), 1u) << "unit 22 keeps the original's values";
    EXPECT_EQ(placeText(result.entries[0].place), "unit 23 price");
    // The list's order: hp.json first now makes prices.json the later one.
    w.findChild<QListWidget*>("ModList")->setCurrentRow(1);
    w.findChild<QPushButton*>("ModUp")->click();
    // Ten characters cover the number and the file name, leaving out the kind and the count of
    // changes that follow.
    EXPECT_EQ(w.findChild<QListWidget*>("ModList")->item(0)->text().left(10),
              QStringLiteral("1. hp.json"));
    w.findChild<QListWidget*>("ModList")->setCurrentRow(0);
    // Removal acts on the current row, which is set again first because the move changed the
    // order.
    w.findChild<QPushButton*>("ModRemove")->click();
    EXPECT_EQ(w.findChild<QListWidget*>("ModList")->count(), 1);
}

// The unit table's command writes the changes of the units chosen there, and theirs alone.
TEST(UnitTablePatch, TheChosenRowsChangesAreWrittenAsAPatch) {
    BackedEditor e(demo::makeDemoUnitFile());
    e.confirmHitPoints(3, "1");
    // A second changed unit, left unchosen, shows that the patch is limited to the chosen rows.
    e.confirmHitPoints(5, "2");
    UnitTableWindow table(e.form(), e.platform());
    const UnitTableModel& model = *table.model();
    // The current cell is in the price column although the hit points were changed: the command
    // goes by row, whatever the column.
    table.view()->setCurrentIndex(model.index(model.rows().rowOfUnit(3), columnOf("Uprice")));
    const auto target = e.folder / "chosen.json";
    e.platform().dialogAnswers = {target.string()};
    auto* command = table.findChild<QAction*>("TablePatch");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), QStringLiteral("選んだユニットをパッチに書き込む(&T)…"));
    command->trigger();
    auto patch = readPatch(readText(target));
    ASSERT_TRUE(patch) << patch.error().message;
    ASSERT_EQ(patch.value().entries.size(), 1u);
    // Units count from 0 in the code and from 1 in a patch's places, so unit 3 reads as unit 4.
    EXPECT_EQ(placeText(patch.value().entries[0].place), "unit 4 hp");
}

}  // namespace
}  // namespace varn::test
