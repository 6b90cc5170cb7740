// The Win32 unit table in this process over the demo units: opened by its menu item, sorted by a
// heading, the find box, a cell edited in place, a bulk +10 % and a previewed paste, each leaving
// the bytes the window's own way would.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo/demo_data.h"
#include "editor/chart_values.h"
#include "editor/search_text.h"
#include "editor/table_actions.h"
#include "editor/view_colours.h"
#include "support/backed_editor.h"
#include "support/demo_editor.h"
#include "support/paste_block.h"
#include "support/table_choice_cases.h"
#include "support/form_fixture.h"
#include "modal_answer.h"
#include "text_width.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_codec.h"
#include "unitfile/nation_names.h"
#include "unitfile/sjis_codec.h"
#include "win32/control_ids.h"
#include "win32/main_window.h"
#include "win32/table_dialogs.h"
#include "win32/unit_table_window.h"
#include "win32/wide_text.h"

namespace varn::test {
namespace {

using win32::UnitTableWindow;

const std::string kBase = kAppTitle;

// The table's child of that control id, at any depth.
HWND childOf(HWND table, int id) {
    struct Search {
        int id;
        HWND found;
    } s{id, nullptr};
    ::EnumChildWindows(
        table,
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            if (::GetDlgCtrlID(hwnd) != s.id) return TRUE;
            s.found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// The pointer over the middle of r in window over, through the message loop's way, then what the
// table's tooltip is told to say when it asks the window its tool names.
std::string tipOver(UnitTableWindow& table, HWND over, const RECT& r, HWND asked) {
    MSG move{over, WM_MOUSEMOVE, 0, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2), 0,
             {}};
    if (!table.preview(move)) ::DispatchMessageW(&move);
    NMTTDISPINFOW info{};
    info.hdr = NMHDR{table.tipWindow(), 0, TTN_GETDISPINFOW};
    ::SendMessageW(asked, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    return win32::utf8FromWide(info.lpszText ? info.lpszText : info.szText);
}

class Win32UnitTableTest : public ::testing::Test {
  public:  // for the cases' steps
    DemoEditor e;
    std::unique_ptr<win32::MainWindow> window;  // made by the tests of the menu alone
    std::unique_ptr<UnitTableWindow> table;
    std::vector<DocumentChange> changes;

    void SetUp() override {
        open(nullptr);
        e.f.document.addListener([this](const DocumentChange& c) { changes.push_back(c); });
    }
    // Not shown unless a test asks: Wine without a window manager waits two seconds for a
    // shown window to be hidden again. The table's lists answer the same while hidden.
    void open(HWND owner) {
        table.reset();  // the table it replaces lets go of the menu item first
        table = std::make_unique<UnitTableWindow>(e.f.form, e.f.platform,
                                                  ::GetModuleHandleW(nullptr), owner);
    }
    void TearDown() override { setKeys(false, false); }

    TVarn_Main& form() { return e.f.form; }
    HWND child(int id) const { return childOf(table->handle(), id); }
    std::string text(int id) const {
        wchar_t t[256] = L"";
        ::GetWindowTextW(child(id), t, 256);
        return win32::utf8FromWide(t);
    }
    // A column's cell as its list shows it.
    std::string cell(int row, int column) const {
        HWND list =
            child(column < kFrozenColumns ? UnitTableWindow::kFrozenId : UnitTableWindow::kTableId);
        wchar_t t[256] = L"";
        LVITEMW item{};
        item.iSubItem = column < kFrozenColumns ? column : column - kFrozenColumns;
        item.pszText = t;
        item.cchTextMax = 256;
        ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                       reinterpret_cast<LPARAM>(&item));
        return win32::utf8FromWide(t);
    }
    std::string heading(int column) const {
        HWND list =
            child(column < kFrozenColumns ? UnitTableWindow::kFrozenId : UnitTableWindow::kTableId);
        wchar_t t[256] = L"";
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = t;
        item.cchTextMax = 256;
        ::SendMessageW(
            ListView_GetHeader(list), HDM_GETITEMW,
            static_cast<WPARAM>(column < kFrozenColumns ? column : column - kFrozenColumns),
            reinterpret_cast<LPARAM>(&item));
        return win32::utf8FromWide(t);
    }
    // A column's heading scrolled into view, and where it lies in its header control.
    HWND headerOf(int column) const {
        return ListView_GetHeader(child(column < kFrozenColumns ? UnitTableWindow::kFrozenId
                                                                : UnitTableWindow::kTableId));
    }
    // The column of nation n (from 0), headed by its number until the nation is named.
    static int nationColumn(int n) {
        const auto& columns = unitTableColumns();
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (columns[c].def && columns[c].def->group == FieldGroup::Nations &&
                columnShortHeading(columns[c]) == std::to_string(n + 1))
                return static_cast<int>(c);
        return -1;
    }
    RECT headingRect(int column) {
        table->setCurrentCell(0, column);
        RECT r{};
        ::SendMessageW(
            headerOf(column), HDM_GETITEMRECT,
            static_cast<WPARAM>(column < kFrozenColumns ? column : column - kFrozenColumns),
            reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // A click on a heading, through the header control as the mouse gives it.
    void clickHeading(int column) {
        HWND header = headerOf(column);
        const RECT r = headingRect(column);
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ::SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(header, WM_LBUTTONUP, 0, at);
    }
    static void setKeys(bool control, bool shift) {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = control ? 0x80 : 0;
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        ::SetKeyboardState(keys);
    }
    // A key for a window of the table, through the message loop's way.
    void key(HWND to, WPARAM vk) {
        MSG msg{to, WM_KEYDOWN, vk, 1, 0, {}};
        if ((window && window->preview(msg)) || table->preview(msg)) return;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    void tableKey(WPARAM vk) { key(child(UnitTableWindow::kTableId), vk); }
    // The type filter set to the unit type item given, as its list tells the table.
    void chooseType(int item) {
        HWND typeFilter = child(UnitTableWindow::kTypeId);
        ::SendMessageW(typeFilter, CB_SETCURSEL, static_cast<WPARAM>(1 + item), 0);
        ::SendMessageW(table->handle(), WM_COMMAND,
                       MAKEWPARAM(UnitTableWindow::kTypeId, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(typeFilter));
    }
    void type(HWND to, const std::wstring& typed) {
        for (wchar_t c : typed) ::SendMessageW(to, WM_CHAR, c, 1);
    }
    unsigned shownNumber(int row, const char* control) {
        return e.number(table->rows().unitAt(row), control);
    }
    // The middle of a cell (dx to the right of it), in the client of window in.
    LPARAM middle(HWND in, int row, int column, int dx = 0) const {
        HWND list =
            child(column < kFrozenColumns ? UnitTableWindow::kFrozenId : UnitTableWindow::kTableId);
        RECT r{};
        r.top = column < kFrozenColumns ? column : column - kFrozenColumns;
        r.left = r.top == 0 ? LVIR_LABEL : LVIR_BOUNDS;
        ::SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                       reinterpret_cast<LPARAM>(&r));
        POINT at{(r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2};
        ::MapWindowPoints(list, in, &at, 1);
        return MAKELPARAM(at.x, at.y);
    }
    // The mouse pressed on a cell with keys (MK_CONTROL, MK_SHIFT), moved over the cells of
    // through and let go over the last one.
    void drag(int row, int column, WPARAM keys, const std::vector<std::pair<int, int>>& through) {
        HWND list =
            child(column < kFrozenColumns ? UnitTableWindow::kFrozenId : UnitTableWindow::kTableId);
        ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON | keys, middle(list, row, column));
        for (const auto& [r, c] : through)
            ::SendMessageW(list, WM_MOUSEMOVE, MK_LBUTTON | keys, middle(list, r, c));
        const auto [lastRow, lastColumn] =
            through.empty() ? std::pair{row, column} : through.back();
        ::SendMessageW(list, WM_LBUTTONUP, keys, middle(list, lastRow, lastColumn));
    }
    void click(int row, int column, WPARAM keys = 0) { drag(row, column, keys, {}); }
    // Every chosen cell as the unit and the column.
    std::vector<std::pair<int, int>> chosenCells() const {
        std::vector<std::pair<int, int>> cells;
        for (int row = 0; row < table->rows().rowCount(); ++row)
            for (int c = 0; c < static_cast<int>(unitTableColumns().size()); ++c)
                if (table->chosen(row, c)) cells.emplace_back(table->rows().unitAt(row), c);
        std::sort(cells.begin(), cells.end());
        return cells;
    }
};

TEST_F(Win32UnitTableTest, ItsMenuItemOpensAndClosesItWithTheCheckMark) {
    window = std::make_unique<win32::MainWindow>(form(), ::GetModuleHandleW(nullptr));
    HWND main = window->handle();
    open(main);
    table->open();
    const UINT id = static_cast<UINT>(win32::menuCommandId("UnitTable1"));
    auto checked = [&] {
        return (::GetMenuState(::GetMenu(main), id, MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    EXPECT_TRUE(::IsWindowVisible(table->handle()));
    EXPECT_TRUE(checked());
    ::SendMessageW(main, WM_COMMAND, id, 0);
    EXPECT_FALSE(::IsWindowVisible(table->handle()));
    EXPECT_FALSE(checked());
    EXPECT_FALSE(table->settings().open);
    ::SendMessageW(main, WM_COMMAND, id, 0);
    EXPECT_TRUE(::IsWindowVisible(table->handle()));
    EXPECT_TRUE(checked());
    // Ctrl+L from the table itself is the menu's key: it closes it.
    setKeys(true, false);
    tableKey('L');
    setKeys(false, false);
    EXPECT_FALSE(::IsWindowVisible(table->handle()));
    EXPECT_EQ(form().window().caption, kBase) << "the menu's keys mark nothing";

    // Headed by the labels, the rows as the Qt table shows them.
    wchar_t title[64];
    ::GetWindowTextW(table->handle(), title, 64);
    EXPECT_EQ(win32::utf8FromWide(title), "ユニット一覧");
    EXPECT_EQ(text(UnitTableWindow::kCountId), "400 / 400");
    EXPECT_EQ(heading(0), "番号");
    for (const char* control : {"Uname", "Uprice", "Utype", "Plane_sap"})
        EXPECT_EQ(heading(columnOf(control)), fieldForControl(control)->label) << control;
    // Under the band of the groups a heading goes without its group's name, as in the Qt table.
    EXPECT_EQ(heading(columnOfKey("weapon1_name")), "武器名");
    const auto record = e.f.document.record(6);
    for (int column : {0, columnOf("Uname"), columnOf("Uprice"), columnOf("Utype")})
        EXPECT_EQ(cell(6, column), shownCell(record, 6, unitTableColumns()[column]));
    EXPECT_EQ(cell(6, 0), "7");
}

TEST_F(Win32UnitTableTest, AHeadingSortsByNumberThenDescendingAndNamesInKanaOrder) {
    const int price = columnOf("Uprice");
    clickHeading(price);
    std::vector<int> shown;
    for (int row = 0; row < table->rows().rowCount(); ++row)
        shown.push_back(std::stoi(cell(row, price)));
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_LT(shown.front(), shown.back());
    clickHeading(price);
    std::vector<unsigned> prices;
    for (int row = 0; row < table->rows().rowCount(); ++row)
        prices.push_back(shownNumber(row, "Uprice"));
    EXPECT_TRUE(std::is_sorted(prices.rbegin(), prices.rend()));
    // Stable: equal prices keep the units' order, descending too.
    for (int row = 1; row < table->rows().rowCount(); ++row) {
        if (prices[row] == prices[row - 1]) {
            EXPECT_LT(table->rows().unitAt(row - 1), table->rows().unitAt(row));
        }
    }

    // The name's heading lies on the frozen list.
    clickHeading(1);
    EXPECT_EQ(table->rows().sortColumn(), 1);
    EXPECT_FALSE(table->rows().sortDescending());
    std::vector<std::string> names;
    for (int row = 0; row < table->rows().rowCount(); ++row)
        names.push_back(searchForm(cell(row, 1)));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

TEST_F(Win32UnitTableTest, TheFindBoxMatchesFullWidthFormsAsTypedAndTheTypeFilterNarrows) {
    HWND find = child(UnitTableWindow::kFindId);
    type(find, L"Ｆ２２");
    const int found = table->rows().rowCount();
    ASSERT_GT(found, 0);
    EXPECT_LT(found, 400);
    EXPECT_EQ(text(UnitTableWindow::kCountId), std::to_string(found) + " / 400");
    for (int row = 0; row < found; ++row) {
        const auto r = e.f.document.record(table->rows().unitAt(row));
        const std::string both =
            decodeSjis(textField(r.first(41))) + "|" + decodeSjis(textField(r.subspan(41, 41)));
        EXPECT_NE(searchForm(both).find("f22"), std::string::npos) << both;
    }
    ::SetWindowTextW(find, L"f22");
    EXPECT_EQ(table->rows().rowCount(), found);
    ::SetWindowTextW(find, L"");
    EXPECT_EQ(table->rows().rowCount(), 400);

    chooseType(5);
    ASSERT_GT(table->rows().rowCount(), 0);
    EXPECT_LT(table->rows().rowCount(), 400);
    for (int row = 0; row < table->rows().rowCount(); ++row)
        EXPECT_EQ(cell(row, columnOf("Utype")), kUnitTypeItems[5]);
}

// Each cell typed, chosen or toggled in the table leaves the bytes a confirm of the same value
// in the window leaves, as one confirmed change.
TEST_F(Win32UnitTableTest, ACellEditedInPlaceLeavesTheBytesOfTheWindowsConfirm) {
    DemoEditor inWindow;
    const struct {
        int unit;
        const char* control;
        std::function<void(Win32UnitTableTest&)> edit;
        std::function<void(TVarn_Main&)> confirm;
    } cases[] = {
        {3, "Uprice",
         [](Win32UnitTableTest& t) {
             t.tableKey(VK_F2);
             ASSERT_NE(t.table->cellEditor(), nullptr);
             ::SetWindowTextW(t.table->cellEditor(), L"");
             t.type(t.table->cellEditor(), L"6000");
             t.key(t.table->cellEditor(), VK_RETURN);
         },
         [](TVarn_Main& w) { w.edit("Uprice").setText("6000"); }},
        // Full-width digits, as an input method gives them, are the digits.
        {6, "Uhp",
         [](Win32UnitTableTest& t) {
             t.tableKey(VK_F2);
             ASSERT_NE(t.table->cellEditor(), nullptr);
             ::SetWindowTextW(t.table->cellEditor(), L"");
             t.type(t.table->cellEditor(), L"\xFF11\xFF12");
             t.key(t.table->cellEditor(), VK_RETURN);
         },
         [](TVarn_Main& w) { w.edit("Uhp").setText("12"); }},
        // Typing starts the edit of the name, in the frozen list.
        {4, "Uname",
         [](Win32UnitTableTest& t) {
             ::SendMessageW(t.child(UnitTableWindow::kTableId), WM_CHAR, L'新', 1);
             ASSERT_NE(t.table->cellEditor(), nullptr);
             EXPECT_EQ(::GetParent(t.table->cellEditor()), t.child(UnitTableWindow::kFrozenId));
             t.type(t.table->cellEditor(), L"しい名前");
             t.key(t.table->cellEditor(), VK_RETURN);
         },
         [](TVarn_Main& w) { w.edit("Uname").setText(*encodeSjis("新しい名前")); }},
        {5, "Utype",
         [](Win32UnitTableTest& t) {
             t.tableKey(VK_F2);
             ASSERT_NE(t.table->cellEditor(), nullptr);
             ::SendMessageW(t.table->cellEditor(), CB_SETCURSEL, 5, 0);
             t.key(t.table->cellEditor(), VK_RETURN);
         },
         [](TVarn_Main& w) { w.list("Utype").setIndex(5); }},
        {7, "Plane_sap", [](Win32UnitTableTest& t) { t.tableKey(VK_SPACE); },
         [](TVarn_Main& w) { w.check("Plane_sap").setChecked(!w.check("Plane_sap").checked()); }},
        // A style is picked from the pictures present, the window's list.
        {8, "Ustyle",
         [](Win32UnitTableTest& t) {
             t.tableKey(VK_F2);
             HWND list = t.table->cellEditor();
             ASSERT_NE(list, nullptr);
             ASSERT_EQ(::SendMessageW(list, CB_GETCOUNT, 0, 0), 2);
             wchar_t code[8] = L"";
             ::SendMessageW(list, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(code));
             EXPECT_EQ(std::wstring(code), L"041");
             ::SendMessageW(list, CB_SETCURSEL, 1, 0);
             t.key(list, VK_RETURN);
         },
         [](TVarn_Main& w) { w.list("Ustyle").setIndex(1); }},
    };
    for (TVarn_Main* editor : {&form(), &inWindow.f.form})
        editor->list("Ustyle").setItems({"001", "041"});
    for (const auto& c : cases) {
        changes.clear();
        table->setCurrentCell(table->rows().rowOfUnit(c.unit), columnOf(c.control));
        c.edit(*this);
        EXPECT_EQ(table->cellEditor(), nullptr) << c.control;
        inWindow.confirmInWindow(c.unit, c.confirm);
        EXPECT_EQ(e.bytes(), inWindow.bytes()) << c.control;
        EXPECT_EQ(changes.size(), 1u) << c.control;
    }
    EXPECT_EQ(form().window().caption, kBase + " *");
    EXPECT_EQ(cell(table->rows().rowOfUnit(3), columnOf("Uprice")), "6000");
    EXPECT_EQ(e.f.document.record(8)[83], 41);

    // A value the window's box cannot hold is refused with the reason, and changes nothing.
    const auto before = e.bytes();
    table->setCurrentCell(table->rows().rowOfUnit(2), columnOf("Uhp"));
    tableKey(VK_F2);
    ::SetWindowTextW(table->cellEditor(), L"100");
    key(table->cellEditor(), VK_RETURN);
    EXPECT_EQ(e.bytes(), before);
    ASSERT_FALSE(e.f.platform.shown.empty());
    EXPECT_EQ(e.f.platform.shown.back().text, "範囲外です（0～99）");
}

TEST_F(Win32UnitTableTest, ABulkTenPercentOnEveryTanksPriceClampsAndIsOneChange) {
    chooseType(0);
    const int tanks = table->rows().rowCount();
    ASSERT_GT(tanks, 1);
    // One tank so dear that 110 % goes past 65535.
    std::vector<std::uint8_t> dear(e.f.document.record(table->rows().unitAt(0)).begin(),
                                   e.f.document.record(table->rows().unitAt(0)).end());
    dear[368] = 0x00;
    dear[369] = 0xFF;  // 65280
    e.f.document.replaceRecord(table->rows().unitAt(0), dear);
    std::vector<unsigned> before;
    for (int row = 0; row < tanks; ++row) before.push_back(shownNumber(row, "Uprice"));
    changes.clear();

    table->setCurrentCell(0, columnOf("Uprice"));
    setKeys(true, false);
    tableKey(VK_SPACE);  // the column's shown cells
    whileModal(win32::kBulkEditTitle, [](HWND dialog) {
        ::SendDlgItemMessageW(dialog, win32::kBulkOperationId, CB_SETCURSEL, 2, 0);
        // typed with the input method on: the full-width space is no part of the number
        ::SetDlgItemTextW(dialog, win32::kBulkOperandId, L"110\u3000");
        ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    tableKey('B');
    setKeys(false, false);
    ASSERT_EQ(changes.size(), 1u);
    std::vector<int> changed;
    for (int row = 0; row < tanks; ++row) {
        const unsigned was = before[static_cast<std::size_t>(row)];
        const unsigned expected = std::min<unsigned>(65535, (was * 110 + 50) / 100);
        EXPECT_EQ(shownNumber(row, "Uprice"), expected);
        if (expected != was) changed.push_back(table->rows().unitAt(row));
    }
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(changes[0].units, changed);
    EXPECT_EQ(text(UnitTableWindow::kStatusId),
              bulkEditStatus(unitTableColumns()[columnOf("Uprice")], tanks, 1));
    EXPECT_EQ(form().window().caption, kBase + " *");
}

// The rows follow the type filter through every change: a unit confirmed into the filtered type
// shows at once, with the count, and the bulk edit right after takes it; a cell chosen out of the
// type takes its row away.
TEST_F(Win32UnitTableTest, TheShownRowsFollowTheFilterThroughEveryChange) {
    chooseType(0);
    const int tanks = table->rows().rowCount();
    ASSERT_GT(tanks, 1);
    int outsider = -1;
    for (int u = 0; u < kUnitCount && outsider < 0; ++u)
        if (table->rows().rowOfUnit(u) < 0) outsider = u;
    ASSERT_GE(outsider, 0);
    std::vector<std::uint8_t> r(e.f.document.record(outsider).begin(),
                                e.f.document.record(outsider).end());
    r[fieldForControl("Utype")->offset] = 0;
    e.f.document.replaceRecord(outsider, r);
    ASSERT_EQ(table->rows().rowCount(), tanks + 1);
    const int row = table->rows().rowOfUnit(outsider);
    ASSERT_GE(row, 0);
    EXPECT_EQ(text(UnitTableWindow::kCountId), std::to_string(tanks + 1) + " / 400");
    EXPECT_EQ(::SendMessageW(child(UnitTableWindow::kTableId), LVM_GETITEMCOUNT, 0, 0), tanks + 1);
    EXPECT_EQ(cell(row, 0), std::to_string(outsider + 1));

    table->setCurrentCell(0, columnOf("Uprice"));
    setKeys(true, false);
    tableKey(VK_SPACE);  // the column's shown cells
    whileModal(win32::kBulkEditTitle, [](HWND dialog) {
        ::SetDlgItemTextW(dialog, win32::kBulkOperandId, L"4321");
        ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    tableKey('B');
    setKeys(false, false);
    EXPECT_EQ(e.number(outsider, "Uprice"), 4321u) << "the bulk edit took the unit come in";

    // A cell chosen to another type takes the row away.
    const int leaving = table->rows().unitAt(0);
    table->setCurrentCell(0, columnOf("Utype"));
    tableKey(VK_F2);
    ASSERT_NE(table->cellEditor(), nullptr);
    ::SendMessageW(table->cellEditor(), CB_SETCURSEL, 3, 0);
    key(table->cellEditor(), VK_RETURN);
    EXPECT_EQ(table->rows().rowOfUnit(leaving), -1);
    EXPECT_EQ(table->rows().rowCount(), tanks);
    EXPECT_EQ(text(UnitTableWindow::kCountId), std::to_string(tanks) + " / 400");
}

TEST_F(Win32UnitTableTest, APasteIsPreviewedRefusedWholeForOneBadCellAndAppliedOnOk) {
    const auto before = e.bytes();
    // 編成数 and 耐久力 side by side; 500 cannot be a two-digit hit point value.
    ASSERT_EQ(columnOf("Uhp"), columnOf("Uorgno") + 1);
    table->setCurrentCell(table->rows().rowOfUnit(2), columnOf("Uorgno"));
    e.f.platform.clipboard = "9\t5\n8\t500\n";
    bool okEnabled = true;
    std::string summary;
    std::vector<COLORREF> reasonColours;
    std::vector<std::wstring> reasons;
    whileModal(win32::kPastePreviewTitle, [&](HWND dialog) {
        okEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, IDOK));
        wchar_t t[256] = L"";
        ::GetDlgItemTextW(dialog, win32::kPasteSummaryId, t, 256);
        summary = win32::utf8FromWide(t);
        // The colour each row's reason is drawn in, asked as the list asks when it paints.
        HWND cells = ::GetDlgItem(dialog, win32::kPasteCellsId);
        const int count = static_cast<int>(::SendMessageW(cells, LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < count; ++row) {
            wchar_t reason[256] = L"";
            LVITEMW item{};
            item.iSubItem = 4;
            item.pszText = reason;
            item.cchTextMax = 256;
            ::SendMessageW(cells, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                           reinterpret_cast<LPARAM>(&item));
            reasons.emplace_back(reason);
            NMLVCUSTOMDRAW draw{};
            draw.nmcd.hdr = NMHDR{cells, win32::kPasteCellsId, NM_CUSTOMDRAW};
            draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
            draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
            draw.iSubItem = 4;
            draw.clrText = RGB(1, 2, 3);
            ::SendMessageW(dialog, WM_NOTIFY, win32::kPasteCellsId,
                           reinterpret_cast<LPARAM>(&draw));
            reasonColours.push_back(draw.clrText);
        }
        ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);  // refused: OK does nothing
        ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    setKeys(true, false);
    tableKey('V');
    EXPECT_FALSE(okEnabled);
    EXPECT_NE(summary.find("何も変更しません"), std::string::npos) << summary;
    // The refused cell's reason is red, the others' text is not.
    ASSERT_EQ(reasons.size(), reasonColours.size());
    ASSERT_GE(reasons.size(), 2u);
    int refused = 0;
    for (std::size_t row = 0; row < reasons.size(); ++row) {
        EXPECT_EQ(reasonColours[row] == RGB(0xFF, 0, 0), !reasons[row].empty()) << row;
        EXPECT_NE(reasonColours[row], RGB(1, 2, 3)) << row;
        refused += reasons[row].empty() ? 0 : 1;
    }
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(e.bytes(), before);
    EXPECT_TRUE(changes.empty());

    e.f.platform.clipboard = "9\t5\n8\t50\n";
    int rows = 0;
    whileModal(win32::kPastePreviewTitle, [&](HWND dialog) {
        okEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, IDOK));
        rows = static_cast<int>(
            ::SendDlgItemMessageW(dialog, win32::kPasteCellsId, LVM_GETITEMCOUNT, 0, 0));
        ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    tableKey('V');
    setKeys(false, false);
    EXPECT_TRUE(okEnabled);
    EXPECT_GT(rows, 0);
    const int next = table->rows().unitAt(table->rows().rowOfUnit(2) + 1);
    EXPECT_EQ(e.number(2, "Uorgno"), 9u);
    EXPECT_EQ(e.number(2, "Uhp"), 5u);
    EXPECT_EQ(e.number(next, "Uorgno"), 8u);
    EXPECT_EQ(e.number(next, "Uhp"), 50u);
    EXPECT_EQ(changes.size(), 1u);
}

// One cell copied with Ctrl+C (its heading comes along) and pasted with Ctrl+V onto one other
// cell changes that cell alone, whatever rows and columns lie below and beside it.
TEST_F(Win32UnitTableTest, OneCopiedCellPastedOntoOneCellChangesThatCellAlone) {
    table->setCurrentCell(table->rows().rowOfUnit(9), columnOf("Uhp"));
    setKeys(true, false);
    tableKey('C');
    setKeys(false, false);
    const std::string copied = e.f.platform.clipboard.value_or("");
    ASSERT_NE(copied.find('\n'), copied.size() - 1) << "the copy keeps its heading row: " << copied;
    const unsigned hp = e.number(9, "Uhp");
    int target = -1;
    for (int row = 0; row < table->rows().rowCount() && target < 0; ++row)
        if (shownNumber(row, "Uhp") != hp) target = table->rows().unitAt(row);
    ASSERT_GE(target, 0);
    table->setCurrentCell(table->rows().rowOfUnit(target), columnOf("Uhp"));
    changes.clear();
    std::string summary;
    LRESULT rows = -1;
    whileModal(win32::kPastePreviewTitle, [&](HWND dialog) {
        wchar_t t[256] = L"";
        ::GetDlgItemTextW(dialog, win32::kPasteSummaryId, t, 256);
        summary = win32::utf8FromWide(t);
        rows = ::SendDlgItemMessageW(dialog, win32::kPasteCellsId, LVM_GETITEMCOUNT, 0, 0);
        ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    setKeys(true, false);
    tableKey('V');
    setKeys(false, false);
    EXPECT_EQ(summary, "1 体のユニットの 1 個のセルを変更します。");
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(e.number(target, "Uhp"), hp);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].units, std::vector<int>{target});
}

// A preview of thousands of cells is a virtual list, whose rows are asked for as they are drawn;
// its last row says what the plan does to its last cell.
TEST(Win32PastePreview, APreviewOfThousandsOfCellsIsAVirtualListOfEachOfThem) {
    DemoEditor e;
    const PastePlan plan = manyCellsPaste(e.f.document, 300, 44);
    ASSERT_GT(plan.cells.size(), 10000u);
    LONG_PTR style = 0;
    LRESULT count = 0;
    std::vector<std::string> last;
    whileModal(win32::kPastePreviewTitle, [&](HWND dialog) {
        HWND cells = ::GetDlgItem(dialog, win32::kPasteCellsId);
        style = ::GetWindowLongPtrW(cells, GWL_STYLE);
        count = ::SendMessageW(cells, LVM_GETITEMCOUNT, 0, 0);
        for (int c = 0; c < 4; ++c) {
            wchar_t t[128] = L"";
            LVITEMW item{};
            item.iSubItem = c;
            item.pszText = t;
            item.cchTextMax = 128;
            ::SendMessageW(cells, LVM_GETITEMTEXTW, static_cast<WPARAM>(count - 1),
                           reinterpret_cast<LPARAM>(&item));
            last.push_back(win32::utf8FromWide(t));
        }
        ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(win32::runPastePreview(::GetModuleHandleW(nullptr), nullptr, plan));
    EXPECT_TRUE(style & LVS_OWNERDATA);
    EXPECT_EQ(count, static_cast<LRESULT>(plan.cells.size()));
    const auto row = pastePreviewRow(plan.cells.back());
    EXPECT_EQ(last, std::vector<std::string>(row.begin(), row.begin() + 4));
}

// A menu item's id and check mark, found by its text in the submenu of that text.
struct MenuItem {
    UINT id = 0;
    bool checked = false;
};
std::optional<MenuItem> menuItem(HMENU menu, const std::string& submenu, const std::string& item) {
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = L"";
        ::GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        HMENU sub = ::GetSubMenu(menu, i);
        if (!sub || win32::utf8FromWide(text) != submenu) continue;
        for (int k = 0; k < ::GetMenuItemCount(sub); ++k) {
            ::GetMenuStringW(sub, static_cast<UINT>(k), text, 128, MF_BYPOSITION);
            if (win32::utf8FromWide(text) != item) continue;
            return MenuItem{
                ::GetMenuItemID(sub, k),
                (::GetMenuState(sub, static_cast<UINT>(k), MF_BYPOSITION) & MF_CHECKED) != 0};
        }
    }
    return std::nullopt;
}

// A column hidden from the headings' menu has no width, is passed over by the keys and by a
// paste, is written to the settings and comes back from them; "すべての列を表示" shows it again
// at its width. The frozen columns are not offered.
TEST_F(Win32UnitTableTest, AColumnHiddenFromTheMenuIsPassedOverRememberedAndShownAgain) {
    const int hp = columnOf("Uhp");
    const TableColumn& hpColumn = unitTableColumns()[static_cast<std::size_t>(hp)];
    const std::string group(columnGroupHeading(hpColumn));
    const std::string label(columnShortHeading(hpColumn));
    HWND list = child(UnitTableWindow::kTableId);
    const auto sub = static_cast<WPARAM>(hp - kFrozenColumns);
    const LRESULT width = ::SendMessageW(list, LVM_GETCOLUMNWIDTH, sub, 0);
    ASSERT_GT(width, 0);
    auto itemNow = [&] {
        HMENU menu = table->makeColumnMenu();
        const auto item = menuItem(menu, group, label);
        const bool nameOffered = menuItem(menu, group, "ユニット名").has_value();
        ::DestroyMenu(menu);
        EXPECT_FALSE(nameOffered) << "the frozen name always shows";
        return item;
    };
    const auto shown = itemNow();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->checked);
    table->menuCommand(shown->id);
    EXPECT_TRUE(table->columnHidden(hp));
    EXPECT_EQ(::SendMessageW(list, LVM_GETCOLUMNWIDTH, sub, 0), 0);
    EXPECT_FALSE(itemNow()->checked);
    EXPECT_EQ(table->settings().hidden, std::vector<std::string>{"hp"});
    EXPECT_EQ(table->settings().order.size(), unitTableColumns().size()) << "hidden ones too";

    // The keys and a paste go from 編成数 straight to the column after 耐久力.
    ASSERT_EQ(columnOf("Uorgno"), hp - 1);
    ASSERT_EQ(columnOf("Uprice"), hp + 1);
    const int unit = table->rows().unitAt(2);
    table->setCurrentCell(2, hp - 1);
    tableKey(VK_RIGHT);
    EXPECT_EQ(table->currentColumn(), hp + 1);
    table->setCurrentCell(2, hp - 1);
    const unsigned hpBefore = e.number(unit, "Uhp");
    const TableColumn& after = unitTableColumns()[static_cast<std::size_t>(hp + 1)];
    const std::string afterCell = shownCell(e.f.document.record(unit), unit, after);
    const unsigned formation = e.number(unit, "Uorgno") == 7 ? 6 : 7;
    e.f.platform.clipboard = std::to_string(formation) + "\t" + afterCell + "\n";
    whileModal(win32::kPastePreviewTitle, [](HWND dialog) {
        const bool refused = !::IsWindowEnabled(::GetDlgItem(dialog, IDOK));
        ::SendMessageW(dialog, WM_COMMAND, refused ? IDCANCEL : IDOK, 0);
    });
    setKeys(true, false);
    tableKey('V');
    setKeys(false, false);
    EXPECT_EQ(e.number(unit, "Uorgno"), formation);
    EXPECT_EQ(e.number(unit, "Uhp"), hpBefore) << "the hidden column takes nothing";

    // The current cell leaves a column as it is hidden.
    table->setCurrentCell(0, hp + 1);
    table->setColumnHidden(hp + 1, true);
    EXPECT_FALSE(table->columnHidden(table->currentColumn()));

    // Applied from the settings to another table, with the frozen name refused.
    TableSettings s = table->settings();
    s.hidden.emplace_back("name");
    UnitTableWindow other(e.f.form, e.f.platform, ::GetModuleHandleW(nullptr), nullptr);
    other.applySettings(s);
    EXPECT_TRUE(other.columnHidden(hp));
    EXPECT_TRUE(other.columnHidden(hp + 1));
    EXPECT_FALSE(other.columnHidden(1));
    HWND otherList = childOf(other.handle(), UnitTableWindow::kTableId);
    EXPECT_EQ(::SendMessageW(otherList, LVM_GETCOLUMNWIDTH, sub, 0), 0);

    // Shown again at the width it had.
    HMENU menu = table->makeColumnMenu();
    UINT all = 0;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = L"";
        ::GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        if (std::wstring(text) == L"すべての列を表示(&A)") all = ::GetMenuItemID(menu, i);
    }
    ::DestroyMenu(menu);
    ASSERT_NE(all, 0u);
    table->menuCommand(all);
    EXPECT_FALSE(table->columnHidden(hp));
    EXPECT_EQ(::SendMessageW(list, LVM_GETCOLUMNWIDTH, sub, 0), width);
    EXPECT_TRUE(table->settings().hidden.empty());
    table->setCurrentCell(2, hp - 1);
    tableKey(VK_RIGHT);
    EXPECT_EQ(table->currentColumn(), hp);
}

// A right click on a cell opens the cells' menu, on a heading the columns' menu; a command of
// the cells' menu does what its key does.
TEST_F(Win32UnitTableTest, ARightClickOffersTheCellsCommandsOrTheColumns) {
    auto menuShownBy = [&](HWND to, POINT at) {
        static std::vector<std::string> seen;
        seen.clear();
        ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
            HWND popup = ::FindWindowW(L"#32768", nullptr);
            if (!popup || !::IsWindowVisible(popup)) return;
            ::KillTimer(nullptr, id);
            HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0));
            for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
                wchar_t text[128] = L"";
                ::GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
                seen.push_back(win32::utf8FromWide(text));
            }
            ::EndMenu();
        });
        ::SendMessageW(to, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
        ::SendMessageW(to, WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        return seen;
    };
    HWND list = child(UnitTableWindow::kTableId);
    RECT cell{};
    cell.top = columnOf("Uprice") - kFrozenColumns;
    cell.left = LVIR_BOUNDS;
    ::SendMessageW(list, LVM_GETSUBITEMRECT, 3, reinterpret_cast<LPARAM>(&cell));
    const auto cellMenu =
        menuShownBy(list, POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    EXPECT_EQ(cellMenu,
              (std::vector<std::string>{"コピー(&C)\tCtrl+C", "貼り付け(&P)…\tCtrl+V",
                                        "一括変更(&B)…\tCtrl+B", "この列を選択(&S)\tCtrl+Space",
                                        "選んだユニットをパッチに書き込む(&T)…"}));
    EXPECT_EQ(table->currentRow(), 3) << "the click chose the cell";
    EXPECT_EQ(table->currentColumn(), columnOf("Uprice"));

    HWND header = ListView_GetHeader(list);
    RECT heading{};
    ::SendMessageW(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&heading));
    const auto columnMenu = menuShownBy(
        header, POINT{(heading.left + heading.right) / 2, (heading.top + heading.bottom) / 2});
    ASSERT_FALSE(columnMenu.empty());
    EXPECT_EQ(columnMenu.front(), "基本");
    EXPECT_EQ(columnMenu.back(), "すべての列を表示(&A)");

    // The copy of the menu copies the current cell as Ctrl+C does.
    table->menuCommand(UnitTableWindow::kCopyCommand);
    const int unit = table->rows().unitAt(3);
    EXPECT_EQ(e.f.platform.clipboard, copyRange(e.f.document, {unit}, {columnOf("Uprice")}));
}

// The band above the headings names each run of adjacent shown columns of one group, over
// those columns, and follows a moved column, a hidden one and the sideways scroll.
TEST_F(Win32UnitTableTest, TheGroupBandFollowsMovedHiddenAndScrolledColumns) {
    HWND list = child(UnitTableWindow::kTableId);
    HWND header = ListView_GetHeader(list);
    auto headingEdges = [&](int column) {
        RECT r{};
        ::SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column - kFrozenColumns),
                       reinterpret_cast<LPARAM>(&r));
        ::MapWindowPoints(header, table->band(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    auto headings = [&] {
        std::vector<std::string> h;
        for (const auto& run : table->bandRuns()) h.push_back(run.heading);
        return h;
    };
    std::vector<std::string> groups{"基本"};
    for (int g = 0; g < kFieldGroupCount; ++g)
        groups.emplace_back(fieldGroupLabel(static_cast<FieldGroup>(g)));
    EXPECT_EQ(headings(), groups) << "基本 over the frozen two, then every group once";
    const auto runs = table->bandRuns();
    const int price = columnOf("Uprice");
    int lastBasic = 0;
    for (int c = 1; c < static_cast<int>(unitTableColumns().size()); ++c)
        if (unitTableColumns()[static_cast<std::size_t>(c)].def->group == FieldGroup::Basic)
            lastBasic = c;
    EXPECT_EQ(runs[1].left, headingEdges(kFrozenColumns).left);
    EXPECT_EQ(runs[1].right, headingEdges(lastBasic).right);
    EXPECT_EQ(runs[2].left, headingEdges(lastBasic + 1).left);

    // Sideways by 300 pixels: the runs go with their headings.
    ::SendMessageW(list, LVM_SCROLL, 300, 0);
    const auto scrolled = table->bandRuns();
    EXPECT_EQ(scrolled[2].left, runs[2].left - 300);
    EXPECT_EQ(scrolled[2].left, headingEdges(lastBasic + 1).left);
    EXPECT_EQ(scrolled[0].left, runs[0].left) << "the frozen columns' run stays";
    ::SendMessageW(list, LVM_SCROLL, -300, 0);

    // The price moved to the end: 基本 again after 所属国.
    TableSettings s = table->settings();
    std::erase(s.order, std::string("price"));
    s.order.emplace_back("price");
    table->applySettings(s);
    auto moved = groups;
    moved.emplace_back("基本");
    EXPECT_EQ(headings(), moved);
    EXPECT_EQ(table->bandRuns().back().left, headingEdges(price).left);
    // Every nation hidden: the price's 基本 joins nothing, 所属国 is gone.
    for (int c = 0; c < static_cast<int>(unitTableColumns().size()); ++c)
        if (unitTableColumns()[static_cast<std::size_t>(c)].def &&
            unitTableColumns()[static_cast<std::size_t>(c)].def->group == FieldGroup::Nations)
            table->setColumnHidden(c, true);
    auto hidden = groups;
    hidden.back() = "基本";
    EXPECT_EQ(headings(), hidden);

    // Shown, it is drawn at once as a key scrolls the list, not after every key waiting.
    table->open();
    ::RedrawWindow(table->handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    table->setCurrentCell(0, kFrozenColumns);
    ASSERT_FALSE(::GetUpdateRect(table->band(), nullptr, FALSE));
    tableKey(VK_END);
    EXPECT_FALSE(::GetUpdateRect(table->band(), nullptr, FALSE));
    EXPECT_EQ(table->bandRuns().back().left, headingEdges(price).left);
}

// A nation renamed for the next write heads its column and names its filter item at once, though
// the image keeps its own name until the write; taken back, the old name shows again.
TEST_F(Win32UnitTableTest, ANationRenamedForTheNextWriteShowsInTheFilterAndHeadingsAtOnce) {
    const NationNames before = nationNamesFromHeader(e.f.document.image().header());
    NationNames after = before;
    after[2] = *encodeSjis("新しい国");
    {
        const auto step = e.f.document.beginStep("国名の変更");
        e.f.document.renameNations(after);
    }
    const int third = nationColumn(2);
    ASSERT_GE(third, 0);
    HWND nation = child(UnitTableWindow::kNationId);
    auto item = [&](int i) {
        wchar_t t[64] = L"";
        ::SendMessageW(nation, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t));
        return win32::utf8FromWide(t);
    };
    EXPECT_EQ(item(3), "新しい国");
    EXPECT_EQ(heading(third), "新しい国");
    EXPECT_EQ(nationNamesFromHeader(e.f.document.image().header())[2], before[2]);
    e.f.document.undo();
    const std::string old = before[2].empty() ? "3" : decodeSjis(before[2]);
    EXPECT_EQ(item(3), old);
    EXPECT_EQ(heading(third), old);
}

// Each nation's column shows its name whole beside the heading's room. A longer name, also one
// for the next write, widens the column, shown or hidden at the time (shown again, it fits);
// the name taken back narrows nothing, as the user may have set the width.
TEST_F(Win32UnitTableTest, ANationsColumnFitsItsNameAndARenameWidensItButNeverNarrows) {
    constexpr int kHeadingRoom = 16;  // what the table leaves beside a heading's text
    HWND list = child(UnitTableWindow::kTableId);
    auto width = [&](int column) {
        return static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH,
                                               static_cast<WPARAM>(column - kFrozenColumns), 0));
    };
    // The column's heading as shown, in the list's font, with that room.
    auto fitting = [&](int column) {
        return textWidth(list, win32::wideFromUtf8(heading(column))) + kHeadingRoom;
    };
    // The names as a load leaves them, before the table is made.
    const NationNames before = nationNamesFromHeader(e.f.document.image().header());
    ASSERT_EQ(e.f.document.nationNames(), before);
    open(nullptr);
    list = child(UnitTableWindow::kTableId);
    for (int n = 0; n < kNationCount; ++n) {
        const int column = nationColumn(n);
        ASSERT_GE(column, 0) << n;
        ASSERT_EQ(heading(column), nationFilterItem(before, n));
        EXPECT_GE(width(column), fitting(column)) << heading(column);
    }

    const std::string longName = "とても長い国名";  // 14 bytes, as long as a name can be
    struct Case {
        const char* what;
        int nation;
        bool hidden;  // while it is renamed
    };
    for (const Case& c : {Case{"shown", 2, false}, Case{"hidden", 5, true}}) {
        SCOPED_TRACE(c.what);
        const int column = nationColumn(c.nation);
        const std::string old = heading(column);
        const int was = width(column);
        if (c.hidden) table->setColumnHidden(column, true);
        NationNames after = before;
        after[static_cast<std::size_t>(c.nation)] = *encodeSjis(longName);
        {
            const auto step = e.f.document.beginStep("国名の変更");
            e.f.document.renameNations(after);
        }
        ASSERT_EQ(heading(column), longName);
        ASSERT_LT(was, fitting(column)) << "the long name did not fit the column as it was";
        if (c.hidden) {
            EXPECT_EQ(width(column), 0) << "a hidden column stays hidden";
            table->setColumnHidden(column, false);
        }
        const int widened = width(column);
        EXPECT_GE(widened, fitting(column));

        e.f.document.undo();
        ASSERT_EQ(heading(column), old);
        EXPECT_EQ(width(column), widened);
    }
}

// The mouse held down chooses a block up to the cell it is let go over, from the frozen columns
// into the others; a click on a flag's box toggles it, one beside the box only chooses the cell.
TEST_F(Win32UnitTableTest, TheMouseChoosesABlockByDraggingAndTogglesAFlagOnItsBox) {
    HWND frozen = child(UnitTableWindow::kFrozenId);
    HWND list = child(UnitTableWindow::kTableId);
    const int hp = columnOf("Uhp");
    ::SendMessageW(frozen, WM_LBUTTONDOWN, MK_LBUTTON, middle(frozen, 1, 1));
    ::SendMessageW(frozen, WM_MOUSEMOVE, MK_LBUTTON, middle(frozen, 2, hp));
    ::SendMessageW(frozen, WM_MOUSEMOVE, MK_LBUTTON, middle(frozen, 4, hp));
    ::SendMessageW(frozen, WM_LBUTTONUP, 0, middle(frozen, 4, hp));
    EXPECT_EQ(table->currentRow(), 4);
    EXPECT_EQ(table->currentColumn(), hp);
    std::vector<int> columns;
    for (int c = 1; c <= hp; ++c) columns.push_back(c);
    setKeys(true, false);
    tableKey('C');
    setKeys(false, false);
    EXPECT_EQ(e.f.platform.clipboard, copyRange(e.f.document, {1, 2, 3, 4}, columns));
    EXPECT_EQ(text(UnitTableWindow::kStatusId), copyStatus(4, columns.size()));

    // The mouse moved on without its button chooses nothing.
    ::SendMessageW(list, WM_MOUSEMOVE, 0, middle(list, 6, hp));
    EXPECT_EQ(table->currentRow(), 4);

    const int flag = columnOf("Plane_sap");
    const bool was = cellFlag(e.f.document.record(7), unitTableColumns()[flag]);
    auto click = [&](int row, int dx) {
        ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, middle(list, row, flag, dx));
        ::SendMessageW(list, WM_LBUTTONUP, 0, middle(list, row, flag, dx));
    };
    RECT cell{};
    cell.top = flag - kFrozenColumns;
    cell.left = LVIR_BOUNDS;
    ::SendMessageW(list, LVM_GETSUBITEMRECT, 7, reinterpret_cast<LPARAM>(&cell));
    ASSERT_GT(cell.right - cell.left, 20) << "room beside the box";
    click(7, (cell.right - cell.left) / 2 - 2);
    EXPECT_EQ(table->currentRow(), 7);
    EXPECT_EQ(table->currentColumn(), flag);
    EXPECT_TRUE(changes.empty());
    click(7, 0);
    EXPECT_NE(cellFlag(e.f.document.record(7), unitTableColumns()[flag]), was);
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(form().window().caption, kBase + " *");
}

// Ctrl+A chooses every shown cell: a copy takes the whole table as shown, a bulk edit is refused.
TEST_F(Win32UnitTableTest, CtrlAChoosesEveryShownCell) {
    chooseType(5);
    table->setColumnHidden(columnOf("Uhp"), true);
    table->setCurrentCell(1, columnOf("Uprice"));
    setKeys(true, false);
    tableKey('A');
    tableKey('C');
    EXPECT_EQ(table->currentRow(), 1) << "the current cell stays";
    std::vector<int> columns;
    for (int c = 0; c < static_cast<int>(unitTableColumns().size()); ++c)
        if (c != columnOf("Uhp")) columns.push_back(c);
    EXPECT_EQ(e.f.platform.clipboard, copyRange(e.f.document, table->rows().units(), columns));
    tableKey('B');
    setKeys(false, false);
    EXPECT_EQ(e.f.platform.texts(ScriptedPlatform::Shown::Notice),
              std::vector<std::string>{std::string(kBulkSelectionNote)});
    // A click chooses one cell again.
    table->setCurrentCell(2, columnOf("Uprice"));
    setKeys(true, false);
    tableKey('C');
    setKeys(false, false);
    EXPECT_EQ(e.f.platform.clipboard,
              copyRange(e.f.document, {table->rows().unitAt(2)}, {columnOf("Uprice")}));
}

// Units chosen in the chart open in the table with the filter it gives, their rows chosen whole
// and the first of them current.
TEST_F(Win32UnitTableTest, UnitsOpenedFromTheChartShowWithTheirFilterAndTheirRowsChosen) {
    TableFilter tanks;
    tanks.unitType =
        static_cast<int>(std::find(kUnitTypeItems.begin(), kUnitTypeItems.end(), "主力戦車") -
                         kUnitTypeItems.begin());
    const std::vector<int> units = filteredUnits(e.f.document, tanks);
    ASSERT_EQ(units.size(), 14u);
    const std::vector<int> chosen{units[2], units[5]};
    table->showUnits(tanks, chosen);
    EXPECT_TRUE(table->isOpen());
    EXPECT_EQ(table->currentFilter().unitType, tanks.unitType);
    EXPECT_EQ(::SendMessageW(child(UnitTableWindow::kTypeId), CB_GETCURSEL, 0, 0),
              tanks.unitType + 1);
    ASSERT_EQ(table->rows().units(), units);
    EXPECT_EQ(table->rows().unitAt(table->currentRow()), units[2]);
    for (int row = 0; row < table->rows().rowCount(); ++row)
        for (const int column : {0, columnOf("Uprice")}) {
            const bool wanted = row == 2 || row == 5;
            EXPECT_EQ(table->chosen(row, column), wanted) << row << " " << column;
        }
}

// The cells chosen by the keys and the mouse, as the Qt table's extended selection chooses them:
// Ctrl adds a cell or takes it away and a drag with it a block, Shift chooses from the anchor,
// Ctrl with an arrow only moves; a plain click or arrow starts over. The choice goes with its
// units through a sort; the rows filtered away lose theirs.
TEST_F(Win32UnitTableTest, CellsAreChosenApartWithCtrlAndFromTheAnchorWithShift) {
    const int hp = columnOf("Uhp");
    const int price = columnOf("Uprice");
    using Cells = ChosenCells;
    for (const ChoiceCase& c : tableChoiceCases()) {
        open(nullptr);
        for (int row = 0; row < 8; ++row) ASSERT_EQ(table->rows().unitAt(row), row);
        for (const ChoiceStep& step : c.steps) {
            switch (step.kind) {
                case ChoiceStep::Press:
                    drag(step.row, step.column,
                         static_cast<WPARAM>((step.ctrl ? MK_CONTROL : 0) |
                                             (step.shift ? MK_SHIFT : 0)),
                         step.through);
                    break;
                case ChoiceStep::Key: {
                    static constexpr WPARAM keys[] = {VK_UP,    VK_DOWN,  VK_LEFT, VK_RIGHT,
                                                      VK_PRIOR, VK_NEXT, VK_HOME, VK_END};
                    setKeys(step.ctrl, step.shift);
                    tableKey(keys[static_cast<int>(step.move)]);
                    setKeys(false, false);
                    break;
                }
                case ChoiceStep::SelectColumn:
                    setKeys(true, false);
                    tableKey(VK_SPACE);
                    setKeys(false, false);
                    break;
                case ChoiceStep::SortByPrice:
                    table->clickHeading(price);
                    break;
            }
        }
        EXPECT_EQ(chosenCells(), c.chosen) << c.name;
        if (c.current.first >= 0) {
            EXPECT_EQ(table->currentRow(), c.current.first) << c.name;
        }
        EXPECT_EQ(table->currentColumn(), c.current.second) << c.name;
    }

    // Filtered away, a unit's cell is no longer chosen, and it is not when it shows again; the
    // other units keep theirs.
    open(nullptr);
    auto typeOf = [&](int unit) {
        return cellItem(e.f.document.record(unit), unitTableColumns()[columnOf("Utype")]);
    };
    int apart = 2;
    while (typeOf(apart) == typeOf(1)) ++apart;
    click(1, hp);
    click(apart, price, MK_CONTROL);
    HWND typeFilter = child(UnitTableWindow::kTypeId);
    auto filterType = [&](int item) {
        ::SendMessageW(typeFilter, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
        ::SendMessageW(table->handle(), WM_COMMAND,
                       MAKEWPARAM(UnitTableWindow::kTypeId, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(typeFilter));
    };
    filterType(1 + typeOf(1));
    EXPECT_EQ(chosenCells(), (Cells{{1, hp}}));
    filterType(0);
    EXPECT_EQ(chosenCells(), (Cells{{1, hp}}));

    // Another image (a file read, a difference file taken in): the current cell alone.
    click(3, price, MK_CONTROL);
    UnitFileImage other{demo::makeDemoUnitFile()};
    other.bytes.back() ^= 1;
    e.f.document.replaceImage(std::move(other));
    EXPECT_EQ(chosenCells(), (Cells{{table->rows().unitAt(table->currentRow()), price}}));
}

// A copy of cells chosen apart takes the rows of every unit with a chosen cell and every shown
// column with one, in the order shown: what the Qt table copies for the same choice.
TEST_F(Win32UnitTableTest, ACopyOfCellsChosenApartTakesTheirUnitsAndShownColumns) {
    const int hp = columnOf("Uhp");
    const int price = columnOf("Uprice");
    const struct {
        const char* name;
        std::function<void(Win32UnitTableTest&)> after;
        std::vector<int> units;
        std::vector<int> columns;
    } cases[] = {
        {"apart", [](auto&) {}, {1, 3}, {hp, price}},
        {"the price moved before the hit points",
         [&](auto& t) {
             TableSettings s = t.table->settings();
             std::erase(s.order, std::string(columnKey(unitTableColumns()[price])));
             s.order.insert(std::find(s.order.begin(), s.order.end(),
                                      std::string(columnKey(unitTableColumns()[hp]))),
                            std::string(columnKey(unitTableColumns()[price])));
             t.table->applySettings(s);
         },
         {1, 3},
         {price, hp}},
        // Its chosen cell kept, the hidden column is not copied; its unit still is.
        {"the hit points hidden",
         [&](auto& t) { t.table->setColumnHidden(hp, true); },
         {1, 3},
         {price}},
    };
    for (const auto& c : cases) {
        open(nullptr);
        click(1, hp);
        click(3, price, MK_CONTROL);
        c.after(*this);
        setKeys(true, false);
        tableKey('C');
        setKeys(false, false);
        EXPECT_EQ(e.f.platform.clipboard, copyRange(e.f.document, c.units, c.columns)) << c.name;
        EXPECT_EQ(text(UnitTableWindow::kStatusId), copyStatus(c.units.size(), c.columns.size()))
            << c.name;
    }
}

// The prices of three units apart from each other, chosen with Ctrl and sorted by price: a bulk
// +10 and a pasted single value change those three alone, as setting their prices in the window
// does.
TEST_F(Win32UnitTableTest, ABulkEditAndAPasteTakeTheUnitsOfCellsChosenApart) {
    const int price = columnOf("Uprice");
    const std::vector<int> units{1, 4, 6};
    click(table->rows().rowOfUnit(1), price);
    click(table->rows().rowOfUnit(4), price, MK_CONTROL);
    click(table->rows().rowOfUnit(6), price, MK_CONTROL);
    table->clickHeading(price);
    ASSERT_NE(table->rows().rowOfUnit(4), 4) << "sorted";

    DemoEditor inWindow;
    changes.clear();
    whileModal(win32::kBulkEditTitle, [&](HWND dialog) {
        ::SendDlgItemMessageW(dialog, win32::kBulkOperationId, CB_SETCURSEL, 1, 0);
        ::SetDlgItemTextW(dialog, win32::kBulkOperandId, L"10");
        ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    setKeys(true, false);
    tableKey('B');
    setKeys(false, false);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].units, units);
    for (int unit : units) {
        const unsigned was = inWindow.number(unit, "Uprice");
        inWindow.confirmInWindow(
            unit, [&](TVarn_Main& w) { w.edit("Uprice").setText(std::to_string(was + 10)); });
    }
    EXPECT_EQ(e.bytes(), inWindow.bytes());
    EXPECT_EQ(text(UnitTableWindow::kStatusId),
              bulkEditStatus(unitTableColumns()[price], units.size(), 0));

    // One value pasted fills the chosen cells.
    changes.clear();
    e.f.platform.clipboard = "700";
    whileModal(win32::kPastePreviewTitle,
               [](HWND dialog) { ::SendMessageW(dialog, WM_COMMAND, IDOK, 0); });
    setKeys(true, false);
    tableKey('V');
    setKeys(false, false);
    ASSERT_EQ(changes.size(), 1u);
    for (int unit : units)
        inWindow.confirmInWindow(unit, [](TVarn_Main& w) { w.edit("Uprice").setText("700"); });
    EXPECT_EQ(e.bytes(), inWindow.bytes());
}

TEST_F(Win32UnitTableTest, AnActivatedRowIsShownAfterQuestionOne) {
    form().FormKeyDown();
    form().edit("Uname").setText("typed");
    e.f.platform.answers.push_back(Answer::Yes);
    table->setCurrentCell(table->rows().rowOfUnit(5), columnOf("Uhp"));
    tableKey(VK_RETURN);
    EXPECT_EQ(e.f.platform.questions(),
              std::vector<std::string>{"データ修正後に確定をしていませんが、確定しますか？"});
    EXPECT_EQ(form().currentUnit, 5);
    EXPECT_EQ(form().list("Uno").index(), 5);
    EXPECT_EQ(textField(e.f.document.record(0).first(41)), "typed");
    EXPECT_EQ(form().window().caption, kBase + " *");
}

// A cell whose value differs from the backup says the backup's value in its tooltip, as the
// window's boxes do; the other cells say nothing.
TEST(Win32UnitTableTips, ATintedCellsTooltipIsTheBackupsValue) {
    BackedEditor e(demo::makeDemoUnitFile());
    UnitTableWindow table(e.form(), e.platform(), ::GetModuleHandleW(nullptr), nullptr);
    const unsigned hp = decodeField(e.document().record(3), *fieldForControl("Uhp")).number;
    e.confirmHitPoints(3, std::to_string((hp + 1) % 100));
    HWND tableList = childOf(table.handle(), UnitTableWindow::kTableId);
    HWND frozenList = childOf(table.handle(), UnitTableWindow::kFrozenId);
    ASSERT_NE(tableList, nullptr);
    ASSERT_NE(frozenList, nullptr);
    // The pointer over a cell, then the tooltip asks for its text.
    auto cellTip = [&](int unit, int column) {
        HWND list = column < kFrozenColumns ? frozenList : tableList;
        const int sub = column < kFrozenColumns ? column : column - kFrozenColumns;
        RECT r{};
        r.top = sub;
        r.left = sub == 0 ? LVIR_LABEL : LVIR_BOUNDS;
        ::SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(table.rows().rowOfUnit(unit)),
                       reinterpret_cast<LPARAM>(&r));
        return tipOver(table, list, r, list);
    };
    ASSERT_NE(table.tipWindow(), nullptr);
    EXPECT_EQ(cellTip(3, columnOf("Uhp")), "元の値: " + std::to_string(hp));
    EXPECT_EQ(cellTip(3, columnOf("Uprice")), "");
    EXPECT_EQ(cellTip(2, columnOf("Uhp")), "");
    EXPECT_EQ(cellTip(3, 1), "") << "the name is the backup's";
    EXPECT_EQ(cellTip(3, columnOf("Uhp")), "元の値: " + std::to_string(hp));
}

// A heading's tooltip names its field and says the hint of the window's control; the number's
// says what the column is.
TEST_F(Win32UnitTableTest, AHeadingsTooltipIsItsLabelAndHint) {
    auto headingTip = [&](int column) {
        const RECT r = headingRect(column);
        return tipOver(*table, headerOf(column), r, table->handle());
    };
    const struct {
        int column;
        std::string tip;
    } cases[] = {
        {0, "番号"},
        {1, "ユニット名\nユニットの名称を入力します。"},
        {columnOfKey("weapon1_name"), "武器1 武器名\n武器の名前を入力します。"},
        {columnOf("Uprice"), "値段\n１ユニットあたりの値段を入力します。"},
    };
    for (const auto& c : cases) EXPECT_EQ(headingTip(c.column), c.tip) << c.column;
}

// A list of the table painted into a bitmap, as it paints itself on the screen.
class PrintedList {
  public:
    explicit PrintedList(HWND list)
        : screen_(::GetDC(nullptr)), dc_(::CreateCompatibleDC(screen_)) {
        RECT client;
        ::GetClientRect(list, &client);
        bitmap_ = ::CreateCompatibleBitmap(screen_, client.right, client.bottom);
        was_ = ::SelectObject(dc_, bitmap_);
        ::SendMessageW(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_),
                       PRF_CLIENT | PRF_ERASEBKGND);
    }
    ~PrintedList() {
        ::SelectObject(dc_, was_);
        ::DeleteObject(bitmap_);
        ::DeleteDC(dc_);
        ::ReleaseDC(nullptr, screen_);
    }
    PrintedList(const PrintedList&) = delete;
    PrintedList& operator=(const PrintedList&) = delete;

    // The dark pixels inside a cell, its edges left out: how many, and the leftmost and rightmost
    // columns they stand in.
    struct Dark {
        int count = 0;
        int left = 0;
        int right = -1;
    };
    Dark darkIn(const RECT& cell) const {
        Dark d{0, cell.right, cell.left - 1};
        for (int y = cell.top + 1; y < cell.bottom - 1; ++y)
            for (int x = cell.left + 1; x < cell.right - 1; ++x) {
                const COLORREF c = ::GetPixel(dc_, x, y);
                if (GetRValue(c) + GetGValue(c) + GetBValue(c) >= 3 * 100) continue;
                ++d.count;
                d.left = std::min(d.left, x);
                d.right = std::max(d.right, x);
            }
        return d;
    }

    // The darkest grey among a cell's pixels, its edges left out.
    int darkestIn(const RECT& cell) const {
        int least = 255;
        for (int y = cell.top + 1; y < cell.bottom - 1; ++y)
            for (int x = cell.left + 1; x < cell.right - 1; ++x) {
                const COLORREF c = ::GetPixel(dc_, x, y);
                least = std::min(least, (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3);
            }
        return least;
    }

  private:
    HDC screen_;
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ was_ = nullptr;
};

// The unit's number stands at the right of its cell, as the other numbers do.
TEST(Win32UnitTableLook, TheNumberIsDrawnAtTheRightOfItsCell) {
    DemoEditor e;
    UnitTableWindow table(e.f.form, e.f.platform, ::GetModuleHandleW(nullptr), nullptr);
    HWND frozen = childOf(table.handle(), UnitTableWindow::kFrozenId);
    ASSERT_NE(frozen, nullptr);
    const PrintedList printed(frozen);
    // Units 1 … 3 (one digit) and 10 (two): the dark pixels of the number's cell.
    for (int row : {1, 2, 9}) {
        RECT cell{};
        cell.left = LVIR_LABEL;
        ::SendMessageW(frozen, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                       reinterpret_cast<LPARAM>(&cell));
        const auto dark = printed.darkIn(cell);
        ASSERT_GT(dark.count, 0) << "row " << row << " shows its number";
        EXPECT_GT(dark.left, (cell.left + cell.right) / 2) << "row " << row;
        EXPECT_GE(dark.right, cell.right - 12) << "row " << row;
    }
}

// A cell the user cannot edit is drawn grey: the unit's number, and in a read-only editor every
// cell; the other cells' text is black.
TEST(Win32UnitTableLook, ACellTheUserCannotEditIsGreyed) {
    const int grey = kUneditableText.red;
    auto darkest = [](UnitTableWindow& table, int column) {
        HWND frozen = childOf(table.handle(), UnitTableWindow::kFrozenId);
        const PrintedList printed(frozen);
        RECT cell{};
        cell.top = column;
        cell.left = column == 0 ? LVIR_LABEL : LVIR_BOUNDS;
        ::SendMessageW(frozen, LVM_GETSUBITEMRECT, 2, reinterpret_cast<LPARAM>(&cell));
        return printed.darkestIn(cell);
    };
    DemoEditor e;
    UnitTableWindow table(e.f.form, e.f.platform, ::GetModuleHandleW(nullptr), nullptr);
    EXPECT_EQ(darkest(table, 0), grey) << "the unit's number";
    EXPECT_LT(darkest(table, 1), grey - 32) << "the name";
    DemoEditor ro(true);
    UnitTableWindow readOnly(ro.f.form, ro.f.platform, ::GetModuleHandleW(nullptr), nullptr);
    EXPECT_EQ(darkest(readOnly, 1), grey) << "a read-only editor's name";
}

// The filters' dropped-down items are higher than their text in the list's font, so that no
// item's letters touch the next one's.
TEST(Win32UnitTableLook, TheFiltersItemsStandApart) {
    DemoEditor e;
    UnitTableWindow table(e.f.form, e.f.platform, ::GetModuleHandleW(nullptr), nullptr);
    for (int id : {UnitTableWindow::kTypeId, UnitTableWindow::kNationId}) {
        SCOPED_TRACE(id);
        HWND filter = childOf(table.handle(), id);
        ASSERT_NE(filter, nullptr);
        HDC dc = ::GetDC(filter);
        HGDIOBJ was =
            ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(filter, WM_GETFONT, 0, 0)));
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(dc, &metrics);
        ::SelectObject(dc, was);
        ::ReleaseDC(filter, dc);
        const auto item = ::SendMessageW(filter, CB_GETITEMHEIGHT, 0, 0);
        EXPECT_GE(item, metrics.tmHeight + 2);
    }
}

// A set flag is drawn as a check mark in its cell, a clear one as an empty box, in every flag
// column in view.
TEST(Win32UnitTableLook, AFlagIsACheckMarkInItsCellWhereItIsSet) {
    DemoEditor e;
    UnitTableWindow table(e.f.form, e.f.platform, ::GetModuleHandleW(nullptr), nullptr);
    HWND list = childOf(table.handle(), UnitTableWindow::kTableId);
    const int first = columnOf("Plane_sap");
    table.setCurrentCell(2, first);  // in view, the flags after it too
    table.beginEdit(L' ');           // the one flag differs from its column's others
    table.setCurrentCell(0, 1);
    const PrintedList printed(list);
    RECT client;
    ::GetClientRect(list, &client);
    int set = 0;
    int clear = 0;
    for (int column = first; column < static_cast<int>(unitTableColumns().size()); ++column) {
        const TableColumn& c = unitTableColumns()[static_cast<std::size_t>(column)];
        if (!isFlagColumn(c)) continue;
        for (int row = 1; row < 12; ++row) {
            RECT cell{};
            cell.top = column - kFrozenColumns;
            cell.left = LVIR_BOUNDS;
            ::SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                           reinterpret_cast<LPARAM>(&cell));
            if (cell.left < client.left || cell.right > client.right) continue;
            const bool flag = cellFlag(e.f.document.record(table.rows().unitAt(row)), c);
            EXPECT_EQ(printed.darkIn(cell).count > 0, flag) << "row " << row << " " << c.def->key;
            ++(flag ? set : clear);
        }
    }
    EXPECT_GT(set, 0);
    EXPECT_GT(clear, 0);
}

TEST(Win32UnitTableReadOnly, AReadOnlyEditorsTableEditsNothing) {
    DemoEditor ro(true);
    UnitTableWindow table(ro.f.form, ro.f.platform, ::GetModuleHandleW(nullptr), nullptr);
    wchar_t title[64];
    ::GetWindowTextW(table.handle(), title, 64);
    EXPECT_EQ(win32::utf8FromWide(title), "ユニット一覧（参照専用）");
    table.setCurrentCell(0, columnOf("Uprice"));
    table.beginEdit();
    EXPECT_EQ(table.cellEditor(), nullptr);
    ro.f.platform.clipboard = "1";
    table.pasteClipboard();
    EXPECT_EQ(ro.f.platform.texts(ScriptedPlatform::Shown::Notice),
              std::vector<std::string>{std::string(kTableReadOnlyNote)});
}

// The place and the columns' order come back from the settings; a place no monitor shows is
// left for the default one, and one shown in part is moved wholly onto its monitor.
TEST(Win32UnitTableSettings, ThePlaceAndTheOrderComeBackAndAPlaceOffEveryScreenDoesNot) {
    DemoEditor e;
    UnitTableWindow table(e.f.form, e.f.platform, ::GetModuleHandleW(nullptr), nullptr);
    TableSettings s;
    s.open = true;
    s.place = std::array<int, 4>{40, 50, 700, 400};
    s.order = {"unit", "name", "price", "hp"};
    s.hidden = {"hp"};
    table.applySettings(s);
    const TableSettings back = table.settings();
    EXPECT_TRUE(back.open);
    EXPECT_EQ(back.place, s.place);
    ASSERT_GE(back.order.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(back.order.begin(), back.order.begin() + 4), s.order);
    EXPECT_EQ(back.order.size(), unitTableColumns().size());
    EXPECT_EQ(back.hidden, s.hidden);
    EXPECT_TRUE(table.columnHidden(columnOfKey("hp")));

    s.place = std::array<int, 4>{-30000, -30000, 700, 400};
    UnitTableWindow other(e.f.form, e.f.platform, ::GetModuleHandleW(nullptr), nullptr);
    other.applySettings(s);
    EXPECT_FALSE(other.settings().place);

    // A place a monitor shows only in part comes back wholly on it.
    MONITORINFO monitor{sizeof monitor, {}, {}, 0};
    ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT work = monitor.rcWork;
    s.place = std::array<int, 4>{work.right - 100, work.top + 10, 700, 400};
    UnitTableWindow partly(e.f.form, e.f.platform, ::GetModuleHandleW(nullptr), nullptr);
    partly.applySettings(s);
    const auto kept = partly.settings().place;
    ASSERT_TRUE(kept);
    EXPECT_EQ((*kept)[0], work.right - 700);
    EXPECT_EQ((*kept)[1], work.top + 10);
    EXPECT_EQ((*kept)[2], 700);
    EXPECT_EQ((*kept)[3], 400);
}

}  // namespace
}  // namespace varn::test
