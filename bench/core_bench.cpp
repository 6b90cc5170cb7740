// The core's show and commit of one unit, and the fill of the unit list, on the demo file.
#include <benchmark/benchmark.h>

#include "demo/demo_data.h"
#include "editor/main_form.h"

namespace {

// Answers nothing: the benchmarks never ask.
class SilentPlatform : public varn::Platform {
public:
    varn::Answer askYesNo(std::string_view) override { return varn::Answer::No; }
    void notice(std::string_view) override {}
    void error(std::string_view) override {}
    std::optional<std::string> openFileDialog(const varn::FileDialogSpec&) override { return {}; }
    std::optional<std::string> saveFileDialog(const varn::FileDialogSpec&) override { return {}; }
    std::string inputBox(std::string_view, std::string_view, std::string_view d) override { return std::string(d); }
    std::optional<std::string> clipboardText() override { return {}; }
    void setClipboardText(std::string_view) override {}
    std::optional<varn::PictureSize> loadPicture(const std::string&) override { return {}; }
    varn::Point mousePosition() override { return {}; }
    void showEnlargedPicture(const std::string&, const varn::Rect&) override {}
    void showAbout(const varn::Point&) override {}
};

struct Editor {
    SilentPlatform platform;
    varn::TVarn_Main form{platform, false};
    Editor() {
        form.image = varn::UnitFileImage{varn::demo::makeDemoUnitFile()};
        form.suppressNewUnitWarning = true;
    }
};

void ShowAndCommitOneUnit(benchmark::State& state) {
    Editor e;
    int unit = 0;
    for (auto _ : state) {
        e.form.showUnit(unit);
        e.form.commitUnit(e.form.image->record(unit));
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
