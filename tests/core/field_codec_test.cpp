// One field at a time: what decodeField reads from the record and what encodeField writes back.
#include <gtest/gtest.h>

#include <vector>

#include "unitfile/field_codec.h"
#include "unitfile/sjis_codec.h"

namespace varn::test {
namespace {

FieldValue number(unsigned n) {
    FieldValue v;
    v.number = n;
    return v;
}
// stored is the raw byte expected beside the item: ride type 3 matches no item, so that case
// expects item -1 with number 3, while the other item cases expect number 0.
FieldValue item(int i, unsigned stored = 0) {
    FieldValue v;
    v.item = i;
    v.number = stored;
    return v;
}
FieldValue flag(bool f) {
    FieldValue v;
    v.flag = f;
    return v;
}
FieldValue text(std::string_view t) {
    FieldValue v;
    v.text = t;
    return v;
}

struct Byte {
    int offset;
    std::uint8_t value;
};

// Numbers too large keep their low bits: 300 goes into a byte as 300 - 256 = 44, and 70000 into a
// word as 70000 - 65536 = 0x1170, low byte first. A weapon type of 200 reads as item 20, yet item
// 20 is written as 0, so decoding and encoding need not give back the same byte.
TEST(FieldCodec, DecodesWhatTheWindowShowsAndEncodesByTheCommitsRules) {
    // Offset 40 is the last byte the text may use, so the 'z' there shows up a read that stops one
    // short.
    const std::string fortyOneBytes = std::string(40, '\xEE') + "z";
    const struct {
        const char* name;
        const char* key;
        std::vector<Byte> stored;  // on a record of 0xEE bytes
        FieldValue shown;
        FieldValue typed;
        std::vector<Byte> written;  // what encoding typed changes
    } cases[] = {
        {"text without a NUL",
         "name",
         {{40, 'z'}},
         text(fortyOneBytes),
         text("ab"),
         {{0, 'a'}, {1, 'b'}, {2, 0}}},
        {"byte", "hp", {{367, 120}}, number(120), number(300), {{367, 44}}},
        {"byte with copies",
         "move_airport",
         {{468, 7}},
         number(7),
         number(9),
         {{468, 9}, {466, 9}, {467, 9}}},
        {"word",
         "price",
         {{368, 0x34}, {369, 0x12}},
         number(0x1234),
         number(70000),
         {{368, 0x70}, {369, 0x11}}},
        {"unit type", "type", {{82, 57}}, item(57), item(3), {{82, 3}}},
        {"unit type with no item", "type", {{82, 58}}, item(-1), item(-1), {{82, 255}}},
        {"style code",
         "style",
         {{84, 0xE9}, {85, 0x03}},
         number(1001),
         text("123"),
         {{84, 123}, {85, 0}, {83, 123}}},
        {"ride type of no item", "ride_type", {{380, 3}}, item(-1, 3), item(-1), {{380, 0}}},
        {"weapon type unknown", "weapon2_type", {{297, 200}}, item(20), item(20), {{297, 0}}},
        {"flag set", "carry_vtol", {{379, 0x02}}, flag(true), flag(false), {{379, 0x00}}},
        {"flag alone", "nation_10", {{382, 0xF0}}, flag(false), flag(true), {{382, 0xF2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldDef* def = fieldForKey(c.key);
        ASSERT_NE(def, nullptr);
        std::vector<std::uint8_t> r(kRecordSize, 0xEE);
        for (const Byte& b : c.stored) r[static_cast<std::size_t>(b.offset)] = b.value;
        EXPECT_EQ(decodeField(r, *def), c.shown);

        // The expected record starts as a copy taken before encoding, so a change to an unlisted
        // byte fails too: after "ab" and its NUL the 0xEE bytes must stay.
        std::vector<std::uint8_t> after = r;
        for (const Byte& b : c.written) after[static_cast<std::size_t>(b.offset)] = b.value;
        encodeField(r, *def, c.typed);
        EXPECT_EQ(r, after);
    }
}

}  // namespace
}  // namespace varn::test
