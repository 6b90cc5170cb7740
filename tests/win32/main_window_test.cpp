// The Win32 view in this process over a window model of chosen bytes: its menus follow the model,
// the key preview counts what the Linux view counts, the change marks and the change list.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include <memory>

#include "demo/demo_data.h"
#include "support/backed_editor.h"
#include "support/form_fixture.h"
#include "unitfile/sjis_codec.h"
#include "win32/change_list_window.h"
#include "win32/control_ids.h"
#include "win32/main_window.h"
#include "win32/wide_text.h"

namespace varn::test {
namespace {

class Win32ViewTest : public ::testing::Test {
  protected:
    FormFixture f;
    std::unique_ptr<win32::MainWindow> window;

    void SetUp() override {
        window = std::make_unique<win32::MainWindow>(f.form, ::GetModuleHandleW(nullptr));
        f.form.fillUnitList();
        f.form.list("Uno").setIndex(0);
        f.form.showUnit(0);
        f.form.sendEditEvent(EditEvent::Reset);
    }
    void TearDown() override { setControlKey(false); }

    std::string menuText(const char* command) const {
        wchar_t text[256];
        const int n = ::GetMenuStringW(::GetMenu(window->handle()),
                                       static_cast<UINT>(win32::menuCommandId(command)), text, 256,
                                       MF_BYCOMMAND);
        return win32::utf8FromWide(std::wstring_view(text, static_cast<std::size_t>(n)));
    }
    bool menuEnabled(const char* command) const {
        return !(::GetMenuState(::GetMenu(window->handle()),
                                static_cast<UINT>(win32::menuCommandId(command)), MF_BYCOMMAND) &
                 (MF_GRAYED | MF_DISABLED));
    }
    static void setControlKey(bool down) {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = down ? 0x80 : 0;
        ::SetKeyboardState(keys);
    }
    // A key message for a control, through the message loop's way.
    void key(const char* control, UINT message, WPARAM vk) {
        MSG msg{::GetDlgItem(window->handle(), win32::controlId(control)), message, vk, 1, 0, {}};
        if (window->preview(msg)) return;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    std::string caption() const { return f.form.window().caption; }
};

TEST_F(Win32ViewTest, TheEditMenuNamesTheStepToUndoWithItsKeys) {
    ASSERT_NE(::GetMenu(window->handle()), nullptr);
    EXPECT_EQ(menuText("Undo1"), "元に戻す(&U)\tCtrl+Z");
    EXPECT_EQ(menuText("Redo1"), "やり直し(&R)\tCtrl+Y");
    EXPECT_FALSE(menuEnabled("Undo1"));
    f.form.edit("Uname").setText(*encodeSjis("歩兵A"));
    f.form.N4Click();
    EXPECT_TRUE(menuEnabled("Undo1"));
    EXPECT_EQ(menuText("Undo1"), "元に戻す: ユニット 1 の確定(&U)\tCtrl+Z");
    f.form.Undo1Click();
    EXPECT_EQ(menuText("Redo1"), "やり直し: ユニット 1 の確定(&R)\tCtrl+Y");
    EXPECT_TRUE(menuEnabled("Redo1"));
    EXPECT_EQ(menuEnabled("Undo1"), f.form.menu("Undo1").enabled());
    EXPECT_EQ(menuText("Undo1"), f.form.menu("Undo1").caption() + "\tCtrl+Z");
}

TEST_F(Win32ViewTest, AKeyMarksTheUnitButTheMenusKeysDoNot) {
    const std::string base = kAppTitle;
    // Ctrl+D opens the change list, from a text box as well: no edit.
    int opened = 0;
    f.form.onShowChangeList = [&opened] { ++opened; };
    setControlKey(true);
    key("Uname", WM_KEYDOWN, 'D');
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(caption(), base);
    // Ctrl+Z outside a text box is the menu's undo: no edit.
    key("Uno", WM_KEYDOWN, VK_CONTROL);
    key("Uno", WM_KEYDOWN, 'Z');
    key("Uno", WM_KEYUP, VK_CONTROL);
    EXPECT_EQ(caption(), base);
    // In a text box Ctrl+Z is the box's own, and counts like any key.
    key("Uname", WM_KEYDOWN, 'Z');
    EXPECT_EQ(caption(), base + " **");
    setControlKey(false);

    f.form.sendEditEvent(EditEvent::Reset);
    // A modifier alone counts when it is let go.
    key("Uno", WM_KEYDOWN, VK_SHIFT);
    EXPECT_EQ(caption(), base);
    key("Uno", WM_KEYUP, VK_SHIFT);
    EXPECT_EQ(caption(), base + " **");
    f.form.sendEditEvent(EditEvent::Reset);
    // Any other key counts when it comes.
    key("Udef_high", WM_KEYDOWN, '5');
    EXPECT_EQ(caption(), base + " **");
}

// The windows of this thread of a class.
std::vector<HWND> threadWindows(const wchar_t* cls) {
    struct Search {
        const wchar_t* cls;
        std::vector<HWND> found;
    } search{cls, {}};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            wchar_t name[64];
            ::GetClassNameW(hwnd, name, 64);
            if (std::wstring(name) == s.cls) s.found.push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The text of a control's tool in the window's hint tooltip (the one with a tool per control).
std::string tipText(HWND main, const char* control) {
    HWND tips = nullptr;
    for (HWND t : threadWindows(TOOLTIPS_CLASSW))
        if (::GetWindow(t, GW_OWNER) == main && ::SendMessageW(t, TTM_GETTOOLCOUNT, 0, 0) > 1)
            tips = t;
    if (!tips) return "(no tooltip)";
    wchar_t text[1024] = L"";
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = main;
    tool.uId = reinterpret_cast<UINT_PTR>(::GetDlgItem(main, win32::controlId(control)));
    tool.lpszText = text;
    ::SendMessageW(tips, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
    return win32::utf8FromWide(text);
}

// A writer over a file with its backup: what differs from the backup is tinted, its tooltip holds
// the backup's value, and the unit list draws a changed unit on the tint.
TEST(Win32ViewMarks, WhatDiffersFromTheBackupIsTintedAndNamesTheBackupsValue) {
    BackedEditor e(demo::makeDemoUnitFile());
    win32::MainWindow window(e.form(), ::GetModuleHandleW(nullptr));
    HWND main = window.handle();
    const int hp = std::stoi(e.form().edit("Uhp").text());
    e.confirmHitPoints(0, std::to_string((hp + 1) % 100));
    ASSERT_FALSE(e.form().edit("Uhp").original().empty());
    ASSERT_TRUE(e.form().edit("Uname").original().empty());
    ASSERT_TRUE(e.form().list("Uno").marked(0));
    ASSERT_FALSE(e.form().list("Uno").marked(1));

    const COLORREF tint = RGB(0xFF, 0xE4, 0x9C);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(::GetDC(nullptr), 100, 20);
    ::SelectObject(dc, bitmap);
    auto background = [&](const char* control) {
        ::SetBkColor(dc, RGB(1, 2, 3));
        ::SendMessageW(main, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                       reinterpret_cast<LPARAM>(::GetDlgItem(main, win32::controlId(control))));
        return ::GetBkColor(dc);
    };
    EXPECT_EQ(background("Uhp"), tint);
    EXPECT_NE(background("Uname"), tint);

    // The tooltip holds the backup's value while hints are off.
    ASSERT_FALSE(e.form().window().showHints);
    EXPECT_EQ(tipText(main, "Uhp"), e.form().edit("Uhp").original());
    EXPECT_EQ(tipText(main, "Uname"), "");

    auto drawnUnit = [&](int unit) {
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_COMBOBOX;
        draw.CtlID = static_cast<UINT>(win32::controlId("Uno"));
        draw.itemID = static_cast<UINT>(unit);
        draw.itemAction = ODA_DRAWENTIRE;
        draw.hwndItem = ::GetDlgItem(main, win32::controlId("Uno"));
        draw.hDC = dc;
        draw.rcItem = RECT{0, 0, 100, 20};
        ::SendMessageW(main, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
        return ::GetPixel(dc, 98, 1);  // past the text
    };
    EXPECT_EQ(drawnUnit(0), tint);
    EXPECT_EQ(drawnUnit(1), ::GetSysColor(COLOR_WINDOW));
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
}

std::string cell(HWND table, int row, int column) {
    wchar_t text[256] = L"";
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 256;
    ::SendMessageW(table, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&item));
    return win32::utf8FromWide(text);
}

TEST(Win32ChangeList, ListsWhatDiffersFromTheBackupAndRevertsTheChosenRows) {
    BackedEditor e(demo::makeDemoUnitFile());
    win32::MainWindow window(e.form(), ::GetModuleHandleW(nullptr));
    const std::string hp = e.form().edit("Uhp").text();
    const std::string changed = std::to_string((std::stoi(hp) + 1) % 100);
    e.confirmHitPoints(0, changed);
    e.form().ChangesClick();
    const std::vector<HWND> lists = threadWindows(L"VarnChangeList");
    ASSERT_EQ(lists.size(), 1u);
    HWND list = lists.front();
    EXPECT_TRUE(::IsWindowVisible(list));
    HWND table = ::GetDlgItem(list, win32::ChangeListWindow::kTableId);
    ASSERT_EQ(::SendMessageW(table, LVM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(cell(table, 0, 0), "001");
    EXPECT_EQ(cell(table, 0, 1), std::string(fieldForControl("Uhp")->label));
    EXPECT_EQ(cell(table, 0, 2), hp);
    EXPECT_EQ(cell(table, 0, 3), changed);
    wchar_t count[64];
    ::GetDlgItemTextW(list, win32::ChangeListWindow::kCountId, count, 64);
    EXPECT_EQ(win32::utf8FromWide(count), "1 件");

    // A filter that names another field leaves nothing.
    ::SetDlgItemTextW(list, win32::ChangeListWindow::kFilterId,
                      win32::wideFromUtf8(fieldForControl("Uname")->label).c_str());
    EXPECT_EQ(::SendMessageW(table, LVM_GETITEMCOUNT, 0, 0), 0);
    ::SetDlgItemTextW(list, win32::ChangeListWindow::kFilterId, L"");
    ASSERT_EQ(::SendMessageW(table, LVM_GETITEMCOUNT, 0, 0), 1);

    LVITEMW chosen{};
    chosen.stateMask = LVIS_SELECTED;
    chosen.state = LVIS_SELECTED;
    ::SendMessageW(table, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&chosen));
    ::SendMessageW(::GetDlgItem(list, win32::ChangeListWindow::kRevertId), BM_CLICK, 0, 0);
    EXPECT_EQ(e.form().edit("Uhp").text(), hp);
    EXPECT_EQ(e.image(), e.loaded);
    EXPECT_EQ(::SendMessageW(table, LVM_GETITEMCOUNT, 0, 0), 0);
}

}  // namespace
}  // namespace varn::test
