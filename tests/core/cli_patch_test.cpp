// varn-unit patch: make, apply, merge and show, with their exit statuses and what they write.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "demo/demo_data.h"
#include "support/cli_fixture.h"
#include "support/temp_folder.h"

namespace varn::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Units count from 1, as in the tool's output, so the record is found at unit - 1. The key must
// name a field, since the lookup is dereferenced unchecked. Tests use this for values that come
// from the demo file, so that their expectations need no copied number.
std::string cellOf(const Bytes& file, int unit, const char* key) {
    return formatCell(std::span(file).subspan(recordOffset(unit - 1), kRecordSize),
                      *fieldForKey(key));
}

// Two modders' mods of the demo file: one raises unit 22's hit points and unit 5's price, the
// other changes unit 5's price differently and unit 9's hit points.
struct TwoMods : ::testing::Test {
    TempFolder folder;
    Bytes original = demo::makeDemoUnitFile();
    // Both copies are made from original, which must therefore be declared before them.
    Bytes one = original, two = original;
    // Gives the full path as text. The tool repeats paths as they were typed, so the merge test
    // can build the expected message from the same call.
    std::string path(const char* name) { return (folder / name).string(); }
    void SetUp() override {
        putCell(one, 22, "hp", "45");
        putCell(one, 5, "price", "999");
        putCell(two, 5, "price", "888");
        putCell(two, 9, "hp", "3");
        writeBytes(folder / "Unit.vz4", original);
        writeBytes(folder / "one.vz4", one);
        writeBytes(folder / "two.vz4", two);
        // A failed assertion in SetUp keeps the test body from running, so no test goes on without
        // the two patches it needs.
        ASSERT_EQ(runCli({"patch", "make", path("Unit.vz4"), path("one.vz4"), "-o", path("one.json")}).status, 0);
        ASSERT_EQ(runCli({"patch", "make", path("Unit.vz4"), path("two.vz4"), "-o", path("two.json")}).status, 0);
    }
};

TEST_F(TwoMods, MakeThenApplyGivesTheModdedFileAndShowListsTheChanges) {
    const CliOutcome applied =
        runCli({"patch", "apply", path("Unit.vz4"), path("one.json"), "-o", path("out.vz4")});
    EXPECT_EQ(applied.status, 0) << applied.err;
    EXPECT_TRUE(readBytes(folder / "out.vz4") == one);
    const CliOutcome shown = runCli({"patch", "show", path("one.json")});
    EXPECT_EQ(shown.status, 0);
    // The old value is read from the patch itself, as show is given no unit file.
    EXPECT_NE(shown.out.find("unit 22 hp: " + cellOf(original, 22, "hp") + " -> 45\n"),
              std::string::npos)
        << shown.out;
    EXPECT_NE(shown.out.find("changes: 2\n"), std::string::npos) << shown.out;
}

TEST_F(TwoMods, ApplyingToAFileWhoseValueDiffersRefusesUnlessForced) {
    // one's file already holds one's price: the other mod's "before" no longer matches.
    const CliOutcome refused =
        runCli({"patch", "apply", path("one.vz4"), path("two.json"), "-o", path("out.vz4")});
    EXPECT_EQ(refused.status, 2);
    EXPECT_FALSE(fs::exists(folder / "out.vz4"));
    EXPECT_NE(refused.err.find("unit 5 price: パッチの元の値 " + cellOf(original, 5, "price") +
                               "、ファイルの値 999、パッチの値 888"),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("別のファイルから作られたパッチです"), std::string::npos);
    const CliOutcome forced = runCli(
        {"patch", "apply", path("one.vz4"), path("two.json"), "-o", path("out.vz4"), "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    // Forcing lets the patch win where they clash, 888 over 999, and its other change goes in too.
    // Unit 22 keeps 45, because a patch touches only the fields it lists.
    const Bytes out = readBytes(folder / "out.vz4");
    EXPECT_EQ(cellOf(out, 5, "price"), "888");
    EXPECT_EQ(cellOf(out, 9, "hp"), "3");
    EXPECT_EQ(cellOf(out, 22, "hp"), "45");
}

TEST_F(TwoMods, MergeListsTheConflictAndWritesOnlyWithAWinnerChosen) {
    const CliOutcome listed =
        runCli({"patch", "merge", path("one.json"), path("two.json"), "-o", path("m.json")});
    // An unsettled conflict has status 1, apart from the 2 of a refusal. Only unit 5's price
    // clashes; the changes to units 22 and 9 are each in one patch alone.
    EXPECT_EQ(listed.status, 1);
    EXPECT_FALSE(fs::exists(folder / "m.json"));
    EXPECT_NE(listed.err.find("unit 5 price: 元 " + cellOf(original, 5, "price") + "、" +
                              path("one.json") + " 999、" + path("two.json") + " 888"),
              std::string::npos)
        << listed.err;
    // Later and earlier go by the order on the command line: two.json comes second, so later gives
    // its 888 and earlier gives 999 from one.json. The second round also writes over the first
    // round's m.json and m.vz4.
    for (const auto& [prefer, price] : {std::pair{"later", "888"}, std::pair{"earlier", "999"}}) {
        SCOPED_TRACE(prefer);
        const CliOutcome merged = runCli({"patch", "merge", path("one.json"), path("two.json"),
                                          "-o", path("m.json"), "--prefer", prefer});
        EXPECT_EQ(merged.status, 0) << merged.err;
        // The merged patch keeps the original's values as its starting point, so it applies to the
        // original without being forced.
        ASSERT_EQ(runCli({"patch", "apply", path("Unit.vz4"), path("m.json"), "-o", path("m.vz4")})
                      .status,
                  0);
        const Bytes m = readBytes(folder / "m.vz4");
        EXPECT_EQ(cellOf(m, 5, "price"), price);
        EXPECT_EQ(cellOf(m, 22, "hp"), "45");
        EXPECT_EQ(cellOf(m, 9, "hp"), "3");
        // nothing else: diff against the original lists the three merged changes alone
        const CliOutcome diff = runCli({"diff", path("Unit.vz4"), path("m.vz4")});
        EXPECT_NE(diff.out.find("differences: 3\n"), std::string::npos) << diff.out;
    }
}

TEST_F(TwoMods, ApplyIntoTheFileItselfAndRefusalsWriteNothing) {
    // The unit file may be its own target, unlike the patch file, which one of the cases below
    // names as the output and is refused.
    ASSERT_EQ(runCli({"patch", "apply", path("Unit.vz4"), path("one.json"), "-o", path("Unit.vz4")})
                  .status,
              0);
    EXPECT_TRUE(readBytes(folder / "Unit.vz4") == one);
    // The format's name is right and only the version is unknown, so the refusal has to come from
    // the version check.
    writeText(folder / "bad.json", "{\"format\": \"varn-unit-patch\", \"version\": 7}");
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"patch", "apply", path("two.vz4"), path("bad.json"), "-o", path("x.vz4")}, "version 7"},
        {{"patch", "merge", path("bad.json"), "-o", path("x.vz4")}, "version 7"},
        {{"patch", "apply", path("two.vz4"), path("one.json"), "-o", path("one.json")},
         "出力先がパッチのファイルです"},
        {{"patch", "make", path("two.vz4"), path("bad.json"), "-o", path("x.json")}, "bad.json"},
        {{"patch", "merge", path("one.json"), path("two.json"), "-o", path("x.json"), "--prefer",
          "both"},
         "--prefer は later か earlier です"},
        {{"patch", "frobnicate"}, "使い方"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const CliOutcome o = runCli(c.args);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        // Some cases name a unit file as their output and others a patch, so both names are looked
        // for after each one.
        EXPECT_FALSE(fs::exists(folder / "x.vz4"));
        EXPECT_FALSE(fs::exists(folder / "x.json"));
    }
}

}  // namespace
}  // namespace varn::test
