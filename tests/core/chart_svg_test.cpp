// The charts' SVG files, compared with the files in golden/ written once and looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/chart_svg.h"
#include "support/chart_units.h"
#include "support/named_cases.h"
#include "support/temp_folder.h"

namespace varn::test {
namespace {

namespace fs = std::filesystem;

struct SvgCase {
    const char* name;
    ChartKind kind;
    const char* golden;
    // GoogleTest finds this friend by argument-dependent lookup and shows a case by its name
    // instead of by its raw bytes.
    friend void PrintTo(const SvgCase& c, std::ostream* os) { printCaseName(c, os); }
};

class ChartSvg : public ::testing::TestWithParam<SvgCase> {};

TEST_P(ChartSvg, IsTheGoldenFile) {
    const auto original = chartImage();
    auto image = original;
    // Three prices rise by a tenth in whole numbers, for example 1200 * 11 / 10 = 1320, while the
    // original keeps the old ones. The pictures therefore have units whose value now differs from
    // their original.
    for (const int u : {0, 1, 2})
        setNumber(image, u, "Uprice", chartUnits()[static_cast<std::size_t>(u)].price * 11 / 10);
    ChartSource source;
    source.image = image;
    source.original = original;
    source.units = chartUnitNumbers();
    ChartRequest r = priceAgainstHp();
    r.kind = GetParam().kind;
    const std::string svg = chartSvg(buildChart(source, r, 560, 360));
    const fs::path golden = fs::path(VARN_GOLDEN_DIR) / GetParam().golden;
    // VARN_WRITE_GOLDEN=1 writes the files anew, to be looked at before they are kept.
    if (std::getenv("VARN_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << svg;
    EXPECT_EQ(svg, readText(golden));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ChartSvg,
    ::testing::Values(SvgCase{"Scatter", ChartKind::Scatter, "chart_scatter.svg"},
                      SvgCase{"Histogram", ChartKind::Histogram, "chart_histogram.svg"},
                      SvgCase{"Boxes", ChartKind::Boxes, "chart_boxes.svg"}),
    CaseName{});

TEST(ChartSvgText, EscapesWhatXmlReserves) {
    ChartPicture p;
    p.width = 100;
    p.height = 50;
    p.title = "A&B";
    ChartShape t;
    t.kind = ChartShapeKind::Text;
    // The text holds an ampersand, both angle brackets and quotes. The ampersand has to be
    // replaced before the others, or the ampersands that the other replacements bring in would be
    // escaped a second time.
    t.text = "<M1 & \"T90\">";
    t.fill = ViewColour{0, 0, 0};
    p.shapes.push_back(t);
    const std::string svg = chartSvg(p);
    EXPECT_NE(svg.find("<title>A&amp;B</title>"), std::string::npos);
    EXPECT_NE(svg.find(">&lt;M1 &amp; &quot;T90&quot;&gt;</text>"), std::string::npos);
    // The raw text must not turn up anywhere else in the file either, where a reader would take it
    // for the start of an element.
    EXPECT_EQ(svg.find("<M1"), std::string::npos);
}

}  // namespace
}  // namespace varn::test
