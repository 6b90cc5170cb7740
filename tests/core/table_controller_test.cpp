// The unit table's commands as every view runs them: copy, a previewed paste, a bulk edit asked
// in its dialog, with their notices, errors and status lines; over the demo units, with a view
// that answers as told.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/table_actions.h"
#include "editor/table_controller.h"
#include "support/demo_editor.h"
#include "unitfile/field_codec.h"

namespace varn::test {
namespace {

struct ScriptedView : TableView {
    std::vector<int> units;
    std::vector<int> columns;
    std::vector<int> fromUnit;  // where a block goes; none: no current cell
    std::vector<int> fromColumn;
    std::optional<BulkChoice> bulk;  // the bulk dialog's answer
    bool acceptPaste = true;
    std::vector<std::string> statuses;
    std::vector<std::string> asked;  // the dialogs shown, with what they showed
    std::vector<std::string> viewCommands;

    std::vector<int> chosenUnits() const override { return units; }
    std::vector<int> chosenColumns() const override { return columns; }
    std::vector<int> unitsFromCurrent() const override { return fromUnit; }
    std::vector<int> columnsFromCurrent() const override { return fromColumn; }
    void showStatus(const std::string& text) override { statuses.push_back(text); }
    void selectColumn() override { viewCommands.push_back("column"); }
    void selectAll() override { viewCommands.push_back("all"); }
    void showCurrentUnit() override { viewCommands.push_back("show"); }
    void editCurrentCell() override { viewCommands.push_back("edit"); }
    void toggleCurrentFlag() override { viewCommands.push_back("flag"); }
    void showCellMenu() override { viewCommands.push_back("menu"); }
    std::optional<BulkChoice> askBulkEdit(const TableColumn& column, std::size_t cells) override {
        asked.push_back(bulkEditTarget(column, cells));
        return bulk;
    }
    bool previewPaste(const PastePlan& plan) override {
        asked.push_back(pasteSummary(plan));
        return acceptPaste;
    }
};

struct Table {
    explicit Table(bool readOnly = false) : e(readOnly) {
        view.fromUnit = {3, 4, 5};
        view.fromColumn = {columnOf("Uhp"), columnOf("Uprice")};
    }
    DemoEditor e;
    ScriptedView view;
    void run(TableCommand command) { runTableCommand(e.f.form, e.f.platform, view, command); }
    std::vector<std::string> shown(ScriptedPlatform::Shown::Kind kind) const {
        return e.f.platform.texts(kind);
    }
};

TEST(TableController, ACopyTakesTheChosenCellsAndSaysHowMany) {
    Table t;
    const int hp = columnOf("Uhp");
    t.view.units = {2, 7};
    t.view.columns = {hp, 1};
    t.run(TableCommand::Copy);
    EXPECT_EQ(t.e.f.platform.clipboard, copyRange(t.e.f.document, {2, 7}, {hp, 1}));
    EXPECT_EQ(t.view.statuses, std::vector<std::string>{copyStatus(2, 2)});

    // Nothing chosen, or no current cell: nothing copied.
    for (const bool current : {true, false}) {
        Table none;
        none.view.units = current ? std::vector<int>{} : std::vector<int>{2};
        none.view.columns = {hp};
        if (!current) none.view.fromUnit.clear();
        none.run(TableCommand::Copy);
        EXPECT_FALSE(none.e.f.platform.clipboard) << current;
        EXPECT_TRUE(none.view.statuses.empty()) << current;
    }
}

// The preview shows the plan of the cells the paste takes; declined, nothing changes; accepted,
// the plan is stored. A read-only editor says why before anything is read.
TEST(TableController, APasteIsPreviewedAndStoredOnlyOnOk) {
    const int hp = columnOf("Uhp");
    for (const bool accept : {false, true}) {
        Table t;
        t.view.acceptPaste = accept;
        t.e.f.platform.clipboard = "40\t50\n41\t51";
        const auto before = t.e.f.document.image().bytes;
        const PastePlan plan = planPaste(t.e.f.document, t.view.fromUnit, t.view.fromColumn,
                                         *t.e.f.platform.clipboard);
        t.run(TableCommand::Paste);
        EXPECT_EQ(t.view.asked, std::vector<std::string>{pasteSummary(plan)}) << accept;
        if (!accept) {
            EXPECT_EQ(t.e.f.document.image().bytes, before);
            continue;
        }
        EXPECT_EQ(t.e.number(3, "Uhp"), 40u);
        EXPECT_EQ(t.e.number(4, "Uprice"), 51u);
        EXPECT_EQ(t.e.f.document.undoName(), "一覧への張り付け（2 体）");
    }
    // One value fills the chosen cells alone.
    Table one;
    one.view.units = {9};
    one.view.columns = {hp};
    one.e.f.platform.clipboard = "44";
    one.run(TableCommand::Paste);
    EXPECT_EQ(one.e.number(9, "Uhp"), 44u);
    EXPECT_NE(one.e.number(3, "Uhp"), 44u);

    Table readOnly(true);
    readOnly.e.f.platform.clipboard = "40";
    readOnly.run(TableCommand::Paste);
    EXPECT_TRUE(readOnly.view.asked.empty());
    EXPECT_EQ(readOnly.shown(ScriptedPlatform::Shown::Notice),
              std::vector<std::string>{std::string(kTableReadOnlyNote)});
}

TEST(TableController, ABulkEditIsAskedForOneColumnAndItsCellsRulesAreShown) {
    const int price = columnOf("Uprice");
    // Two columns: the notice, and no dialog.
    Table two;
    two.view.units = {1, 2};
    two.view.columns = {price, price + 1};
    two.run(TableCommand::BulkEdit);
    EXPECT_TRUE(two.view.asked.empty());
    EXPECT_EQ(two.shown(ScriptedPlatform::Shown::Notice),
              std::vector<std::string>{std::string(kBulkSelectionNote)});

    // Cancelled: nothing changes.
    Table cancelled;
    cancelled.view.units = {1, 2};
    cancelled.view.columns = {price};
    const auto before = cancelled.e.f.document.image().bytes;
    cancelled.run(TableCommand::BulkEdit);
    EXPECT_EQ(cancelled.view.asked,
              std::vector<std::string>{bulkEditTarget(unitTableColumns()[price], 2)});
    EXPECT_EQ(cancelled.e.f.document.image().bytes, before);

    // A value the cells refuse: the error, nothing stored; one they take: the status line.
    Table t;
    t.view.units = {1, 2};
    t.view.columns = {price};
    const unsigned was = t.e.number(2, "Uprice");
    t.view.bulk = TableDialogs::BulkChoice{BulkOperation::Add, "十"};
    t.run(TableCommand::BulkEdit);
    EXPECT_EQ(t.shown(ScriptedPlatform::Shown::Error).size(), 1u);
    EXPECT_EQ(t.e.number(2, "Uprice"), was);
    EXPECT_TRUE(t.view.statuses.empty());
    t.view.bulk = TableDialogs::BulkChoice{BulkOperation::Add, "10"};
    t.run(TableCommand::BulkEdit);
    EXPECT_EQ(t.e.number(2, "Uprice"), was + 10);
    EXPECT_EQ(t.view.statuses,
              std::vector<std::string>{bulkEditStatus(unitTableColumns()[price], 2, 0)});
}

TEST(TableController, TheViewsOwnCommandsGoToTheView) {
    Table t;
    for (const TableCommand c :
         {TableCommand::SelectColumn, TableCommand::SelectAll, TableCommand::ShowUnit,
          TableCommand::EditCell, TableCommand::ToggleFlag, TableCommand::CellMenu})
        t.run(c);
    EXPECT_EQ(t.view.viewCommands,
              (std::vector<std::string>{"column", "all", "show", "edit", "flag", "menu"}));
}

}  // namespace
}  // namespace varn::test
