/*
 * Turns Win32 rectangles and monitor data into the editor's WindowRect, and moves a window by a
 * placement rule. The two public placing functions differ just in the rule they hand to
 * placeByOwner, which measures both frames, asks the rule for a place and applies it without
 * activating the window or changing its stacking order.
 */
#include "win32/screen_places.h"

namespace varn::win32 {
namespace {

// The window moved where the rule puts a frame of its size by its owner's frame, on the owner's
// monitor's free area.
void placeByOwner(HWND window, HWND owner,
                  WindowRect (*rule)(const WindowRect&, int, int, const WindowRect&)) {
    if (!owner) return;
    RECT main, frame;
    ::GetWindowRect(owner, &main);
    ::GetWindowRect(window, &frame);
    const WindowRect at =
        rule(rectOf(main), frame.right - frame.left, frame.bottom - frame.top, workAreaOf(owner));
    ::SetWindowPos(window, nullptr, at.x, at.y, at.width, at.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// A RECT holds edges, a WindowRect a corner and a size: left 100 and right 500 become x 100 and
// width 400.
WindowRect rectOf(const RECT& r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

WindowRect workAreaOf(HWND window) {
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless the size is filled in beforehand.
    monitor.cbSize = sizeof monitor;
    if (window &&
        ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
        return rectOf(monitor.rcWork);
    // Reached for a null window or when the monitor's data cannot be read.
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return rectOf(work);
}

std::vector<WindowRect> workAreas() {
    std::vector<WindowRect> areas;
    ::EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
            MONITORINFO info{sizeof info, {}, {}, 0};
            if (::GetMonitorInfoW(monitor, &info))
                reinterpret_cast<std::vector<WindowRect>*>(data)->push_back(rectOf(info.rcWork));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&areas));
    return areas;
}

void placeBesideOwner(HWND window, HWND owner) {
    placeByOwner(window, owner, placeBeside);
}

void placeOverOwner(HWND window, HWND owner) {
    placeByOwner(window, owner, placeOver);
}

}  // namespace varn::win32
