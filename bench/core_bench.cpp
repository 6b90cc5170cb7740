// The core's show and commit of one unit, and the fill of the unit list, on the demo file.
#include <benchmark/benchmark.h>

#include "demo/demo_data.h"
#include "editor/main_form.h"
#include "support/silent_platform.h"

namespace {

struct Editor {
    varn::test::SilentPlatform platform;
    varn::UnitDocument document;
    varn::TVarn_Main form{document, platform, false};
    Editor() {
        form.document.replaceImage(varn::UnitFileImage{varn::demo::makeDemoUnitFile()});
        form.suppressNewUnitWarning = true;
    }
};

void ShowAndCommitOneUnit(benchmark::State& state) {
    Editor e;
    int unit = 0;
    for (auto _ : state) {
        e.form.showUnit(unit);
        e.form.commitUnit(e.document.imageForSetup().record(unit));
        unit = (unit + 1) % varn::kUnitCount;
    }
}
BENCHMARK(ShowAndCommitOneUnit);

void FillUnitList(benchmark::State& state) {
    Editor e;
    for (auto _ : state) e.form.fillUnitList();
}
BENCHMARK(FillUnitList);

}  // namespace

BENCHMARK_MAIN();
