// The names the layout table gives its fields: stable keys for files and scripts, labels and hints
// for people.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "unitfile/field_cells.h"
#include "unitfile/record_layout.h"

namespace varn::test {
namespace {

// A key is lower-case ASCII: a letter first, then letters, digits or '_'.
bool isKeyForm(std::string_view key) {
    // Plain range tests keep the answer free of the locale, and a byte of 0x80 or above fails both
    // of them whether char is signed or not.
    const auto lower = [](char ch) { return ch >= 'a' && ch <= 'z'; };
    const auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
    // The empty test has to come first: front() on an empty view is undefined, and substr(1) below
    // would throw. For a one-letter key substr(1) is empty, so "a" passes.
    if (key.empty() || !lower(key.front())) return false;
    for (char ch : key.substr(1))
        if (!lower(ch) && !digit(ch) && ch != '_') return false;
    return true;
}

TEST(FieldNames, EveryFieldHasAUniqueKeyLabelAndHint) {
    // The sets hold views, not copies, so the layout's text has to outlive them.
    std::set<std::string_view> keys, labels;
    std::set<FieldGroup> groups;
    for (const FieldDef& def : recordLayout()) {
        SCOPED_TRACE(std::string(def.control));
        EXPECT_TRUE(isKeyForm(def.key)) << def.key;
        // insert() gives false in second when the key is already there, so a duplicate is reported
        // at the later of the two fields, the one in the trace.
        EXPECT_TRUE(keys.insert(def.key).second) << "key used twice: " << def.key;
        EXPECT_FALSE(def.label.empty());
        EXPECT_TRUE(labels.insert(def.label).second) << "label used twice: " << def.label;
        EXPECT_FALSE(def.hint.empty());
        // Compares addresses, not contents: the lookup has to return the table's own entry, which
        // needs recordLayout() to hand out the same objects on every call.
        EXPECT_EQ(fieldForKey(def.key), &def);
        groups.insert(def.group);
    }
    // Duplicates collapse in the set, so its size reaches the count only when the fields between
    // them use that many different groups.
    EXPECT_EQ(groups.size(), static_cast<std::size_t>(kFieldGroupCount)) << "a group with no field";
    EXPECT_EQ(fieldForKey("no_such_field"), nullptr);
}

TEST(FieldNames, KeysAndLabelsNameTheirControls) {
    const struct {
        const char* key;
        const char* control;
        const char* label;
        const char* group;
    } cases[] = {
        {"name", "Uname", "ユニット名", "基本"},
        {"short_name", "Unickname", "ユニット略称", "基本"},
        {"type", "Utype", "ユニット種別", "基本"},
        {"style", "Ustyle", "戦闘表示", "基本"},
        {"hp", "Uhp", "耐久力", "基本"},
        {"price", "Uprice", "値段", "基本"},
        {"def_surface", "Udef_sfs", "高度別防御力 対地・対海上", "防御・視界"},
        {"sight_night", "Usite_night", "昼夜視界 夜間", "防御・視界"},
        {"move_plain", "Umove1", "移動 平地", "移動"},
        {"move_lake", "Umove5", "移動 湖", "移動"},
        {"move_airport", "Umove20", "移動 空港", "移動"},
        {"move_road", "Umove22", "移動 道路", "移動"},
        {"weapon3_name", "Wname3", "武器3 武器名", "武器3"},
        {"weapon3_vs_air", "Skym3", "武器3 空", "武器3"},
        {"weapon5_ecm", "Eecm5", "武器5 ？", "武器5"},
        {"pack2_fuel", "P2fuel", "Ｐ２ 燃料", "武装パック"},
        {"pack4_rounds5", "P45", "Ｐ４ 武器5", "武装パック"},
        {"carry_vtol", "Uinst_flg2", "搭載フラグ VTOL", "搭載・補給"},
        {"supply_ship", "Ship_sap", "補給フラグ 艦船型", "搭載・補給"},
        {"nation_7", "Unat_7", "所属国 7", "所属国"},
        {"nation_12", "Unat_12", "所属国 12", "所属国"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const FieldDef* def = fieldForKey(c.key);
        // Ends the test at the first unknown key, because the lines below dereference def.
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->control, c.control);
        EXPECT_EQ(def->label, c.label);
        EXPECT_EQ(fieldGroupLabel(def->group), c.group);
        // Both lookups have to meet at one entry: "hp" and "Uhp" give the same pointer.
        EXPECT_EQ(fieldForControl(c.control), def);
    }
}

// One limit per number field, with the field: the most its box's digits hold within its bytes.
// The box's digit cap and the unit table's cells follow from it.
TEST(FieldLimits, EachNumberFieldHasOneLimitItsBoxAndCellsFollow) {
    // The maximum is the smaller of what the digits and the bytes can hold. Two digits stop at 99,
    // well within a byte; three would reach 999 but one byte stops at 255; five would reach 99999
    // but two bytes stop at 65535. A field that is not a number has 0 for both.
    const struct {
        const char* control;
        unsigned maximum;
        int cap;
    } cases[] = {{"Uhp", 99, 2},       {"Udef_deep", 99, 2}, {"Umove20", 99, 2},
                 {"P4tank", 99, 2},    {"Eecm3", 99, 2},     {"Skym1", 255, 3},
                 {"Lod4", 255, 3},     {"Subm5", 255, 3},    {"Uprice", 65535, 5},
                 {"P2fuel", 65535, 5}, {"Uname", 0, 0},      {"Plane_sap", 0, 0}};
    for (const auto& c : cases) {
        // The result is dereferenced at once, so each control named in the cases must exist in the
        // layout.
        const FieldDef& def = *fieldForControl(c.control);
        EXPECT_EQ(def.maximum, c.maximum) << c.control;
        EXPECT_EQ(def.cap, c.cap) << c.control;
    }
    for (const FieldDef& def : recordLayout()) {
        const bool number =
            def.encoding == FieldEncoding::Byte || def.encoding == FieldEncoding::Word;
        // A maximum of 0 doubles as the mark of a field that is not a number, so no Byte or Word
        // field may have it.
        EXPECT_EQ(def.maximum > 0, number) << def.control;
        if (!number) continue;
        EXPECT_LE(def.maximum, def.encoding == FieldEncoding::Byte ? 255u : 65535u);
        EXPECT_EQ(cellMaximum(def, CellLimit::DigitCap), def.maximum) << def.control;
    }
}

}  // namespace
}  // namespace varn::test
