// The rule of one table cell (applyCell), which load and the unit table's paste share: number
// forms spreadsheets write, control characters refused in texts, a style's picture checked
// however its number is written.
#include <gtest/gtest.h>

#include "editor/table_edits.h"
#include "support/demo_editor.h"
#include "support/named_cases.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_cells.h"

namespace varn::test {
namespace {

struct PasteCase {
    const char* name;
    const char* control;
    std::string cell;
    std::string after;    // the table's cell afterwards, or
    std::string refusal;  // the reason it is refused
    friend void PrintTo(const PasteCase& c, std::ostream* os) { printCaseName(c, os); }
};

class PasteCells : public ::testing::TestWithParam<PasteCase> {};

TEST_P(PasteCells, FollowLoadsRule) {
    const PasteCase& c = GetParam();
    DemoEditor e;
    const PastePlan plan = planPaste(e.f.document, {4}, {columnOf(c.control)}, c.cell);
    ASSERT_EQ(plan.cells.size(), 1u);
    if (c.refusal.empty()) {
        EXPECT_FALSE(plan.edit.refusal) << *plan.edit.refusal;
        EXPECT_EQ(plan.cells[0].after, c.after);
    } else {
        EXPECT_TRUE(plan.edit.refusal);
        EXPECT_EQ(plan.cells[0].refusal, c.refusal);
    }
}

const PasteCase kPastes[] = {
    {"IntegralDecimal", "Uprice", "5450.0", "5450", ""},
    {"Fraction", "Uprice", "8.8", "", "整数ではありません"},
    {"ItemText", "Utype", std::string(kUnitTypeItems[9]), std::string(kUnitTypeItems[9]), ""},
    {"MultiLineCell", "Uname", "\"a\nb\"", "", "制御文字（タブ、改行など）は書き込めません"},
    {"ControlByte", "Uname", "a\x01", "", "制御文字（タブ、改行など）は書き込めません"},
    {"Delete", "Uname", "a\x7F", "", "制御文字（タブ、改行など）は書き込めません"},
    {"QuotedName", "Uname", "\"say \"\"hi\"\"\"", "say \"hi\"", ""},
};
INSTANTIATE_TEST_SUITE_P(Cells, PasteCells, ::testing::ValuesIn(kPastes), CaseName{});

// A style whose picture is not offered is refused however its number is written.
TEST(PasteStyle, ChecksThePictureOfADecimalToo) {
    DemoEditor e;
    const StyleCodes offered = {"001"};
    for (const char* cell : {"998", "998.0", "998.00"}) {
        SCOPED_TRACE(cell);
        const PastePlan plan = planPaste(e.f.document, {4}, {columnOf("Ustyle")}, cell, &offered);
        ASSERT_EQ(plan.cells.size(), 1u);
        EXPECT_TRUE(plan.edit.refusal);
    }
}

}  // namespace
}  // namespace varn::test
