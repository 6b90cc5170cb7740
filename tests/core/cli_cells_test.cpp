// A field as a table cell and back: lossless text escapes, and the rules a changed cell must keep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unitfile/cell_text.h"
#include "unitfile/field_cells.h"
#include "unitfile/sjis_codec.h"

namespace varn::test {
namespace {

// The optional is dereferenced unchecked, so pass only text that Shift-JIS can encode.
std::string sj(const char* utf8) {
    return *encodeSjis(utf8);
}

TEST(CellText, EveryByteStringComesBackAndValidTextReadsAsItself) {
    const struct {
        const char* name;
        std::string bytes;
        std::string cell;
    } cases[] = {
        {"plain", "F22", "F22"},
        {"Japanese", sj("戦車"), "戦車"},
        {"backslash doubled", "a\\b", "a\\\\b"},
        {"a lead byte alone", std::string("ab\x88", 3), "ab\\x88"},
        {"a byte no character starts",
         std::string("\xFF"
                     "x",
                     2),
         "\\xFFx"},
        {"control bytes", std::string("a\tb\n", 4), "a\\x09b\\x0A"},
        {"half-width kana", std::string("\xB1\xB2", 2), "ｱｲ"},
    };
    // Both directions are checked, because an escape that merely looks right could still fail to
    // give the bytes back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(escapeText(c.bytes), c.cell);
        EXPECT_EQ(unescapeText(c.cell), c.bytes);
    }
    // In turn: an unknown escape, a backslash with nothing after it, one hex digit instead of two,
    // digits that are not hex, and a character Shift-JIS lacks.
    for (const char* bad : {"a\\q", "trailing\\", "\\x4", "\\xZZ", "😀"})
        EXPECT_FALSE(unescapeText(bad)) << bad;
    // Any bytes at all survive the trip.
    std::string all;
    // Includes the zero byte and the backslash, so the string has to be built by length and not
    // from a literal.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(unescapeText(escapeText(all)), all);
}

TEST(FieldCells, ChangedCellsMustBeValuesTheWindowKeeps) {
    const struct {
        const char* key;
        const char* cell;
        bool accepted;
    } cases[] = {
        {"hp", "255", true},       {"hp", "256", false},
        {"hp", "-1", false},       {"hp", "1.5", false},
        {"hp", "", false},         {"price", "65535", true},
        {"price", "65536", false}, {"style", "999", true},
        {"style", "1000", false},  {"type", "57", true},
        {"type", "58", false},     {"type", "主力戦車", true},
        {"ride_type", "3", false}, {"weapon1_type", "不明", false},
        {"carry_vtol", "1", true}, {"carry_vtol", "2", false},
        {"name", "戦車", true},    {"name", "😀", false},
        {"name", "\\x00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.cell);
        const FieldDef* def = fieldForKey(c.key);
        ASSERT_NE(def, nullptr);
        // A non-zero fill lets a refused cell that cleared or partly wrote its field show up in
        // the comparison.
        std::vector<std::uint8_t> r(kRecordSize, 0x01);
        const auto before = r;
        // applyCell returns the reason for a refusal, or nothing when the cell is accepted.
        const auto refused = applyCell(r, *def, c.cell);
        EXPECT_EQ(!refused, c.accepted) << refused.value_or("");
        if (refused) {
            EXPECT_EQ(r, before) << "a refused cell changed the record";
        }
    }
    // A name of 41 bytes is refused; the same bytes already stored are accepted unchanged.
    const FieldDef& name = *fieldForKey("name");
    // With no NUL in the record, the name fills its whole field and is too long to be typed, yet
    // its own cell must pass.
    std::vector<std::uint8_t> r(kRecordSize, 'a');
    const auto before = r;
    EXPECT_FALSE(applyCell(r, name, formatCell(r, name)));
    EXPECT_EQ(r, before);
    // The same length with other bytes counts as a change, so here the result is a refusal.
    EXPECT_TRUE(applyCell(r, name, std::string(41, 'b')));
}

// Whatever a record holds, its own cells change nothing: the base of a byte-exact dump and load.
TEST(FieldCells, EveryFieldsOwnCellChangesNothing) {
    std::vector<std::uint8_t> r(kRecordSize);
    for (unsigned seed = 1; seed <= 50; ++seed) {
        // Spreads the byte values by position and seed without a random generator: i = 2 with seed
        // 1 gives 262 + 977 + 2 = 1241, stored as 217.
        for (std::size_t i = 0; i < r.size(); ++i)
            r[i] = static_cast<std::uint8_t>((i * 131 + seed * 977 + (i * seed) % 7) & 0xFF);
        const auto before = r;
        for (const FieldDef& def : recordLayout()) {
            const auto refused = applyCell(r, def, formatCell(r, def));
            // Dereferencing refused is fine here because the message is evaluated only when the
            // assertion fails, which means a reason exists.
            ASSERT_FALSE(refused) << def.key << ": " << *refused;
        }
        // Compared after all fields were applied, so a field that spilled into its neighbour would
        // show too.
        ASSERT_EQ(r, before) << "seed " << seed;
    }
}

}  // namespace
}  // namespace varn::test
