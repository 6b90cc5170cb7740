#pragma once

#include <windows.h>

#include <vector>

#include "editor/change_list.h"
#include "win32/main_menu_keys.h"

namespace varn {
class TVarn_Main;
}

namespace varn::win32 {

// 表示 → 変更一覧 in Win32: every field that differs from the backup in a report list (unit,
// field, backup value, value now), filtered by unit or field, with the count; 元に戻す reverts
// the chosen rows as one step. A double click or Enter on a row shows its unit; Enter elsewhere
// closes the list, never reverting. Not modal; it follows the document while it is shown.
class ChangeListWindow {
  public:
    ChangeListWindow(TVarn_Main& form, HINSTANCE instance, HWND owner);
    ~ChangeListWindow();
    ChangeListWindow(const ChangeListWindow&) = delete;
    ChangeListWindow& operator=(const ChangeListWindow&) = delete;

    HWND handle() const { return hwnd_; }
    void show();
    void refresh();
    // Tab, the buttons' keys and the main menu's, for the message loop: true when the message was
    // handled.
    bool preview(MSG& msg);

    // The control ids of its children, for a test driver.
    static constexpr int kFilterId = 10;
    static constexpr int kCountId = 11;
    static constexpr int kTableId = 12;
    static constexpr int kRevertId = 13;

  private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void layOut();
    void revertSelected();
    void showUnitOf(int row);

    TVarn_Main& form_;
    HWND owner_;
    MainMenuKeys menuKeys_;
    HWND hwnd_ = nullptr;
    HWND filter_ = nullptr;
    HWND count_ = nullptr;
    HWND table_ = nullptr;
    HWND revert_ = nullptr;
    HWND close_ = nullptr;
    HFONT font_ = nullptr;
    int listener_ = -1;
    bool placed_ =
        false;  // beside the main window at its first showing, then where the user puts it
    std::vector<ChangeRow> rows_;
};

}  // namespace varn::win32
