// The Windows editor as varn-editor.exe starts it, reporting the moment its main window has
// first been painted. With VARN_BENCH_STEPS=N in the environment it then steps N times to the
// next unit and as many back (the warning for a unit without a picture left out), each step a click
// on the step button followed by the paint it causes, and prints the count, the median, the 90th
// percentile and the click's own median in microseconds, then the median number of edit boxes a
// step gives another text and the number of edit boxes.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/main_form.h"
#include "win32/control_ids.h"
#include "win32/editor_app.h"
#include "win32_paint_report.h"

namespace {

using Clock = std::chrono::steady_clock;
using varn::bench::medianOf;
using varn::bench::microsSince;

std::vector<HWND> editBoxes(HWND window) {
    std::vector<HWND> boxes;
    ::EnumChildWindows(
        window,
        [](HWND hwnd, LPARAM boxes) -> BOOL {
            wchar_t cls[16] = L"";
            ::GetClassNameW(hwnd, cls, 16);
            if (lstrcmpiW(cls, L"Edit") == 0)
                reinterpret_cast<std::vector<HWND>*>(boxes)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

std::vector<std::wstring> textsOf(const std::vector<HWND>& boxes) {
    std::vector<std::wstring> texts;
    for (HWND box : boxes) {
        wchar_t text[256] = L"";
        ::GetWindowTextW(box, text, 256);
        texts.emplace_back(text);
    }
    return texts;
}

// Each step: the click (the model's step and every widget it changes), then the paint it causes.
// Outside the timed part, how many edit boxes each step gave another text.
void timeSteps(HWND window, int count) {
    HWND forward = ::GetDlgItem(window, varn::win32::controlId("Unit_Fwd"));
    HWND back = ::GetDlgItem(window, varn::win32::controlId("Unit_Rev"));
    if (!forward || !back) {
        std::printf("no step buttons\n");
        return;
    }
    const std::vector<HWND> boxes = editBoxes(window);
    std::vector<double> steps;
    std::vector<double> clicks;
    std::vector<double> changed;
    for (HWND button : {forward, back}) {
        for (int i = 0; i < count; ++i) {
            const std::vector<std::wstring> before = textsOf(boxes);
            const auto t0 = Clock::now();
            ::SendMessageW(button, BM_CLICK, 0, 0);
            clicks.push_back(microsSince(t0));
            varn::bench::paintNow(window);
            steps.push_back(microsSince(t0));
            const std::vector<std::wstring> after = textsOf(boxes);
            double n = 0;
            for (std::size_t b = 0; b < boxes.size(); ++b) n += before[b] != after[b];
            changed.push_back(n);
        }
    }
    std::vector<double> sorted = steps;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%zu %.1f %.1f %.1f %.0f %zu\n", steps.size(), medianOf(steps),
                sorted[sorted.size() * 9 / 10], medianOf(clicks), medianOf(changed), boxes.size());
    std::fflush(stdout);
}

}  // namespace

int main() {
    return varn::win32::runEditor([](HWND window, varn::TVarn_Main& form) {
        varn::bench::reportPainted(window);
        // The demo's units that have no picture of their own would stop the steps with the
        // warning for a new unit, as in the Linux window's benchmark.
        form.suppressNewUnitWarning = true;
        if (const char* steps = std::getenv("VARN_BENCH_STEPS"))
            timeSteps(window, std::max(1, std::atoi(steps)));
        ::PostQuitMessage(0);
    });
}
