// Patches: made from two files they give the second back byte for byte, read back as written,
// checked value by value where they are applied, and merged as an independent reckoning says.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "demo/demo_data.h"
#include "support/cli_fixture.h"
#include "support/random_bytes.h"
#include "transfer/json_value.h"
#include "transfer/patch_file.h"
#include "unitfile/field_cells.h"
#include "unitfile/sha256.h"

namespace varn::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// The inputs are chosen by how they fill 64-byte blocks. Padding adds at least one byte and an
// 8-byte length, so 56 + 1 + 8 = 65 spills into a second block, while 1000 bytes are 15 whole
// blocks and 40 bytes over, which checks that the state carries from block to block. Digests are
// compared as text, so their letters must be lower case.
TEST(Sha256, GivesTheDigestsOfTheStandardExamples) {
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first block
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
    };
    // The length serves as the label of a failure: 0, 3, 56 and 1000 all differ, so it tells the
    // cases apart.
    for (const auto& c : cases) EXPECT_EQ(sha256Hex(bytesOf(c.input)), c.digest) << c.input.size();
}

// A changed copy: some whole bytes anywhere, and a few fields stored as the window stores them.
Bytes mutated(const Bytes& original, unsigned seed, int changes) {
    // The original must not be empty, since size() - 1 would wrap round to a huge index.
    Bytes b = original;
    std::mt19937 rng(seed);
    // Positions may repeat and a drawn byte may equal the one it replaces, so `changes` is the
    // most bytes that can differ, not an exact count. The same seed gives the same copy again.
    for (int i = 0; i < changes; ++i)
        b[std::uniform_int_distribution<std::size_t>(0, b.size() - 1)(rng)] =
            static_cast<std::uint8_t>(rng());
    return b;
}

// Writes the patch as text and reads it back, so that a caller tests the written form as well. A
// gtest ASSERT cannot be used in a function that returns a value; a failed read is therefore
// recorded by EXPECT and an empty patch handed back, and the caller runs on with that.
Patch throughItsText(const Patch& p) {
    auto read = readPatch(patchText(p));
    EXPECT_TRUE(read) << (read ? "" : read.error().message);
    return read ? read.value() : Patch{};
}

TEST(Patch, MadeFromTwoFilesAndReadBackItGivesTheSecondByteForByte) {
    struct Case {
        const char* name;
        Bytes original;
        Bytes modded;
    };
    const Bytes demo = demo::makeDemoUnitFile();
    // 37 bytes longer than kCompleteFileSize, so changes can also fall past that size and must
    // come back like the others.
    const Bytes noise = randomBytes(kCompleteFileSize + 37, 5);
    std::vector<Case> cases = {
        {"the demo file with bytes changed anywhere", demo, mutated(demo, 1, 400)},
        {"random bytes, a few changed", noise, mutated(noise, 2, 50)},
        {"random bytes, every one changed", noise, randomBytes(noise.size(), 6)},
        {"nothing changed", demo, demo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = makePatch(c.original, c.modded);
        ASSERT_TRUE(made) << made.error().message;
        const Patch p = throughItsText(made.value());
        EXPECT_EQ(p.original.size, c.original.size());
        // Not forced: each value before was taken from this same original, so a single conflict
        // means that making, writing or reading the patch altered it.
        const PatchApplication a = applyPatch(c.original, p, false);
        EXPECT_TRUE(a.conflicts.empty());
        EXPECT_TRUE(a.sameOriginal);
        EXPECT_TRUE(a.image == c.modded);
        // The image alone would not show an entry lost in the text if it changed nothing, so the
        // entries are counted too.
        EXPECT_EQ(p.entries.size(), made.value().entries.size());
    }
}

// Only changed fields get an entry, so the demo file's own hp and name of unit 22 and price of
// unit 300 must differ from the values put here.
TEST(Patch, ItsEntriesAreTheChangedFieldsWithTheirUnitsAndValues) {
    Bytes original = demo::makeDemoUnitFile();
    Bytes modded = original;
    putCell(modded, 22, "hp", "45");
    putCell(modded, 22, "name", "改造戦車");
    putCell(modded, 300, "price", "1234");
    const auto made = makePatch(original, modded);
    ASSERT_TRUE(made);
    std::vector<std::string> lines;
    // The name at the end of each line is the one after the change: unit 22 is listed under its
    // new name even in its hp entry, while unit 300, whose name is untouched, keeps the
    // original's.
    for (const PatchEntry& e : made.value().entries)
        lines.push_back(placeText(e.place) + " " + e.before + " " + e.after + " " + e.unitName);
    // putCell and the patch count units from 1, recordOffset from 0, hence 21 for unit 22 and 299
    // for unit 300. The values before are read from the demo file rather than written out here.
    const std::string hp22 = formatCell(std::span(original).subspan(recordOffset(21), kRecordSize),
                                        *fieldForKey("hp"));
    const std::string name22 = formatCell(
        std::span(original).subspan(recordOffset(21), kRecordSize), *fieldForKey("name"));
    const std::string price300 = formatCell(
        std::span(original).subspan(recordOffset(299), kRecordSize), *fieldForKey("price"));
    const std::string name300 = formatCell(
        std::span(original).subspan(recordOffset(299), kRecordSize), *fieldForKey("name"));
    // in the window's order of fields: the name before hit points before the price
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "unit 22 name " + name22 + " 改造戦車 改造戦車",
                         "unit 22 hp " + hp22 + " 45 改造戦車",
                         "unit 300 price " + price300 + " 1234 " + name300,
                     }));
    const std::string text = patchText(made.value());
    // Matches the exact spacing and order of the written text, so a change to the layout patchText
    // gives shows up here.
    EXPECT_NE(text.find("\"key\": \"hp\", \"label\": \"耐久力\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"sha256\": \"" + sha256Hex(original) + "\""), std::string::npos);
}

// Each entry is judged on its own. A target holding the value before is changed, one already
// holding the value after is left without complaint, and any other value is a conflict, kept
// unless forced. With 43 in unit 22, where the patch goes to 45, hp stays 43 but the price of unit
// 5 still becomes 999. The demo file's hp there must be neither 43 nor 45 for the cases to differ.
TEST(Patch, AppliedToAnotherFileEachValueBeforeIsChecked) {
    const Bytes original = demo::makeDemoUnitFile();
    Bytes modded = original;
    putCell(modded, 22, "hp", "45");
    putCell(modded, 5, "price", "999");
    const Patch p = makePatch(original, modded).value();
    const std::string price5 = formatCell(
        std::span(original).subspan(recordOffset(4), kRecordSize), *fieldForKey("price"));

    struct Case {
        const char* name;
        std::function<void(Bytes&)> other;  // how the file differs from the original
        bool force;
        // Filled even when forced: forcing overwrites the value but still reports what was found.
        std::vector<std::string> conflicts;  // place: found
        std::string hp22, price5;            // afterwards
        // Concerns the whole file, not the patched fields: a changed hp in unit 7, which the patch
        // never touches, is enough to make it false.
        bool same;
    };
    const std::vector<Case> cases = {
        {"the original itself", [](Bytes&) {}, false, {}, "45", "999", true},
        {"another file, the patched fields untouched", [](Bytes& b) { putCell(b, 7, "hp", "3"); },
         false, {}, "45", "999", false},
        {"a value already as the patch makes it", [](Bytes& b) { putCell(b, 22, "hp", "45"); },
         false, {}, "45", "999", false},
        {"a value that differs from the patch's before",
         [](Bytes& b) { putCell(b, 22, "hp", "43"); }, false, {"unit 22 hp: 43"}, "43", "999",
         false},
        {"the same, forced", [](Bytes& b) { putCell(b, 22, "hp", "43"); }, true,
         {"unit 22 hp: 43"}, "45", "999", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes target = original;
        c.other(target);
        const PatchApplication a = applyPatch(target, p, c.force);
        std::vector<std::string> conflicts;
        for (const PatchConflict& k : a.conflicts)
            conflicts.push_back(placeText(k.entry.place) + ": " + k.found);
        EXPECT_EQ(conflicts, c.conflicts);
        const auto cell = [&](int unit, const char* key) {
            return formatCell(std::span(a.image).subspan(recordOffset(unit - 1), kRecordSize),
                              *fieldForKey(key));
        };
        EXPECT_EQ(cell(22, "hp"), c.hp22);
        EXPECT_EQ(cell(5, "price"), c.price5);
        EXPECT_EQ(a.sameOriginal, c.same);
    }
    (void)price5;
}

TEST(Patch, ARefusedFileNamesTheEntryAndTheReason) {
    const Bytes original = demo::makeDemoUnitFile();
    // A well-formed head whose digest is merely 64 letters. Reading takes no original to compare
    // with, so only the form of the size and digest matters here.
    const std::string head = "{\"format\": \"varn-unit-patch\", \"version\": 1, \"original\": "
                             "{\"size\": 188656, \"sha256\": \"" +
                             std::string(64, 'a') + "\"}, \"entries\": [";
    const auto with = [&](const std::string& entries) { return head + entries + "]}"; };
    // Limits are tried one step past their end: unit 401 of 400, header byte 256 of 0 to 255. The
    // type of a value depends on the place: a keyed field takes strings, so a bare 1 is refused,
    // while a byte takes numbers, so "0" in quotes is refused. The nation's value is escaped
    // twice, once for C++ and once for JSON, and reaches the reader's value as a backslash
    // followed by x00.
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {"not json", "JSON として読めません（1 行目"},
        {"{\"format\": \"other\"}", "format が"},
        {"{\"format\": \"varn-unit-patch\", \"version\": 2}", "version 2"},
        {"{\"format\": \"varn-unit-patch\", \"version\": 1, \"entries\": []}", "original"},
        {with("{\"unit\": 3, \"key\": \"speed_of_light\", \"before\": \"1\", \"after\": \"2\"}"),
         "entries の 1 件目: key「speed_of_light」はありません"},
        {with("{\"unit\": 401, \"key\": \"hp\", \"before\": \"1\", \"after\": \"2\"}"),
         "unit は 1～400"},
        {with("{\"unit\": 1.5, \"key\": \"hp\", \"before\": \"1\", \"after\": \"2\"}"), "unit は"},
        {with("{\"unit\": 3, \"key\": \"hp\", \"before\": \"1\", \"after\": \"300\"}"),
         "（ユニット 3、hp）: after の値「300」はここに入りません"},
        {with("{\"unit\": 3, \"key\": \"hp\", \"before\": 1, \"after\": \"2\"}"),
         "before は文字列です"},
        {with("{\"unit\": 3, \"key\": \"hp\", \"after\": \"2\"}"), "before がありません"},
        {with("{\"unit\": 3, \"byte\": 470, \"before\": \"0\", \"after\": 1}"), "before は数値です"},
        {with("{\"header_byte\": 256, \"before\": 0, \"after\": 1}"), "header_byte は 0～255"},
        {with("{\"tail_byte\": 100, \"before\": 0, \"after\": 1}"), "tail_byte は"},
        {with("{\"nation\": 2, \"before\": \"A\", \"after\": \"\\\\x00\"}"), "after の値"},
        {with("{\"unit\": 3, \"key\": \"hp\", \"before\": \"1\", \"after\": \"2\"},"
              "{\"unit\": 3, \"key\": \"hp\", \"before\": \"1\", \"after\": \"3\"}"),
         "同じ場所 (unit 3 hp) の変更が二つあります"},
        {with("{\"what\": 1}"), "どれもありません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = readPatch(c.text);
        ASSERT_FALSE(read);
        EXPECT_NE(read.error().message.find(c.says), std::string::npos) << read.error().message;
    }
    // The same head with no entries is accepted, which shows that the refusals of the cases built
    // on it come from their entries.
    EXPECT_TRUE(readPatch(with("")));
}

// Three mods made on one file, each changing random fields the way the window stores them.
struct Mods {
    Bytes original = demo::makeDemoUnitFile();
    // files[i] and patches[i] belong to the same mod, and their order is the one that earlier and
    // later refer to in a merge.
    std::vector<Bytes> files;
    std::vector<Patch> patches;
};

Mods threeMods(unsigned seed) {
    Mods m;
    std::mt19937 rng(seed);
    const char* keys[] = {"hp", "price", "sight_day", "name", "type"};
    for (int mod = 0; mod < 3; ++mod) {
        Bytes b = m.original;
        // Six units by five keys are 30 places, and 30 draws with repeats miss a given place with
        // a chance of (29/30)^30, about 0.36. A mod thus changes roughly two thirds of them, and
        // places changed by one, two or three mods all turn up. A later draw overwrites an earlier
        // one in the same mod.
        for (int i = 0; i < 30; ++i) {
            const int unit = std::uniform_int_distribution<int>(1, 6)(rng);
            const std::string key = keys[rng() % 5];
            const unsigned v = rng() % 3;  // few values, so that mods often agree
            // For v = 2 the cell is 名2 for a name, 2 for a type and 12 for the other keys.
            const std::string cell = key == "name" ? "名" + std::to_string(v)
                                     : key == "type" ? std::to_string(v)
                                                     : std::to_string(10 + v);
            putCell(b, unit, key.c_str(), cell);
        }
        // The patch must be made before the next step moves b away and leaves its contents
        // unspecified.
        m.patches.push_back(makePatch(m.original, b).value());
        m.files.push_back(std::move(b));
    }
    return m;
}

// The expected values come from comparing the files' cells alone, without the patches, so a
// mistake in making or merging patches cannot hide in both sides of the comparison.
TEST(PatchMerge, EqualsAnIndependentReckoningOverRandomMods) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        const Mods m = threeMods(seed);
        // The reckoning: per unit and field, the value each mod gives where it differs from the
        // original, read from the files themselves.
        std::map<std::pair<int, std::string>, std::vector<std::pair<std::size_t, std::string>>> changed;
        // All units are compared, though the mods change only units 1 to 6, so a stray change
        // elsewhere would be noticed.
        for (int unit = 1; unit <= kUnitCount; ++unit)
            for (const FieldDef& def : recordLayout()) {
                const auto cell = [&](const Bytes& f) {
                    return formatCell(std::span(f).subspan(recordOffset(unit - 1), kRecordSize), def);
                };
                // Mods are visited in order, so the first value listed for a place is the earliest
                // mod's and the last the latest's. If mods 0 and 2 set hp to 10 and 12 and mod 1
                // leaves it, the list is 10, 12: a conflict, with 10 for earlier and 12 for later.
                for (std::size_t i = 0; i < 3; ++i)
                    if (cell(m.files[i]) != cell(m.original))
                        changed[{unit, std::string(def.key)}].emplace_back(i, cell(m.files[i]));
            }
        std::vector<std::string> expectedConflicts;
        std::map<std::pair<int, std::string>, std::string> later, earlier;
        for (const auto& [place, values] : changed) {
            // Comparing with the first value is enough, as values all equal to it agree with each
            // other; a place changed by one mod never disagrees.
            bool disagree = false;
            for (const auto& v : values) disagree |= v.second != values.front().second;
            if (disagree)
                expectedConflicts.push_back("unit " + std::to_string(place.first) + " " + place.second);
            later[place] = values.back().second;
            earlier[place] = values.front().second;
        }
        // Choosing a winner settles the value but does not silence the report: the same conflicts
        // are expected either way.
        for (const auto& [winner, wanted] :
             {std::pair{MergeWinner::Later, &later}, std::pair{MergeWinner::Earlier, &earlier}}) {
            const auto merged = mergePatches(m.patches, winner);
            ASSERT_TRUE(merged);
            std::vector<std::string> conflicts;
            for (const MergeConflict& c : merged.value().conflicts) conflicts.push_back(placeText(c.place));
            // The expected list follows the map, by unit number and then key, while this sorts as
            // text. The two orders agree only while units have one digit; with unit 10 in play,
            // its text would sort before unit 2 and the expected list would need sorting too.
            std::sort(conflicts.begin(), conflicts.end());
            EXPECT_EQ(conflicts, expectedConflicts);
            const Patch p = throughItsText(merged.value().merged);
            // Not forced, so the merged entries must still carry the original's values as their
            // values before.
            const PatchApplication a = applyPatch(m.original, p, false);
            EXPECT_TRUE(a.conflicts.empty());
            std::map<std::pair<int, std::string>, std::string> got;
            for (int unit = 1; unit <= kUnitCount; ++unit)
                for (const FieldDef& def : recordLayout()) {
                    const auto at = [&](const Bytes& f) {
                        return formatCell(std::span(f).subspan(recordOffset(unit - 1), kRecordSize), def);
                    };
                    // Holds only what differs from the original, so the comparison catches a
                    // change that is missing as well as one too many.
                    if (at(a.image) != at(m.original)) got[{unit, std::string(def.key)}] = at(a.image);
                }
            EXPECT_EQ(got, *wanted);
        }
        // With no winner the merge still succeeds; it lists the conflicts and leaves their places
        // out of the merged patch.
        const auto unresolved = mergePatches(m.patches, MergeWinner::None);
        ASSERT_TRUE(unresolved);
        EXPECT_EQ(unresolved.value().conflicts.size(), expectedConflicts.size());
        for (const MergeConflict& c : unresolved.value().conflicts)
            for (const PatchEntry& e : unresolved.value().merged.entries)
                EXPECT_FALSE(e.place == c.place) << "a conflicting place is left out";
    }
}

TEST(PatchMerge, PatchesOfDifferentOriginalsAreRefused) {
    const Mods m = threeMods(3);
    Bytes other = m.original;
    // One field makes another original of the same size, so the refusal has to rest on more than
    // the size. The demo file's hp of unit 9 must not already be 1, or the two originals would be
    // equal.
    putCell(other, 9, "hp", "1");
    const std::vector<Patch> patches = {m.patches[0], makePatch(other, m.files[1]).value()};
    const auto merged = mergePatches(patches, MergeWinner::Later);
    ASSERT_FALSE(merged);
    // The message counts patches from 1: the one at index 1 is named as the second.
    EXPECT_NE(merged.error().message.find("2 番目のパッチは"), std::string::npos);
}

// Beyond the bare grammar, a leading byte order mark is accepted and an object that repeats a name
// is refused. Escapes must also form real characters: a surrogate pair is read, a lone half is
// not.
TEST(Json, ReadsWhatRfc8259AllowsAndRefusesTheRest) {
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"{\"a\": [1, -2.5e3, true, false, null, \"x\\u00e9\\ud83d\\ude00\"]}", true},
        {"\xEF\xBB\xBF[]", true},
        {" \n\t[ ] \r\n", true},
        {"[1,]", false},
        {"{\"a\":1,\"a\":2}", false},
        {"[01]", false},
        {"[1.]", false},
        {"\"\\ud800\"", false},
        {"\"\x81\x40\"", false},  // Shift-JIS, not UTF-8
        {"\"a\nb\"", false},
        {"[1] [2]", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(static_cast<bool>(parseJson(c.text)), c.ok) << c.text;
    const auto v = parseJson("{\"s\": \"x\\u00e9\\ud83d\\ude00\", \"n\": 42}");
    ASSERT_TRUE(v);
    // The pair d83d, de00 joins into one character: 0x10000 + (0x3d << 10) + 0x200 = 0x1f600. The
    // text is held decoded, as UTF-8.
    EXPECT_EQ(v.value().member("s")->text, "xé😀");
    EXPECT_EQ(v.value().member("n")->wholeNumber(100), 42u);
    // The argument is the largest number accepted; 42 over a limit of 41 gives no value rather
    // than being cut down to 41.
    EXPECT_EQ(v.value().member("n")->wholeNumber(41), std::nullopt);
    // Bounded before it is expanded: nesting and the number of values.
    EXPECT_TRUE(parseJson(std::string(kJsonMaxDepth, '[') + std::string(kJsonMaxDepth, ']')));
    // Every bracket is closed, so depth is the only thing to refuse.
    const auto deep = parseJson(std::string(kJsonMaxDepth + 2, '[') + std::string(kJsonMaxDepth + 2, ']'));
    ASSERT_FALSE(deep);
    EXPECT_NE(deep.error().message.find("入れ子が深すぎます"), std::string::npos);
    // The loop writes kJsonMaxValues zeros and the ending adds one more, so the numbers alone
    // exceed the limit whether or not the array itself is counted. With a limit of 3 the text
    // would be [0,0,0,0].
    std::string many = "[";
    for (std::size_t i = 0; i < kJsonMaxValues; ++i) many += "0,";
    many += "0]";
    const auto wide = parseJson(many);
    ASSERT_FALSE(wide);
    EXPECT_NE(wide.error().message.find("値が多すぎます"), std::string::npos);
}

// An object of many members is read member by member, its names checked twice-free as it goes
// (a search of the names read so far at each member would take hours here, past the test's
// time limit), and a name written twice is still refused at the end of it.
TEST(Json, AnObjectOfAMillionMembersIsReadAndATwiceNamedOneRefused) {
    // Left open after a comma, so that the same million members can be finished in two ways, once
    // with a new name and once with a repeated one.
    std::string object = "{";
    for (int i = 0; i < 1'000'000; ++i) object += "\"m" + std::to_string(i) + "\":0,";
    const auto read = parseJson(object + "\"last\":1}");
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read.value().members.size(), 1'000'001u);
    // Members keep the order in which they were written.
    EXPECT_EQ(read.value().members.back().name, "last");
    // The repeated name is the very first one, a million members back, so a check against only the
    // neighbouring names would miss it.
    const auto twice = parseJson(object + "\"m0\":1}");
    ASSERT_FALSE(twice);
    EXPECT_NE(twice.error().message.find("メンバー「m0」が二つあります"), std::string::npos);
}

}  // namespace
}  // namespace varn::test
