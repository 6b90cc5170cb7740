// The yardstick for the Windows editor: one top-level Win32 window of the frame size given,
// shown and painted, reported as the editor's probe does (win32_bare_window.exe WIDTH HEIGHT).
// With EDITS LISTS BUTTONS STATICS after the size it holds as many plain controls of each class,
// empty, as the editor has: what Wine takes for the controls alone.
// Built with VARN_BARE_COMMON_CONTROLS and the editor's resources (varn_win32_bare_window_v6), its
// controls are those of version 6 of the common controls, as the editor's are.
// With --texts N ROUNDS it holds N plain edit boxes and, after the report, gives all of them a new
// text ROUNDS times, each time followed by the paint, and prints the median in microseconds: what
// the same number of text changes costs without the editor. With --stay it keeps its window until
// ended: Wine's desktop process then stays up between the timed programs, as the desktop does on
// Windows.
#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "win32_paint_report.h"

int main(int argc, char** argv) {
    const bool stay = argc == 2 && std::strcmp(argv[1], "--stay") == 0;
    const bool texts = argc == 4 && std::strcmp(argv[1], "--texts") == 0;
    const bool sized = argc == 3 || argc == 7;
    const int width = sized ? std::atoi(argv[1]) : 800;
    const int height = sized ? std::atoi(argv[2]) : 600;
#ifdef VARN_BARE_COMMON_CONTROLS
    const INITCOMMONCONTROLSEX common{sizeof common, ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&common);
#endif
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
    auto controls = [&](int count, const wchar_t* cls, DWORD style, DWORD exStyle, int h) {
        for (int i = 0; i < count; ++i)
            ::CreateWindowExW(exStyle, cls, L"", WS_CHILD | WS_VISIBLE | style, 4 + (i % 12) * 64,
                              4 + (i / 12) * 24, 60, h, hwnd, nullptr, instance, nullptr);
    };
    if (argc == 7) {
        controls(std::atoi(argv[3]), L"EDIT", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 20);
        controls(std::atoi(argv[4]), L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, 0, 200);
        controls(std::atoi(argv[5]), L"BUTTON", BS_CHECKBOX, 0, 20);
        controls(std::atoi(argv[6]), L"STATIC", SS_LEFT, 0, 20);
    }
    std::vector<HWND> boxes;
    for (int i = 0; texts && i < std::atoi(argv[2]); ++i)
        boxes.push_back(::CreateWindowExW(
            WS_EX_CLIENTEDGE, L"EDIT", L"0", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
            8 + (i % 16) * 48, 8 + (i / 16) * 24, 44, 20, hwnd, nullptr, instance, nullptr));
    ::ShowWindow(hwnd, SW_SHOW);
    ::UpdateWindow(hwnd);
    varn::bench::reportPainted(hwnd);
    if (texts) {
        std::vector<double> rounds;
        for (int r = 1; r <= std::atoi(argv[3]); ++r) {
            const auto t0 = std::chrono::steady_clock::now();
            for (std::size_t i = 0; i < boxes.size(); ++i)
                ::SetWindowTextW(boxes[i], std::to_wstring(r * 7 + static_cast<int>(i)).c_str());
            varn::bench::paintNow(hwnd);
            rounds.push_back(varn::bench::microsSince(t0));
        }
        std::printf("%.1f\n", varn::bench::medianOf(rounds));
        std::fflush(stdout);
    }
    MSG msg;
    while (stay && ::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
    return 0;
}
