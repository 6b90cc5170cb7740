/*
 * Checks how the two kinds of settings text are read and written. The first is a single line of
 * six numbers and a path; a table of cases feeds it to the parser, each with the record expected
 * or none, and further tests cover writing the line and resolving its path against a folder. The
 * second is made of key=value lines, checked by a round trip in memory, by a text full of noise,
 * and by a round trip through a real file in a temporary folder.
 */
#include <gtest/gtest.h>

#include "app/settings_file.h"
#include "app/table_settings.h"
#include "support/named_cases.h"
#include "support/temp_folder.h"

namespace varn {
namespace {

struct ParseCase {
    const char* name;
    std::string text;
    // No value means the line has to be refused. That differs from a record with an empty path,
    // which is a line accepted without one.
    std::optional<SettingsRecord> expected;
    // gtest finds this friend by argument-dependent lookup and prints a parameter through it
    // instead of dumping its bytes.
    friend void PrintTo(const ParseCase& c, std::ostream* os) { test::printCaseName(c, os); }
};

// Takes the numbers in the order they have in the line, so an expected record can be read against
// its text from left to right.
SettingsRecord rec(int l, int t, int h, int w, bool hints, bool warn, std::string path) {
    return SettingsRecord{l, t, h, w, hints, warn, std::move(path)};
}

class ParseSettings : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseSettings, ReadsTheLineAsScanfWould) {
    const ParseCase& c = GetParam();
    const auto got = parseSettingsLine(c.text);
    // Has to be an ASSERT: once both sides agree, a value in got means there is one in c.expected,
    // which is dereferenced below. When both are empty the case has passed.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
        EXPECT_EQ(*got, *c.expected);
    }
}

// Longer than the part of the text the parser looks at; the case with 70000 leading zeros shows
// that limit by being refused, although a short run of zeros is accepted.
const std::string kLongPath(100000, 'a');

// Six numbers are required, the path is not. Blanks may stand before a number but not before the
// comma after it; after the sixth number a blank only loses the path. The path ends at a blank, a
// line end or a NUL, so " my path" gives "my". A path cut by the read limit is dropped, while one
// that ended earlier is kept. The explicit length 17 keeps the text after the NUL, 12 characters
// plus 5, and the byte order mark is a literal of its own because "\xBF10" would read as one long
// hex escape.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseSettings,
    ::testing::Values(
        ParseCase{"heightBeforeWidth", "10,20,480,640,1,0,X",
                  rec(10, 20, 480, 640, true, false, "X")},
        ParseCase{"anyNonZeroFlagIsOn", "0,0,1,1,2,-1,P", rec(0, 0, 1, 1, true, true, "P")},
        ParseCase{"negativePlace", "-30,-5,480,640,0,0,P",
                  rec(-30, -5, 480, 640, false, false, "P")},
        ParseCase{"nothingAfterSixthComma", "1,2,3,4,5,6,", rec(1, 2, 3, 4, true, true, "")},
        ParseCase{"noSeventhComma", "1,2,3,4,0,0", rec(1, 2, 3, 4, false, false, "")},
        ParseCase{"blankBeforeSeventhComma", "1,2,3,4,0,0 ,X", rec(1, 2, 3, 4, false, false, "")},
        ParseCase{"blanksBeforeNumbersAndPath", " 10,\t20,\n30,  40,+5,-0,  my path",
                  rec(10, 20, 30, 40, true, false, "my")},
        ParseCase{"pathEndsAtLineEnd", "1,2,3,4,0,0,U.vz4\r\nmore",
                  rec(1, 2, 3, 4, false, false, "U.vz4")},
        ParseCase{"pathEndsAtNul", std::string("1,2,3,4,0,0,ab\0cd", 17),
                  rec(1, 2, 3, 4, false, false, "ab")},
        ParseCase{"extremes", "2147483647,-2147483648,0,0,0,0,",
                  rec(2147483647, -2147483648, 0, 0, false, false, "")},
        ParseCase{"leadingZeros", "0000000000000000000007,0,0,0,0,0,",
                  rec(7, 0, 0, 0, false, false, "")},
        // Saved by Notepad as UTF-8 with a byte order mark: the same on every system.
        ParseCase{"utf8ByteOrderMark", "\xEF\xBB\xBF" "10,20,480,640,1,0,\xE3\x81\x82.vz4",
                  rec(10, 20, 480, 640, true, false, "\xE3\x81\x82.vz4")},
        ParseCase{"byteOrderMarkTwice", "\xEF\xBB\xBF\xEF\xBB\xBF" "10,20,480,640,1,0,X",
                  std::nullopt},
        ParseCase{"empty", "", std::nullopt}, ParseCase{"onlyBlanks", " \n", std::nullopt},
        ParseCase{"startsWithLetter", "A,20,480,640,1,0,X", std::nullopt},
        ParseCase{"fiveNumbers", "1,2,3,4,5", std::nullopt},
        ParseCase{"emptyField", "1,,3,4,5,6,X", std::nullopt},
        ParseCase{"blankBeforeComma", "1 ,2,3,4,5,6,X", std::nullopt},
        ParseCase{"signWithoutDigits", "-,2,3,4,5,6,X", std::nullopt},
        ParseCase{"semicolons", "1;2;3;4;5;6;X", std::nullopt},
        ParseCase{"above32Bits", "2147483648,0,0,0,0,0,", std::nullopt},
        ParseCase{"below32Bits", "0,-2147483649,0,0,0,0,", std::nullopt},
        ParseCase{"hugeNumber", std::string(100000, '1') + ",0,0,0,0,0,", std::nullopt},
        ParseCase{"numbersBeyondTheReadLimit", std::string(70000, '0') + "1,2,3,4,5,6,X",
                  std::nullopt},
        ParseCase{"pathCutByTheReadLimitIsDropped", "1,2,3,4,0,0," + kLongPath,
                  rec(1, 2, 3, 4, false, false, "")},
        ParseCase{"longTailAfterThePath", "1,2,3,4,0,0,U " + kLongPath,
                  rec(1, 2, 3, 4, false, false, "U")}),
    test::CaseName{});

TEST(FormatSettings, WritesHeightBeforeWidthFlagsAsOneOrZeroAndNoLineEnd) {
    test::TempFolder folder;  // the path names a file that exists, as Windows' short form needs
    test::writeText(folder / "X", "");
    EXPECT_EQ(formatSettingsLine(rec(10, 20, 480, 640, true, false, "X")), "10,20,480,640,1,0,X");
    EXPECT_EQ(formatSettingsLine(rec(-3, -4, 5, 6, false, true, "")), "-3,-4,5,6,0,1,");
    // Flags lose their number on the way through the record: 2 and -1 are both read as true and
    // come back as 1.
    EXPECT_EQ(formatSettingsLine(*parseSettingsLine("1,2,3,4,2,-1,X")), "1,2,3,4,1,1,X");
}

TEST(SettingsPath, ExpandsAgainstTheFolderGiven) {
    const std::filesystem::path base = "/games/verdaris";
    // A relative path is joined to the base and its "." and ".." are resolved, so
    // "../other/./Unit.vz4" leaves verdaris for /games/other. An absolute path ignores the base
    // and is only tidied. An empty one stays empty and does not turn into the base folder itself.
    EXPECT_EQ(expandSettingsPath("Unit.vz4", base), "/games/verdaris/Unit.vz4");
    EXPECT_EQ(expandSettingsPath("../other/./Unit.vz4", base), "/games/other/Unit.vz4");
    EXPECT_EQ(expandSettingsPath("/data//Unit.vz4", base), "/data/Unit.vz4");
    EXPECT_EQ(expandSettingsPath("", base), std::filesystem::path());
}

}  // namespace
}  // namespace varn

namespace varn::test {
namespace {

TEST(TableSettingsFile, WhatIsWrittenReadsBackAndNoiseIsSkipped) {
    TableSettings s;
    s.open = true;
    s.place = std::array<int, 4>{-20, 30, 800, 400};
    s.order = {"unit", "name", "price", "hp"};
    s.hidden = {"hp"};
    // The place starts at -20, so a negative position has to survive the round trip.
    EXPECT_EQ(parseTableSettings(formatTableSettings(s)), s);

    // A line without '=', an unknown key and the empty item in "a,,b" are each skipped without
    // losing the rest. "place2" must not be taken for "place", and both kinds of line end occur.
    const TableSettings read =
        parseTableSettings("junk\r\nopen=1\r\nplace=1,2,0,4\nplace2=9\norder=a,,b\nfuture=x\n");
    EXPECT_TRUE(read.open);
    // One bad number drops the whole place, not just that number.
    EXPECT_FALSE(read.place) << "a size of 0 is no place";
    EXPECT_EQ(read.order, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(parseTableSettings(""), TableSettings{});
}

TEST(TableSettingsFile, AMissingFileGivesTheDefaultsAndAWriteReplacesItWhole) {
    TempFolder folder;
    const auto path = folder / std::string(kTableSettingsName);
    EXPECT_EQ(readTableSettings(path), TableSettings{});
    TableSettings s;
    s.hidden = {"name"};
    // An ASSERT, so a failed write is not reported as a wrong read below.
    ASSERT_TRUE(writeTableSettings(path, s));
    EXPECT_EQ(readTableSettings(path), s);
}

}  // namespace
}  // namespace varn::test
