#pragma once

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

// What the Windows editor's probe and the bare Win32 window measure the same way.
namespace varn::bench {

// Paints what the window and its children still have to paint.
inline void paintNow(HWND hwnd) {
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::GdiFlush();
}

// The window's children by class: edit boxes, lists, buttons (check boxes and group boxes
// included), statics, and the rest.
struct ChildCounts {
    int edits = 0, lists = 0, buttons = 0, statics = 0, others = 0;
};

inline ChildCounts childCounts(HWND hwnd) {
    ChildCounts counts;
    ::EnumChildWindows(
        hwnd,
        [](HWND child, LPARAM data) -> BOOL {
            auto& c = *reinterpret_cast<ChildCounts*>(data);
            wchar_t cls[32] = L"";
            ::GetClassNameW(child, cls, 32);
            if (lstrcmpiW(cls, L"Edit") == 0)
                ++c.edits;
            else if (lstrcmpiW(cls, L"ComboBox") == 0)
                ++c.lists;
            else if (lstrcmpiW(cls, L"Button") == 0)
                ++c.buttons;
            else if (lstrcmpiW(cls, L"Static") == 0)
                ++c.statics;
            else if (lstrcmpiW(cls, L"ComboLBox") != 0)
                ++c.others;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&counts));
    return counts;
}

// Paints what is left to paint, then prints the wall-clock time in nanoseconds (the driver
// subtracts its own time of starting the process), the window's frame size and its children by
// class. The editor's probe and the bare window end their start-up the same way.
inline void reportPainted(HWND hwnd) {
    paintNow(hwnd);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    RECT frame{};
    ::GetWindowRect(hwnd, &frame);
    const ChildCounts c = childCounts(hwnd);
    std::printf(
        "%lld %ld %ld %d %d %d %d %d\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
        frame.right - frame.left, frame.bottom - frame.top, c.edits, c.lists, c.buttons, c.statics,
        c.others);
    std::fflush(stdout);
}

inline double microsSince(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - from)
        .count();
}

inline double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace varn::bench
