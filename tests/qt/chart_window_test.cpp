// The chart window on the demo units with a backup: the points painted where the model puts
// them, redrawn as the units change, hover, click, drag, the statistics and the exports.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <cmath>

#include "demo/demo_data.h"
#include "editor/chart_svg.h"
#include "editor/commands.h"
#include "editor/table_actions.h"
#include "qt/chart_view.h"
#include "qt/chart_window.h"
#include "support/backed_editor.h"
#include "support/demo_editor.h"
#include "support/temp_folder.h"
#include "unitfile/code_tables.h"

namespace varn::test {
namespace {

// Drives a real chart window over the scripted editor and compares three things: the picture the
// view computed, the pixels grabbed from the screen or an exported file, and the editor's own
// state. The fixture stands in for the unit table through two callbacks, one handing the chart a
// filter and one recording what the chart asks to open. Tests take positions from the current
// picture and aim the mouse or the pixel probe there, so no coordinates of marks are written down.
// Answers to questions and file dialogs are queued before the action that asks for them.
int mainBattleTanks() {
    return static_cast<int>(std::find(kUnitTypeItems.begin(), kUnitTypeItems.end(), "主力戦車") -
                            kUnitTypeItems.begin());
}

class ChartWindowTest : public ::testing::Test {
  protected:
    // Declared before chart, which is built over this form and platform, so chart is destroyed
    // first.
    BackedEditor e{demo::makeDemoUnitFile()};
    std::unique_ptr<ChartWindow> chart;
    TableFilter tableFilter;
    std::vector<std::pair<TableFilter, std::vector<int>>> opened;

    void SetUp() override {
        chart = std::make_unique<ChartWindow>(e.form(), e.platform());
        // Set before open(), which takes its filter from here. The lambda reads the member at each
        // call, so a test changes tableFilter and calls open() again to chart other units.
        chart->tableFilter = [this] { return tableFilter; };
        chart->openInTable = [this](const TableFilter& f, const std::vector<int>& units) {
            opened.emplace_back(f, units);
        };
        chart->resize(960, 720);
        chart->open();
        // A fatal failure in SetUp keeps the test body from running, so no test grabs pixels from
        // a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(chart.get()));
    }
    const ChartPicture& picture() const { return chart->view()->picture(); }
    // Null when the unit has no mark, as when the filter leaves it out. The pointer leads into the
    // view's picture and is not a copy.
    const ChartMark* markOf(int unit) const {
        for (const ChartMark& m : picture().marks)
            if (m.unit == unit) return &m;
        return nullptr;
    }
    // Marks with no other within 14 pixels, inside the plot by 14 pixels: their centre pixel is
    // their own colour, and 10 pixels below them lies the plot's white or a gridline.
    std::vector<const ChartMark*> loneMarks() const {
        std::vector<const ChartMark*> lone;
        const ChartRect& plot = picture().plot;
        for (const ChartMark& m : picture().marks) {
            // Marks are told apart by address, not by position: two marks on the same centre are
            // at distance 0 and so rule each other out.
            const bool alone = std::none_of(
                picture().marks.begin(), picture().marks.end(), [&m](const ChartMark& o) {
                    return &o != &m &&
                           std::hypot(o.centre.x - m.centre.x, o.centre.y - m.centre.y) < 14;
                });
            if (alone && m.centre.x > plot.left + 14 && m.centre.x < plot.right - 14 &&
                m.centre.y > plot.top + 14 && m.centre.y < plot.bottom - 14)
                lone.push_back(&m);
        }
        return lone;
    }
    // The fill of the circle drawn at the mark's centre.
    QColor fillOf(const ChartMark& m) const {
        // A circle is known only by its bounding box, so its middle is compared with the mark's
        // centre, with a tiny allowance for rounding. Circles without a fill are passed over, and
        // an invalid colour comes back when none matches.
        for (const ChartShape& s : picture().shapes)
            if (s.kind == ChartShapeKind::Circle && s.fill &&
                std::abs((s.at.left + s.at.right) / 2 - m.centre.x) < 1e-9 &&
                std::abs((s.at.top + s.at.bottom) / 2 - m.centre.y) < 1e-9)
                return QColor(s.fill->red, s.fill->green, s.fill->blue);
        return {};
    }
    // Allows 24 steps in each channel for blending at the edges: red 200 matches 224 but not 225.
    static bool near(QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 24 && std::abs(a.green() - b.green()) <= 24 &&
               std::abs(a.blue() - b.blue()) <= 24;
    }
    // Rounds down because pixel 10 covers 10.0 up to 11.0: a centre at 10.7 lies in pixel 10,
    // where rounding to nearest would probe pixel 11.
    static QPoint pixelOf(const ChartMark& m) {
        return QPoint(static_cast<int>(std::floor(m.centre.x)),
                      static_cast<int>(std::floor(m.centre.y)));
    }
};

TEST_F(ChartWindowTest, PaintsThePointsWhereTheModelPutsThem) {
    EXPECT_EQ(picture().width, chart->view()->width());
    EXPECT_EQ(picture().height, chart->view()->height());
    ASSERT_EQ(picture().marks.size(), 400u);
    const QImage shown = chart->view()->grab().toImage();
    const auto lone = loneMarks();
    ASSERT_GE(lone.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        // Spreads five samples from the first lone mark to the last: 41 marks give indexes 0, 10,
        // 20, 30 and 40. The check for at least five keeps the indexes distinct.
        const ChartMark& m = *lone[i * (lone.size() - 1) / 4];
        const QColor painted = shown.pixelColor(pixelOf(m));
        EXPECT_TRUE(near(painted, fillOf(m)))
            << "unit " << m.unit << ": " << painted.name().toStdString() << " for "
            << fillOf(m).name().toStdString();
        // The centre alone would also match an oversized blot. Ten pixels lower the darkest
        // channel must still be at least 200, so the paint has ended there.
        const QColor aside = shown.pixelColor(pixelOf(m) + QPoint(0, 10));
        EXPECT_GE(std::min({aside.red(), aside.green(), aside.blue()}), 200) << m.unit;
    }
}

TEST_F(ChartWindowTest, IsRedrawnAsTheUnitsChangeAndUndo) {
    TableFilter tanks;
    tanks.unitType = mainBattleTanks();
    const std::vector<int> units = filteredUnits(e.document(), tanks);
    ASSERT_EQ(units.size(), 14u);
    // The tanks alone, spread over the plot.
    tableFilter = tanks;
    chart->open();
    ASSERT_EQ(picture().marks.size(), 14u);
    const int price = test::columnOf("Uprice");
    ASSERT_TRUE(storeBulkEdit(e.form(), {price}, units, BulkOperation::Percent, "110").stored);
    // Nothing is called on the chart after the bulk edit, so these moves show that it followed the
    // change by itself.
    ASSERT_EQ(picture().moves.size(), 14u);
    const QImage shown = chart->view()->grab().toImage();
    for (const ChartMove& move : picture().moves) {
        // The binary search relies on filteredUnits giving the units in ascending order.
        EXPECT_TRUE(std::binary_search(units.begin(), units.end(), move.unit));
        // The mark stands at the end of its move, not at the start.
        EXPECT_EQ(markOf(move.unit)->centre.y, move.to.y);
    }
    // A lone moved tank is painted at its new place.
    const auto lone = loneMarks();
    const auto moved = std::find_if(lone.begin(), lone.end(), [&units](const ChartMark* m) {
        return std::binary_search(units.begin(), units.end(), m->unit);
    });
    ASSERT_NE(moved, lone.end());
    EXPECT_TRUE(near(shown.pixelColor(pixelOf(**moved)), fillOf(**moved)))
        << shown.pixelColor(pixelOf(**moved)).name().toStdString() << " "
        << fillOf(**moved).name().toStdString() << " " << (*moved)->unit;

    // One undo takes back the bulk edit of all 14 tanks, so no move is left.
    undoChange(e.form());
    EXPECT_TRUE(picture().moves.empty());
    const int tank = units.front();
    e.select(tank);
    // Setting the text from code is not typing; this call plays the key press that marks the unit
    // as edited, before N4Click confirms it.
    e.form().FormKeyDown();
    e.form().edit("Uprice").setText("1");
    e.form().N4Click();
    ASSERT_NE(markOf(tank), nullptr);
    // Here y is the charted value, the price of 1, while centre.y is a pixel position.
    EXPECT_EQ(markOf(tank)->y, 1);
    EXPECT_EQ(picture().moves.size(), 1u);
}

TEST_F(ChartWindowTest, HoverSaysWhichUnitAndAClickShowsItAfterQuestionOne) {
    const auto lone = loneMarks();
    ASSERT_FALSE(lone.empty());
    const ChartMark& m = *lone.front();
    QTest::mouseMove(chart->view(), pixelOf(m));
    EXPECT_EQ(chart->hoverText().toStdString(),
              hitText(chart->source(), chart->request(), ChartHit{m.unit, nullptr}));
    // The expected text above comes from hitText itself, so this checks separately that the code
    // counts from 1: unit 0 is shown as 001.
    EXPECT_NE(chart->hoverText().indexOf(QString::fromStdString(threeDigitCode(m.unit + 1))), -1);
    QTest::mouseMove(chart->view(), QPoint(2, 2));
    EXPECT_TRUE(chart->hoverText().isEmpty());

    e.form().FormKeyDown();
    e.form().edit("Uname").setText("typed");
    // Queued first because the question comes up during the click. No drops the typed name, and
    // the clicked unit must still be shown.
    e.platform().answers.push_back(Answer::No);
    QTest::mouseClick(chart->view(), Qt::LeftButton, {}, pixelOf(m));
    EXPECT_EQ(e.platform().questions(),
              std::vector<std::string>{"データ修正後に確定をしていませんが、確定しますか？"});
    EXPECT_EQ(e.form().currentUnit, m.unit);
    EXPECT_EQ(e.form().list("Uno").index(), m.unit);
}

TEST_F(ChartWindowTest, ADragChoosesTheUnitsInItAndOpensThemInTheTable) {
    auto* openButton = chart->findChild<QPushButton*>("ChartOpenInTable");
    ASSERT_NE(openButton, nullptr);
    EXPECT_FALSE(openButton->isEnabled());
    const ChartRect plot = picture().plot;
    const QPoint from(static_cast<int>(plot.left) + 1, static_cast<int>(plot.top) + 1);
    const QPoint to(static_cast<int>((plot.left + plot.right) / 2),
                    static_cast<int>(plot.bottom) - 1);
    // Worked out before the drag from the same whole pixels the mouse will visit, so both
    // rectangles agree exactly at their edges.
    const std::vector<int> expected = unitsInRect(
        picture(), {double(from.x()), double(from.y()), double(to.x()), double(to.y())});
    ASSERT_FALSE(expected.empty());
    QTest::mousePress(chart->view(), Qt::LeftButton, {}, from);
    QTest::mouseMove(chart->view(), (from + to) / 2);
    QTest::mouseMove(chart->view(), to);
    QTest::mouseRelease(chart->view(), Qt::LeftButton, {}, to);
    EXPECT_EQ(chart->request().selected, expected);
    EXPECT_TRUE(openButton->isEnabled());
    tableFilter.unitType = mainBattleTanks();  // the table shows fewer: it is to show them all
    openButton->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].second, expected);
    // -1 means no type filter. Passing on the table's tank filter would hide chosen units of other
    // types.
    EXPECT_EQ(opened[0].first.unitType, -1);
    chart->findChild<QPushButton*>("ChartClearChoice")->click();
    EXPECT_TRUE(chart->request().selected.empty());
}

TEST_F(ChartWindowTest, StartsFromTheTablesFilterAndCopiesItsStatistics) {
    tableFilter.unitType = mainBattleTanks();
    chart->open();
    EXPECT_EQ(chart->source().units.size(), 14u);
    EXPECT_EQ(picture().marks.size(), 14u);
    // The list has one entry ahead of the unit types, hence the shift by one.
    EXPECT_EQ(chart->findChild<QComboBox*>("ChartType")->currentIndex(), mainBattleTanks() + 1);
    auto* table = chart->findChild<QTableWidget*>("ChartStatistics");
    ASSERT_EQ(table->rowCount(), 2);  // the tanks, then all
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("主力戦車"));
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("14"));
    chart->findChild<QPushButton*>("ChartCopyStatistics")->click();
    ASSERT_TRUE(e.platform().clipboard);
    EXPECT_EQ(*e.platform().clipboard, statisticsTsv(chart->statistics(), chart->request().y));
    // Another kind of chart, over the same units.
    chart->findChild<QComboBox*>("ChartKind")->setCurrentIndex(2);
    EXPECT_EQ(chart->request().kind, ChartKind::Boxes);
    EXPECT_FALSE(chart->findChild<QComboBox*>("ChartX")->isEnabled());
    EXPECT_EQ(picture().areas.size(), 1u);
}

TEST_F(ChartWindowTest, ExportsWhatItShowsAsSvgAndPng) {
    const TempFolder folder;
    const auto svgPath = folder / "chart.svg";
    const auto pngPath = folder / "chart.png";
    e.platform().dialogAnswers.push_back(svgPath.string());
    chart->exportSvg();
    // The file must hold exactly the text made from the picture on show.
    EXPECT_EQ(readText(svgPath), chartSvg(picture()));
    e.platform().dialogAnswers.push_back(pngPath.string());
    chart->exportPng();
    ASSERT_EQ(e.platform().dialogs.size(), 2u);
    EXPECT_EQ(e.platform().dialogs[1].defaultExt, "png");
    QImage png;
    ASSERT_TRUE(png.load(QString::fromStdString(pngPath.string())));
    EXPECT_EQ(png.width(), picture().width);
    const ChartMark& m = *loneMarks().front();
    // The picture's coordinates serve for the file too, as the PNG is as wide as the picture.
    EXPECT_TRUE(near(png.pixelColor(pixelOf(m)), fillOf(m)));
    // Never over the data file.
    e.platform().dialogAnswers.push_back(e.document().unitFilePath.string());
    // The bytes are read from disk before and after, so the refusal is proved by the file as well
    // as by the error message.
    const auto before = readBytes(e.document().unitFilePath);
    chart->exportSvg();
    EXPECT_EQ(readBytes(e.document().unitFilePath), before);
    ASSERT_FALSE(e.platform().texts(ScriptedPlatform::Shown::Error).empty());
}

}  // namespace
}  // namespace varn::test
