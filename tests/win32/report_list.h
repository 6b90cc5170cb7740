#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

namespace varn::test {

// The text of a report list's cell.
inline std::wstring listCell(HWND list, int line, int column) {
    wchar_t text[256] = L"";
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 256;
    ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(&item));
    return text;
}

// The colours a dialog's report list draws a line in, asked as the list asks when it paints.
inline NMLVCUSTOMDRAW askLineColours(HWND dialog, int listId, int line) {
    NMLVCUSTOMDRAW draw{};
    draw.nmcd.hdr = NMHDR{::GetDlgItem(dialog, listId), static_cast<UINT_PTR>(listId), NM_CUSTOMDRAW};
    draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(line);
    draw.clrText = RGB(1, 2, 3);
    draw.clrTextBk = RGB(1, 2, 3);
    ::SendMessageW(dialog, WM_NOTIFY, static_cast<WPARAM>(listId), reinterpret_cast<LPARAM>(&draw));
    return draw;
}

}  // namespace varn::test
