/*
 * Runs a modal dialog from a Dialog that the caller fills in and keeps alive until runDialog
 * returns. runDialog passes its address through the dialog manager to dialogProc, which stores it
 * at WM_INITDIALOG, sizes and centres the window and calls build to make the children, usually
 * with addChild and addOkCancel. Later messages go back to the caller through accept, command and
 * notify.
 */
#include "win32/dialog_box.h"

#include "win32/fonts.h"

namespace varn::win32 {
namespace {

INT_PTR CALLBACK dialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer; messages arrive before that, hence the
    // checks of d below.
    auto* d = reinterpret_cast<Dialog*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            d = reinterpret_cast<Dialog*>(lParam);
            ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
            ::SetWindowTextW(hwnd, d->title.c_str());
            d->font = createWindowFont(12);
            // Grows the client size to the outer size. Centring then takes half the difference:
            // over an owner from 100 to 900, a frame 300 wide starts at 100 + (800 - 300) / 2 =
            // 350.
            RECT frame{0, 0, d->width, d->height};
            ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongW(hwnd, GWL_STYLE)),
                                 FALSE, static_cast<DWORD>(::GetWindowLongW(hwnd, GWL_EXSTYLE)));
            RECT over;
            if (HWND owner = ::GetWindow(hwnd, GW_OWNER))
                ::GetWindowRect(owner, &over);
            else
                ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &over, 0);
            const int w = frame.right - frame.left;
            const int h = frame.bottom - frame.top;
            ::SetWindowPos(hwnd, nullptr, over.left + (over.right - over.left - w) / 2,
                           over.top + (over.bottom - over.top - h) / 2, w, h, SWP_NOZORDER);
            d->build(hwnd, d->font);
            return TRUE;
        }
        case WM_COMMAND:
            // Enter can send IDOK without a click, so the button's own state decides; without an
            // OK button this is false too.
            if (LOWORD(wParam) == IDOK && d && ::IsWindowEnabled(::GetDlgItem(hwnd, IDOK))) {
                if (d->accept(hwnd)) ::EndDialog(hwnd, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                ::EndDialog(hwnd, IDCANCEL);
                return TRUE;
            }
            // BN_CLICKED is 0, so only a non-zero lParam, the child's handle, shows that a control
            // sent this.
            if (d && d->command && HIWORD(wParam) == BN_CLICKED && lParam != 0) {
                d->command(hwnd, LOWORD(wParam));
                return TRUE;
            }
            return FALSE;
        case WM_NOTIFY:
            // A dialog procedure's return value only says that the message was handled; the answer
            // itself travels in DWLP_MSGRESULT.
            if (d && d->notify)
                if (const auto answer = d->notify(*reinterpret_cast<NMHDR*>(lParam))) {
                    ::SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, *answer);
                    return TRUE;
                }
            return FALSE;
        case WM_DESTROY:
            if (d && d->font) ::DeleteObject(d->font);
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

bool runDialog(HINSTANCE instance, HWND owner, Dialog& dialog) {
    // An empty template: no controls, no menu, the default class; its children come from build.
    struct alignas(DWORD) Template {
        DLGTEMPLATE head;
        // Must follow the 18-byte header directly, where the dialog manager reads them.
        WORD menu, cls, title;
    } t{};
    t.head.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.head.dwExtendedStyle = WS_EX_CONTROLPARENT;
    // A dialog that could not be made gives 0 or -1, so failure reads as cancel.
    return ::DialogBoxIndirectParamW(instance, &t.head, owner, dialogProc,
                                     reinterpret_cast<LPARAM>(&dialog)) == IDOK;
}

HWND addChild(HWND dialog, HFONT font, const wchar_t* cls, const std::wstring& text, DWORD style,
              int id, int x, int y, int w, int h, DWORD exStyle) {
    HWND child = ::CreateWindowExW(
        exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, dialog,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(dialog, GWLP_HINSTANCE)), nullptr);
    ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

void addOkCancel(HWND dialog, HFONT font, int width, int height, bool okEnabled) {
    // At 400 by 300, OK spans 206 to 296 and cancel 302 to 392, both from y 266.
    HWND ok = addChild(dialog, font, L"BUTTON", L"ＯＫ", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK,
                       width - 8 - 90 - 6 - 90, height - 8 - 26, 90, 26);
    addChild(dialog, font, L"BUTTON", L"キャンセル", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL,
             width - 8 - 90, height - 8 - 26, 90, 26);
    ::EnableWindow(ok, okEnabled);
}

std::wstring windowText(HWND hwnd) {
    // One more for the terminating null, which the resize to the copied length drops.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace varn::win32
