// A unit as lines of text a person reads and posts: written from every field, read back onto
// another unit's record whole, and refused line by line.
#include <gtest/gtest.h>

#include "demo/demo_data.h"
#include "support/demo_editor.h"
#include "transfer/clipboard_text.h"
#include "transfer/unit_block.h"
#include "unitfile/field_codec.h"
#include "unitfile/record_layout.h"

namespace varn::test {
namespace {

using Record = std::vector<std::uint8_t>;

Record recordOfUnit(const Record& file, int unit) {
    const auto r = std::span(file).subspan(recordOffset(unit), kRecordSize);
    return Record(r.begin(), r.end());
}

TEST(UnitBlock, EveryDemoUnitReadBackOntoAnotherGivesItsFieldsAndKeepsTheBytesNoFieldWrites) {
    const Record file = demo::makeDemoUnitFile();
    for (int unit = 0; unit < kUnitCount; ++unit) {
        const Record from = recordOfUnit(file, unit);
        const Record was = recordOfUnit(file, (unit + 7) % kUnitCount);
        Record onto = was;
        const UnitBlockResult r = parseUnitBlock(formatUnitBlock(from, unit + 1), onto);
        ASSERT_EQ(r.parse, UnitBlockParse::Decoded) << unit << " " << r.reason;
        std::vector<bool> shown(kRecordSize, false);
        for (const FieldDef& def : recordLayout()) {
            EXPECT_EQ(decodeField(onto, def), decodeField(from, def)) << unit << " " << def.key;
            for (std::size_t b = def.offset; b < def.offset + fieldSize(def); ++b) shown[b] = true;
            for (std::size_t i = 0; i < def.alsoCount; ++i) shown[def.alsoLowByteAt[i]] = true;
        }
        for (std::size_t b = 0; b < kRecordSize; ++b) {
            if (!shown[b]) {
                EXPECT_EQ(onto[b], was[b]) << unit << " byte " << b;
            }
        }
    }
}

TEST(UnitBlock, ReadsAsAPersonWritesItAndShowsCodesWithTheirItems) {
    const Record file = demo::makeDemoUnitFile();
    const std::string text = formatUnitBlock(recordOfUnit(file, 0), 1);
    EXPECT_TRUE(text.starts_with("# varn-unit ユニット 001 ")) << text.substr(0, 80);
    EXPECT_NE(text.find("\n耐久力 hp = "), std::string::npos);
    EXPECT_NE(text.find("\nユニット種別 type = "), std::string::npos);
    EXPECT_NE(text.find("）\n"), std::string::npos) << "a code with its item";
    // Typed by hand: CRLF, blank and comment lines, a line without its label, a code as its item.
    Record onto = recordOfUnit(file, 5);
    const std::string typed =
        "\r\n# varn-unit ユニット 006 どれでも\r\n\r\n# 耐久力を上げる\r\nhp = 77\r\n"
        "値段 price = 1234\r\n武器1 武器名 weapon1_name =\r\n";
    const UnitBlockResult r = parseUnitBlock(typed, onto);
    ASSERT_EQ(r.parse, UnitBlockParse::Decoded) << r.reason;
    EXPECT_EQ(decodeField(onto, *fieldForKey("hp")).number, 77u);
    EXPECT_EQ(decodeField(onto, *fieldForKey("price")).number, 1234u);
    EXPECT_EQ(decodeField(onto, *fieldForKey("weapon1_name")).text, "");
    const Record before = recordOfUnit(file, 5);
    for (const FieldDef& def : recordLayout()) {
        if (def.key != "hp" && def.key != "price" && def.key != "weapon1_name") {
            EXPECT_EQ(decodeField(onto, def), decodeField(before, def)) << def.key;
        }
    }
}

struct RefusedBlock {
    const char* name;
    std::string text;
    UnitBlockParse parse;
    const char* reason;  // a part of it
};

class UnitBlockRefusal : public ::testing::TestWithParam<RefusedBlock> {};

TEST_P(UnitBlockRefusal, ChangesNothing) {
    const Record file = demo::makeDemoUnitFile();
    const Record before = recordOfUnit(file, 3);
    Record record = before;
    const UnitBlockResult r = parseUnitBlock(GetParam().text, record);
    EXPECT_EQ(r.parse, GetParam().parse);
    EXPECT_NE(r.reason.find(GetParam().reason), std::string::npos) << r.reason;
    EXPECT_EQ(record, before);
}

const std::string kHead = "# varn-unit ユニット 004 戦車\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, UnitBlockRefusal,
    ::testing::Values(RefusedBlock{"Empty", "", UnitBlockParse::NotUnitBlock, ""},
                      RefusedBlock{"AnyText", "hp = 5\n", UnitBlockParse::NotUnitBlock, ""},
                      RefusedBlock{"UnitText", std::string(kUnitTextMarker) + "0A0B",
                                   UnitBlockParse::NotUnitBlock, ""},
                      RefusedBlock{"UnknownKey", kHead + "hp = 5\nhitpoints = 5\n",
                                   UnitBlockParse::Refused,
                                   "3 行目: 「hitpoints」という項目はありません。"},
                      RefusedBlock{"NoEquals", kHead + "hp 5\n", UnitBlockParse::Refused, "2 行目"},
                      RefusedBlock{"TooBig", kHead + "price = 5\n耐久力 hp = 500\n",
                                   UnitBlockParse::Refused, "3 行目: 耐久力（hp）: "},
                      RefusedBlock{"NotANumber", kHead + "hp = たくさん\n", UnitBlockParse::Refused,
                                   "2 行目: 耐久力（hp）"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnitBlockCommands, ACopiedUnitAsTextPastesOntoAnotherAsOneStep) {
    DemoEditor e;
    e.form().edit("Uhp").setText("66");  // typed, not confirmed: the copy takes it
    e.form().menu("CopyText1").onClick();
    ASSERT_TRUE(e.f.platform.clipboard);
    const std::string copied = *e.f.platform.clipboard;
    ASSERT_TRUE(copied.starts_with("# varn-unit ユニット 001 ")) << copied.substr(0, 60);
    EXPECT_NE(copied.find("\n耐久力 hp = 66\n"), std::string::npos);
    EXPECT_EQ(e.number(0, "Uhp"),
              decodeField(recordOfUnit(demo::makeDemoUnitFile(), 0), *fieldForKey("hp")).number)
        << "a copy changes nothing";

    e.form().list("Uno").setIndex(9);
    e.form().showUnit(9);
    e.form().menu("N1").onClick();
    EXPECT_EQ(e.number(9, "Uhp"), 66u);
    EXPECT_EQ(e.form().edit("Uhp").text(), "66");
    ASSERT_TRUE(e.form().document.canUndo());
    EXPECT_EQ(e.form().document.undoName(), "ユニット 10 への張り付け");

    // A text with a bad line is refused, told, and changes nothing.
    const auto before = e.bytes();
    e.f.platform.clipboard = "# varn-unit ユニット 001 x\nhp = 500\n";
    e.form().menu("N1").onClick();
    EXPECT_EQ(e.bytes(), before);
    ASSERT_FALSE(e.f.platform.texts(ScriptedPlatform::Shown::Error).empty());
    EXPECT_NE(e.f.platform.texts(ScriptedPlatform::Shown::Error).back().find("2 行目"),
              std::string::npos);
}

}  // namespace
}  // namespace varn::test
