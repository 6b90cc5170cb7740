// What every chart window draws from and does with the pointer: the document taken whole with
// its original, the choice kept to the units shown, the statistics of what is shown, the unit
// under the pointer named and shown on a click.
#include <gtest/gtest.h>

#include "editor/chart_actions.h"
#include "editor/chart_session.h"
#include "editor/chart_svg.h"
#include "support/backed_editor.h"
#include "support/chart_units.h"
#include "support/temp_folder.h"

namespace varn::test {
namespace {

// The unit must have a mark in the picture, because the search result is dereferenced as it
// stands. The reference points into p.marks, so it is good only while p lives.
const ChartMark& markOf(const ChartPicture& p, int unit) {
    return *std::find_if(p.marks.begin(), p.marks.end(),
                         [unit](const ChartMark& m) { return m.unit == unit; });
}

TEST(ChartSnapshot, TakesTheShownUnitsWithTheOriginalAndKeepsOnlyTheirChoice) {
    BackedEditor e(chartImage());
    // The price is changed through the form, as a user would, so that the image and the original
    // now disagree: the dearest tank costs 1320 in one and 1200 in the other, which the statistics
    // below tell apart.
    e.select(0);
    e.form().FormKeyDown();
    e.form().edit("Uprice").setText("1320");
    e.form().N4Click();
    ChartRequest request = defaultChartRequest();
    // Units 3 and 5 are not among those handed to take, so they must drop out. The request is
    // changed in place, which is why it is checked again after the call.
    request.selected = {0, 3, 5};
    TableFilter tanks;
    tanks.unitType = typeItem("主力戦車");
    ChartSnapshot snapshot;
    // The units go in as 2, 0, 1 and are expected back in ascending order.
    snapshot.take(e.form(), {2, 0, 1}, tanks, request);
    EXPECT_EQ(snapshot.source().units, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(snapshot.source().filter.unitType, tanks.unitType);
    EXPECT_EQ(request.selected, std::vector<int>{0}) << "the others are filtered away";
    EXPECT_EQ(std::vector<std::uint8_t>(snapshot.source().image.begin(),
                                        snapshot.source().image.end()),
              e.image());
    EXPECT_EQ(std::vector<std::uint8_t>(snapshot.source().original.begin(),
                                        snapshot.source().original.end()),
              e.loaded);
    // The statistics of what is drawn: the values now, or the originals' alone.
    const StatisticsTable now = snapshot.statistics(request);
    ASSERT_FALSE(now.rows.empty());
    EXPECT_EQ(now.rows[0].label, "主力戦車");
    EXPECT_EQ(now.rows[0].summary.max, 1320);
    // The switch is part of the request, not of the snapshot, so the same snapshot answers for
    // both sets of values without being taken again.
    request.originalsOnly = true;
    EXPECT_EQ(snapshot.statistics(request).rows[0].summary.max, 1200);
    // The picture's line from the original place is drawn from the copy, which a later change
    // leaves as it was.
    const ChartPicture p = buildChart(snapshot.source(), defaultChartRequest(), 640, 420);
    // Unit 1's price is confirmed as 5 after the snapshot was taken. If the snapshot still looked
    // into the form's document, the second picture would differ; comparing the SVG texts compares
    // the whole drawing at once.
    e.select(1);
    e.form().FormKeyDown();
    e.form().edit("Uprice").setText("5");
    e.form().N4Click();
    EXPECT_EQ(chartSvg(buildChart(snapshot.source(), defaultChartRequest(), 640, 420)),
              chartSvg(p));
}

TEST(ChartSnapshot, AnOriginalOfAnotherSizeIsNoOriginal) {
    BackedEditor e(chartImage());
    // A backup of 100 bytes cannot be matched byte for byte with the image, so the snapshot is to
    // hold an empty original rather than part of one.
    writeBytes(e.folder / "UNIT_VZ4.BAK", std::vector<std::uint8_t>(100));
    e.form().readBackupForMarks();
    ChartRequest request = defaultChartRequest();
    ChartSnapshot snapshot;
    snapshot.take(e.form(), {0, 1}, {}, request);
    EXPECT_TRUE(snapshot.source().original.empty());
    // With no original to draw on, asking for the originals alone falls back to the values now
    // instead of giving an empty table.
    request.originalsOnly = true;
    EXPECT_EQ(snapshot.statistics(request).rows.size(), 2u) << "the values now, one type and all";
}

TEST(ChartPointer, NamesTheUnitUnderItAndAClickShowsItAfterQuestionOne) {
    BackedEditor e(chartImage());
    ChartRequest request = defaultChartRequest();
    ChartSnapshot snapshot;
    snapshot.take(e.form(), {0, 1, 2, 3, 4, 5, 6}, {}, request);
    const ChartPicture p = buildChart(snapshot.source(), request, 640, 420);
    const ChartMark& t90 = markOf(p, 1);
    // Units count from 0 in the code and from 1 in the text, so unit 1 reads 002. Searching
    // backwards from position 0 can only match at the very start, which makes this a test of the
    // prefix.
    EXPECT_EQ(chartHoverText(p, snapshot.source(), request, t90.centre).rfind("002 T90", 0), 0u);
    EXPECT_EQ(chartHoverText(p, snapshot.source(), request, {1, 1}), "");

    // The name is typed but not confirmed, so the form has a pending edit when the click comes.
    e.form().FormKeyDown();
    e.form().edit("Uname").setText("typed");
    // The answer is queued before the click, since the question is asked and answered inside it.
    // No gives up the typed name but still lets the click move on to unit 1.
    e.platform().answers.push_back(Answer::No);
    clickChart(e.form(), p, t90.centre);
    EXPECT_EQ(e.platform().questions(),
              std::vector<std::string>{"データ修正後に確定をしていませんが、確定しますか？"});
    EXPECT_EQ(e.form().currentUnit, 1);
    clickChart(e.form(), p, {1, 1});
    EXPECT_EQ(e.form().currentUnit, 1) << "away from a unit nothing moves";
}

TEST(ChartExport, TheSvgFileIsTheModelsOwn) {
    BackedEditor e(chartImage());
    ChartRequest request = defaultChartRequest();
    ChartSnapshot snapshot;
    snapshot.take(e.form(), {0, 1, 2}, {}, request);
    const ChartPicture p = buildChart(snapshot.source(), request, 640, 420);
    const auto target = e.folder / "chart.svg";
    // The file dialog takes its path from this queue during the export, so it has to be filled
    // first.
    e.platform().dialogAnswers.push_back(target.string());
    exportChartSvg(e.form(), e.platform(), e.platform(), p);
    EXPECT_EQ(readText(target), chartSvg(p));
}

}  // namespace
}  // namespace varn::test
