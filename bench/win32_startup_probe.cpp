// The Windows editor as varn-editor.exe starts it, reporting the moment its main window has
// first been painted. With VARN_BENCH_STEPS=N in the environment it then steps N times to the
// next unit and as many back (the warning for a unit without a picture left out), each step a click
// on the step button followed by the paint it causes, and prints the count, the median, the 90th
// percentile and the click's own median in microseconds.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "editor/main_form.h"
#include "win32/control_ids.h"
#include "win32/editor_app.h"
#include "win32_paint_report.h"

namespace {

using Clock = std::chrono::steady_clock;

double micros(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::micro>(to - from).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Each step: the click (the model's step and every widget it changes), then the paint it causes.
void timeSteps(HWND window, int count) {
    HWND forward = ::GetDlgItem(window, varn::win32::controlId("Unit_Fwd"));
    HWND back = ::GetDlgItem(window, varn::win32::controlId("Unit_Rev"));
    if (!forward || !back) {
        std::printf("no step buttons\n");
        return;
    }
    std::vector<double> steps;
    std::vector<double> clicks;
    for (HWND button : {forward, back}) {
        for (int i = 0; i < count; ++i) {
            const auto t0 = Clock::now();
            ::SendMessageW(button, BM_CLICK, 0, 0);
            const auto t1 = Clock::now();
            ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            ::GdiFlush();
            steps.push_back(micros(t0, Clock::now()));
            clicks.push_back(micros(t0, t1));
        }
    }
    std::vector<double> sorted = steps;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%zu %.1f %.1f %.1f\n", steps.size(), median(steps), sorted[sorted.size() * 9 / 10],
                median(clicks));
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
