/*
 * Checks how the form's edit boxes treat digits, first as plain functions over case tables and
 * then through a FormFixture, whose form runs the same rules when a box changes. Two rules work in
 * sequence: typed text is accepted or refused as a whole, with full-width digits made ASCII, and
 * the cut to the box's cap follows when the text is set. The later tests cover what hangs on those
 * boxes: the price hint worked out from two of them, and the buttons that step the movement costs.
 * Tests that show a unit write its record bytes beforehand, since the boxes are filled from the
 * record.
 */
#include "editor/digit_rule.h"
#include "support/form_fixture.h"
#include "support/named_cases.h"
#include "unitfile/sjis_codec.h"

namespace varn::test {
namespace {

struct DigitCase {
    const char* name;
    const char* utf8;
    // Counts bytes of the Shift_JIS input looked at, not digits kept: "ab12" with cap 3 gives "1",
    // because the two letters use up two of the three.
    int cap;
    const char* expected;
    // GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it
    // the struct would be printed as raw bytes.
    friend void PrintTo(const DigitCase& c, std::ostream* os) { printCaseName(c, os); }
};

class KeepDigits : public ::testing::TestWithParam<DigitCase> {};

// The input is encoded first because a full-width digit is two bytes in Shift_JIS. It fills a cap
// of 2 and is then dropped, so "１23" gives "" at cap 2 and "2" at cap 3.
TEST_P(KeepDigits, KeepsTheDigitsAmongTheFirstCapBytes) {
    const DigitCase c = GetParam();
    EXPECT_EQ(keepDigits(*encodeSjis(c.utf8), c.cap), c.expected);
    EXPECT_EQ(keepDigits(c.expected, c.cap), c.expected);  // a clean text stays as it is
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeepDigits,
    ::testing::Values(
        DigitCase{"CutAtTheCap", "123", 2, "12"}, DigitCase{"OrderIsKept", "312", 2, "31"},
        DigitCase{"LetterWithinTheCap", "1a2", 2, "1"}, DigitCase{"LeadingLetter", "a12", 3, "12"},
        DigitCase{"TwoLeadingLetters", "ab12", 3, "1"}, DigitCase{"NoDigits", "abc", 2, ""},
        DigitCase{"MinusAlone", "-", 2, ""}, DigitCase{"PointAlone", ".", 2, ""},
        DigitCase{"MinusSignDropped", "-5", 2, "5"}, DigitCase{"FractionDropped", "1.5", 2, "1"},
        DigitCase{"LeadingZerosKept", "007", 3, "007"}, DigitCase{"Empty", "", 5, ""},
        DigitCase{"FullWidthDigitFillsTheCap", "１23", 2, ""},
        DigitCase{"FullWidthDigitThenDigit", "１23", 3, "2"},
        DigitCase{"FiveDigitsFit", "99999", 5, "99999"},
        DigitCase{"SixDigitsCutToFive", "123456", 5, "12345"}),
    CaseName{});

struct TypedCase {
    const char* name;
    const char* utf8;
    const char* expected;  // nullptr: refused
    friend void PrintTo(const TypedCase& c, std::ostream* os) { printCaseName(c, os); }
};

class TypedDigits : public ::testing::TestWithParam<TypedCase> {};

// What typing or pasting brings: digits, full-width ones as digits, or a refusal of the whole.
TEST_P(TypedDigits, TakesDigitsAndFullWidthDigitsAndRefusesAnythingElse) {
    const TypedCase c = GetParam();
    const auto got = typedDigits(*encodeSjis(c.utf8));
    if (!c.expected) {
        // The message is evaluated only when the expectation fails, that is when got holds a
        // value, so the dereference never meets an empty result.
        EXPECT_FALSE(got) << *got;
    } else {
        // Must be an ASSERT: it leaves the test on an empty result, before the next line
        // dereferences it.
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, c.expected);
    }
}

// The full-width slash is the character just before the full-width zero in Unicode, so its case
// guards the lower edge of the digit range.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedDigits,
    ::testing::Values(TypedCase{"Digits", "15", "15"}, TypedCase{"Empty", "", ""},
                      TypedCase{"LetterInTheMiddle", "1a5", nullptr},
                      TypedCase{"FullWidthDigits", "１２", "12"},
                      TypedCase{"EveryFullWidthDigit", "０１２３４５６７８９", "0123456789"},
                      TypedCase{"FullAndHalfWidth", "4１", "41"},
                      TypedCase{"FullWidthLetter", "１ａ", nullptr},
                      TypedCase{"Minus", "-5", nullptr}, TypedCase{"Point", "1.5", nullptr},
                      TypedCase{"Space", "1 ", nullptr}, TypedCase{"Kana", "あ", nullptr},
                      TypedCase{"FullWidthSlash", "１／２", nullptr}),
    CaseName{});

TEST(DigitRule, FullWidthDigitsOfUtf8AreAsciiDigits) {
    EXPECT_EQ(asciiDigitsOfUtf8("１２３"), "123");
    EXPECT_EQ(asciiDigitsOfUtf8("－５％"), "－5％");
    EXPECT_EQ(asciiDigitsOfUtf8("戦車９"), "戦車9");
    // These are the first two of the three UTF-8 bytes of a full-width digit (１ is EF BC 91), so
    // the text ends where the deciding byte would be.
    EXPECT_EQ(asciiDigitsOfUtf8("\xEF\xBC"), "\xEF\xBC");  // cut short: left as it is
}

// A refused input leaves the box as it was; the model tells so, and the rule cuts what it takes.
TEST(DigitRule, TypingIntoABoxTakesWhatTheRuleTakesAndRefusesTheRest) {
    FormFixture f;
    f.form.showUnit(0);
    EditBox& uhp = f.form.edit("Uhp");
    uhp.setText("15");
    EXPECT_FALSE(f.form.typeInto(uhp, "1a5"));
    EXPECT_EQ(uhp.text(), "15");
    // Becomes "156" and is then cut to "15". The box already held "15", so only the return value
    // tells this from a refusal.
    EXPECT_TRUE(f.form.typeInto(uhp, *encodeSjis("１５６")));
    EXPECT_EQ(uhp.text(), "15");
    EXPECT_TRUE(f.form.typeInto(uhp, ""));
    EXPECT_EQ(uhp.text(), "");
    // The name box takes text the digit rule would refuse, and its full-width digits stay
    // full-width.
    EditBox& name = f.form.edit("Uname");
    EXPECT_TRUE(f.form.typeInto(name, *encodeSjis("Ｆ１５")));
    EXPECT_EQ(name.text(), *encodeSjis("Ｆ１５"));
}

TEST(DigitRule, RunsOnEveryTextChangeOfEveryCappedBox) {
    FormFixture f;
    int capped = 0;
    int cap2 = 0, cap3 = 0, cap5 = 0, none = 0;
    for (const EditBox& box : f.form.edits()) {
        EditBox& b = f.form.edit(box.name());
        // The letter in second place shows that the cut comes before the filter: cap 2 leaves "9",
        // cap 3 "99" and cap 5 "9999". Filtering first would give "99", "999" and "99999".
        b.setText("9a99999");
        // A cap of 0 means the box has no digit rule, so letters stay and nothing is cut.
        if (b.cap() == 0) {
            ++none;
            EXPECT_EQ(b.text(), "9a99999") << b.name();
            continue;
        }
        ++capped;
        EXPECT_EQ(b.text(), keepDigits("9a99999", b.cap())) << b.name();
        (b.cap() == 2 ? cap2 : b.cap() == 3 ? cap3 : cap5)++;
    }
    EXPECT_EQ(cap2, 80);
    EXPECT_EQ(cap3, 35);
    EXPECT_EQ(cap5, 5);
    EXPECT_EQ(none, 7);
}

TEST(DigitRule, ChangesMarkNothing) {
    FormFixture f;
    f.form.showUnit(0);
    // Setting the text still filters it, but a text change alone neither asks for a confirm nor
    // adds the " **" to the caption that the movement buttons add.
    f.form.edit("Uhp").setText("12x");
    EXPECT_FALSE(f.form.pendingConfirm);
    EXPECT_EQ(f.form.window().caption, kAppTitle);
}

struct PriceCase {
    const char* name;
    const char* count;
    const char* price;
    const char* hint;
    friend void PrintTo(const PriceCase& c, std::ostream* os) { printCaseName(c, os); }
};

class PriceHint : public ::testing::TestWithParam<PriceCase> {};

// The count is set last, so the hint has to follow a change of the count and not just of the
// price. The largest case is 99 × 99999 = 9899901.
TEST_P(PriceHint, ShowsTheTotalOnlyForAPositiveCount) {
    const PriceCase c = GetParam();
    FormFixture f;
    f.form.edit("Uprice").setText(c.price);
    f.form.edit("Uorgno").setText(c.count);
    EXPECT_EQ(f.form.edit("Uprice").hint(), c.hint);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PriceHint,
    ::testing::Values(PriceCase{"CountTimesPrice", "10", "1500", "値段は合計15000です。"},
                      PriceCase{"EmptyPriceIsZero", "3", "", "値段は合計0です。"},
                      PriceCase{"LargestTotal", "99", "99999", "値段は合計9899901です。"},
                      PriceCase{"ZeroCount", "0", "500", "１ユニットあたりの値段を入力します。"},
                      PriceCase{"EmptyCount", "", "500", "１ユニットあたりの値段を入力します。"}),
    CaseName{});

TEST(PriceHint, AUnitWithoutMachinesKeepsTheEarlierTotal) {
    FormFixture f;
    // The record is a view into the document, so these writes are what showUnit reads; they must
    // come before it.
    auto r1 = f.record(1);
    r1[366] = 10;  // Uorgno
    // Low byte first: 0xDC + 0x05 × 256 = 220 + 1280 = 1500.
    r1[368] = 0xDC;
    r1[369] = 0x05;  // Uprice 1500
    f.form.showUnit(1);
    EXPECT_EQ(f.form.edit("Uprice").hint(), "値段は合計15000です。");
    // A count of zero leaves the hint alone instead of restoring the input prompt. The zero-count
    // cases above see the prompt because their fresh form has shown no total yet.
    f.form.showUnit(0);  // all zero
    EXPECT_EQ(f.form.edit("Uprice").hint(), "値段は合計15000です。");
}

struct StepCase {
    const char* name;
    const char* text;
    int step;
    const char* expected;
    friend void PrintTo(const StepCase& c, std::ostream* os) { printCaseName(c, os); }
};

class MovementStep : public ::testing::TestWithParam<StepCase> {};

// Zero is a resting point: a step up leaves it at 0, while any positive cost moves and is held at
// 99, so "150" stepped up comes back as "99".
TEST_P(MovementStep, StepsWithinZeroToNinetyNine) {
    const StepCase c = GetParam();
    EXPECT_EQ(stepMovementCost(c.text, c.step), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MovementStep,
    ::testing::Values(StepCase{"Up", "5", 1, "6"}, StepCase{"Down", "5", -1, "4"},
                      StepCase{"UpStopsAtNinetyNine", "99", 1, "99"},
                      StepCase{"DownToZero", "1", -1, "0"}, StepCase{"ZeroStaysOnUp", "0", 1, "0"},
                      StepCase{"ZeroStaysOnDown", "0", -1, "0"},
                      StepCase{"EmptyIsZero", "", 1, "0"}, StepCase{"LeadingZero", "07", 1, "8"},
                      StepCase{"AboveTheRange", "150", 1, "99"}),
    CaseName{});

TEST(MovementStep, ButtonsStepAllTwentyTwoBoxesAndMarkTheUnit) {
    FormFixture f;
    // Each box gets its own number, so a button that mixed up two boxes would show. None starts at
    // 0, which a step up would not move.
    for (int k = 1; k <= 22; ++k)
        f.record(0)[fieldForControl("Umove" + std::to_string(k))->offset] =
            static_cast<std::uint8_t>(k);
    f.form.showUnit(0);
    f.form.MoveUpClick();
    for (int k = 1; k <= 22; ++k)
        EXPECT_EQ(f.form.edit("Umove" + std::to_string(k)).text(), std::to_string(k + 1));
    f.form.MoveDownClick();
    f.form.MoveDownClick();
    EXPECT_EQ(f.form.edit("Umove1").text(), "0");  // 1 → 2 → 1 → 0
    f.form.MoveUpClick();
    EXPECT_EQ(f.form.edit("Umove1").text(), "0");  // and stays 0
    EXPECT_TRUE(f.form.pendingConfirm);
    EXPECT_EQ(f.form.window().caption, std::string(kAppTitle) + " **");
}

}  // namespace
}  // namespace varn::test
