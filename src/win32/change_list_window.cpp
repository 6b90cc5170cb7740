/*
 * Shows the document's differences as a filtered table, in a window that closing hides rather than
 * destroys. A refresh reads the filter text, asks shownChanges for the rows and rebuilds the table
 * from them, so a table index is also an index into rows_; double click, Enter and the revert
 * button rely on that. A document listener refreshes the window while it is visible, and show
 * catches up on what changed while it was hidden. The message loop must offer its messages to
 * preview, or Tab, Enter and Escape do not work as in a dialog.
 */
#include "win32/change_list_window.h"

#include <commctrl.h>

#include "editor/main_form.h"
#include "win32/fonts.h"
#include "win32/picture_view.h"
#include "win32/screen_places.h"
#include "win32/wide_text.h"

namespace varn::win32 {
namespace {

constexpr wchar_t kChangeListClass[] = L"VarnChangeList";
// IsDialogMessageW turns Escape into a WM_COMMAND with IDCANCEL, so this one id serves both the
// key and the button.
constexpr int kCloseId = IDCANCEL;

}  // namespace

ChangeListWindow::ChangeListWindow(TVarn_Main& form, HINSTANCE instance, HWND owner)
    : form_(form), owner_(owner) {
    registerWindowClass(instance, kChangeListClass, windowProc);
    hwnd_ =
        ::CreateWindowExW(WS_EX_CONTROLPARENT, kChangeListClass, L"変更一覧", WS_OVERLAPPEDWINDOW,
                          CW_USEDEFAULT, CW_USEDEFAULT, 740, 420, owner, nullptr, instance, this);
    font_ = createWindowFont(12);
    // The 10 by 10 size is a placeholder until layOut places the controls.
    auto make = [&](const wchar_t* cls, const wchar_t* text, DWORD style, DWORD ex, int id) {
        HWND w =
            ::CreateWindowExW(ex, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, hwnd_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        ::SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        return w;
    };
    filter_ = make(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, kFilterId);
    ::SendMessageW(filter_, EM_SETCUEBANNER, TRUE,
                   reinterpret_cast<LPARAM>(L"ユニット（番号・名前）または項目で絞り込み"));
    count_ = make(L"STATIC", L"", SS_RIGHT | SS_CENTERIMAGE | SS_NOPREFIX, 0, kCountId);
    table_ = make(WC_LISTVIEWW, L"", WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, WS_EX_CLIENTEDGE,
                  kTableId);
    ::SendMessageW(table_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                   LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    const int widths[] = {200, 160, 130, 200};
    for (int c = 0; c < 4; ++c) {
        std::wstring head = wideFromUtf8(kChangeListHeads[c]);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = widths[c];
        column.pszText = head.data();
        ::SendMessageW(table_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c),
                       reinterpret_cast<LPARAM>(&column));
    }
    revert_ = make(L"BUTTON", L"元に戻す", WS_TABSTOP | BS_PUSHBUTTON, 0, kRevertId);
    // Enter away from the list closes it: 元に戻す takes a click or Space, never Enter.
    close_ = make(L"BUTTON", L"閉じる", WS_TABSTOP | BS_DEFPUSHBUTTON, 0, kCloseId);
    layOut();
    // The listener captures this, so the destructor has to remove it before the object goes.
    listener_ = form_.document.addListener([this](const DocumentChange&) {
        if (::IsWindowVisible(hwnd_)) refresh();
    });
    refresh();
}

ChangeListWindow::~ChangeListWindow() {
    form_.document.removeListener(listener_);
    // Destroying the owner destroys this window too, hence the test. Clearing the pointer first
    // sends the messages of DestroyWindow to DefWindowProcW instead of to an object being torn
    // down.
    if (::IsWindow(hwnd_)) {
        ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        ::DestroyWindow(hwnd_);
    }
    ::DeleteObject(font_);
}

void ChangeListWindow::show() {
    refresh();
    if (!placed_) {
        placeBesideOwner(hwnd_, owner_);
        placed_ = true;
    }
    ::ShowWindow(hwnd_, SW_SHOW);
    ::SetForegroundWindow(hwnd_);
    ::SetFocus(filter_);
}

// Margins and gaps are 8 pixels. In a client area 724 wide the filter spans 8 to 528 and the count
// starts at 536; at 380 high the table ends at 338 and the buttons start at 346.
void ChangeListWindow::layOut() {
    RECT r;
    ::GetClientRect(hwnd_, &r);
    const int w = r.right;
    const int h = r.bottom;
    ::MoveWindow(filter_, 8, 8, w - 16 - 180 - 8, 22, TRUE);
    ::MoveWindow(count_, w - 8 - 180, 8, 180, 22, TRUE);
    ::MoveWindow(table_, 8, 38, w - 16, h - 38 - 8 - 26 - 8, TRUE);
    ::MoveWindow(revert_, w - 8 - 90 - 6 - 90, h - 8 - 26, 90, 26, TRUE);
    ::MoveWindow(close_, w - 8 - 90, h - 8 - 26, 90, 26, TRUE);
}

void ChangeListWindow::refresh() {
    // The buffer has room for the terminating null, then shrinks to the count really copied: for
    // the text 12 it is 3 long, then 2.
    std::wstring filter(static_cast<std::size_t>(::GetWindowTextLengthW(filter_)) + 1, L'\0');
    filter.resize(static_cast<std::size_t>(
        ::GetWindowTextW(filter_, filter.data(), static_cast<int>(filter.size()))));
    ShownChanges shown = shownChanges(form_, utf8FromWide(filter));
    rows_ = std::move(shown.rows);
    ::SetWindowTextW(count_, wideFromUtf8(shown.count).c_str());
    ::EnableWindow(revert_, shown.canRevert);
    ::SendMessageW(table_, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(table_, LVM_DELETEALLITEMS, 0, 0);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const ChangeRow& row = rows_[i];
        const std::string cells[4] = {changeRowUnit(row), row.label, row.before, row.after};
        // Column 0 inserts the row and the other columns fill its subitems, so it has to come
        // first.
        for (int c = 0; c < 4; ++c) {
            std::wstring text = wideFromUtf8(cells[c]);
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(i);
            item.iSubItem = c;
            item.pszText = text.data();
            ::SendMessageW(table_, c == 0 ? LVM_INSERTITEMW : LVM_SETITEMW, 0,
                           reinterpret_cast<LPARAM>(&item));
        }
    }
    ::SendMessageW(table_, WM_SETREDRAW, TRUE, 0);
}

// Row -1, from a double click on no row or a list without a focused one, is ignored.
void ChangeListWindow::showUnitOf(int row) {
    if (row >= 0 && static_cast<std::size_t>(row) < rows_.size())
        showChangedUnit(form_, rows_[static_cast<std::size_t>(row)]);
}

// Copies the chosen rows before reverting, because a document change can run the listener, whose
// refresh replaces rows_.
void ChangeListWindow::revertSelected() {
    std::vector<ChangeRow> chosen;
    // Each search starts after the index it is given: with rows 1 and 3 selected, i runs -1, 1, 3,
    // -1 and the loop ends.
    for (int i = -1;;) {
        i = static_cast<int>(
            ::SendMessageW(table_, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED));
        if (i < 0 || static_cast<std::size_t>(i) >= rows_.size()) break;
        chosen.push_back(rows_[static_cast<std::size_t>(i)]);
    }
    revertChanges(form_, chosen);
    refresh();
}

// The order matters: the main menu's keys come first, then Enter on the list, and IsDialogMessageW
// last, since it would turn that Enter into the default button and close the window. Messages of
// other windows are left to the caller.
bool ChangeListWindow::preview(MSG& msg) {
    if (!::IsWindow(hwnd_) || (msg.hwnd != hwnd_ && !::IsChild(hwnd_, msg.hwnd))) return false;
    if (menuKeys_.translate(owner_, msg)) return true;  // undo, the lists, … for the main window
    // Enter on the list shows the focused row's unit, as a double click does.
    if (msg.hwnd == table_ && msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN &&
        ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_SHIFT) >= 0 &&
        ::GetKeyState(VK_MENU) >= 0) {
        showUnitOf(static_cast<int>(
            ::SendMessageW(table_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)));
        return true;
    }
    return ::IsDialogMessageW(hwnd_, &msg);
}

LRESULT CALLBACK ChangeListWindow::windowProc(HWND hwnd, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    // Runs inside CreateWindowExW, before the constructor has its return value, so hwnd_ is set
    // here for handle to use. Messages that come before this one find no pointer and get the
    // default treatment.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<ChangeListWindow*>(
            reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<ChangeListWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

LRESULT ChangeListWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            // Sizing can be reported during creation, while there are no children to place.
            if (filter_) layOut();
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == kFilterId && HIWORD(wParam) == EN_CHANGE) refresh();
            if (LOWORD(wParam) == kRevertId && HIWORD(wParam) == BN_CLICKED) revertSelected();
            if (LOWORD(wParam) == kCloseId) ::ShowWindow(hwnd_, SW_HIDE);
            return 0;
        case WM_NOTIFY: {
            const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
            if (header.idFrom == kTableId && header.code == NM_DBLCLK)
                showUnitOf(reinterpret_cast<const NMITEMACTIVATE&>(header).iItem);
            return 0;
        }
        // IsDialogMessageW asks this when Enter is pressed; a plain window class has no default
        // button of its own to report.
        case DM_GETDEFID:
            return MAKELRESULT(kCloseId, DC_HASDEFID);
        case WM_CLOSE:
            ::ShowWindow(hwnd_, SW_HIDE);  // kept for the next time, as it was left
            return 0;
        default:
            return ::DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

}  // namespace varn::win32
