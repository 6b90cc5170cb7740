// The marks of what differs from the backup: exactly the controls whose values differ, with the
// backup's value as the window shows it, and the units of the list that differ; off without a
// backup.
#include "demo/demo_data.h"
#include "support/backed_editor.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_codec.h"

namespace varn::test {
namespace {

std::vector<std::string> markedControls(TVarn_Main& form) {
    std::vector<std::string> marked;
    for (const FieldDef& def : recordLayout())
        if (!form.find(def.control)->original().empty()) marked.emplace_back(def.control);
    return marked;
}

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
    const int hpBefore = e.loaded[recordOffset(4) + 367];
    e.select(4);
    e.form().FormKeyDown();
    e.form().edit("Uhp").setText(std::to_string((hpBefore + 1) % 100));
    e.form().check("Plane_sap").userToggle();
    e.form().N4Click();
    EXPECT_EQ(markedControls(e.form()), (std::vector<std::string>{"Uhp", "Plane_sap"}));
    EXPECT_EQ(e.form().edit("Uhp").original(), "元の値: " + std::to_string(hpBefore));
    const bool flagBefore = decodeField(std::span(e.loaded).subspan(recordOffset(4), kRecordSize),
                                        *fieldForControl("Plane_sap"))
                                .flag;
    EXPECT_EQ(e.form().check("Plane_sap").original(),
              flagBefore ? "元の値: チェックあり" : "元の値: チェックなし");
    EXPECT_EQ(markedUnits(e.form()), std::vector<int>{4});
    const std::string itemText = e.form().list("Uno").items()[4];

    // Another unit shows no marks; the list keeps its mark and its text.
    e.select(5);
    EXPECT_TRUE(markedControls(e.form()).empty());
    EXPECT_EQ(e.form().list("Uno").items()[4], itemText);

    // Taken back, the unit equals the backup again.
    e.form().Undo1Click();
    EXPECT_TRUE(markedControls(e.form()).empty());
    EXPECT_TRUE(markedUnits(e.form()).empty());
}

TEST(ChangeMarks, AListControlShowsTheBackupsItemText) {
    BackedEditor e(demo::makeDemoUnitFile());
    e.select(9);
    e.form().FormKeyDown();
    ComboList& type = e.form().list("Utype");
    const int before = type.index();
    type.userChoose(before == 3 ? 4 : 3);
    e.form().N4Click();
    EXPECT_EQ(markedControls(e.form()), std::vector<std::string>{"Utype"});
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
    e.confirmHitPoints(2, "1");
    e.confirmHitPoints(3, "2");
    EXPECT_TRUE(markedControls(e.form()).empty());
    EXPECT_TRUE(markedUnits(e.form()).empty());
    EXPECT_NE(e.form().list("Uno").hint().find("バックアップがないため"), std::string::npos);
    EXPECT_TRUE(e.platform().texts(ScriptedPlatform::Shown::Notice).empty());

    // A backup shorter than the file is said once, in a notice.
    BackedEditor damaged;
    writeBytes(damaged.folder / "UNIT_VZ4.BAK", std::vector<std::uint8_t>(100));
    ASSERT_TRUE(damaged.form().loadUnitFile());
    ASSERT_TRUE(damaged.form().loadUnitFile());
    EXPECT_EQ(damaged.platform().texts(ScriptedPlatform::Shown::Notice).size(), 1u);
    damaged.form().fillUnitList();
    damaged.confirmHitPoints(2, "1");
    EXPECT_TRUE(markedControls(damaged.form()).empty());
}

}  // namespace
}  // namespace varn::test
