// What the chart window does beside drawing: the filter the table opens chosen units with, and
// the exported file, never over the data file and never half-written.
#include <gtest/gtest.h>

#include "editor/chart_actions.h"
#include "support/backed_editor.h"
#include "support/chart_units.h"
#include "support/temp_folder.h"

namespace varn::test {
namespace {

TEST(ChartActions, TheTableKeepsItsFilterOnlyWhileItShowsEveryChosenUnit) {
    UnitDocument document;
    document.replaceImage(UnitFileImage{chartImage()});
    TableFilter tanks;
    tanks.unitType = typeItem("主力戦車");
    EXPECT_EQ(tableFilterShowing(document, tanks, {0, 2}).unitType, tanks.unitType);
    const TableFilter all = tableFilterShowing(document, tanks, {0, 3});  // M551 is no tank
    EXPECT_EQ(all.unitType, -1);
    EXPECT_EQ(all.nation, -1);
    EXPECT_TRUE(all.text.empty());
}

TEST(ChartActions, ExportWritesTheBytesWhereChosenAndNeverOverTheDataFile) {
    BackedEditor e;
    const std::vector<std::uint8_t> bytes = {'<', 's', 'v', 'g', '>'};
    const auto target = e.folder / "chart.svg";
    e.platform().dialogAnswers.push_back(target.string());
    exportChart(e.form(), e.platform(), e.platform(), ChartFile::Svg, bytes);
    EXPECT_EQ(readBytes(target), bytes);
    ASSERT_EQ(e.platform().dialogs.size(), 1u);
    EXPECT_EQ(e.platform().dialogs[0].defaultExt, "svg");
    EXPECT_TRUE(e.platform().shown.empty());

    for (const auto& kept : {e.folder / "Unit.vz4", e.folder / "UNIT_VZ4.BAK"}) {
        const auto before = readBytes(kept);
        e.platform().dialogAnswers.push_back(kept.string());
        exportChart(e.form(), e.platform(), e.platform(), ChartFile::Png, bytes);
        EXPECT_EQ(readBytes(kept), before);
    }
    const auto errors = e.platform().texts(ScriptedPlatform::Shown::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("グラフは保存されていません。"), std::string::npos);

    // A folder where the file should go: the write fails, is told, and leaves nothing.
    e.platform().dialogAnswers.push_back((e.folder / "no-such-folder" / "chart.png").string());
    exportChart(e.form(), e.platform(), e.platform(), ChartFile::Png, bytes);
    EXPECT_EQ(e.platform().texts(ScriptedPlatform::Shown::Error).size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(e.folder / "no-such-folder"));

    // Cancelled: nothing written, nothing said.
    e.platform().dialogAnswers.push_back(std::nullopt);
    exportChart(e.form(), e.platform(), e.platform(), ChartFile::Svg, bytes);
    EXPECT_EQ(e.platform().texts(ScriptedPlatform::Shown::Error).size(), 3u);

    // No image made: told, and no file asked for or written.
    e.platform().dialogAnswers.push_back(target.string());
    exportChart(e.form(), e.platform(), e.platform(), ChartFile::Png, {});
    EXPECT_EQ(e.platform().dialogs.size(), 5u);
    EXPECT_EQ(readBytes(target), bytes);
    EXPECT_EQ(e.platform().texts(ScriptedPlatform::Shown::Error).back(),
              "グラフの画像を作れませんでした。\nグラフは保存されていません。");
}

}  // namespace
}  // namespace varn::test
