// Several mods over one original: the grid's rows and kinds, the winners chosen, the result as a
// reckoning of its own says, made in the window as one step.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "demo/demo_data.h"
#include "editor/commands.h"
#include "editor/mod_merge.h"
#include "support/backed_editor.h"
#include "support/cli_fixture.h"
#include "transfer/difference_file.h"
#include "unitfile/field_cells.h"
#include "unitfile/field_codec.h"

namespace varn::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Mod modOf(const Bytes& original, const Bytes& modded, std::string name) {
    auto patch = makePatch(original, modded);
    EXPECT_TRUE(patch);
    Mod m;
    m.source = Mod::Source::UnitFile;
    m.name = std::move(name);
    m.patch = patch.value();
    return m;
}

// The fields whose bytes no other field shares (a flag shares its byte only with flags), so that
// a field's value is its bytes; no text, whose bytes past its end a patch lists apart.
std::vector<const FieldDef*> separateFields() {
    std::vector<const FieldDef*> out;
    const auto layout = recordLayout();
    for (const FieldDef& def : layout) {
        if (def.alsoCount || def.encoding == FieldEncoding::Text) continue;
        const auto overlaps = [&](const FieldDef& other) {
            if (&other == &def) return false;
            if (def.encoding == FieldEncoding::Bit && other.encoding == FieldEncoding::Bit)
                return false;
            return def.offset < other.offset + fieldSize(other) &&
                   other.offset < def.offset + fieldSize(def);
        };
        if (std::none_of(layout.begin(), layout.end(), overlaps)) out.push_back(&def);
    }
    return out;
}

// The field's bytes (its bit alone for a flag) from one image into another.
void copyField(Bytes& to, const Bytes& from, int unit, const FieldDef& def) {
    const std::size_t at = recordOffset(unit) + def.offset;
    if (def.encoding == FieldEncoding::Bit) {
        const auto mask = static_cast<std::uint8_t>(1u << def.bit);
        to[at] = static_cast<std::uint8_t>((to[at] & ~mask) | (from[at] & mask));
        return;
    }
    std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(at), fieldSize(def),
                to.begin() + static_cast<std::ptrdiff_t>(at));
}

// The field's stored bytes (its bit alone for a flag): a list item stands for many codes.
Bytes fieldBytes(const Bytes& image, int unit, const FieldDef& def) {
    const std::size_t at = recordOffset(unit) + def.offset;
    if (def.encoding == FieldEncoding::Bit) return {static_cast<std::uint8_t>((image[at] >> def.bit) & 1)};
    return Bytes(image.begin() + static_cast<std::ptrdiff_t>(at),
                 image.begin() + static_cast<std::ptrdiff_t>(at + fieldSize(def)));
}

// Random sets of three mods over a few units and fields, their values from two other files so
// that they often agree: the merge's rows, kinds and result bytes against a reckoning field by
// field of the files themselves (the later mod that changes a field wins).
TEST(ModMerge, ThreeRandomModsMergeAsAReckoningOfTheirFieldsSays) {
    const std::vector<const FieldDef*> fields = separateFields();
    ASSERT_GT(fields.size(), 20u);
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const Bytes original = BackedEditor::namedRandomUnits(seed);
        const Bytes donors[2] = {BackedEditor::namedRandomUnits(seed + 100),
                                 BackedEditor::namedRandomUnits(seed + 200)};
        std::vector<Bytes> files(3, original);
        for (Bytes& f : files)
            for (int i = 0; i < 12; ++i) {
                const int unit = static_cast<int>(rng() % 4);
                const FieldDef& def = *fields[rng() % 8 + (seed % 4) * 3];
                const Bytes& donor = donors[rng() % 2];
                copyField(f, donor, unit, def);
            }
        ModMerge merge(original);
        for (const char* name : {"m0", "m1", "m2"})
            merge.add(modOf(original, files[merge.mods().size()], name));

        Bytes expected = original;
        std::map<std::pair<int, const FieldDef*>, MergeKind> kinds;
        for (int unit = 0; unit < 4; ++unit)
            for (const FieldDef* def : fields) {
                const Bytes was = fieldBytes(original, unit, *def);
                std::vector<std::size_t> changing;
                for (std::size_t i = 0; i < 3; ++i)
                    if (fieldBytes(files[i], unit, *def) != was) changing.push_back(i);
                if (changing.empty()) continue;
                copyField(expected, files[changing.back()], unit, *def);
                bool alike = true;
                for (std::size_t i : changing)
                    alike = alike && fieldBytes(files[i], unit, *def) ==
                                         fieldBytes(files[changing[0]], unit, *def);
                kinds[{unit, def}] = changing.size() == 1 ? MergeKind::Single
                                     : alike              ? MergeKind::Agreeing
                                                          : MergeKind::Disagreeing;
            }
        std::map<std::pair<int, const FieldDef*>, MergeKind> rowKinds;
        for (const MergeRow& r : merge.rows()) {
            ASSERT_EQ(r.place.kind, PatchPlace::Kind::Field) << placeText(r.place);
            rowKinds[{r.unit, r.place.field}] = r.kind;
        }
        EXPECT_EQ(rowKinds, kinds);
        const PatchApplication a = applyPatch(original, merge.result(), false);
        EXPECT_TRUE(a.conflicts.empty());
        EXPECT_EQ(a.image, expected);
        // The rule is the command line's: varn-unit patch merge --prefer later.
        std::vector<Patch> patches;
        for (const Mod& m : merge.mods()) patches.push_back(m.patch);
        const auto cli = mergePatches(patches, MergeWinner::Later);
        ASSERT_TRUE(cli);
        EXPECT_EQ(patchText(cli.value().merged), patchText(merge.result()));
    }
}

// An original and mods of a few values; hp and price of unit 1 (0-based 0) start at 40 and 100.
struct SmallMerge {
    Bytes original = BackedEditor::namedRandomUnits(7);
    SmallMerge() {
        putCell(original, 1, "hp", "40");
        putCell(original, 1, "price", "100");
    }
    Bytes with(std::initializer_list<std::pair<const char*, const char*>> cells) const {
        Bytes b = original;
        for (const auto& [key, cell] : cells) putCell(b, 1, key, cell);
        return b;
    }
};

TEST(ModMerge, EachKindOfPlace) {
    SmallMerge s;
    // A patch made where unit 1 had 41 hit points, not the original's 40.
    Bytes theirs = s.with({{"hp", "41"}});
    const Bytes theirsModded = s.with({{"hp", "47"}});
    const struct Case {
        const char* name;
        std::vector<Mod> mods;
        MergeKind kind;
        std::optional<std::size_t> winner;
        const char* result;
    } cases[] = {
        {"one mod", {modOf(s.original, s.with({{"hp", "45"}}), "a")}, MergeKind::Single, 0, "45"},
        {"two alike",
         {modOf(s.original, s.with({{"hp", "45"}}), "a"),
          modOf(s.original, s.with({{"hp", "45"}}), "b")},
         MergeKind::Agreeing, 0, "45"},
        {"two that differ: the later wins",
         {modOf(s.original, s.with({{"hp", "45"}}), "a"),
          modOf(s.original, s.with({{"hp", "50"}}), "b")},
         MergeKind::Disagreeing, 1, "50"},
        {"a patch that expected another value",
         {modOf(s.original, s.with({{"hp", "45"}}), "a"), modOf(theirs, theirsModded, "b")},
         MergeKind::Unexpected, 1, "47"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModMerge merge(s.original);
        for (const Mod& m : c.mods) merge.add(m);
        ASSERT_EQ(merge.rows().size(), 1u);
        const MergeRow& row = merge.rows()[0];
        EXPECT_EQ(row.kind, c.kind);
        EXPECT_EQ(row.winner, c.winner);
        EXPECT_EQ(row.original, "40");
        const std::size_t n = c.mods.size();
        EXPECT_EQ(merge.cell(0, 0).substr(0, 5), "001 A");
        EXPECT_EQ(merge.cell(0, 1), "耐久力");
        EXPECT_EQ(merge.cell(0, 2), "40");
        EXPECT_EQ(merge.cell(0, 3 + n), c.mods[*c.winner].name);
        EXPECT_EQ(merge.cell(0, 4 + n), c.result);
        EXPECT_EQ(merge.cell(0, 5 + n), kMergeKindTexts[static_cast<int>(c.kind)]);
        EXPECT_EQ(merge.heads().size(), 6 + n);
    }
}

std::string changesOf(const Patch& p) {
    std::string s;
    for (const PatchEntry& e : p.entries) s += placeText(e.place) + " " + e.before + ">" + e.after + ";";
    return s;
}

// Files of the three kinds read as the same mod; a difference file made on another original is
// suspect where it makes a value no editor writes, and a data file of another size is refused.
TEST(ModMerge, PatchesDifferenceFilesAndDataFilesAreReadAsMods) {
    TempFolder folder;
    SmallMerge s;
    const Bytes modded = s.with({{"hp", "45"}, {"price", "120"}});
    writeText(folder / "mod.json", patchText(makePatch(s.original, modded).value()));
    writeBytes(folder / "mod.dsb", *makeDifference(s.original, modded));
    writeBytes(folder / "Mod.VZ4", modded);
    for (const char* name : {"mod.json", "mod.dsb", "Mod.VZ4"}) {
        SCOPED_TRACE(name);
        auto mod = readMod(folder / name, s.original);
        ASSERT_TRUE(mod) << mod.error().message;
        EXPECT_EQ(mod.value().name, name);
        EXPECT_EQ(changesOf(mod.value().patch), "unit 1 hp 40>45;unit 1 price 100>120;");
        EXPECT_FALSE(mod.value().otherOriginal);
        EXPECT_TRUE(mod.value().suspect.empty());
    }
    // Their original has 43 hit points, their mod 45: over our 96 the bytes make 102.
    const Bytes theirs = s.with({{"hp", "43"}});
    writeBytes(folder / "other.dsb", *makeDifference(theirs, s.with({{"hp", "45"}})));
    const Bytes ours = s.with({{"hp", "96"}});
    auto suspect = readMod(folder / "other.dsb", ours);
    ASSERT_TRUE(suspect);
    ModMerge merge(ours);
    merge.add(suspect.value());
    ASSERT_EQ(merge.rows().size(), 1u);
    EXPECT_EQ(merge.rows()[0].kind, MergeKind::Unexpected);
    EXPECT_EQ(merge.cell(0, 3), "102");
    writeText(folder / "other.json", patchText(makePatch(theirs, s.original).value()));
    auto other = readMod(folder / "other.json", s.original);
    ASSERT_TRUE(other);
    EXPECT_TRUE(other.value().otherOriginal);

    writeBytes(folder / "short.vz4", Bytes(s.original.begin(), s.original.end() - 1));
    auto refused = readMod(folder / "short.vz4", s.original);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("short.vz4"), std::string::npos);
    EXPECT_NE(refused.error().message.find("大きさが違います"), std::string::npos);
    writeText(folder / "bad.json", "{\"format\": \"something else\"}");
    EXPECT_FALSE(readMod(folder / "bad.json", s.original));
}

// The winner chosen per row and per unit, kept while the mods move and dropped with its mod; the
// result holds exactly the chosen values.
TEST(ModMerge, TheResultTakesExactlyTheChosenWinners) {
    SmallMerge s;
    Bytes a = s.with({{"hp", "45"}, {"price", "120"}});
    putCell(a, 2, "hp", "11");
    const Bytes b = s.with({{"hp", "50"}, {"price", "130"}});
    ModMerge merge(s.original);
    merge.add(modOf(s.original, a, "a"));
    merge.add(modOf(s.original, b, "b"));
    ASSERT_EQ(merge.rows().size(), 3u);  // unit 1 hp and price, unit 2 hp
    const auto resultWith = [&](std::initializer_list<std::tuple<int, const char*, const char*>> cells) {
        Bytes r = s.original;
        for (const auto& [unit, key, cell] : cells) putCell(r, unit, key, cell);
        return r;
    };
    const auto merged = [&] { return applyPatch(s.original, merge.result(), false).image; };
    EXPECT_EQ(merged(), resultWith({{1, "hp", "50"}, {1, "price", "130"}, {2, "hp", "11"}}));

    EXPECT_TRUE(merge.choose(0, 0));
    EXPECT_FALSE(merge.choose(2, 1)) << "b leaves unit 2 alone";
    EXPECT_EQ(merged(), resultWith({{1, "hp", "45"}, {1, "price", "130"}, {2, "hp", "11"}}));
    EXPECT_TRUE(merge.choose(2, std::nullopt));
    EXPECT_EQ(merged(), resultWith({{1, "hp", "45"}, {1, "price", "130"}}));
    merge.chooseForUnit(0, 0);
    EXPECT_EQ(merged(), resultWith({{1, "hp", "45"}, {1, "price", "120"}}));
    // The choices follow their mod through the order; a mod removed takes its choices along.
    EXPECT_TRUE(merge.moveDown(0));
    EXPECT_FALSE(merge.moveDown(1));
    EXPECT_EQ(merge.mods()[1].name, "a");
    EXPECT_EQ(merged(), resultWith({{1, "hp", "45"}, {1, "price", "120"}}));
    merge.remove(1);
    EXPECT_EQ(merged(), resultWith({{1, "hp", "50"}, {1, "price", "130"}}));
    merge.chooseForUnit(0, std::nullopt);
    EXPECT_TRUE(merge.result().entries.empty());
}

// Applied in the window, the result is one step over the edits made before it.
TEST(ModMerge, AppliedInTheWindowItIsOneStepOverTheEdits) {
    SmallMerge s;
    BackedEditor e(s.original);
    e.confirmHitPoints(5, "9");
    const Bytes edited = e.image();
    auto merge = startModMerge(e.form(), e.platform());
    ASSERT_TRUE(merge);
    merge->add(modOf(s.original, s.with({{"hp", "45"}, {"price", "120"}}), "a"));
    merge->add(modOf(s.original, s.with({{"hp", "50"}}), "b"));
    ASSERT_TRUE(applyModMerge(e.form(), *merge, e.platform()));
    Bytes expected = edited;
    putCell(expected, 1, "hp", "50");
    putCell(expected, 1, "price", "120");
    EXPECT_EQ(e.image(), expected);
    EXPECT_EQ(e.undoCaption(), "元に戻す: MOD の組み合わせ(&U)");
    e.form().Undo1Click();
    EXPECT_EQ(e.image(), edited);
    e.form().Undo1Click();
    EXPECT_EQ(e.image(), s.original);
    e.form().Redo1Click();
    e.form().Redo1Click();
    EXPECT_EQ(e.image(), expected);
    // Applied again it changes nothing, and says so.
    EXPECT_FALSE(applyModMerge(e.form(), *merge, e.platform()));
    EXPECT_EQ(e.platform().texts(ScriptedPlatform::Shown::Notice).back(),
              "組み合わせた結果は、すべて今のデータにあります。何も変わりません。");
}

}  // namespace
}  // namespace varn::test

namespace varn::test {
namespace {

// The unit table's command: a patch of the chosen units' changes alone, against the backup.
TEST(UnitsPatch, HoldsTheChosenUnitsChangesAlone) {
    BackedEditor e(demo::makeDemoUnitFile());
    e.confirmHitPoints(3, "1");
    e.confirmHitPoints(5, "2");
    e.confirmHitPoints(7, "3");
    const auto target = e.folder / "chosen.json";
    e.platform().dialogAnswers = {target.string()};
    exportUnitsPatch(e.form(), e.platform(), e.platform(), {3, 7, 9});
    auto patch = readPatch(readText(target));
    ASSERT_TRUE(patch) << patch.error().message;
    std::vector<std::string> places;
    for (const PatchEntry& entry : patch.value().entries) places.push_back(placeText(entry.place));
    EXPECT_EQ(places, (std::vector<std::string>{"unit 4 hp", "unit 8 hp"}));
    EXPECT_EQ(applyPatch(e.loaded, patch.value(), false).conflicts.size(), 0u);
    // Units without a change write nothing, and say so.
    exportUnitsPatch(e.form(), e.platform(), e.platform(), {0, 9});
    EXPECT_EQ(e.platform().texts(ScriptedPlatform::Shown::Notice).back(),
              "選んだユニットにはバックアップから変わったところがないため、パッチは書き込みませんでした。");
    EXPECT_TRUE(e.platform().dialogAnswers.empty());
}

}  // namespace
}  // namespace varn::test
