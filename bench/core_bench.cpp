// The core's show and commit of one unit, the fill of the unit list, undo and redo, the change
// marks, the change list, the journal's append, the chart of every unit and the merge of mods, on
// the demo file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "demo/demo_data.h"
#include "document/recovery_journal.h"
#include "editor/change_list.h"
#include "editor/chart_model.h"
#include "editor/chart_svg.h"
#include "editor/main_form.h"
#include "editor/mod_merge.h"
#include "support/silent_platform.h"
#include "unitfile/file_access.h"
#include "unitfile/file_append.h"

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

// A folder of its own on the working disk (the temporary folder), removed afterwards.
struct BenchFolder {
    std::filesystem::path path;
    BenchFolder() {
        static int count = 0;
        path = std::filesystem::temp_directory_path() /
               ("varn-bench-" + std::to_string(::getpid()) + "-" + std::to_string(count++));
        std::filesystem::create_directories(path);
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// A writer over the demo file on disk with its backup; with everyUnitChanged, the backup differs
// from the file in one field of every unit.
struct EditorOnDisk {
    BenchFolder folder;
    varn::test::SilentPlatform platform;
    varn::UnitDocument document;
    varn::TVarn_Main form{document, platform, false};
    explicit EditorOnDisk(bool everyUnitChanged = false) {
        auto bytes = varn::demo::makeDemoUnitFile();
        (void)varn::writeFileSafely(folder.path / "Unit.vz4", bytes,
                                    varn::Replace::CreateOrReplace);
        if (everyUnitChanged)
            for (int unit = 0; unit < varn::kUnitCount; ++unit)
                bytes[varn::recordOffset(unit) + 367] ^= 1;
        (void)varn::writeFileSafely(folder.path / "UNIT_VZ4.BAK", bytes,
                                    varn::Replace::CreateOrReplace);
        form.suppressNewUnitWarning = true;
        form.backupPath = folder.path / "UNIT_VZ4.BAK";
        document.unitFilePath = folder.path / "Unit.vz4";
        form.loadUnitFile();
        form.fillUnitList();
        form.list("Uno").setIndex(0);
        form.showUnit(0);
    }
};

// Undo or redo of one confirm from the menu, the unit shown again; target 1 ms.
void UndoOrRedoOfOneConfirm(benchmark::State& state) {
    EditorOnDisk e;
    e.form.list("Uno").setIndex(5);
    e.form.UnoChange();
    e.form.FormKeyDown();
    e.form.edit("Uhp").setText("77");
    e.form.N4Click();
    bool back = true;
    for (auto _ : state) {
        if (back)
            e.form.Undo1Click();
        else
            e.form.Redo1Click();
        back = !back;
    }
}
BENCHMARK(UndoOrRedoOfOneConfirm)->Unit(benchmark::kMicrosecond);

// The marks of the shown unit against the backup; target 50 µs.
void ChangeMarksOfOneUnit(benchmark::State& state) {
    EditorOnDisk e(true);
    for (auto _ : state) e.form.showChangeMarks();
}
BENCHMARK(ChangeMarksOfOneUnit)->Unit(benchmark::kMicrosecond);

// The rows of the change list over a file whose every unit differs from the backup (the window's
// table asks the rows it paints only); target 20 ms.
void ChangeListOfEveryUnitChanged(benchmark::State& state) {
    EditorOnDisk e(true);
    for (auto _ : state) {
        auto rows = varn::listChanges(*e.form.backupImage(), e.document.image().bytes,
                                      e.document.nationNames());
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(ChangeListOfEveryUnitChanged)->Unit(benchmark::kMillisecond);

// One confirm's entry appended to the journal and flushed to disk; target 2 ms.
void JournalAppendOfOneConfirm(benchmark::State& state) {
    EditorOnDisk e;
    varn::RecoveryJournal journal(e.document, e.folder.path / "UNIT_VZ4.JNL");
    std::vector<std::uint8_t> record(e.document.record(7).begin(), e.document.record(7).end());
    for (auto _ : state) {
        ++record[367];
        e.document.replaceRecord(7, record);
    }
}
BENCHMARK(JournalAppendOfOneConfirm)->Unit(benchmark::kMicrosecond);

// The same bytes appended without the flush: the difference to the one above is the flush's share.
void JournalEntryWrittenWithoutFlush(benchmark::State& state) {
    BenchFolder folder;
    const auto file = folder.path / "entry";
    (void)varn::writeFileSafely(file, std::vector<std::uint8_t>(1), varn::Replace::CreateOrReplace);
    const std::vector<std::uint8_t> entry(varn::kRecordSize + 20, 0x5A);
    for (auto _ : state) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        benchmark::DoNotOptimize(::write(fd, entry.data(), entry.size()));
        ::close(fd);
    }
}
BENCHMARK(JournalEntryWrittenWithoutFlush)->Unit(benchmark::kMicrosecond);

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

// The chart of every unit, 値段 against 耐久力 by type, with a tenth more on every price in the
// original it is compared with (400 lines): its picture at a window's size, what lies under the
// pointer, and the SVG file.
struct ChartOfAllUnits {
    Editor e;
    std::vector<std::uint8_t> original;
    varn::ChartSource source;
    varn::ChartRequest request;
    ChartOfAllUnits() : original(e.document.image().bytes) {
        const varn::FieldDef& price = *varn::fieldForControl("Uprice");
        for (int unit = 0; unit < varn::kUnitCount; ++unit)
            original[varn::recordOffset(unit) + price.offset] ^= 4;
        source.image = e.document.image().bytes;
        source.original = original;
        source.units = varn::filteredUnits(e.document, {});
        request.x = {varn::fieldForControl("Uhp"), nullptr};
        request.y = {&price, nullptr};
    }
};

void ChartOfAllUnitsWithLines(benchmark::State& state) {
    ChartOfAllUnits c;
    for (auto _ : state) benchmark::DoNotOptimize(varn::buildChart(c.source, c.request, 800, 560));
}
BENCHMARK(ChartOfAllUnitsWithLines)->Unit(benchmark::kMicrosecond);

void ChartUnitsOfTheTablesFilter(benchmark::State& state) {
    ChartOfAllUnits c;
    varn::TableFilter filter;
    filter.text = "M";
    for (auto _ : state) benchmark::DoNotOptimize(varn::filteredUnits(c.e.document, filter));
}
BENCHMARK(ChartUnitsOfTheTablesFilter)->Unit(benchmark::kMicrosecond);

void ChartHitUnderThePointer(benchmark::State& state) {
    ChartOfAllUnits c;
    const varn::ChartPicture picture = varn::buildChart(c.source, c.request, 800, 560);
    double x = picture.plot.left;
    for (auto _ : state) {
        const auto hit = varn::hitTest(picture, {x, (picture.plot.top + picture.plot.bottom) / 2});
        if (hit) benchmark::DoNotOptimize(varn::hitText(c.source, c.request, *hit));
        x = x + 1 > picture.plot.right ? picture.plot.left : x + 1;
    }
}
BENCHMARK(ChartHitUnderThePointer)->Unit(benchmark::kMicrosecond);

void ChartSvgOfAllUnits(benchmark::State& state) {
    ChartOfAllUnits c;
    const varn::ChartPicture picture = varn::buildChart(c.source, c.request, 800, 560);
    for (auto _ : state) benchmark::DoNotOptimize(varn::chartSvg(picture));
}
BENCHMARK(ChartSvgOfAllUnits)->Unit(benchmark::kMicrosecond);
// Three mods over the demo file that each change every unit: the first its hit points, the second
// its hit points alike and its price, the third its price otherwise (a conflict in every unit)
// and its formation.
std::vector<varn::Mod> threeModsOfEveryUnit(const std::vector<std::uint8_t>& original) {
    std::vector<varn::Mod> mods(3);
    for (int m = 0; m < 3; ++m) {
        auto modded = original;
        for (int unit = 0; unit < varn::kUnitCount; ++unit) {
            auto* r = modded.data() + varn::recordOffset(unit);
            if (m < 2) r[varn::fieldForKey("hp")->offset] ^= 1;
            if (m > 0) r[varn::fieldForKey("price")->offset] ^= static_cast<std::uint8_t>(m);
            if (m == 2) r[varn::fieldForKey("formation")->offset] ^= 1;
        }
        mods[static_cast<std::size_t>(m)].name = "mod" + std::to_string(m + 1);
        mods[static_cast<std::size_t>(m)].patch = varn::makePatch(original, modded).value();
    }
    return mods;
}

// The merge of the three (its grid's rows and kinds) and its result.
void MergeOfThreeModsOfEveryUnit(benchmark::State& state) {
    const auto original = varn::demo::makeDemoUnitFile();
    const auto mods = threeModsOfEveryUnit(original);
    for (auto _ : state) {
        varn::ModMerge merge(original);
        for (const auto& m : mods) merge.add(m);
        benchmark::DoNotOptimize(merge.result());
    }
}
BENCHMARK(MergeOfThreeModsOfEveryUnit)->Unit(benchmark::kMillisecond);

// Every cell of that grid as the views draw it, all of its rows at once.
void EveryCellOfTheMergeGrid(benchmark::State& state) {
    const auto original = varn::demo::makeDemoUnitFile();
    varn::ModMerge merge(original);
    for (const auto& m : threeModsOfEveryUnit(original)) merge.add(m);
    const std::size_t columns = merge.heads().size();
    for (auto _ : state)
        for (std::size_t row = 0; row < merge.rows().size(); ++row)
            for (std::size_t c = 0; c < columns; ++c) benchmark::DoNotOptimize(merge.cell(row, c));
    state.counters["rows"] = static_cast<double>(merge.rows().size());
}
BENCHMARK(EveryCellOfTheMergeGrid)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
