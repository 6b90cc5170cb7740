/*
 * Shows the program's small modal windows: a line of input, an enlarged picture, a text and the
 * about window. Each function keeps a Modal on its stack, creates the hidden window with
 * makeModal, adds children and then hands control to runLoop. The window procedure finds the Modal
 * through the window's user data and passes commands to its onCommand, which ends the loop by
 * setting done. runLoop destroys the window before the Modal goes out of scope, so the fonts and
 * the brush are deleted when no control uses them any more.
 */
#include "win32/modal_windows.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "pictures/picture_geometry.h"
#include "varn_version.h"
#include "win32/colours.h"
#include "win32/fonts.h"
#include "win32/picture_view.h"
#include "win32/screen_places.h"
#include "win32/wide_text.h"

namespace varn::win32 {
namespace {

constexpr wchar_t kModalClass[] = L"VarnModal";

// A modal window of this program: its children and what its commands do. Runs its own message
// loop, with the owner disabled, until done.
struct Modal {
    HWND hwnd = nullptr;
    // Setting this is how a window is closed: runLoop tests it after each message and does the
    // destroying itself.
    bool done = false;
    // Owned. When null, the system erases the background.
    HBRUSH background = nullptr;
    std::map<HWND, COLORREF> textColours;  // statics whose text is not in the system's colour
    // May be empty, as for the enlarged picture; commands are then swallowed.
    std::function<void(int id, int code, HWND from)> onCommand;
    std::vector<HFONT> fonts;
    // Takes ownership and returns the same handle, so a font can be created inside the call that
    // uses it. The caller must not delete it.
    HFONT font(HFONT f) {
        fonts.push_back(f);
        return f;
    }
    ~Modal() {
        for (HFONT f : fonts) ::DeleteObject(f);
        if (background) ::DeleteObject(background);
    }
};

// Messages that arrive before WM_NCCREATE find no Modal in the user data and get the default
// handling.
LRESULT CALLBACK modalProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The creation parameter is the Modal that makeModal passed as the last argument of
    // CreateWindowExW.
    if (message == WM_NCCREATE)
        ::SetWindowLongPtrW(
            hwnd, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* modal = reinterpret_cast<Modal*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (modal) {
        switch (message) {
            case WM_COMMAND:
                if (modal->onCommand)
                    modal->onCommand(LOWORD(wParam), HIWORD(wParam),
                                     reinterpret_cast<HWND>(lParam));
                return 0;
            // The default handling would destroy the window at once, while the owner is still
            // disabled; runLoop has to enable the owner first.
            case WM_CLOSE:
                modal->done = true;
                return 0;
            case WM_CTLCOLORSTATIC: {
                const auto colour = modal->textColours.find(reinterpret_cast<HWND>(lParam));
                if (colour == modal->textColours.end()) break;
                // The default handling comes first because it sets the system's text colour in the
                // device context and would overwrite ours.
                const LRESULT brush = ::DefWindowProcW(hwnd, message, wParam, lParam);
                ::SetTextColor(reinterpret_cast<HDC>(wParam), colour->second);
                return brush;
            }
            case WM_ERASEBKGND:
                if (modal->background) {
                    RECT r;
                    ::GetClientRect(hwnd, &r);
                    ::FillRect(reinterpret_cast<HDC>(wParam), &r, modal->background);
                    // Nonzero tells the system that the background has been erased.
                    return 1;
                }
                break;
            default:
                break;
        }
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// The frame is the outer rectangle in screen coordinates, not the client area. The callers' styles
// leave out WS_VISIBLE, so the children can be added before runLoop shows the window.
HWND makeModal(Modal& modal, HINSTANCE instance, HWND owner, const std::wstring& title, DWORD style,
               const RECT& frame, DWORD exStyle = 0) {
    registerWindowClass(instance, kModalClass, modalProc);
    modal.hwnd =
        ::CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT | exStyle, kModalClass,
                          title.c_str(), style, frame.left, frame.top, frame.right - frame.left,
                          frame.bottom - frame.top, owner, nullptr, instance, &modal);
    return modal.hwnd;
}

// A child of a modal window, in the window font at a pixel size unless given another.
HWND add(Modal& modal, const wchar_t* cls, const std::wstring& text, DWORD style, int id,
         const RECT& r, HFONT font, DWORD exStyle = 0) {
    // For a child window the menu argument carries the control id. Children whose commands nobody
    // looks at get -1.
    HWND w = ::CreateWindowExW(
        exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
        r.bottom - r.top, modal.hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(modal.hwnd, GWLP_HINSTANCE)), nullptr);
    ::SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return w;
}

// The frame that gives a window the client size, centred over the owner (or the screen) and
// wholly on the owner's screen.
RECT centredFrame(HWND owner, int width, int height, DWORD style) {
    // The adjusted rectangle has its corner left of and above zero; just its width and height are
    // used below.
    RECT frame{0, 0, width, height};
    ::AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
    const WindowRect area = workAreaOf(owner);
    RECT over;
    // Without an owner, or if its rectangle cannot be read, the window is centred over the work
    // area.
    if (!owner || !::GetWindowRect(owner, &over))
        over = RECT{area.x, area.y, area.x + area.width, area.y + area.height};
    const WindowRect at =
        placeOver(rectOf(over), frame.right - frame.left, frame.bottom - frame.top, area);
    return RECT{at.x, at.y, at.x + at.width, at.y + at.height};
}

// Returns when done is set, the window is gone or the message loop ends. With a null owner nothing
// is disabled or activated.
void runLoop(Modal& modal, HWND owner, HWND focus) {
    if (owner) ::EnableWindow(owner, FALSE);
    ::ShowWindow(modal.hwnd, SW_SHOW);
    if (focus) ::SetFocus(focus);
    MSG msg;
    while (!modal.done && ::IsWindow(modal.hwnd)) {
        // The null window filter takes the messages of the whole thread, so its other windows go
        // on painting.
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // The quit message was taken from the queue here, so it is posted again for the loop
            // that called us. A result of -1 is an error and just ends this loop.
            if (got == 0) ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Handles Tab between the children and turns Enter and Escape into IDOK and IDCANCEL
        // commands; messages it has used must not be dispatched again.
        if (::IsDialogMessageW(modal.hwnd, &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // The owner is enabled before the window is destroyed. While it is disabled the system cannot
    // activate it and would turn to some other window, perhaps another program's.
    if (owner) ::EnableWindow(owner, TRUE);
    if (::IsWindow(modal.hwnd)) ::DestroyWindow(modal.hwnd);
    if (owner) ::SetActiveWindow(owner);
}

}  // namespace

std::string runInputBox(HINSTANCE instance, HWND owner, std::string_view caption,
                        std::string_view prompt, std::string_view defaultText,
                        std::size_t maxBytes) {
    constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    Modal modal;
    makeModal(modal, instance, owner, wideFromUtf8(caption), kStyle,
              centredFrame(owner, 340, 110, kStyle));
    HFONT font = modal.font(createWindowFont(12));
    add(modal, L"STATIC", wideFromUtf8(prompt), SS_NOPREFIX, -1, RECT{12, 10, 328, 28}, font);
    HWND edit = add(modal, L"EDIT", wideFromUtf8(defaultText), WS_TABSTOP | ES_AUTOHSCROLL, 100,
                    RECT{12, 32, 328, 54}, font, WS_EX_CLIENTEDGE);
    add(modal, L"BUTTON", L"ＯＫ", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, RECT{160, 72, 240, 98},
        font);
    add(modal, L"BUTTON", L"キャンセル", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL,
        RECT{248, 72, 328, 98}, font);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);

    bool accepted = false;
    // The text as of the last change handled below. Its byte count can raise the limit for the
    // next change.
    std::wstring before = wideFromUtf8(defaultText);
    // SetWindowTextW sends EN_CHANGE before it returns, so the handler would be entered again from
    // inside itself without this flag.
    bool cutting = false;
    modal.onCommand = [&](int id, int code, HWND) {
        if (id == IDOK || id == IDCANCEL) {
            accepted = id == IDOK;
            modal.done = true;
        } else if (id == 100 && code == EN_CHANGE && maxBytes > 0 && !cutting) {
            // One character more for the terminating null, which the resize below drops again.
            std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(edit)) + 1, L'\0');
            text.resize(static_cast<std::size_t>(
                ::GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
            DWORD start = 0;
            ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
            int caret = static_cast<int>(start);
            // A text that starts out over the limit is not cut at the first key. With a limit of
            // 10 and 12 bytes present, 12 is passed; once the text is down to 9, the limit passed
            // is 10 again.
            if (limitTypedText(text, caret, std::max(maxBytes, sjisByteCount(before)))) {
                cutting = true;
                ::SetWindowTextW(edit, text.c_str());
                ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(caret), caret);
                cutting = false;
                ::MessageBeep(MB_ICONWARNING);
            }
            before = text;
        }
    };
    runLoop(modal, owner, edit);
    // Cancel, the close box and a quit message leave accepted false, and the caller gets the
    // default text back unchanged.
    if (!accepted) return std::string(defaultText);
    return utf8FromWide(before);
}

void runEnlargedPicture(HINSTANCE instance, HWND owner, const std::string& path,
                        const Rect& geometry) {
    Modal modal;
    const RECT frame{geometry.left, geometry.top, geometry.left + geometry.width,
                     geometry.top + geometry.height};
    makeModal(modal, instance, owner, L"拡大表示", WS_POPUP, frame);
    // No frame of any kind: the window is the teal margin and the picture.
    ::SetWindowLongPtrW(modal.hwnd, GWL_EXSTYLE, WS_EX_CONTROLPARENT);
    ::SetWindowPos(modal.hwnd, nullptr, frame.left, frame.top, geometry.width, geometry.height,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    modal.background = ::CreateSolidBrush(colourRef(kPictureMargin));
    // Starts as an empty rectangle at the margin's corner, since the size is known after loading.
    PictureView image(modal.hwnd, RECT{3, 3, 3, 3}, 1, instance);
    // The file may have changed since its header was checked: one that no longer reads shows
    // nothing.
    if (!image.picture().load(path)) {
        ::DestroyWindow(modal.hwnd);
        // runLoop would have destroyed the window but is not reached on this path. The owner has
        // not been disabled yet, so nothing else needs undoing.
        return;
    }
    const PictureSize size = image.picture().size();
    ::SetWindowPos(image.handle(), nullptr, 3, 3, size.width, size.height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    // Just marks the end, so the picture's window is not destroyed inside its own click handler.
    image.onClick = [&modal] { modal.done = true; };
    runLoop(modal, owner, modal.hwnd);
}

namespace {

// Measures on a screen device context, so no window has to exist yet. The old font is selected
// back because a font still selected in a device context must not be deleted, and callers delete
// theirs.
SIZE textSize(HFONT font, const std::wstring& text) {
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return size;
}

// A line of text at its place, as large as the text in its font.
HWND label(Modal& modal, const std::wstring& text, int left, int top, HFONT font) {
    const SIZE size = textSize(font, text);
    return add(modal, L"STATIC", text, SS_NOPREFIX, -1,
               RECT{left, top, left + size.cx, top + size.cy}, font);
}

// A line in the substitute fonts may run wider than the window at the size it is given; the
// font steps down until every line, from its left edge, ends inside the room.
struct Placed {
    std::wstring text;
    // In client coordinates, as is the right edge it is checked against.
    int left;
};
// Stops at 12 pixels even if a line is still too wide. Starting from 21 there are at most nine
// steps, from 13 just one.
HFONT fittingFont(Modal& modal, FontFace face, int pixels, std::initializer_list<Placed> lines,
                  int right) {
    HFONT font = createFont(face, pixels);
    // Captures the font by reference, so each test measures with the size just created.
    auto fits = [&] {
        for (const Placed& line : lines)
            if (line.left + textSize(font, line.text).cx > right) return false;
        return true;
    };
    while (pixels > 12 && !fits()) {
        ::DeleteObject(font);
        font = createFont(face, --pixels);
    }
    // The sizes tried before were deleted in the loop; this last one goes to the Modal.
    return modal.font(font);
}

// The width a tool window's frame needs for its caption whole in the system's small caption
// font, beside its close button.
int smallCaptionWidth(const std::wstring& caption) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // On failure 0 makes the caller keep the window's normal width.
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return 0;
    HFONT font = ::CreateFontIndirectW(&metrics.lfSmCaptionFont);
    const int text = textSize(font, caption).cx;
    ::DeleteObject(font);
    return text + ::GetSystemMetrics(SM_CXSMSIZE) + 4 * ::GetSystemMetrics(SM_CXFRAME) + 8;
}

}  // namespace

void runTextWindow(HINSTANCE instance, std::string_view caption, std::string_view text) {
    constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    constexpr int kMargin = 12;
    Modal modal;
    HFONT fixed = modal.font(createFont(FontFace::Gothic, 14));
    std::wstring lines;  // the edit box breaks lines at CR LF only
    for (wchar_t c : wideFromUtf8(text)) {
        // "a", LF, "b" becomes "a", CR, LF, "b".
        if (c == L'\n') lines += L'\r';
        lines += c;
    }
    // The text is measured before the window is made, because the window's size comes from it.
    // DT_CALCRECT draws nothing, and DT_NOPREFIX counts an ampersand as a plain character.
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, fixed);
    RECT measured{0, 0, 0, 0};
    ::DrawTextW(dc, lines.c_str(), -1, &measured, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    // The box's own border and margins around the text, and a line more for its last line end.
    const int boxWidth = measured.right + 16;
    const int boxHeight = measured.bottom + 24;
    constexpr int kButtonWidth = 90, kButtonHeight = 25;
    const int width = boxWidth + 2 * kMargin;
    // The three margins lie above the box, between box and button, and below the button. A text of
    // 400 by 280 gives a box of 416 by 304 and a client area of 440 by 365.
    const int height = boxHeight + kButtonHeight + 3 * kMargin;
    makeModal(modal, instance, nullptr, wideFromUtf8(caption), kStyle,
              centredFrame(nullptr, width, height, kStyle));
    add(modal, L"EDIT", lines, ES_MULTILINE | ES_READONLY | WS_TABSTOP, -1,
        RECT{kMargin, kMargin, kMargin + boxWidth, kMargin + boxHeight}, fixed, WS_EX_CLIENTEDGE);
    const int buttonLeft = (width - kButtonWidth) / 2;
    const int buttonTop = 2 * kMargin + boxHeight;
    HWND ok = add(modal, L"BUTTON", L"ＯＫ", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK,
                  RECT{buttonLeft, buttonTop, buttonLeft + kButtonWidth, buttonTop + kButtonHeight},
                  modal.font(createWindowFont(12)));
    modal.onCommand = [&modal](int id, int, HWND) {
        if (id == IDOK || id == IDCANCEL) modal.done = true;
    };
    runLoop(modal, nullptr, ok);
}

void runAboutWindow(HINSTANCE instance, HWND owner, const Point& topLeft) {
    // A tool window with a client area of the window's fixed size, made wider where its caption
    // would be cut off; its contents stay in the middle, and so does the window over the place
    // it was given.
    constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;
    const std::wstring caption = L"リアルタイムヴェルダリスユニットエディターについて";
    RECT frame{0, 0, kAboutWidth, kAboutHeight};
    ::AdjustWindowRectEx(&frame, kStyle, FALSE, WS_EX_DLGMODALFRAME | kExStyle);
    // Half the missing width, rounded up by the + 1: 5 pixels short gives 6 / 2 = 3, so the frame
    // grows by 6. A caption that fits gives 0.
    const int shift =
        std::max(0, smallCaptionWidth(caption) - static_cast<int>(frame.right - frame.left) + 1) /
        2;
    // Widens the frame, then moves its left edge to shift pixels left of the given place. With x =
    // 100 and a shift of 3 it starts at 97 and ends 3 further right than it would have.
    frame.right += 2 * shift;
    ::OffsetRect(&frame, topLeft.x - shift - frame.left, topLeft.y - frame.top);
    const int width = kAboutWidth + 2 * shift;
    Modal modal;
    makeModal(modal, instance, owner, caption, kStyle, frame, kExStyle);
    // Like every child here it is moved right by shift, which keeps the contents centred. It shows
    // no text, hence no font. The icon is loaded as shared, so the system owns it and it is not
    // destroyed here.
    HWND icon = add(modal, L"STATIC", L"", SS_ICON | SS_CENTERIMAGE, -1,
                    RECT{shift + 16, 24, shift + 49, 57}, nullptr);
    ::SendMessageW(icon, STM_SETICON,
                   reinterpret_cast<WPARAM>(
                       ::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, LR_SHARED)),
                   0);
    constexpr int kMargin = 8;  // kept free at the window's right edge
    const std::wstring title = L"リアルタイム版ヴェルダリス";
    const std::wstring name = L"ユニットエディター";
    const std::wstring version = wideFromUtf8(std::string("Version ") + kVersion);
    label(modal, title, shift + 64, 16,
          fittingFont(modal, FontFace::Mincho, 21, {{title, shift + 64}}, width - kMargin));
    // The name and the version in one size, the largest at which both end inside the window.
    HFONT mincho = fittingFont(modal, FontFace::Mincho, 21,
                               {{name, shift + 88}, {version, shift + 88}}, width - kMargin);
    label(modal, name, shift + 88, 40, mincho);
    label(modal, version, shift + 88, 72, mincho);
    HWND caution =
        label(modal, L"※注意", shift + 16, 144, modal.font(createFont(FontFace::PGothic, 16)));
    // Entered before runLoop shows the window, so the first paint already finds the colour.
    modal.textColours[caution] = colourRef(kCautionText);
    const std::wstring caution1 = L"くれぐれも、このプログラムで改造した";
    const std::wstring caution2 = L"データで、ネット対戦なんかしないでね。";
    // Both lines share one font, so the longer one sets the size for the two.
    HFONT gothic = fittingFont(modal, FontFace::Gothic, 13,
                               {{caution1, shift + 24}, {caution2, shift + 24}}, width - kMargin);
    label(modal, caution1, shift + 24, 168, gothic);
    label(modal, caution2, shift + 24, 184, gothic);
    HWND ok = add(modal, L"BUTTON", L"ＯＫ", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK,
                  RECT{shift + 104, 216, shift + 193, 241}, modal.font(createWindowFont(12)));
    // The button and Enter send IDOK, Escape sends IDCANCEL; the close box sets done in the window
    // procedure instead.
    modal.onCommand = [&modal](int id, int, HWND) {
        if (id == IDOK || id == IDCANCEL) modal.done = true;
    };
    runLoop(modal, owner, ok);
}

}  // namespace varn::win32
