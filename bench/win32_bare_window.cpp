// The yardstick for the Windows editor's start-up: one empty top-level window of the frame size
// given (win32_bare_window.exe WIDTH HEIGHT), shown and painted, reported as the editor's probe
// does. With --stay it keeps its window until ended: Wine's desktop process then stays up
// between the timed programs, as the desktop does on Windows.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "win32_paint_report.h"

int main(int argc, char** argv) {
    const bool stay = argc == 2 && std::strcmp(argv[1], "--stay") == 0;
    const int width = argc > 2 ? std::atoi(argv[1]) : 200;
    const int height = argc > 2 ? std::atoi(argv[2]) : 100;
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"VarnBareWindow";
    ::RegisterClassExW(&wc);
    HWND hwnd = ::CreateWindowExW(
        0, wc.lpszClassName, L"bare", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
        CW_USEDEFAULT, CW_USEDEFAULT, width, height, nullptr, nullptr, instance, nullptr);
    ::ShowWindow(hwnd, SW_SHOW);
    ::UpdateWindow(hwnd);
    varn::bench::reportPainted(hwnd);
    MSG msg;
    while (stay && ::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
    return 0;
}
