#include <array>

#include "support/form_fixture.h"
#include "support/named_cases.h"

namespace varn::test {
namespace {

struct StyleChoice {
    const char* name;
    int index;  // in the catalogue {"", "005"}; -1 for none
    int committed;
    friend void PrintTo(const StyleChoice& c, std::ostream* os) { printCaseName(c, os); }
};

class EmptyStyleText : public ::testing::TestWithParam<StyleChoice> {};

// A catalogue item can be empty (an entry named ".BMP"); choosing it is like choosing nothing,
// so the unit keeps the style code its picture was missing for.
TEST_P(EmptyStyleText, CommitsTheCodeTheLastShowFoundNoPictureFor) {
    const StyleChoice c = GetParam();
    FormFixture f;
    f.form.list("Ustyle").setItems({"", "005"});
    auto r = f.record(3);
    r[84] = 42;
    r[85] = 0;
    f.form.showUnit(3);
    ASSERT_EQ(f.form.list("Ustyle").index(), -1);
    ASSERT_EQ(f.form.unmatchedStyleText, "042");

    f.form.list("Ustyle").setIndex(c.index);
    std::array<std::uint8_t, kRecordSize> d{};
    f.form.commitUnit(d);
    EXPECT_EQ(d[84] | (d[85] << 8), c.committed);
    EXPECT_EQ(d[83], c.committed & 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Choices, EmptyStyleText,
                         ::testing::Values(StyleChoice{"Nothing", -1, 42},
                                           StyleChoice{"EmptyText", 0, 42},
                                           StyleChoice{"AStyle", 1, 5}),
                         CaseName{});

}  // namespace
}  // namespace varn::test
