#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace varn::win32 {

// A modal dialog of the system's dialog manager (Enter is OK, Escape is キャンセル, Tab goes
// round) over its owner, whose children are made when it starts; OK runs accept, which may keep
// it open.
struct Dialog {
    std::wstring title;
    int width = 0;  // of the client area
    int height = 0;
    std::function<void(HWND dialog, HFONT font)> build;
    std::function<bool(HWND dialog)> accept;
    // What a child tells it (WM_NOTIFY), answered; nothing for the default answer.
    std::function<std::optional<LRESULT>(NMHDR& header)> notify;
    // A button of its own pressed (WM_COMMAND from a child other than OK and キャンセル).
    std::function<void(HWND dialog, int id)> command;
    HFONT font = nullptr;
};

// Runs the dialog: true for OK.
bool runDialog(HINSTANCE instance, HWND owner, Dialog& dialog);

// A child of the dialog in its font.
HWND addChild(HWND dialog, HFONT font, const wchar_t* cls, const std::wstring& text, DWORD style,
              int id, int x, int y, int w, int h, DWORD exStyle = 0);

// ＯＫ and キャンセル at the bottom right; OK greyed unless okEnabled.
void addOkCancel(HWND dialog, HFONT font, int width, int height, bool okEnabled);

std::wstring windowText(HWND hwnd);

}  // namespace varn::win32
