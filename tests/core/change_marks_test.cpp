// The marks of what differs from the backup: exactly the controls whose values differ, with the
// backup's value as the window shows it, and the units of the list that differ; off without a
// backup.
#include <algorithm>
#include <random>

#include "demo/demo_data.h"
#include "editor/change_list.h"
#include "support/backed_editor.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_codec.h"
#include "unitfile/sjis_codec.h"

namespace varn::test {
namespace {

// Collects the controls that carry an original() text, in the order of recordLayout(), so a test
// that compares the result with a list also fixes that order. The result of find() is dereferenced
// unchecked: each field of the layout needs its control in the form.
std::vector<std::string> markedControls(TVarn_Main& form) {
    std::vector<std::string> marked;
    for (const FieldDef& def : recordLayout())
        if (!form.find(def.control)->original().empty()) marked.emplace_back(def.control);
    return marked;
}

// Units are counted from 0 here, like the rows of the list "Uno", and the result comes out in
// ascending order.
std::vector<int> markedUnits(TVarn_Main& form) {
    std::vector<int> units;
    for (int i = 0; i < kUnitCount; ++i)
        if (form.list("Uno").marked(i)) units.push_back(i);
    return units;
}

TEST(ChangeMarks, OnlyTheControlsThatDifferFromTheBackupAreMarkedWithItsValue) {
    BackedEditor e(demo::makeDemoUnitFile());
    EXPECT_TRUE(markedControls(e.form()).empty());
    EXPECT_TRUE(markedUnits(e.form()).empty());
    // Taken from the loaded bytes and not from the window, so the expected text does not lean on
    // the controls under test.
    const int hpBefore = e.loaded[recordOffset(4) + 367];
    e.select(4);
    e.form().FormKeyDown();
    // Adding 1 modulo 100 gives at most two digits and differs from the old value whatever that
    // was: 45 becomes 46, 99 becomes 0, 150 would become 51.
    e.form().edit("Uhp").setText(std::to_string((hpBefore + 1) % 100));
    e.form().check("Plane_sap").userToggle();
    e.form().N4Click();
    // Comparing the whole list also shows that no third control is marked.
    EXPECT_EQ(markedControls(e.form()), (std::vector<std::string>{"Uhp", "Plane_sap"}));
    EXPECT_EQ(e.form().edit("Uhp").original(), "元の値: " + std::to_string(hpBefore));
    // userToggle() flips whatever state was there, so the old state is decoded from the loaded
    // record to know which of the two texts to expect.
    const bool flagBefore = decodeField(std::span(e.loaded).subspan(recordOffset(4), kRecordSize),
                                        *fieldForControl("Plane_sap"))
                                .flag;
    EXPECT_EQ(e.form().check("Plane_sap").original(),
              flagBefore ? "元の値: チェックあり" : "元の値: チェックなし");
    EXPECT_EQ(markedUnits(e.form()), std::vector<int>{4});
    // Read after the confirmation, while the row is already marked, to be compared once another
    // unit is shown.
    const std::string itemText = e.form().list("Uno").items()[4];

    // Another unit shows no marks; the list keeps its mark and its text.
    e.select(5);
    EXPECT_TRUE(markedControls(e.form()).empty());
    EXPECT_EQ(e.form().list("Uno").items()[4], itemText);

    // Taken back, the unit equals the backup again.
    e.form().Undo1Click();
    // One undo is enough for both fields because one N4Click confirmed them together; the marks of
    // the controls and of the unit all have to go with it.
    EXPECT_TRUE(markedControls(e.form()).empty());
    EXPECT_TRUE(markedUnits(e.form()).empty());
}

TEST(ChangeMarks, AListControlShowsTheBackupsItemText) {
    BackedEditor e(demo::makeDemoUnitFile());
    e.select(9);
    e.form().FormKeyDown();
    ComboList& type = e.form().list("Utype");
    const int before = type.index();
    // Picks an item sure to differ from the present one: 3 goes to 4, anything else, no choice
    // included, goes to 3. The same item again would leave nothing to mark.
    type.userChoose(before == 3 ? 4 : 3);
    e.form().N4Click();
    EXPECT_EQ(markedControls(e.form()), std::vector<std::string>{"Utype"});
    // With no item chosen before, the index is negative and the expected text is （なし）. The sign is
    // tested before the cast, since -1 as a size would index far outside the items.
    EXPECT_EQ(
        type.original(),
        "元の値: " + (before >= 0 ? std::string(kUnitTypeItems[static_cast<std::size_t>(before)])
                                  : std::string("（なし）")));
}

TEST(ChangeMarks, WithoutABackupTheMarksStayOffAndTheListSaysSo) {
    BackedEditor e;
    std::filesystem::remove(e.folder / "UNIT_VZ4.BAK");
    ASSERT_TRUE(e.form().loadUnitFile());  // read again: the backup is looked for at each load
    e.form().fillUnitList();
    e.select(2);
    // Two units are edited so that the empty results below come from the lack of a backup and not
    // from a lack of edits.
    e.confirmHitPoints(2, "1");
    e.confirmHitPoints(3, "2");
    EXPECT_TRUE(markedControls(e.form()).empty());
    EXPECT_TRUE(markedUnits(e.form()).empty());
    EXPECT_NE(e.form().list("Uno").hint().find("バックアップがないため"), std::string::npos);
    // A backup that is merely absent is told by the list's hint alone; the notice is for the short
    // one tested next.
    EXPECT_TRUE(e.platform().texts(ScriptedPlatform::Shown::Notice).empty());

    // A backup shorter than the file is said once, in a notice.
    BackedEditor damaged;
    writeBytes(damaged.folder / "UNIT_VZ4.BAK", std::vector<std::uint8_t>(100));
    ASSERT_TRUE(damaged.form().loadUnitFile());
    ASSERT_TRUE(damaged.form().loadUnitFile());
    // Both loads met the same short file, so a count of 1 shows that the second one stayed quiet.
    EXPECT_EQ(damaged.platform().texts(ScriptedPlatform::Shown::Notice).size(), 1u);
    damaged.form().fillUnitList();
    damaged.confirmHitPoints(2, "1");
    // A backup that is too short counts as none: the edit of unit 2 gets no mark.
    EXPECT_TRUE(markedControls(damaged.form()).empty());
}

}  // namespace
}  // namespace varn::test

namespace varn::test {
namespace {

// Confirms new values into a few fields of several units, through the window.
void changeSome(BackedEditor& e, std::mt19937& rng) {
    // The unit is drawn from the first 40 and can come up twice. A flag toggled twice is back at
    // the backup's value and makes no row, so the number of changes cannot be told from this loop;
    // the caller has to compare the images.
    for (int k = 0; k < 6; ++k) {
        e.select(static_cast<int>(rng() % 40));
        e.form().FormKeyDown();
        e.form().edit("Uhp").setText(std::to_string(rng() % 100));
        e.form().edit("Uprice").setText(std::to_string(rng() % 10000));
        e.form().check("Plane_sap").userToggle();
        e.form().N4Click();
    }
}

TEST(ChangeList, ListsEveryChangedFieldAndRevertingRowsGivesTheBackupsBytesAsOneStep) {
    // The fixed seed repeats the same draws in each run; the generator lives outside the loop so
    // that the 20 rounds differ from one another.
    std::mt19937 rng(17);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        BackedEditor e(demo::makeDemoUnitFile());
        changeSome(e, rng);
        const auto image = e.image();
        auto rows = listChanges(*e.form().backupImage(), image, e.form().document.nationNames());
        // Counts the differing fields independently of listChanges(), by decoding each field of
        // each unit from both images. The nation names are not edited here, so the rows are all
        // fields of units and have the def that the loops below dereference.
        std::size_t expected = 0;
        for (int unit = 0; unit < kUnitCount; ++unit)
            for (const FieldDef& def : recordLayout())
                expected +=
                    !(decodeField(std::span(e.loaded).subspan(recordOffset(unit), kRecordSize),
                                  def) ==
                      decodeField(std::span(image).subspan(recordOffset(unit), kRecordSize), def));
        ASSERT_EQ(rows.size(), expected);
        ASSERT_FALSE(rows.empty());

        std::vector<ChangeRow> chosen;
        // The lowest bit of a draw decides for each row. Should none be taken, the first one is,
        // because reverting nothing would leave no step to undo.
        for (const ChangeRow& r : rows)
            if (rng() % 2) chosen.push_back(r);
        if (chosen.empty()) chosen.push_back(rows.front());
        revertChanges(e.form(), chosen);
        const auto reverted = e.image();
        // Rows that were not chosen are checked too: they have to keep the edited bytes, which
        // catches a revert that spills into a neighbouring field.
        for (const ChangeRow& r : rows) {
            const bool back = std::any_of(chosen.begin(), chosen.end(), [&](const ChangeRow& c) {
                return c.unit == r.unit && c.def == r.def;
            });
            const auto off = recordOffset(r.unit) + r.def->offset;
            // Flags can share a byte, and one may be reverted while its neighbour stays, so both
            // sides are cut down to the field's own bit: bit 3 gives the mask 1 << 3 = 8.
            if (r.def->encoding == FieldEncoding::Bit) {
                const int mask = 1 << r.def->bit;
                EXPECT_EQ(reverted[off] & mask, (back ? e.loaded[off] : image[off]) & mask)
                    << r.def->key;
            } else {
                for (std::size_t i = 0; i < fieldSize(*r.def); ++i)
                    EXPECT_EQ(reverted[off + i], back ? e.loaded[off + i] : image[off + i])
                        << r.def->key;
            }
        }
        EXPECT_EQ(e.undoCaption(),
                  "元に戻す: " + std::to_string(chosen.size()) + " 件の変更の取り消し(&U)");
        e.form().Undo1Click();
        EXPECT_EQ(e.image(), image) << "one step takes the whole revert back";
    }
}

TEST(ChangeList, NamesAndFiltersByUnitOrField) {
    BackedEditor e(demo::makeDemoUnitFile());
    e.confirmHitPoints(22, "1");
    NationNames names = e.form().document.nationNames();
    // Index 2 is the third nation, hence 国名 3 and Unat_3 below. The document and the caption hold
    // the name in Shift_JIS, while the row's text is compared with the unencoded literal.
    names[2] = *encodeSjis("新国");
    e.form().document.renameNations(names);
    EXPECT_EQ(e.form().check("Unat_3").caption(), names[2]) << "the box shows the document's name";
    auto rows = listChanges(*e.form().backupImage(), e.image(), e.form().document.nationNames());
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0].label, "国名 3");
    EXPECT_EQ(rows[0].after, "新国");
    // A nation's row has no def, so the pointer is tested before its key. The result is
    // dereferenced unchecked, which relies on the demo's unit 22 not already having 1 hit point.
    const auto& hp = *std::find_if(rows.begin(), rows.end(),
                                   [](const ChangeRow& r) { return r.def && r.def->key == "hp"; });
    EXPECT_EQ(hp.unit, 22);
    EXPECT_EQ(hp.label, "耐久力");
    EXPECT_EQ(hp.after, "1");
    // Unit 22 is shown as 023, since shown numbers start at 1. It is found by that number with or
    // without the zero, by part of the field's label and by its key.
    for (const char* filter : {"023", "23", "耐久", "hp"})
        EXPECT_TRUE(rowMatches(hp, filter, e.image())) << filter;
    for (const char* filter : {"024", "値段"})
        EXPECT_FALSE(rowMatches(hp, filter, e.image())) << filter;
    EXPECT_TRUE(rowMatches(rows[0], "国名", e.image()));

    // A unit is named as in the unit list, its number and its name; a nation by 国名.
    EXPECT_EQ(changeRowUnit(hp), decodeSjis(e.form().list("Uno").items()[22]));
    EXPECT_NE(changeRowUnit(hp), "023");
    EXPECT_EQ(changeRowUnit(rows[0]), "国名");
    // A chosen row shows its unit; a nation's row leaves the shown unit.
    e.select(4);
    showChangedUnit(e.form(), hp);
    EXPECT_EQ(e.form().currentUnit, 22);
    EXPECT_EQ(e.form().list("Uno").index(), 22);
    showChangedUnit(e.form(), rows[0]);
    EXPECT_EQ(e.form().currentUnit, 22);

    // The first row is the nation's, so this takes back a name, which has to return in the
    // document and on its check box alike.
    revertChanges(e.form(), std::span(rows).first(1));
    EXPECT_EQ(e.form().document.nationNames()[2], nationNamesFromHeader(e.loaded)[2]);
    EXPECT_EQ(e.form().check("Unat_3").caption(), nationNamesFromHeader(e.loaded)[2]);
}

}  // namespace
}  // namespace varn::test
