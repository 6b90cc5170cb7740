// The unit table's rows: its columns, the search form of texts, sorting and finding.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/search_text.h"
#include "editor/unit_table.h"
#include "support/demo_editor.h"
#include "support/named_cases.h"
#include "unitfile/field_codec.h"
#include "unitfile/nation_names.h"
#include "unitfile/sjis_codec.h"

namespace varn::test {
namespace {

void setText(FormFixture& f, int unit, const char* control, const char* utf8) {
    FieldValue v;
    const std::string bytes = *encodeSjis(utf8);
    v.text = bytes;
    encodeField(f.record(unit), *fieldForControl(control), v);
}

void setNumber(FormFixture& f, int unit, const char* control, unsigned n) {
    FieldValue v;
    v.number = n;
    encodeField(f.record(unit), *fieldForControl(control), v);
}

TEST(UnitTableColumns, TheNumberAndNameFirstThenEveryFieldOnceByGroup) {
    const auto& columns = unitTableColumns();
    ASSERT_EQ(columns.size(), recordLayout().size() + 1);
    EXPECT_EQ(columns[0].def, nullptr);
    EXPECT_EQ(columns[1].def->control, "Uname");
    for (std::size_t i = 2; i < columns.size(); ++i)
        EXPECT_LE(columns[i - 1].def->group, columns[i].def->group) << columns[i].def->key;
    for (const FieldDef& def : recordLayout())
        EXPECT_EQ(std::count_if(columns.begin(), columns.end(),
                                [&def](const TableColumn& c) { return c.def == &def; }),
                  1)
            << def.key;
    EXPECT_EQ(columnOfKey("price"), columnOf("Uprice"));
    EXPECT_EQ(columnShortHeading(unitTableColumns()[static_cast<std::size_t>(columnOf("Skym3"))]),
              "空");
}

// The band above the headings: one run per group as the columns stand, split where a column of
// another group stands between, joined where the columns between are not shown.
TEST(UnitTableColumns, GroupRunsFollowTheColumnsAsShown) {
    std::vector<int> all(unitTableColumns().size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    const auto runs = columnGroupRuns(all);
    ASSERT_EQ(runs.size(), static_cast<std::size_t>(kFieldGroupCount));
    for (std::size_t g = 0; g < runs.size(); ++g) {
        EXPECT_EQ(runs[g].heading, fieldGroupLabel(static_cast<FieldGroup>(g)));
        EXPECT_EQ(runs[g].first, g == 0 ? 0 : runs[g - 1].last + 1);
    }
    EXPECT_EQ(runs.back().last, all.size() - 1);

    // The price moved among the nations splits 所属国 in two.
    const int price = columnOf("Uprice");
    const int firstNation = static_cast<int>(runs.back().first);
    std::vector<int> moved;
    for (int c : all)
        if (c != price) moved.push_back(c);
    moved.insert(moved.begin() + firstNation + 1, price);
    const auto split = columnGroupRuns(moved);
    ASSERT_EQ(split.size(), runs.size() + 2);
    EXPECT_EQ(split[split.size() - 3].heading, "所属国");
    EXPECT_EQ(split[split.size() - 2].heading, "基本");
    EXPECT_EQ(split[split.size() - 2].first, split[split.size() - 2].last);
    EXPECT_EQ(split.back().heading, "所属国");

    // With the columns between left out, 基本 is one run; a column of another group between
    // splits it.
    const auto joined = columnGroupRuns({0, 1, price});
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].last, 2u);
    const auto apart = columnGroupRuns({0, 1, firstNation, price});
    ASSERT_EQ(apart.size(), 3u);
    EXPECT_EQ(apart[1].heading, "所属国");
    EXPECT_EQ(apart[2].first, 3u);
}

// A column is as wide as its heading as shown and its usual values, measured by the view: here in
// a font of 10 px a character, with 2 px beside a cell, 3 beside a heading and 5 beside the
// number's and the name's.
TEST(UnitTableColumns, AWidthShowsTheHeadingAsShownAndTheUsualValues) {
    const ColumnMetrics metrics{
        [](std::string_view utf8) {
            return 10 * static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
                       return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
                   }));
        },
        2, 3, 5};
    NationNames names;
    names[2] = *encodeSjis("新しい国");
    const struct {
        const char* control;  // nullptr for the number
        int width;
        int named;  // with the third nation named
    } cases[] = {
        {nullptr, 42, 42},      // 4 digits; "番号" and its sort mark narrower
        {"Uname", 120, 120},    // 12 characters
        {"Unickname", 80, 80},  // 8 characters
        {"Uprice", 52, 52},     // 5 digits
        {"Eecm1", 32, 32},      // 3 digits
        {"Utype", 100, 100},  // "空白(表示は潜水艦)", 10 characters with the margin: the cap
        {"Wtype1", 92, 92},   // "潜対地/艦ミサイル" and the margin
        {"Unat_3", 28, 43},   // a check mark, or "新しい国" and the heading's margin
        {"Unat_4", 28, 28},   // no name: "4"
    };
    for (const auto& c : cases) {
        const TableColumn& column =
            unitTableColumns()[static_cast<std::size_t>(c.control ? columnOf(c.control) : 0)];
        const char* name = c.control ? c.control : "unit";
        EXPECT_EQ(columnWidth(column, NationNames{}, metrics), c.width) << name;
        EXPECT_EQ(columnWidth(column, names, metrics), c.named) << name;
    }
}

// A nation's column and its filter item go by the nation's name where it has one, by its number
// where it has none; the names are those a rename for the next write or a new image brings, and a
// unit's change brings none.
TEST(UnitTableColumns, NationHeadingsGoByTheNamesEachChangeBrings) {
    DemoEditor e;
    UnitDocument& document = e.f.document;
    std::vector<DocumentChange> seen;
    document.addListener([&seen](const DocumentChange& c) { seen.push_back(c); });
    auto nationColumn = [](std::string_view number) {
        for (const TableColumn& c : unitTableColumns())
            if (c.def && c.def->group == FieldGroup::Nations && columnShortHeading(c) == number)
                return c;
        return TableColumn{};
    };
    const NationNames before = nationNamesFromHeader(document.image().header());
    NationNames after = before;
    after[2] = *encodeSjis("新しい国");
    after[4].clear();
    {
        const auto step = document.beginStep("国名の変更");
        document.renameNations(after);
    }
    ASSERT_FALSE(seen.empty());
    const auto names = tableNationNames(document, seen.back());
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, after);
    EXPECT_EQ(columnShownHeading(nationColumn("3"), *names), "新しい国");
    EXPECT_EQ(columnShownHeading(nationColumn("5"), *names), "5");
    EXPECT_EQ(nationFilterItem(*names, 2), "新しい国");
    EXPECT_EQ(nationFilterItem(*names, 4), "5");
    EXPECT_EQ(columnShownHeading(unitTableColumns()[static_cast<std::size_t>(columnOf("Uprice"))],
                                 *names),
              "値段");

    e.confirmInWindow(3, [](TVarn_Main& w) { w.edit("Uprice").setText("123"); });
    ASSERT_EQ(seen.back().kind, DocumentChange::Kind::Record);
    EXPECT_FALSE(tableNationNames(document, seen.back()));
    // A new image's header gives the names of the slots it changes; the others keep their renames.
    auto image = demo::makeDemoUnitFile();
    storeNationName(std::span(image).subspan<0, kNationSlotSize>(), "X");
    document.replaceImage(UnitFileImage{image});
    NationNames expected = after;
    expected[0] = "X";
    EXPECT_EQ(tableNationNames(document, seen.back()), expected);
}

struct FoldCase {
    const char* name;
    const char* typed;
    const char* stored;
    bool alike;
    friend void PrintTo(const FoldCase& c, std::ostream* os) { printCaseName(c, os); }
};

class SearchForm : public ::testing::TestWithParam<FoldCase> {};

TEST_P(SearchForm, FullAndHalfWidthAndKanaCaseCompareAlike) {
    const FoldCase& c = GetParam();
    EXPECT_EQ(searchForm(c.typed) == searchForm(c.stored), c.alike)
        << searchForm(c.typed) << " / " << searchForm(c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchForm,
    ::testing::Values(FoldCase{"FullWidthLatinAndDigits", "Ｆ２２", "F22", true},
                      FoldCase{"LetterCase", "f22", "F22", true},
                      FoldCase{"HalfWidthVoicedKana", "ｶﾞ", "ガ", true},
                      FoldCase{"HalfWidthSemiVoicedKana", "ﾊﾟﾝﾂｧｰ", "パンツァー", true},
                      FoldCase{"HiraganaAsKatakana", "せんしゃ", "センシャ", true},
                      FoldCase{"CombiningMarkJoined", "カ\u3099", "ガ", true},
                      FoldCase{"IdeographicSpace", "Ｆ\u3000２", "F 2", true},
                      FoldCase{"VoicedIsNotPlain", "ガ", "カ", false},
                      FoldCase{"KanjiStay", "戦車", "戦闘", false}),
    CaseName());

// Units 0 … 3 named and priced; the rest are blank.
struct Table {
    FormFixture f;
    Table() {
        const char* names[] = {"戦車Ｍ１", "ガンシップ", "かもめ", "F22"};
        const unsigned prices[] = {900, 50, 900, 12000};
        for (int u = 0; u < 4; ++u) {
            setText(f, u, "Uname", names[u]);
            setNumber(f, u, "Uprice", prices[u]);
        }
        setText(f, 3, "Unickname", "ﾗﾌﾟﾀｰ");
    }
};

TEST(UnitTableRows, NumbersSortAsNumbersStablyBothWays) {
    Table t;
    UnitTableRows rows(t.f.document);
    rows.sortBy(columnOf("Uprice"), false);
    // 396 blank units at 0 first, in unit order; then 50, the two 900s in unit order, 12000.
    EXPECT_EQ(rows.unitAt(0), 4);
    EXPECT_EQ(std::vector<int>(rows.units().end() - 4, rows.units().end()),
              (std::vector<int>{1, 0, 2, 3}));
    rows.sortBy(columnOf("Uprice"), true);
    EXPECT_EQ(std::vector<int>(rows.units().begin(), rows.units().begin() + 4),
              (std::vector<int>{3, 0, 2, 1}));
    EXPECT_EQ(rows.unitAt(4), 4) << "equal keys keep the unit order when descending too";
}

TEST(UnitTableRows, NamesSortInKanaOrderLatinFirst) {
    Table t;
    UnitTableRows rows(t.f.document);
    rows.sortBy(1, false);
    // Blank names first, then F22, かもめ (= カモメ) before ガンシップ, kanji last.
    EXPECT_EQ(std::vector<int>(rows.units().end() - 4, rows.units().end()),
              (std::vector<int>{3, 2, 1, 0}));
}

TEST(UnitTableRows, FindMatchesNameOrShortNameInAnyWidthWithFilters) {
    Table t;
    UnitTableRows rows(t.f.document);
    auto found = [&rows](const char* text, int type = -1, int nation = -1) {
        rows.setFilter({text, type, nation});
        return rows.units();
    };
    EXPECT_EQ(found("Ｆ２２"), std::vector<int>{3});
    EXPECT_EQ(found("らぷ"), std::vector<int>{3}) << "the short name, hiragana for katakana";
    EXPECT_EQ(found("ｶﾞﾝ"), std::vector<int>{1});
    EXPECT_EQ(found("ｍ１"), std::vector<int>{0});
    EXPECT_TRUE(found("潜水艦").empty());
    EXPECT_EQ(found("").size(), 400u);

    t.f.record(2)[82] = 7;      // unit type item 7
    t.f.record(2)[381] = 0x04;  // nation 3
    t.f.record(3)[382] = 0x01;  // nation 9
    rows.documentChanged({DocumentChange::Kind::Image, -1, {}, {}, {}});
    EXPECT_EQ(found("", 7), std::vector<int>{2});
    EXPECT_EQ(found("", -1, 2), std::vector<int>{2});
    EXPECT_EQ(found("", -1, 8), std::vector<int>{3});
    EXPECT_TRUE(found("F22", -1, 2).empty());
}

TEST(UnitTableRows, AChangedNameIsFoundAtOnceWithoutMovingRows) {
    Table t;
    UnitTableRows rows(t.f.document);
    t.f.document.addListener([&rows](const DocumentChange& c) { rows.documentChanged(c); });
    rows.sortBy(columnOf("Uprice"), true);
    const std::vector<int> before = rows.units();
    std::vector<std::uint8_t> r(t.f.record(5).begin(), t.f.record(5).end());
    r[0] = 'Z';
    std::vector<std::uint8_t> priced(t.f.record(6).begin(), t.f.record(6).end());
    priced[368] = 7;
    t.f.document.replaceRecords(std::vector<RecordReplacement>{{5, r}, {6, priced}});
    EXPECT_EQ(rows.units(), before);
    rows.setFilter({"z", -1, -1});
    EXPECT_EQ(rows.units(), std::vector<int>{5});
    // Found again after each later change: of one unit, and of a new image.
    std::vector<std::uint8_t> other(t.f.record(2).begin(), t.f.record(2).end());
    other[41] = 'z';
    t.f.document.replaceRecord(2, other);
    rows.setFilter({"z", -1, -1});
    EXPECT_EQ(rows.units(), (std::vector<int>{2, 5}));  // by price, descending
    UnitFileImage image = t.f.document.image();
    image.record(5)[0] = 'A';
    t.f.document.replaceImage(std::move(image));
    EXPECT_EQ(rows.units(), std::vector<int>{2});
}

// The filter follows every change of the units it tests: a unit edited into the filter shows in
// its sorted place, one edited out of it goes, by one unit's change or by several at once.
TEST(UnitTableRows, TheFilterFollowsEveryChangeInTheSortedPlace) {
    Table t;
    UnitTableRows rows(t.f.document);
    bool moved = false;
    t.f.document.addListener([&](const DocumentChange& c) {
        if (rows.documentChanged(c)) {
            moved = true;
            rows.followFilter();
        }
    });
    rows.sortBy(columnOf("Uprice"), true);  // units 3, 0, 2, 1 first
    rows.setFilter({"", 7, -1});
    ASSERT_TRUE(rows.units().empty());
    const auto withType = [&](int unit, std::uint8_t type) {
        std::vector<std::uint8_t> r(t.f.record(unit).begin(), t.f.record(unit).end());
        r[82] = type;
        return RecordReplacement{unit, r};
    };
    t.f.document.replaceRecord(2, withType(2, 7).bytes);
    EXPECT_TRUE(moved);
    EXPECT_EQ(rows.units(), std::vector<int>{2});
    t.f.document.replaceRecords(std::vector<RecordReplacement>{withType(3, 7), withType(1, 7)});
    EXPECT_EQ(rows.units(), (std::vector<int>{3, 2, 1})) << "by price, descending";
    t.f.document.replaceRecords(std::vector<RecordReplacement>{withType(2, 0)});
    EXPECT_EQ(rows.units(), (std::vector<int>{3, 1}));

    // A change that neither brings a unit in nor takes one out moves nothing.
    moved = false;
    std::vector<std::uint8_t> priced(t.f.record(3).begin(), t.f.record(3).end());
    priced[368] = 1;
    priced[369] = 0;
    t.f.document.replaceRecord(3, priced);
    EXPECT_FALSE(moved);
    EXPECT_EQ(rows.units(), (std::vector<int>{3, 1})) << "rows keep their place until a sort";

    // The find text too.
    rows.setFilter({"ｚ", -1, -1});
    ASSERT_TRUE(rows.units().empty());
    std::vector<std::uint8_t> named(t.f.record(6).begin(), t.f.record(6).end());
    named[41] = 'Z';
    t.f.document.replaceRecord(6, named);
    EXPECT_EQ(rows.units(), std::vector<int>{6});
    named[41] = 0;
    t.f.document.replaceRecord(6, named);
    EXPECT_TRUE(rows.units().empty());
}

TEST(UnitTableRows, TheShownUnitsRowsAreTheOnesToDrawAgainAsShownNow) {
    Table t;
    UnitTableRows rows(t.f.document);
    rows.sortBy(columnOf("Uprice"), true);  // units 3, 0, 2, 1 in rows 0 … 3
    EXPECT_EQ(rows.followShownUnit(0), std::vector<int>{1});
    EXPECT_EQ(rows.shownUnit(), 0);
    EXPECT_TRUE(rows.followShownUnit(0).empty()) << "the same unit again draws nothing";
    EXPECT_EQ(rows.followShownUnit(2), (std::vector<int>{1, 2}));
    // A unit the filter hides has no row to draw, but is the shown one all the same.
    rows.setFilter({"F22", -1, -1});
    EXPECT_EQ(rows.followShownUnit(3), std::vector<int>{0});
    EXPECT_EQ(rows.followShownUnit(1), std::vector<int>{0});
    EXPECT_TRUE(rows.followShownUnit(2).empty()) << "neither unit is let through";
    EXPECT_EQ(rows.shownUnit(), 2);
    rows.setFilter({});
    EXPECT_EQ(rows.followShownUnit(-1), std::vector<int>{2});
    EXPECT_EQ(rows.shownUnit(), -1);
}

}  // namespace
}  // namespace varn::test
