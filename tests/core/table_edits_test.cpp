// Edits from the unit table: a cell, a bulk edit, a paste. Each is one change of the document,
// follows the window's rules and leaves the bytes a confirm of the same values in the window
// would; a refused one changes nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/commands.h"
#include "editor/table_edits.h"
#include "support/demo_editor.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_codec.h"
#include "unitfile/sjis_codec.h"

namespace varn::test {
namespace {

// The caption with nothing pending. The tests add " *" when the document has changes not yet
// written, and " **" when the window also holds an unconfirmed edit.
const std::string kBase = kAppTitle;
const char* const kQ1 = "データ修正後に確定をしていませんが、確定しますか？";

// The lookup's result is dereferenced unchecked, so the name must be that of a control with a
// field.
const FieldDef& field(const char* control) {
    return *fieldForControl(control);
}

// An editor over the demo units, unit 0 shown, nothing marked, its style list holding every
// code, and the changes of its document.
struct Editor : DemoEditor {
    std::vector<DocumentChange> changes;
    Editor()
        : DemoEditor(false, [](TVarn_Main& form) {
              std::vector<std::string> codes;
              for (int s = 1; s <= 999; ++s) codes.push_back(threeDigitCode(s));
              form.list("Ustyle").setItems(codes);
          }) {
        // The listener is added after the base has been built, so changes made during the set-up
        // are not recorded. It captures this, so an Editor must stay where it was constructed.
        f.document.addListener([this](const DocumentChange& c) { changes.push_back(c); });
    }
    // The edit is made once the window has left its unit, from the image as it is then.
    bool store(const std::vector<int>& units, const std::function<TableEdit()>& make) {
        // A refused edit becomes an empty optional, which makes the store return false and change
        // nothing. The text passed here is the name the undo step gets.
        return storeTableRecords(f.form, units, "一覧の変更", [&make] {
            const TableEdit edit = make();
            return edit.refusal ? std::nullopt : std::optional(edit.records);
        });
    }
    // For an edit worked out beforehand. It fits only where leaving the window's unit cannot alter
    // the records the edit was made from; otherwise the overload above is needed.
    bool store(const std::vector<int>& units, const TableEdit& edit) {
        return store(units, [&edit] { return edit; });
    }
};

// The same values go into two editors, one through table cells and one through the window's
// controls. The window holds Shift-JIS text while a cell takes UTF-8, hence the encodeSjis on the
// window's side only.
TEST(TableEdit, CellsOfEveryKindStoreWhatTheWindowsConfirmWould) {
    Editor table, window;
    // A list cell also takes an item's text: this one must store the same as choosing index 3 in
    // the window, just as the typed "5" for Utype matches index 5.
    const std::string weapon(kWeaponTypeItems[3]);
    const struct {
        int unit;
        const char* control;
        const char* typed;
        std::function<void(TVarn_Main&)> inWindow;
    } cases[] = {
        {3, "Uprice", "6000", [](TVarn_Main& w) { w.edit("Uprice").setText("6000"); }},
        {4, "Uname", "新しい名前",
         [](TVarn_Main& w) { w.edit("Uname").setText(*encodeSjis("新しい名前")); }},
        {5, "Utype", "5", [](TVarn_Main& w) { w.list("Utype").setIndex(5); }},
        {6, "Wtype2", weapon.c_str(), [](TVarn_Main& w) { w.list("Wtype2").setIndex(3); }},
        {7, "Plane_sap", "1", [](TVarn_Main& w) { w.check("Plane_sap").setChecked(true); }},
        {8, "Umove3", "0", [](TVarn_Main& w) { w.edit("Umove3").setText("0"); }},
    };
    for (const auto& c : cases) {
        const TableEdit edit = editCell(table.f.document, c.unit, field(c.control), c.typed);
        ASSERT_FALSE(edit.refusal) << c.control << ": " << *edit.refusal;
        EXPECT_TRUE(table.store({c.unit}, edit));
        window.confirmInWindow(c.unit, c.inWindow);
        // The whole image is compared, not the one field, and the cases add up in both editors, so
        // a stray byte from an earlier case would show here too.
        EXPECT_EQ(table.bytes(), window.bytes()) << c.control;
    }
    // One star: the table's edits wait to be written, but leave nothing to confirm in the window.
    EXPECT_EQ(table.form().window().caption, kBase + " *");
    EXPECT_TRUE(table.form().pendingWrite);
}

// Full-width digits, as an input method gives them, are digits in a cell, a bulk edit's value and
// a paste; the limit holds for them as for any other.
TEST(TableEdit, FullWidthDigitsAreDigitsInCellsBulkEditsAndPastes) {
    Editor e;
    const TableEdit cell = editCell(e.f.document, 2, field("Uhp"), "４２");
    ASSERT_FALSE(cell.refusal) << *cell.refusal;
    EXPECT_TRUE(e.store({2}, cell));
    EXPECT_EQ(e.number(2, "Uhp"), 42u);
    // The refusal is for the range, not for being no number: the text was read as 100, one past
    // the limit of 99.
    EXPECT_EQ(editCell(e.f.document, 2, field("Uhp"), "１００").refusal,
              std::optional<std::string>("範囲外です（0～99）"));
    const TableEdit bulk =
        bulkEdit(e.f.document, field("Uprice"), {3, 4}, BulkOperation::Set, "１２００");
    ASSERT_FALSE(bulk.refusal) << *bulk.refusal;
    EXPECT_TRUE(e.store({3, 4}, bulk));
    EXPECT_EQ(e.number(3, "Uprice"), 1200u);
    EXPECT_EQ(e.number(4, "Uprice"), 1200u);
    const PastePlan plan = planPaste(e.f.document, {5}, {columnOf("Uhp")}, "７\n");
    ASSERT_FALSE(plan.edit.refusal) << *plan.edit.refusal;
    EXPECT_TRUE(e.store({5}, plan.edit));
    EXPECT_EQ(e.number(5, "Uhp"), 7u);
    // A name keeps its full-width digits.
    const TableEdit name = editCell(e.f.document, 6, field("Uname"), "Ｆ１５");
    EXPECT_TRUE(e.store({6}, name));
    // The name is compared with the encoded full-width text, so turning its digits into ASCII, as
    // is done for numbers, would fail here.
    EXPECT_EQ(textField(e.f.document.record(6).first(kTextFieldSize)), *encodeSjis("Ｆ１５"));
}

TEST(TableEdit, CellsTheWindowCouldNotHoldAreRefusedAndChangeNothing) {
    Editor e;
    const struct {
        const char* control;
        const char* typed;
        const char* reason;
    } cases[] = {
        {"Uhp", "100", "範囲外です（0～99）"},     // two digits, as the window's box
        {"Skym1", "256", "範囲外です（0～255）"},  // three digits, one byte
        {"Uprice", "x", "数値ではありません"},
        {"Uname", "한국", "Shift-JIS で表せない文字があります"},
        {"Uname", "あいうえおかきくけこさしすせそたちつてとな",
         "42 バイトあります（40 バイトまで）"},
        {"Utype", "99", "一覧にない値です（0-57）"},
    };
    const auto before = e.bytes();
    for (const auto& c : cases) {
        const TableEdit edit = editCell(e.f.document, 2, field(c.control), c.typed);
        ASSERT_TRUE(edit.refusal) << c.control << " " << c.typed;
        // The reasons are compared word for word, with the figures in them. The long name has 21
        // kana at two bytes each in Shift-JIS, which gives the 42 bytes against the 40 allowed.
        EXPECT_EQ(*edit.refusal, c.reason);
        EXPECT_FALSE(e.store({2}, edit));
    }
    EXPECT_EQ(e.bytes(), before);
    // A refused edit must leave no trace at all: no bytes, no change told to listeners, and no
    // star in the caption.
    EXPECT_TRUE(e.changes.empty());
    EXPECT_EQ(e.form().window().caption, kBase);
}

TEST(TableEdit, ABulkPercentRoundsHalfUpClampsCountsAndIsOneChange) {
    Editor table, window;
    std::vector<int> units;
    for (int u = 10; u < 20; ++u) units.push_back(u);
    // 65000 × 110 % goes past 65535; 5 × 110 % = 5.5 rounds to 6.
    for (Editor* e : {&table, &window}) {
        // Both editors get the same starting prices straight into their records: 65000 for unit
        // 10, 5 for unit 11, and 1000 plus the unit's number for the rest, such as 1012 for unit
        // 12.
        for (int u : units) {
            FieldValue v;
            v.number = u == 10 ? 65000 : u == 11 ? 5 : 1000 + u;
            encodeField(e->f.record(u), field("Uprice"), v);
        }
        // Forgets whatever the seeding may have recorded, so that the count below is of the store
        // alone.
        e->changes.clear();
    }
    const TableEdit edit =
        bulkEdit(table.f.document, field("Uprice"), units, BulkOperation::Percent, "110");
    ASSERT_FALSE(edit.refusal);
    // Only unit 10 is clamped: 65000 × 1.1 = 71500, which is cut to 65535. Rounding, as for unit
    // 11, does not count as clamping.
    EXPECT_EQ(edit.clamped, 1);
    EXPECT_TRUE(table.store(units, edit));
    // Ten units changed together are told as one change that lists them all in order, not as ten.
    ASSERT_EQ(table.changes.size(), 1u);
    EXPECT_EQ(table.changes[0].kind, DocumentChange::Kind::Records);
    EXPECT_EQ(table.changes[0].units, units);
    EXPECT_EQ(table.number(10, "Uprice"), 65535u);
    EXPECT_EQ(table.number(11, "Uprice"), 6u);
    EXPECT_EQ(table.number(12, "Uprice"), 1113u);  // 1012 × 1.1 = 1113.2

    // The window has no percent command, so it is given each resulting price and confirms the
    // units one by one. The bytes must still come out equal.
    for (int u : units) {
        const std::string price = std::to_string(table.number(u, "Uprice"));
        window.confirmInWindow(u, [&price](TVarn_Main& w) { w.edit("Uprice").setText(price); });
    }
    EXPECT_EQ(table.bytes(), window.bytes());
}

TEST(TableEdit, ABulkEditIsOneStepThatUndoTakesBackWhole) {
    Editor e;
    const auto before = e.bytes();
    const std::vector<int> units = {30, 31, 32, 33};
    // The edit is made inside the callback, so the 100 is added to the prices as they are at the
    // time of the store.
    EXPECT_TRUE(e.store(units, [&e, &units] {
        return bulkEdit(e.f.document, field("Uprice"), units, BulkOperation::Add, "100");
    }));
    const auto after = e.bytes();
    // Without a real change, the undo and redo checks below would pass without proving anything.
    ASSERT_NE(after, before);
    EXPECT_EQ(e.f.document.undoName(), "一覧の変更");
    undoChange(e.form());
    EXPECT_EQ(e.bytes(), before);
    // After one undo no step is left, so the four units were stored as a single step and the
    // set-up added none of its own.
    EXPECT_FALSE(e.f.document.canUndo());
    redoChange(e.form());
    EXPECT_EQ(e.bytes(), after);
}

// Spaces around the operand, as an input method leaves them, are no part of it; in both editors
// alike, since the editor layer reads the operand.
TEST(TableEdit, ABulkOperandIsReadWithoutTheSpacesAroundIt) {
    struct Case {
        const char* operand;
        BulkOperation operation;
        unsigned price;
    };
    // Each price is the result from a start of 1000: 110 % gives 1100, +5 gives 1005, and a set
    // gives 7 whatever was there. The spaces are ideographic, no-break and ordinary ones, and a
    // tab; a percent operand may carry its own sign.
    const Case cases[] = {
        {"110\u3000", BulkOperation::Percent, 1100},
        {"\u3000\u3000+5 \t", BulkOperation::Add, 1005},
        {"\u00A0 7\u00A0", BulkOperation::Set, 7},
        {" 110% \u3000", BulkOperation::Percent, 1100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operand);
        Editor e;
        // A new editor and a set to 1000 for each case, so no case builds on the result of the one
        // before.
        ASSERT_TRUE(
            e.store({3}, bulkEdit(e.f.document, field("Uprice"), {3}, BulkOperation::Set, "1000")));
        const TableEdit edit = bulkEdit(e.f.document, field("Uprice"), {3}, c.operation, c.operand);
        ASSERT_FALSE(edit.refusal) << *edit.refusal;
        e.store({3}, edit);
        EXPECT_EQ(e.number(3, "Uprice"), c.price);
    }
}

TEST(TableEdit, BulkAddAndSetKeepEachFieldsRange) {
    Editor e;
    const std::vector<int> units = {0, 1, 2};
    // No movement cost can take another 200 within its limit of 99, so all three units count as
    // clamped whatever they held. A bulk edit stops at the limit where a single cell would be
    // refused.
    TableEdit up = bulkEdit(e.f.document, field("Umove1"), units, BulkOperation::Add, "200");
    EXPECT_EQ(up.clamped, 3);
    e.store(units, up);
    for (int u : units) EXPECT_EQ(e.number(u, "Umove1"), 99u) << "movement costs stop at 99";
    // Skym1 is one byte, 0 to 255, so taking away 300 ends at 0 from any start. The set to 300
    // below then has to stop at the other end, 255.
    TableEdit down = bulkEdit(e.f.document, field("Skym1"), units, BulkOperation::Add, "-300");
    EXPECT_EQ(down.clamped, 3);
    e.store(units, down);
    for (int u : units) EXPECT_EQ(e.number(u, "Skym1"), 0u);
    TableEdit set = bulkEdit(e.f.document, field("Skym1"), units, BulkOperation::Set, "300");
    EXPECT_EQ(set.clamped, 3);
    e.store(units, set);
    for (int u : units) EXPECT_EQ(e.number(u, "Skym1"), 255u);

    const auto before = e.bytes();
    // What cannot be clamped is refused: adding to a text field, an operand with a space inside
    // it, a negative percentage and a word. Only spaces around an operand are dropped.
    EXPECT_TRUE(bulkEdit(e.f.document, field("Uname"), units, BulkOperation::Add, "1").refusal);
    EXPECT_TRUE(bulkEdit(e.f.document, field("Uprice"), units, BulkOperation::Add, "1 0").refusal);
    EXPECT_TRUE(
        bulkEdit(e.f.document, field("Uprice"), units, BulkOperation::Percent, "-5").refusal);
    EXPECT_TRUE(bulkEdit(e.f.document, field("Uprice"), units, BulkOperation::Add, "ten").refusal);
    EXPECT_EQ(e.bytes(), before);
}

TEST(TablePaste, OneBadCellRefusesTheWholePaste) {
    Editor e;
    const std::vector<int> units = {4, 5, 6};
    const std::vector<int> columns = {columnOf("Uprice"), columnOf("Uhp")};
    // Only the 500 is wrong, as Uhp ends at 99. It stands in the second row and second column, so
    // the refused cell must name unit 5 and Uhp, and the good rows around it must not be stored
    // either.
    const PastePlan plan = planPaste(e.f.document, units, columns, "100\t5\n200\t500\n300\t7\n");
    ASSERT_TRUE(plan.edit.refusal);
    EXPECT_TRUE(plan.edit.records.empty());
    // The plan keeps the refused cell with its own unit, column and reason, so that it can be
    // pointed out, while the edit's list of records is empty.
    const auto refused = std::find_if(plan.cells.begin(), plan.cells.end(),
                                      [](const PastedCell& c) { return c.refusal.has_value(); });
    ASSERT_NE(refused, plan.cells.end());
    EXPECT_EQ(refused->unit, 5);
    EXPECT_EQ(refused->column, columnOf("Uhp"));
    EXPECT_EQ(*refused->refusal, "範囲外です（0～99）");
    const auto before = e.bytes();
    EXPECT_FALSE(e.store(units, plan.edit));
    EXPECT_EQ(e.bytes(), before);

    // Unit 399 is the last of the 400, and two rows do not fit onto one unit. This is a problem of
    // the paste's shape, reported apart from the refusals of single cells.
    const PastePlan outside = planPaste(e.f.document, {399}, columns, "1\t2\n3\t4\n");
    EXPECT_TRUE(outside.problem);
    EXPECT_TRUE(outside.edit.refusal);
}

// A paste is bounded before it is read or spread over its target: the text, each cell, and the
// rows and columns past the target. One value onto the whole table is read once, not copied to
// each of its cells; a bound passed refuses the whole paste with the reason and changes nothing.
TEST(TablePaste, EachBoundIsCheckedBeforeThePasteIsSpread) {
    Editor e;
    std::vector<int> everyUnit(kUnitCount);
    for (int u = 0; u < kUnitCount; ++u) everyUnit[static_cast<std::size_t>(u)] = u;
    // Starts at 1 to leave out column 0, the unit's number, which is not a value to fill.
    std::vector<int> everyColumn;
    for (std::size_t c = 1; c < unitTableColumns().size(); ++c)
        everyColumn.push_back(static_cast<int>(c));
    // This list of one serves as the columns in most cases and also as the units in two of them,
    // where only a target of a single cell matters.
    const std::vector<int> hp{columnOf("Uhp")};
    // Exactly at the cell bound of 256 bytes; one more digit gives the 257 of the second case. At
    // the bound the text is let through and the field's own range refuses it.
    const std::string longest(kMaxPastedCell, '7');
    // The unit and column lists are held by reference, so they have to be declared before the
    // cases and outlive them.
    const struct {
        const char* name;
        std::string text;
        const std::vector<int>& units;
        const std::vector<int>& columns;
        std::string refusal;
    } cases[] = {
        {"a 1 MiB cell onto the whole table", std::string(1u << 20, 'x'), everyUnit, everyColumn,
         "長すぎるセルがあります（1048576 バイト。1 つのセルは 256 バイトまで）"},
        {"a cell one byte past the bound", longest + "7", hp, hp,
         "長すぎるセルがあります（257 バイト。1 つのセルは 256 バイトまで）"},
        {"a cell at the bound, refused by its field alone", longest, hp, hp,
         "1 個のセルを受け付けられません"},
        {"a text past the bound", std::string(kMaxPasteBytes + 1, '\n'), everyUnit, hp,
         "貼り付けるデータが大きすぎます（9 MiB。8 MiB まで）"},
        {"a text at the bound with rows past the target", std::string(kMaxPasteBytes, '\n'),
         everyUnit, hp, "402 行以上 × 1 列は、貼り付け先からはみ出します（400 行 × 1 列まで）"},
        {"a row of tabs past the target", std::string(kMaxPasteBytes, '\t'), everyUnit, hp,
         "1 行 × 2 列以上は、貼り付け先からはみ出します（400 行 × 1 列まで）"},
    };
    for (const auto& c : cases) {
        const PastePlan plan = planPaste(e.f.document, c.units, c.columns, c.text);
        ASSERT_TRUE(plan.edit.refusal) << c.name;
        // The figures in the messages show where reading stopped. Eight MiB of line breaks would
        // be over eight million rows, yet the message says 402 or more for a target of 400;
        // likewise the tabs stop at two columns for a target of one. A text one byte past 8 MiB is
        // given as 9 MiB.
        EXPECT_EQ(*plan.edit.refusal, c.refusal) << c.name;
        EXPECT_TRUE(plan.edit.records.empty()) << c.name;
        // No bound may be found only after the cells have been spread. At most one cell is kept,
        // as for the value at the bound that its field refuses.
        EXPECT_LE(plan.cells.size(), 1u) << c.name;
    }

    // One value onto the whole table: every unit changed.
    const PastePlan whole = planPaste(e.f.document, everyUnit, everyColumn, "1");
    EXPECT_FALSE(whole.edit.refusal) << *whole.edit.refusal;
    EXPECT_EQ(whole.edit.records.size(), everyUnit.size());
}

TEST(TablePaste, ARangeFromASpreadsheetStoresWhatTheWindowWould) {
    Editor table, window;
    const std::vector<int> units = {20, 21};
    // The range includes column 0, the number. The rows carry 21 and 22, the numbers of units 20
    // and 21, and the window side below sets nothing for them.
    const std::vector<int> columns = {0, 1, columnOf("Uprice"), columnOf("Utype"),
                                      columnOf("Plane_sap")};
    // As a spreadsheet gives it back: the heading row, CRLF, a quoted name.
    const std::string type = std::string(kUnitTypeItems[2]);
    // The heading row has to be recognised and skipped, since there are three rows for two units.
    // The doubled quotes inside the quoted name stand for one, giving 重"戦車. The type comes as an
    // item's text in one row and as a number in the other.
    const std::string text =
        "番号\tユニット名\t値段\tユニット種別\t補給フラグ 飛行機型\r\n"
        "21\t\"重\"\"戦車\"\t7777\t" +
        type +
        "\t1\r\n"
        "22\t軽戦車\t8888\t3\t0\r\n";
    const PastePlan plan = planPaste(table.f.document, units, columns, text);
    ASSERT_FALSE(plan.edit.refusal) << *plan.edit.refusal;
    ASSERT_EQ(plan.edit.records.size(), 2u);
    EXPECT_TRUE(table.store(units, plan.edit));
    EXPECT_EQ(table.changes.size(), 1u);

    window.confirmInWindow(20, [&](TVarn_Main& w) {
        w.edit("Uname").setText(*encodeSjis("重\"戦車"));
        w.edit("Uprice").setText("7777");
        w.list("Utype").setIndex(2);
        w.check("Plane_sap").setChecked(true);
    });
    window.confirmInWindow(21, [&](TVarn_Main& w) {
        w.edit("Uname").setText(*encodeSjis("軽戦車"));
        w.edit("Uprice").setText("8888");
        w.list("Utype").setIndex(3);
        w.check("Plane_sap").setChecked(false);
    });
    EXPECT_EQ(table.bytes(), window.bytes());

    // What a copy of the same range gives pastes back onto it without changing a byte.
    const std::string copied = copyRange(table.f.document, units, columns);
    // Pasted onto itself, each cell holds what is already there. Such cells are neither listed nor
    // stored, so the plan is empty without being refused.
    const PastePlan again = planPaste(table.f.document, units, columns, copied);
    EXPECT_FALSE(again.edit.refusal);
    EXPECT_TRUE(again.edit.records.empty());
    EXPECT_TRUE(again.cells.empty());
}

TEST(TableEdit, TheShownUnitLeavesTheNormalWayFirstAndShowsTheNewValue) {
    const struct {
        const char* name;
        Answer answer;
        bool keepsTypedName;
    } cases[] = {{"yes", Answer::Yes, true}, {"no", Answer::No, false}};
    for (const auto& c : cases) {
        Editor e;
        // The list's choice and its handler are run by hand to show unit 3. The key press then
        // marks the window as holding an unconfirmed edit, which makes leaving the unit ask its
        // question.
        e.form().list("Uno").setIndex(3);
        e.form().UnoChange();
        e.form().FormKeyDown();
        e.form().edit("Uname").setText("typed");
        e.f.platform.answers.push_back(c.answer);
        // The edit has to be made in the callback here. On yes, leaving the unit first confirms
        // the typed name into record 3, and an edit made before that would start from a record
        // without it.
        EXPECT_TRUE(e.store({3}, [&e] {
            return editCell(e.f.document, 3, field("Uprice"), "4321");
        })) << c.name;
        // The question comes exactly once, though the store touches the very unit that the window
        // shows.
        EXPECT_EQ(e.f.platform.questions(), std::vector<std::string>{kQ1}) << c.name;
        EXPECT_EQ(e.number(3, "Uprice"), 4321u) << c.name;
        // Yes keeps the typed name beside the new price; no drops the name, but the price is
        // stored all the same.
        EXPECT_EQ(textField(e.f.document.record(3)) == "typed", c.keepsTypedName) << c.name;
        // The window must show the unit again after the store, or its box would still hold the old
        // price and a later confirm could put it back.
        EXPECT_EQ(e.form().edit("Uprice").text(), "4321") << c.name;
        EXPECT_EQ(e.form().window().caption, kBase + " *") << c.name;
        EXPECT_FALSE(e.form().pendingConfirm);
    }
}

// The window shows unit 0 and the store goes to unit 9, so there is no unit to leave: no question
// is asked, and the typed name stays in its box, still to be confirmed.
TEST(TableEdit, AnotherUnitLeavesTheWindowsUnconfirmedEditAlone) {
    Editor e;
    e.form().FormKeyDown();
    e.form().edit("Uname").setText("typed");
    EXPECT_TRUE(e.store({9}, editCell(e.f.document, 9, field("Uhp"), "42")));
    EXPECT_TRUE(e.f.platform.questions().empty());
    EXPECT_EQ(e.number(9, "Uhp"), 42u);
    EXPECT_EQ(e.form().edit("Uname").text(), "typed");
    EXPECT_TRUE(e.form().pendingConfirm);
    EXPECT_TRUE(e.form().pendingWrite);
    // Two stars, because both are now pending: the window's unconfirmed name and the table's
    // stored but unwritten value.
    EXPECT_EQ(e.form().window().caption, kBase + " **");
}

TEST(TableEdit, AReadOnlyEditorStoresNothing) {
    // The fixture is used directly because Editor is never read-only. Filling the list and showing
    // unit 0 are therefore done here.
    FormFixture f(true);
    f.form.fillUnitList();
    f.form.showUnit(0);
    const auto before = f.document.image().bytes;
    // Making an edit only reads the document, so it is not refused here. It is the store that must
    // turn a read-only editor away.
    const TableEdit edit = editCell(f.document, 1, field("Uhp"), "42");
    ASSERT_FALSE(edit.refusal);
    EXPECT_FALSE(
        storeTableRecords(f.form, {1}, "一覧の変更", [&] { return std::optional(edit.records); }));
    EXPECT_EQ(f.document.image().bytes, before);
}

TEST(TableEdit, AStyleIsAPicturePresentOrTheUnitsOwnAsInTheWindowsList) {
    Editor e;
    const StyleCodes pictures{"001", "041"};
    const int unit = 2;
    const std::string own = threeDigitCode(static_cast<int>(e.number(unit, "Ustyle")));
    // The rest of the test needs a unit whose own picture is not among those present; otherwise
    // keeping its own code below would prove nothing.
    ASSERT_EQ(std::find(pictures.begin(), pictures.end(), own), pictures.end());
    // A picture present, as the list's item text: stored as the window's confirm stores it.
    const TableEdit picked = editCell(e.f.document, unit, field("Ustyle"), "041", &pictures);
    ASSERT_FALSE(picked.refusal) << *picked.refusal;
    ASSERT_EQ(picked.records.size(), 1U);
    EXPECT_EQ(decodeField(picked.records[0].bytes, field("Ustyle")).number, 41U);
    // The style is stored as a number in byte 83 of the record, so the item text "041" must arrive
    // there as 41.
    EXPECT_EQ(picked.records[0].bytes[83], 41);
    // A code whose picture is missing is refused; the unit's own code is kept, picture or not.
    const TableEdit missing = editCell(e.f.document, unit, field("Ustyle"), "7", &pictures);
    ASSERT_TRUE(missing.refusal);
    EXPECT_EQ(*missing.refusal,
              "戦闘表示 007 の絵がありません（UNIT フォルダーにある絵から選んでください）");
    EXPECT_FALSE(editCell(e.f.document, unit, field("Ustyle"), own, &pictures).refusal);
    // The same rule refuses a paste or a bulk set whole.
    const PastePlan plan =
        planPaste(e.f.document, {0, 1}, {columnOf("Ustyle")}, "041\n007\n", &pictures);
    EXPECT_TRUE(plan.edit.refusal);
    EXPECT_TRUE(plan.edit.records.empty());
    // A bulk set has no closest allowed code to stop at, so a missing picture refuses it where a
    // number out of range would be clamped.
    EXPECT_TRUE(bulkEdit(e.f.document, field("Ustyle"), {0, 1}, BulkOperation::Set, "7", &pictures)
                    .refusal);
}

}  // namespace
}  // namespace varn::test
