#pragma once

#include <windows.h>

#include <string>

namespace varn::test {

// The width of a text in a control's font.
inline int textWidth(HWND control, const std::wstring& text) {
    HDC dc = ::GetDC(control);
    HGDIOBJ before =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, before);
    ::ReleaseDC(control, dc);
    return size.cx;
}

// The system's fonts of captions, menus and message boxes.
inline NONCLIENTMETRICSW systemFonts() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return metrics;
}

// The width of a text in the font a description gives.
inline int textWidth(const LOGFONTW& font, const std::wstring& text) {
    HFONT made = ::CreateFontIndirectW(&font);
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ before = ::SelectObject(dc, made);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, before);
    ::ReleaseDC(nullptr, dc);
    ::DeleteObject(made);
    return size.cx;
}

}  // namespace varn::test
