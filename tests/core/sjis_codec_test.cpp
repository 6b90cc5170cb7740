#include <gtest/gtest.h>

#include "support/named_cases.h"
#include "unitfile/record_layout.h"
#include "unitfile/sjis_codec.h"

namespace varn {
namespace {

// Both texts are C strings, so a case cannot contain a NUL; the Shift-JIS side is written as
// escaped bytes.
struct CodecCase {
    const char* name;
    const char* utf8;
    const char* sjis;
    friend void PrintTo(const CodecCase& c, std::ostream* os) { test::printCaseName(c, os); }
};

class Codec : public ::testing::TestWithParam<CodecCase> {};

// Each pair must convert both ways, so a character that encodes to bytes which decode to another
// one does not belong here.
TEST_P(Codec, EncodesAndDecodesCodePage932) {
    const CodecCase c = GetParam();
    EXPECT_EQ(encodeSjis(c.utf8), std::string(c.sjis));
    EXPECT_EQ(decodeSjis(c.sjis), c.utf8);
}

// The last two cases separate code page 932 from plain JIS X 0208: it has the circled digit at
// 0x8740, and it maps 0x8160 to the full-width tilde U+FF5E instead of the wave dash U+301C.
INSTANTIATE_TEST_SUITE_P(Cases, Codec,
                         ::testing::Values(CodecCase{"Ascii", "ABC", "ABC"},
                                           CodecCase{"Kanji", "歩兵", "\x95\xE0\x95\xBA"},
                                           CodecCase{"FullWidthDigit", "１", "\x82\x50"},
                                           CodecCase{"HalfWidthKana", "ｱ", "\xB1"},
                                           CodecCase{"CircledDigit", "①", "\x87\x40"},
                                           CodecCase{"WaveDash", "～", "\x81\x60"}),
                         test::CaseName{});

TEST(Codec, RefusesCharactersWithoutAShiftJisForm) {
    EXPECT_FALSE(encodeSjis("\xF0\x9F\x98\x80"));   // an emoji
    // One character without a form refuses the whole text; the "A" before it is not returned
    // alone.
    EXPECT_FALSE(encodeSjis("A\xF0\xA0\x80\x8B"));  // a character outside JIS X 0208
    EXPECT_FALSE(encodeSjis("\xFF"));               // not UTF-8 at all
}

TEST(Codec, InvalidBytesDecodeToReplacementsWithoutLosingTheRest) {
    EXPECT_EQ(decodeSjis("A\x82"), "A\xEF\xBF\xBD");  // a lead byte cut off at the end
    // The bad byte 0xA0 costs one replacement character, and the pair behind it still decodes.
    EXPECT_EQ(decodeSjis("\xA0\x95\xE0"), "\xEF\xBF\xBD歩");
}

// A text converts through what is known of each of its characters: the same the first time and
// once they are known, around bytes that are no character, and a character without a form still
// refuses the whole text.
TEST(Codec, KnownCharactersConvertAsTheWholeTextDoes) {
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        EXPECT_EQ(decodeSjis("\x95\xE0\xA0\x95\xBA"), "歩\xEF\xBF\xBD兵");
        EXPECT_EQ(decodeSjis("\xB1\x95\xE0" "A\x82"), "ｱ歩A\xEF\xBF\xBD");
        EXPECT_EQ(encodeSjis("ｱ歩A①"), std::string("\xB1\x95\xE0" "A\x87\x40"));
        EXPECT_FALSE(encodeSjis("歩\xF0\x9F\x98\x80"));
        EXPECT_FALSE(encodeSjis("歩\xED\xA0\x80"));  // the form of a surrogate is no UTF-8
        EXPECT_FALSE(encodeSjis("歩\xE6\xAD"));       // a character cut off
    }
}

// The header takes 256 bytes and 400 records of 471 bytes follow: 256 + 400 * 471 = 188656, so the
// last byte is at 188655.
TEST(Layout, RecordsSitWhereTheFileHasThem) {
    EXPECT_EQ(recordOffset(0), 256u);
    EXPECT_EQ(recordOffset(399) + kRecordSize - 1, 188655u);
    EXPECT_EQ(kCompleteFileSize, 188656u);
}

struct FieldCase {
    const char* name;  // of the control
    int offset;
    int cap;
    friend void PrintTo(const FieldCase& c, std::ostream* os) { test::printCaseName(c, os); }
};

class Fields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(Fields, ControlMapsToItsOffsetAndCap) {
    const FieldCase c = GetParam();
    const FieldDef* s = fieldForControl(c.name);
    // Stops on an unknown control name before the null pointer is used.
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(s->offset, c.offset) << c.name;
    EXPECT_EQ(s->cap, c.cap) << c.name;
}

// Offsets do not follow the numbers in the control names: Umove16 is at 455, Umove17 at 463 and
// Umove22 at 437, so they cannot be computed from one another.
INSTANTIATE_TEST_SUITE_P(Cases, Fields,
                         ::testing::Values(FieldCase{"Wname3", 173, 0}, FieldCase{"Skym2", 314, 3},
                                           FieldCase{"Subm5", 343, 3}, FieldCase{"Lod4", 359, 3},
                                           FieldCase{"Lng5", 365, 2}, FieldCase{"P2fuel", 398, 5},
                                           FieldCase{"P3tank", 411, 2}, FieldCase{"P4ecm", 422, 2},
                                           FieldCase{"P45", 417, 2}, FieldCase{"Umove22", 437, 2},
                                           FieldCase{"Umove16", 455, 2},
                                           FieldCase{"Umove17", 463, 2},
                                           FieldCase{"Umove21", 469, 2}, FieldCase{"Eecm5", 305, 2},
                                           FieldCase{"Wtype5", 300, 0},
                                           FieldCase{"Unat_12", 382, 0},
                                           FieldCase{"Uprice", 368, 5}),
                         test::CaseName{});

}  // namespace
}  // namespace varn
