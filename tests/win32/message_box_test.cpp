// The Windows editor's message boxes, made in this process: every character of a message stands
// inside its box, long paths and unbroken runs included.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "support/long_messages.h"
#include "win32/wide_text.h"
#include "win32/win32_platform.h"

namespace varn::test {
namespace {

struct Found {
    DWORD thread;
    HWND box = nullptr;
};

// Returning FALSE ends the enumeration, so the first visible dialog is kept (#32770 is the
// system's dialog class, message boxes included). A box not yet visible is passed over and box
// stays null, which makes the caller's loop look again.
BOOL CALLBACK findBox(HWND hwnd, LPARAM lParam) {
    auto* found = reinterpret_cast<Found*>(lParam);
    wchar_t cls[16] = L"";
    ::GetClassNameW(hwnd, cls, 16);
    if (std::wstring(cls) == L"#32770" && ::IsWindowVisible(hwnd)) {
        found->box = hwnd;
        return FALSE;
    }
    return TRUE;
}

std::wstring textOf(HWND hwnd) {
    // The length leaves out the terminating null, hence the 1 more; the resize then cuts to what
    // was copied: for "abc" a buffer of 4 becomes a text of 3.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Lets two texts compare equal when they differ only in line breaks and spaces: "a b\r\nc" becomes
// "abc". A lost letter still makes them differ.
std::wstring withoutBreaksAndBlanks(std::wstring s) {
    std::erase(s, L'\n');
    std::erase(s, L'\r');
    std::erase(s, L' ');
    return s;
}

// Checks the box a call on this thread shows, from another thread, then presses its last button.
void checkWhole(const std::string& message, const std::function<void()>& show) {
    // Taken here because the box belongs to the thread that calls show; inside the lambda it would
    // be the inspector's id.
    const DWORD thread = ::GetCurrentThreadId();
    std::atomic<bool> checked = false;
    std::thread inspector([&] {
        Found found{thread};
        // 300 tries of 50 ms wait about 15 seconds for the box.
        for (int i = 0; i < 300 && !found.box; ++i) {
            ::Sleep(50);
            ::EnumThreadWindows(thread, findBox, reinterpret_cast<LPARAM>(&found));
        }
        if (!found.box) {
            ADD_FAILURE() << "no message box";
            return;
        }
        ::Sleep(200);
        HWND box = found.box;
        HWND text = nullptr;
        // A box's icon is a Static too, so the one with the longest text is taken for the message.
        for (HWND c = ::GetWindow(box, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            wchar_t cls[16] = L"";
            ::GetClassNameW(c, cls, 16);
            if (::_wcsicmp(cls, L"Static") == 0 &&
                (!text || textOf(c).size() > textOf(text).size()))
                text = c;
        }
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(withoutBreaksAndBlanks(textOf(text)),
                  withoutBreaksAndBlanks(win32::wideFromUtf8(message)));
        RECT room;
        ::GetClientRect(text, &room);
        HDC dc = ::GetDC(text);
        HGDIOBJ before =
            ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(text, WM_GETFONT, 0, 0)));
        // DT_CALCRECT draws nothing: it wraps at the given width and sets the height needed. A run
        // with no place to break widens right beyond room.right instead, so both edges are
        // checked.
        RECT needed{0, 0, room.right, 0};
        const std::wstring shown = textOf(text);
        ::DrawTextW(dc, shown.c_str(), -1, &needed,
                    DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
        ::SelectObject(dc, before);
        ::ReleaseDC(text, dc);
        EXPECT_LE(needed.right, room.right);
        EXPECT_LE(needed.bottom, room.bottom);
        RECT inBox;
        ::GetClientRect(box, &inBox);
        RECT place;
        ::GetWindowRect(text, &place);
        ::MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&place), 2);
        EXPECT_LE(place.right, inBox.right);
        EXPECT_LE(place.bottom, inBox.bottom);
        RECT frame;
        ::GetWindowRect(box, &frame);
        EXPECT_LE(frame.right - frame.left, ::GetSystemMetrics(SM_CXSCREEN));
        checked = true;
        // Tries OK, then No, and clicks the first one present, as show returns only when the box
        // closes. Posted, so this thread does not wait for the click to be handled.
        for (int id : {IDOK, IDNO})
            if (HWND b = ::GetDlgItem(box, id)) {
                ::PostMessageW(b, BM_CLICK, 0, 0);
                break;
            }
    });
    show();
    inspector.join();
    EXPECT_TRUE(checked);
}

TEST(Win32MessageBoxes, LongMessagesAreShownWhole) {
    win32::Win32Platform platform(::GetModuleHandleW(nullptr));
    const std::vector<std::string> messages = longMessages("Z:\\", '\\');
    for (const std::string& message : messages) {
        SCOPED_TRACE(message);
        checkWhole(message, [&] { platform.notice(message); });
        checkWhole(message, [&] { platform.error(message); });
        checkWhole(message, [&] { platform.askYesNo(message); });
        checkWhole(message, [&] { platform.askYesNoCancel(message); });
    }
}

}  // namespace
}  // namespace varn::test
