// The window that merges mods in the Windows editor, opened from the main menu: two patches added
// through the open dialog, the grid coloured by kind, the one conflict resolved each way, applied
// and undone; and the unit table's patch of its chosen rows.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "editor/view_colours.h"
#include "report_list.h"
#include "modal_answer.h"
#include "support/demo_editor.h"
#include "support/two_mods.h"
#include "win32/colours.h"
#include "win32/main_window.h"
#include "win32/mod_merge_window.h"
#include "win32/unit_table_window.h"

namespace varn::test {
namespace {

std::wstring cell(HWND grid, int row, int column) {
    return listCell(grid, row, column);
}

// The unit matches as a prefix of column 0, the field as the whole of column 1; the first such row
// is returned, or -1 when there is none.
int rowOf(HWND grid, const std::wstring& unit, const std::wstring& field) {
    const int rows = static_cast<int>(::SendMessageW(grid, LVM_GETITEMCOUNT, 0, 0));
    for (int r = 0; r < rows; ++r)
        if (cell(grid, r, 0).rfind(unit, 0) == 0 && cell(grid, r, 1) == field) return r;
    return -1;
}

// The question carries RGB(1, 2, 3) as its background, so a dialog that leaves the colour alone
// gives just that back.
COLORREF rowColour(HWND dialog, int row) {
    return askLineColours(dialog, win32::kModGridId, row).clrTextBk;
}

// Sent rather than posted, so the button's command has run before the next step reads the dialog.
void click(HWND dialog, int id) {
    ::SendDlgItemMessageW(dialog, id, BM_CLICK, 0, 0);
}

TEST(Win32ModMergeWindow, TwoModsMergedWithTheConflictResolvedEachWayAndUndone) {
    for (const bool pricesWin : {true, false}) {
        SCOPED_TRACE(pricesWin ? "the earlier mod chosen" : "the later mod, as it opens");
        TwoMods m;
        win32::MainWindow window(m.e.form(), ::GetModuleHandleW(nullptr));
        // One path for each click on the add button below; the order makes prices.json the earlier
        // mod.
        m.e.platform().dialogAnswers = {m.pricesPath, m.hitPointsPath};
        // Read inside the dialog but checked after it has closed: a failed ASSERT in the callback
        // would leave it before the cancel, and the dialog would stay open.
        int mods = 0, rows = 0, conflict = -1, single = -1;
        COLORREF conflictColour = 0, singleColour = 0;
        std::wstring kind, firstMod, resultBefore, resultAfter;
        whileModal(L"MOD の組み合わせ", [&](HWND dialog) {
            click(dialog, win32::kModAddId);
            click(dialog, win32::kModAddId);
            mods = static_cast<int>(::SendDlgItemMessageW(dialog, win32::kModListId, LB_GETCOUNT, 0, 0));
            wchar_t line[128] = L"";
            ::SendDlgItemMessageW(dialog, win32::kModListId, LB_GETTEXT, 0,
                                  reinterpret_cast<LPARAM>(line));
            firstMod = line;
            HWND grid = ::GetDlgItem(dialog, win32::kModGridId);
            rows = static_cast<int>(::SendMessageW(grid, LVM_GETITEMCOUNT, 0, 0));
            conflict = rowOf(grid, L"022", L"値段");
            single = rowOf(grid, L"022", L"耐久力");
            // Without its rows the dialog is closed at once, so that onClick returns and the
            // ASSERT_GE checks report it.
            if (conflict < 0 || single < 0) return click(dialog, IDCANCEL);
            kind = cell(grid, conflict, 7);
            conflictColour = rowColour(dialog, conflict);
            singleColour = rowColour(dialog, single);
            resultBefore = cell(grid, conflict, 6);
            if (pricesWin) {
                // CB_SETCURSEL sends the dialog no selection notice, so the choice counts only
                // when the button's command runs. Index 1 is the earlier mod here: the price goes
                // from 3090 to 3140.
                ListView_SetItemState(grid, conflict, LVIS_SELECTED, LVIS_SELECTED);
                ::SendDlgItemMessageW(dialog, win32::kModWinnerId, CB_SETCURSEL, 1, 0);
                click(dialog, win32::kModChooseRowsId);
            }
            resultAfter = cell(grid, conflict, 6);
            click(dialog, win32::kModApplyId);
            click(dialog, IDCANCEL);
        });
        // Blocks until the callback closes the dialog, so whileModal has to come first, and the
        // values are filled in once this returns.
        m.e.form().menu("Mods1").onClick();
        EXPECT_EQ(mods, 2);
        EXPECT_EQ(firstMod, L"1. prices.json（パッチ、2 件の変更）");
        EXPECT_EQ(rows, 3);
        ASSERT_GE(conflict, 0);
        ASSERT_GE(single, 0);
        EXPECT_EQ(kind, L"競合");
        EXPECT_EQ(conflictColour, win32::colourRef(kMergeKindColours[2]));
        EXPECT_EQ(singleColour, win32::colourRef(kMergeKindColours[0]));
        EXPECT_EQ(resultBefore, L"3090");
        EXPECT_EQ(resultAfter, pricesWin ? L"3140" : L"3090");
        EXPECT_EQ(m.e.image(), m.merged(pricesWin));
        m.e.form().Undo1Click();
        EXPECT_EQ(m.e.image(), m.e.loaded) << "the merge is one step";
    }
}

// The unit table's command writes the changes of the units chosen there, and theirs alone.
TEST(Win32UnitTablePatch, TheChosenRowsChangesAreWrittenAsAPatch) {
    BackedEditor e(demo::makeDemoUnitFile());
    e.confirmHitPoints(3, "1");
    e.confirmHitPoints(5, "2");
    win32::UnitTableWindow table(e.form(), e.platform(), ::GetModuleHandleW(nullptr), nullptr);
    // The current cell chooses unit 3's row through its price column, though the change is in the
    // hit points: the patch goes by the row, not the column.
    table.setCurrentCell(table.rows().rowOfUnit(3), columnOf("Uprice"));
    const auto target = e.folder / "chosen.json";
    e.platform().dialogAnswers = {target.string()};
    table.menuCommand(win32::UnitTableWindow::kPatchCommand);
    auto patch = readPatch(readText(target));
    ASSERT_TRUE(patch) << patch.error().message;
    // Unit 5 was changed too but not chosen, so one entry is left; unit index 3 is written as unit
    // 4, counted from 1.
    ASSERT_EQ(patch.value().entries.size(), 1u);
    EXPECT_EQ(placeText(patch.value().entries[0].place), "unit 4 hp");
}

}  // namespace
}  // namespace varn::test
