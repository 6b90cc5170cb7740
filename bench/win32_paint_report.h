#pragma once

#include <windows.h>

#include <chrono>
#include <cstdio>

namespace varn::bench {

// Paints what the window and its children still have to paint, then prints the wall-clock time
// in nanoseconds (the driver subtracts its own time of starting the process) and the window's
// frame size. The editor's probe and the bare window end their start-up the same way.
inline void reportPainted(HWND hwnd) {
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::GdiFlush();
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    RECT frame{};
    ::GetWindowRect(hwnd, &frame);
    std::printf(
        "%lld %ld %ld\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
        frame.right - frame.left, frame.bottom - frame.top);
    std::fflush(stdout);
}

}  // namespace varn::bench
