// The chart model on fixed units: where points, moves, bars and boxes go, what pointing at them
// finds, and the filter it shares with the unit table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "editor/change_list.h"
#include "editor/chart_model.h"
#include "editor/table_actions.h"
#include "support/chart_units.h"
#include "support/demo_editor.h"
#include "support/named_cases.h"
#include "unitfile/nation_names.h"

namespace varn::test {
namespace {

// Without an original the source keeps its default for it, which the tests use as the case where
// nothing can have moved. The units default to the whole set of chart units.
ChartSource sourceOver(const std::vector<std::uint8_t>& image,
                       const std::vector<std::uint8_t>* original = nullptr,
                       std::vector<int> units = chartUnitNumbers()) {
    ChartSource s;
    s.image = image;
    if (original) s.original = *original;
    s.units = std::move(units);
    return s;
}

// The pointer leads into the picture's marks, so the picture has to outlive it. Null means that
// the unit has no mark, which one test checks for; the others dereference the result at once and
// rely on the unit being drawn.
const ChartMark* markOf(const ChartPicture& p, int unit) {
    for (const ChartMark& m : p.marks)
        if (m.unit == unit) return &m;
    return nullptr;
}

// Looks for a circle by the middle of its box and returns the first in drawing order, or null. The
// small tolerance allows for rounding when the middle is computed from the two edges.
const ChartShape* circleAt(const ChartPicture& p, ChartPoint c) {
    for (const ChartShape& s : p.shapes)
        if (s.kind == ChartShapeKind::Circle &&
            std::abs((s.at.left + s.at.right) / 2 - c.x) < 1e-9 &&
            std::abs((s.at.top + s.at.bottom) / 2 - c.y) < 1e-9)
            return &s;
    return nullptr;
}

// Matches any part of a text shape, so a caller can look for a note without knowing what else
// stands on the same line.
bool hasText(const ChartPicture& p, const std::string& part) {
    return std::any_of(p.shapes.begin(), p.shapes.end(), [&part](const ChartShape& s) {
        return s.kind == ChartShapeKind::Text && s.text.find(part) != std::string::npos;
    });
}

// The texts of the x axis's ticks, left to right: the texts centred just below the plot.
std::vector<const ChartShape*> xTickTexts(const ChartPicture& p) {
    // The band reaches two text heights below the plot, which is how ticks are told from texts
    // further down. Shapes come in drawing order, so the ticks are sorted by position before
    // neighbours are compared. The pointers lead into the picture.
    std::vector<const ChartShape*> ticks;
    for (const ChartShape& s : p.shapes)
        if (s.kind == ChartShapeKind::Text && s.anchor == TextAnchor::Middle && !s.vertical &&
            s.at.top > p.plot.bottom && s.at.top < p.plot.bottom + 2 * s.size)
            ticks.push_back(&s);
    std::sort(ticks.begin(), ticks.end(),
              [](const ChartShape* a, const ChartShape* b) { return a->at.left < b->at.left; });
    return ticks;
}

TEST(ChartScatter, PlacesEachUnitByItsValuesInItsTypesColour) {
    const auto image = chartImage();
    const ChartPicture p = buildChart(sourceOver(image), priceAgainstHp(), 640, 420);
    ASSERT_EQ(p.marks.size(), chartUnits().size());
    const ChartMark& a = *markOf(p, 0);
    const ChartMark& b = *markOf(p, 5);
    // The scale in pixels per unit of value is worked out from two marks, and the loop then holds
    // the other marks to the same straight line. The two units must differ in both values, or this
    // would divide by zero.
    const double perX = (a.centre.x - b.centre.x) / (a.x - b.x);
    const double perY = (a.centre.y - b.centre.y) / (a.y - b.y);
    EXPECT_GT(perX, 0);
    EXPECT_LT(perY, 0);  // up the screen for more
    for (std::size_t i = 0; i < chartUnits().size(); ++i) {
        const ChartMark& m = *markOf(p, static_cast<int>(i));
        EXPECT_EQ(m.x, chartUnits()[i].hp);
        EXPECT_EQ(m.y, chartUnits()[i].price);
        EXPECT_NEAR(m.centre.x, a.centre.x + (m.x - a.x) * perX, 1e-6);
        EXPECT_NEAR(m.centre.y, a.centre.y + (m.y - a.y) * perY, 1e-6);
        EXPECT_TRUE(p.plot.contains(m.centre));
    }
    ASSERT_EQ(p.legend.size(), 3u);
    EXPECT_EQ(p.legend[0].label, "主力戦車");
    EXPECT_EQ(p.legend[0].count, 3);
    // A set drops repeated colours, so a size of three shows that the three types are told apart.
    std::set<std::tuple<int, int, int>> colours;
    for (const LegendEntry& e : p.legend)
        colours.insert({e.colour.red, e.colour.green, e.colour.blue});
    EXPECT_EQ(colours.size(), 3u);
    const ViewColour tank = p.legend[0].colour;
    // Units 0 to 2 are the three tanks counted in the legend; their dots must have the legend's
    // fill, compared channel by channel.
    for (const int unit : {0, 1, 2}) {
        const ChartShape* dot = circleAt(p, markOf(p, unit)->centre);
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(std::tie(dot->fill->red, dot->fill->green, dot->fill->blue),
                  std::tie(tank.red, tank.green, tank.blue));
    }
    EXPECT_TRUE(hasText(p, "耐久力"));
    EXPECT_TRUE(hasText(p, "値段"));
    EXPECT_EQ(p.title, "「値段」と「耐久力」");
}

TEST(ChartScatter, ARatioLeavesOutTheUnitsWithADivisorOfZeroAndCountsThem) {
    const auto image = chartImage();
    ChartRequest r = priceAgainstHp();
    // The second name is the divisor, so M1 with a price of 1200 and 60 hit points lies at 1200 /
    // 60 = 20.
    r.y = field("Uprice", "Uhp");
    const ChartData data = chartData(sourceOver(image), r);
    EXPECT_EQ(data.leftOut, 1);
    const ChartPicture p = buildChart(sourceOver(image), r, 640, 420);
    // The unit left out is missing from the picture altogether and not drawn at zero, and the note
    // below tells how many there are.
    EXPECT_EQ(p.marks.size(), chartUnits().size() - 1);
    EXPECT_EQ(markOf(p, 6), nullptr);  // DUMMY: 耐久力 0
    EXPECT_DOUBLE_EQ(markOf(p, 0)->y, 1200.0 / 60);
    EXPECT_TRUE(hasText(p, "割る値が 0 のため除外: 1 体"));
    EXPECT_TRUE(hasText(p, "値段 / 耐久力"));
}

// Pictures of awkward data at a small and a large size: every point in the plot, no two tick
// texts of the x axis on each other, whole numbers without places.
struct ShapeCase {
    const char* name;
    ChartKind kind;
    std::vector<int> units;
    int width, height;
    bool sameHp;  // every unit given the same 耐久力 and 値段
    friend void PrintTo(const ShapeCase& c, std::ostream* os) { printCaseName(c, os); }
};

class ChartShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ChartShapes, KeepPointsInThePlotAndTicksApart) {
    const ShapeCase& c = GetParam();
    auto image = chartImage();
    // Only the units of the case are changed. With all values equal the data has no width, and the
    // axes still have to give a usable range.
    if (c.sameHp)
        for (int u : c.units) {
            setNumber(image, u, "Uhp", 40);
            setNumber(image, u, "Uprice", 800);
        }
    ChartRequest r = priceAgainstHp();
    r.kind = c.kind;
    const ChartPicture p = buildChart(sourceOver(image, nullptr, c.units), r, c.width, c.height);
    EXPECT_LT(p.plot.left, p.plot.right);
    EXPECT_LT(p.plot.top, p.plot.bottom);
    EXPECT_LE(p.plot.right, c.width);
    EXPECT_LE(p.plot.bottom, c.height);
    for (const ChartMark& m : p.marks) EXPECT_TRUE(p.plot.contains(m.centre)) << m.unit;
    // Bars and boxes may reach up to 3 pixels past the sides of the plot, unlike the marks, whose
    // centres have to lie inside it.
    for (const ChartArea& a : p.areas) {
        EXPECT_GE(a.at.left, p.plot.left - 3);
        EXPECT_LE(a.at.right, p.plot.right + 3);
    }
    const auto ticks = xTickTexts(p);
    // Also holds for a case without units: the empty picture still has an axis with ticks.
    ASSERT_GE(ticks.size(), 2u);
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        // The tick texts are centred on their positions, so two neighbours stay apart when the gap
        // is more than half of both widths together: widths of 20 and 30 need more than 25.
        const double gap = ticks[i]->at.left - ticks[i - 1]->at.left;
        const double room = (estimatedTextWidth(ticks[i]->text, ticks[i]->size) +
                             estimatedTextWidth(ticks[i - 1]->text, ticks[i - 1]->size)) /
                            2;
        EXPECT_GT(gap, room) << ticks[i - 1]->text << " " << ticks[i]->text;
        EXPECT_EQ(ticks[i]->text.find('.'), std::string::npos);
        // Two equal neighbours would mean that the step is finer than what the text can show.
        EXPECT_NE(ticks[i]->text, ticks[i - 1]->text);
    }
    if (c.units.empty()) {
        EXPECT_TRUE(hasText(p, "表示できるユニットがありません。"));
    }
}

// Each kind of chart goes through the full set at two sizes, a single unit, equal values and no
// units. The scatter has one more case, unit 6 alone, whose hit points are 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChartShapes,
    ::testing::Values(
        ShapeCase{"ScatterAll", ChartKind::Scatter, chartUnitNumbers(), 640, 420, false},
        ShapeCase{"ScatterSmall", ChartKind::Scatter, chartUnitNumbers(), 240, 160, false},
        ShapeCase{"ScatterOneUnit", ChartKind::Scatter, {3}, 640, 420, false},
        ShapeCase{"ScatterAllEqual", ChartKind::Scatter, {0, 1, 2, 3}, 640, 420, true},
        ShapeCase{"ScatterZeroOnly", ChartKind::Scatter, {6}, 640, 420, false},
        ShapeCase{"ScatterNoUnits", ChartKind::Scatter, {}, 640, 420, false},
        ShapeCase{"HistogramAll", ChartKind::Histogram, chartUnitNumbers(), 640, 420, false},
        ShapeCase{"HistogramSmall", ChartKind::Histogram, chartUnitNumbers(), 240, 160, false},
        ShapeCase{"HistogramOneUnit", ChartKind::Histogram, {3}, 640, 420, false},
        ShapeCase{"HistogramAllEqual", ChartKind::Histogram, {0, 1, 2}, 640, 420, true},
        ShapeCase{"HistogramNoUnits", ChartKind::Histogram, {}, 640, 420, false},
        ShapeCase{"BoxesAll", ChartKind::Boxes, chartUnitNumbers(), 640, 420, false},
        ShapeCase{"BoxesSmall", ChartKind::Boxes, chartUnitNumbers(), 240, 160, false},
        ShapeCase{"BoxesOneUnit", ChartKind::Boxes, {3}, 640, 420, false},
        ShapeCase{"BoxesAllEqual", ChartKind::Boxes, {0, 1, 2, 3}, 640, 420, true},
        ShapeCase{"BoxesNoUnits", ChartKind::Boxes, {}, 640, 420, false}),
    CaseName{});

TEST(ChartHits, FindTheUnitUnderThePointerAndSayWhatItIs) {
    const auto image = chartImage();
    const ChartSource source = sourceOver(image);
    const ChartRequest r = priceAgainstHp();
    const ChartPicture p = buildChart(source, r, 640, 420);
    const ChartMark& m1 = *markOf(p, 0);
    // Two pixels off in both directions, so the pointer does not have to meet the centre exactly.
    const auto hit = hitTest(p, {m1.centre.x + 2, m1.centre.y - 2});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->unit, 0);
    EXPECT_EQ(hitText(source, r, *hit), "001 M1（主力戦車）\n耐久力: 60\n値段: 1200");
    // Six pixels past the edge of the dot is too far, and the corner of the picture holds nothing.
    EXPECT_FALSE(hitTest(p, {m1.centre.x + m1.radius + 6, m1.centre.y}));
    EXPECT_FALSE(hitTest(p, {1, 1}));
    // LEO2 (58, 1150) lies near M1 (60, 1200): the nearer of the two is taken.
    const ChartMark& leo = *markOf(p, 2);
    // A fifth of the way from LEO2 towards M1. Unit 0 comes first among the units, so a search
    // that stopped at the first mark within reach could answer M1 here.
    const ChartPoint nearLeo{leo.centre.x + (m1.centre.x - leo.centre.x) * 0.2,
                             leo.centre.y + (m1.centre.y - leo.centre.y) * 0.2};
    const auto nearer = hitTest(p, nearLeo);
    ASSERT_TRUE(nearer);
    EXPECT_EQ(nearer->unit, 2);
}

TEST(ChartHits, ARectangleTakesTheUnitsInItInAnyDirection) {
    const auto image = chartImage();
    const ChartPicture p = buildChart(sourceOver(image), priceAgainstHp(), 640, 420);
    const ChartPoint t90 = markOf(p, 1)->centre;
    const ChartPoint m1 = markOf(p, 0)->centre;
    // The box spans T90 and M1 with a pixel to spare, and LEO2 falls inside it as well, which
    // gives three units.
    const ChartRect tanks{std::min(t90.x, m1.x) - 1, std::min(t90.y, m1.y) - 1,
                          std::max(t90.x, m1.x) + 1, std::max(t90.y, m1.y) + 1};
    EXPECT_EQ(unitsInRect(p, tanks), (std::vector<int>{0, 1, 2}));
    // The same rectangle with its corners swapped, as when it is dragged up and to the left.
    EXPECT_EQ(unitsInRect(p, {tanks.right, tanks.bottom, tanks.left, tanks.top}),
              (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(unitsInRect(p, p.plot), chartUnitNumbers());
    EXPECT_TRUE(unitsInRect(p, {0, 0, 2, 2}).empty());
}

TEST(ChartHits, TheBarsOfAHistogramHoldTheirUnitsOnceEach) {
    const auto image = chartImage();
    ChartRequest r = priceAgainstHp();
    r.kind = ChartKind::Histogram;
    const ChartSource source = sourceOver(image);
    const ChartPicture p = buildChart(source, r, 640, 420);
    // The units of all bars are put together and sorted. Equality with the full list fails both
    // for a unit that no bar holds and for one held by two.
    std::vector<int> all;
    for (const ChartArea& a : p.areas) all.insert(all.end(), a.units.begin(), a.units.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, chartUnitNumbers());
    const ChartArea* tall = &p.areas[0];
    for (const ChartArea& a : p.areas)
        if (a.units.size() > tall->units.size()) tall = &a;
    // One pixel above the foot of the bar, in its middle, where a bar of any visible height is
    // met.
    const auto hit = hitTest(p, {(tall->at.left + tall->at.right) / 2, tall->at.bottom - 1});
    ASSERT_TRUE(hit);
    // Compares addresses: the hit points at the area inside the picture, so it is good only as
    // long as the picture is.
    EXPECT_EQ(hit->area, tall);
    EXPECT_NE(hitText(source, r, *hit).find(std::to_string(tall->units.size()) + " 体"),
              std::string::npos);
    EXPECT_EQ(unitsInRect(p, p.plot), chartUnitNumbers());
}

TEST(ChartBoxes, NameTheOutliersAndGiveEachTypeItsQuartiles) {
    auto image = chartImage();
    // Five tanks: 100 … 130 and one far beyond.
    const unsigned prices[] = {100, 110, 120, 130, 1000};
    for (int u = 0; u < 5; ++u) {
        image[recordOffset(u) + fieldForControl("Utype")->offset] =
            static_cast<std::uint8_t>(typeItem("主力戦車"));
        setNumber(image, u, "Uprice", prices[u]);
    }
    ChartRequest r = priceAgainstHp();
    r.kind = ChartKind::Boxes;
    const ChartPicture p =
        buildChart(sourceOver(image, nullptr, {0, 1, 2, 3, 4, 5, 6}), r, 640, 420);
    ASSERT_EQ(p.areas.size(), 2u);  // 主力戦車, ジープ
    EXPECT_NE(p.areas[0].label.find("主力戦車: 5 体"), std::string::npos);
    EXPECT_NE(p.areas[0].label.find("中央値 120"), std::string::npos);
    // The wide space after 110 is part of the search, so that a longer number such as 1100 does
    // not match.
    EXPECT_NE(p.areas[0].label.find("第1四分位 110　"), std::string::npos);
    // In this kind of chart only the outliers get marks; the other units are found through their
    // box.
    ASSERT_EQ(p.marks.size(), 1u);
    EXPECT_EQ(p.marks[0].unit, 4);  // PT76's place, priced 1000
    EXPECT_TRUE(hasText(p, "PT76"));
    EXPECT_TRUE(hasText(p, "ジープ"));
    // Rows lower than a line and a half name no outlier (the name would cover the next row);
    // pointing at it still does.
    const ChartPicture low =
        buildChart(sourceOver(image, nullptr, {0, 1, 2, 3, 4, 5, 6}), r, 640, 130);
    // Only the name is dropped at this height; the mark itself stays, and with it what the pointer
    // can find.
    ASSERT_EQ(low.marks.size(), 1u);
    EXPECT_FALSE(hasText(low, "PT76"));
}

TEST(ChartChanges, TheLinesOfChangedUnitsAreTheChangeListsUnits) {
    const auto original = chartImage();
    auto image = original;
    // Whole-number arithmetic: M1 goes from 1200 to 1200 * 11 / 10 = 1320, the price that the hit
    // text shows below.
    for (const int u : {0, 1, 2})
        setNumber(image, u, "Uprice", chartUnits()[static_cast<std::size_t>(u)].price * 11 / 10);
    setNumber(image, 4, "Uhp", 35);
    image[recordOffset(3)] = 'X';  // a name: no line
    const ChartSource source = sourceOver(image, &original);
    const ChartRequest r = priceAgainstHp();
    const ChartPicture p = buildChart(source, r, 640, 420);

    std::set<int> listed;
    // Only rows of the two plotted fields count, so the changed name of unit 3 is left out. A
    // nation's row has no def and drops out of the comparison as well.
    for (const ChangeRow& row : listChanges(original, image, NationNames{}))
        if (row.def == fieldForControl("Uprice") || row.def == fieldForControl("Uhp"))
            listed.insert(row.unit);
    std::set<int> drawn;
    for (const ChartMove& m : p.moves) {
        drawn.insert(m.unit);
        const ChartMark& now = *markOf(p, m.unit);
        // The end of a line is compared exactly, since it has to be the centre of the unit's mark
        // itself; the start is where the second, hollow circle is looked for.
        EXPECT_EQ(m.to.x, now.centre.x);
        EXPECT_EQ(m.to.y, now.centre.y);
        EXPECT_NE(circleAt(p, m.from), nullptr);  // the original's place, drawn hollow
    }
    EXPECT_EQ(drawn, listed);
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2, 4}));
    EXPECT_TRUE(hasText(p, "変更: 4 体"));
    const ChartMark& m1 = *markOf(p, 0);
    // A hit made by hand for unit 0, with no area. The original value is added only to the price,
    // because the hit points did not change.
    EXPECT_EQ(hitText(source, r, ChartHit{0, nullptr}),
              "001 M1（主力戦車）\n耐久力: 60\n値段: 1320（元: 1200）");
    // The moved points keep the scale of the others: the line runs up by the price's tenth.
    const ChartMark& hmmwv = *markOf(p, 5);
    // Pixels per unit of price, negative because the screen counts downwards. The price rose by
    // 120, so the line from the old to the new place has to be 120 times this long.
    const double perY = (m1.centre.y - hmmwv.centre.y) / (m1.y - hmmwv.y);
    EXPECT_NEAR(p.moves[0].to.y - p.moves[0].from.y, 120 * perY, 1e-6);

    ChartRequest originals = r;
    originals.originalsOnly = true;
    const ChartPicture before = buildChart(source, originals, 640, 420);
    EXPECT_TRUE(before.moves.empty());
    // The old values are back: 1200 for unit 0 and 25 hit points for unit 4, which now has 35.
    // With nothing but originals drawn there are no lines.
    EXPECT_EQ(markOf(before, 0)->y, 1200);
    EXPECT_EQ(markOf(before, 4)->x, 25);
    EXPECT_EQ(before.title, "「値段」と「耐久力」（元の値）");
}

TEST(ChartChanges, ABulkEditOfTheDemosMainBattleTanksDrawsALineForEachOfThem) {
    DemoEditor d;
    const std::vector<std::uint8_t> original = d.bytes();
    TableFilter filter;
    filter.unitType = typeItem("主力戦車");
    const std::vector<int> tanks = filteredUnits(d.f.document, filter);
    ASSERT_EQ(tanks.size(), 14u);
    // Image and original are the same bytes at first, so the first picture must have no lines. The
    // empty filter lets all units through.
    ChartSource source = sourceOver(original, &original, filteredUnits(d.f.document, {}));
    const ChartPicture before = buildChart(source, priceAgainstHp(), 800, 560);
    EXPECT_EQ(before.marks.size(), 400u);
    EXPECT_TRUE(before.moves.empty());
    // Their colour is theirs alone among the types, though there are more types than colours.
    const auto tank = std::find_if(before.legend.begin(), before.legend.end(),
                                   [](const LegendEntry& e) { return e.label == "主力戦車"; });
    ASSERT_NE(tank, before.legend.end());
    EXPECT_EQ(tank->count, 14);
    for (const LegendEntry& e : before.legend) {
        // The tanks' own entry is skipped by its address; any other entry equal in all three
        // channels would be mistaken for them.
        if (&e == &*tank) continue;
        EXPECT_FALSE(e.colour.red == tank->colour.red && e.colour.green == tank->colour.green &&
                     e.colour.blue == tank->colour.blue)
            << e.label;
    }
    EXPECT_EQ(before.legend.size(), 20u);
    // rfind() from position 0 tests the beginning of the label: the last entry gathers the types
    // that have none of their own.
    EXPECT_EQ(before.legend.back().label.rfind("ほか ", 0), 0u);

    ASSERT_TRUE(
        storeBulkEdit(d.form(), {columnOf("Uprice")}, tanks, BulkOperation::Percent, "110").stored);
    // Only the current image is replaced. The original stays as it was before the edit, and the
    // difference between the two makes the lines.
    source.image = d.bytes();
    const ChartPicture after = buildChart(source, priceAgainstHp(), 800, 560);
    std::vector<int> moved;
    for (const ChartMove& m : after.moves) {
        moved.push_back(m.unit);
        EXPECT_LT(m.to.y, m.from.y);  // dearer: higher up
        // The bulk edit touches the price alone, so each line runs straight up.
        EXPECT_EQ(m.to.x, m.from.x);
    }
    // The same units in the same order, each once: no tank without a line and no other unit with
    // one.
    EXPECT_EQ(moved, tanks);
}

TEST(ChartChanges, WithoutAnOriginalNothingMoves) {
    const auto image = chartImage();
    const ChartPicture p = buildChart(sourceOver(image), priceAgainstHp(), 640, 420);
    EXPECT_TRUE(p.moves.empty());
}

TEST(ChartChoice, ChosenUnitsAreRingedInBlack) {
    const auto image = chartImage();
    ChartRequest r = priceAgainstHp();
    r.selected = {1};
    const ChartPicture p = buildChart(sourceOver(image), r, 640, 420);
    const ChartShape* t90 = circleAt(p, markOf(p, 1)->centre);
    const ChartShape* m1 = circleAt(p, markOf(p, 0)->centre);
    ASSERT_TRUE(t90 && m1);
    // The three channels add up to 0 only for black. The unit that is not chosen has an outline
    // too, but a thinner one in another colour.
    EXPECT_EQ(t90->stroke->red + t90->stroke->green + t90->stroke->blue, 0);
    EXPECT_GT(t90->strokeWidth, m1->strokeWidth);
    EXPECT_NE(m1->stroke->red + m1->stroke->green + m1->stroke->blue, 0);
}

TEST(ChartFilter, TakesTheUnitsTheTableShowsAndNamesTheFilter) {
    UnitDocument document;
    document.replaceImage(UnitFileImage{chartImage()});
    TableFilter tanks;
    tanks.unitType = typeItem("主力戦車");
    EXPECT_EQ(filteredUnits(document, tanks), (std::vector<int>{0, 1, 2}));
    TableFilter found;
    found.text = "ｍ";  // as the table finds: full-width, any case
    EXPECT_EQ(filteredUnits(document, found),
              (std::vector<int>{0, 3, 5, 6}));  // M1, M551, HMMWV, DUMMY
    EXPECT_EQ(filterNote(tanks, NationNames{}), "種別: 主力戦車");
    // The units decide what is drawn; the filter, set separately below, serves the note. Both have
    // to come from the same filter, or the note would not describe the picture.
    ChartSource source =
        sourceOver(document.image().bytes, nullptr, filteredUnits(document, tanks));
    source.filter = tanks;
    const ChartPicture p = buildChart(source, priceAgainstHp(), 640, 420);
    EXPECT_EQ(p.marks.size(), 3u);
    EXPECT_TRUE(hasText(p, "種別: 主力戦車　3 体"));
}

TEST(ChartFields, OfferEveryNumberFieldWithItsLabel) {
    const auto& fields = chartNumberFields();
    EXPECT_NE(std::find(fields.begin(), fields.end(), fieldForControl("Uprice")), fields.end());
    EXPECT_NE(std::find(fields.begin(), fields.end(), fieldForControl("Uhp")), fields.end());
    // The fields on offer are those stored as a byte or a word. Flags and texts such as the name
    // have no place on an axis, and each field needs a label because the axes and titles show it.
    for (const FieldDef* def : fields) {
        EXPECT_TRUE(def->encoding == FieldEncoding::Byte || def->encoding == FieldEncoding::Word);
        EXPECT_FALSE(def->label.empty());
    }
    EXPECT_EQ(std::find(fields.begin(), fields.end(), fieldForControl("Uname")), fields.end());
}

}  // namespace
}  // namespace varn::test
