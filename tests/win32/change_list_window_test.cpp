// The change list window in this process, beside the main window: the main menu's keys work from
// it as from the main window, and its filter box keeps its own undo.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "demo/demo_data.h"
#include "support/backed_editor.h"
#include "win32/change_list_window.h"
#include "win32/main_window.h"

namespace varn::test {
namespace {

using win32::ChangeListWindow;

// A key pressed with Ctrl held, for a window of the change list, through the message loop's way.
void pressWithCtrl(ChangeListWindow& list, HWND to, WPARAM vk) {
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    MSG msg{to, WM_KEYDOWN, vk, 1, 0, {}};
    if (!list.preview(msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
}

TEST(Win32ChangeListKeys, TheMainMenusKeysWorkFromItAndItsFilterKeepsItsOwnUndo) {
    BackedEditor e(demo::makeDemoUnitFile());
    win32::MainWindow window(e.form(), ::GetModuleHandleW(nullptr));
    const std::string hp = e.form().edit("Uhp").text();
    e.confirmHitPoints(0, std::to_string((std::stoi(hp) + 1) % 100));
    const auto confirmed = e.image();
    ASSERT_NE(confirmed, e.loaded);
    ChangeListWindow list(e.form(), ::GetModuleHandleW(nullptr), window.handle());
    HWND table = ::GetDlgItem(list.handle(), ChangeListWindow::kTableId);
    HWND filter = ::GetDlgItem(list.handle(), ChangeListWindow::kFilterId);
    ASSERT_EQ(::SendMessageW(table, LVM_GETITEMCOUNT, 0, 0), 1);

    // In the filter box Ctrl+Z is the box's own; the confirm stays.
    pressWithCtrl(list, filter, 'Z');
    EXPECT_EQ(e.image(), confirmed);
    // On the list it is the menu's 元に戻す, and Ctrl+Y its やり直し.
    pressWithCtrl(list, table, 'Z');
    EXPECT_EQ(e.image(), e.loaded);
    EXPECT_EQ(e.form().edit("Uhp").text(), hp);
    pressWithCtrl(list, table, 'Y');
    EXPECT_EQ(e.image(), confirmed);
    EXPECT_EQ(e.caption(), std::string(kAppTitle) + " *") << "the menu's keys mark nothing more";
}

// A key, through the message loop's way, for a window of the change list.
void press(ChangeListWindow& list, HWND to, WPARAM vk) {
    MSG msg{to, WM_KEYDOWN, vk, 1, 0, {}};
    if (!list.preview(msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Enter in the change list never reverts: away from the list it closes the list, on the list it
// shows the focused row's unit, as a double click does.
TEST(Win32ChangeListKeys, EnterNeverRevertsAndAChosenRowShowsItsUnit) {
    BackedEditor e(demo::makeDemoUnitFile());
    win32::MainWindow window(e.form(), ::GetModuleHandleW(nullptr));
    e.confirmHitPoints(3, "1");
    e.confirmHitPoints(5, "2");
    const auto confirmed = e.image();
    ChangeListWindow list(e.form(), ::GetModuleHandleW(nullptr), window.handle());
    HWND table = ::GetDlgItem(list.handle(), ChangeListWindow::kTableId);
    ASSERT_EQ(::SendMessageW(table, LVM_GETITEMCOUNT, 0, 0), 2);
    LVITEMW chosen{};
    chosen.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    chosen.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(table, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&chosen));
    for (int id : {ChangeListWindow::kFilterId, ChangeListWindow::kRevertId}) {
        SCOPED_TRACE(id);
        list.show();
        HWND at = ::GetDlgItem(list.handle(), id);
        ::SetFocus(at);
        press(list, at, VK_RETURN);
        EXPECT_EQ(e.image(), confirmed);
        EXPECT_FALSE(::IsWindowVisible(list.handle())) << "Enter closes the list";
    }

    list.show();
    e.select(0);
    ::SetFocus(table);
    chosen.state = 0;
    ::SendMessageW(table, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&chosen));
    chosen.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(table, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&chosen));
    press(list, table, VK_RETURN);
    EXPECT_EQ(e.form().currentUnit, 5);
    EXPECT_TRUE(::IsWindowVisible(list.handle()));

    RECT first{};
    first.left = LVIR_LABEL;
    ::SendMessageW(table, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    // The second press of a double click (the first one's drag tracking waits for the mouse).
    ::SendMessageW(table, WM_LBUTTONDBLCLK, MK_LBUTTON,
                   MAKELPARAM(first.left + 4, (first.top + first.bottom) / 2));
    EXPECT_EQ(e.form().currentUnit, 3);
    EXPECT_EQ(e.image(), confirmed);
}

}  // namespace
}  // namespace varn::test
