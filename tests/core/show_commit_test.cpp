/*
 * Takes unit records through the window and back: bytes are put into a record, showUnit fills the
 * controls from them, and commitUnit writes the controls into a record again. The tests pin down
 * what that trip may change, such as codes without a list item, numbers wider than their field and
 * texts past their length. The ConfirmLimit tests use the confirm, leave and copy handlers
 * instead, which refuse a value past its limit rather than cut it. A record has to be prepared
 * before showUnit, since the controls are loaded then.
 */
#include <random>

#include "support/form_fixture.h"
#include "support/named_cases.h"
#include "support/round_trip.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_codec.h"
#include "unitfile/nation_names.h"
#include "unitfile/sjis_codec.h"

namespace varn::test {
namespace {

std::string utf8(const std::string& sjisBytes) {
    return decodeSjis(sjisBytes);
}
// The result is dereferenced unchecked, so the text must have a Shift-JIS form; encodeSjis returns
// an empty optional for one that has none.
std::string sj(const char* utf8Text) {
    return *encodeSjis(utf8Text);
}

TEST(ShowCommit, RoundTripChangesOnlyTheDerivedBytes) {
    // The fixed seed repeats the same trials on each run, so the trial number in a failure is
    // enough to find it again.
    std::mt19937 rng(20261220);
    FormFixture f;
    for (int trial = 0; trial < 300; ++trial) {
        f.fillRandom(rng);
        const int unit = static_cast<int>(rng() % kUnitCount);
        // A copy, because the commit overwrites the very record the unit was shown from, and the
        // expected bytes are worked out from the old ones.
        std::vector<std::uint8_t> before(f.record(unit).begin(), f.record(unit).end());
        f.form.showUnit(unit);
        f.form.commitUnit(f.record(unit));
        const auto expected = expectedAfterRoundTrip(before);
        for (std::size_t b = 0; b < kRecordSize; ++b)
            ASSERT_EQ(f.record(unit)[b], expected[b]) << "trial " << trial << " byte " << b;
    }
}

TEST(ShowCommit, CommitIntoAnotherRecordTakesUnmappedBytesFromTheShownUnit) {
    FormFixture f;
    std::mt19937 rng(7);
    f.fillRandom(rng);
    f.form.showUnit(11);
    // The filler tells the two possible sources apart: a commit that skipped the unmapped bytes
    // would leave 0xAA here, one that carries them over gives unit 11's values.
    std::vector<std::uint8_t> scratch(kRecordSize, 0xAA);
    f.form.commitUnit(scratch);
    for (std::uint16_t off : unmappedOffsets()) EXPECT_EQ(scratch[off], f.record(11)[off]) << off;
}

TEST(ShowCommit, UnmappedOffsetsAreExactlyTheKeptBytes) {
    // Whole vectors are compared, so unmappedOffsets also has to be ascending and free of doubles.
    // The additions below bring 14, 2, 7 and 1 offsets to these 19, which makes 43.
    std::vector<std::uint16_t> expected = {86,  312, 313, 320, 321, 328, 329, 336, 337, 344,
                                           345, 370, 371, 372, 377, 390, 400, 410, 420};
    for (int b = 423; b <= 436; ++b) expected.push_back(static_cast<std::uint16_t>(b));
    expected.push_back(438);
    expected.push_back(439);
    for (int b = 456; b <= 462; ++b) expected.push_back(static_cast<std::uint16_t>(b));
    expected.push_back(470);
    EXPECT_EQ(unmappedOffsets(), expected);
}

// One stored byte and the list position it must select, -1 for none. A null expectedPlaceholder
// skips that check, while an empty one demands an empty placeholder.
struct CodeCase {
    const char* name;
    const char* control;
    int offset;
    int stored;
    int expectedIndex;
    const char* expectedPlaceholder;  // ride type only
    friend void PrintTo(const CodeCase& c, std::ostream* os) { printCaseName(c, os); }
};

class CodeTables : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CodeTables, ShowSelectsTheItemOfTheStoredCode) {
    const CodeCase c = GetParam();
    FormFixture f;
    f.record(0)[c.offset] = static_cast<std::uint8_t>(c.stored);
    f.form.showUnit(0);
    EXPECT_EQ(f.form.list(c.control).index(), c.expectedIndex);
    if (c.expectedPlaceholder) {
        EXPECT_EQ(utf8(f.form.list(c.control).placeholder()), c.expectedPlaceholder);
    }
}

// The lists treat a code without an item differently: Utype selects nothing for 58, Uride selects
// nothing and names the number in its placeholder, and the weapon types fall on index 20, for 2 as
// for 200. Code 16 at index 5 shows that code and position need not agree.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodeTables,
    ::testing::Values(CodeCase{"TypeKnown", "Utype", 82, 57, 57, nullptr},
                      CodeCase{"TypeUnknown", "Utype", 82, 58, -1, nullptr},
                      CodeCase{"RideKnown", "Uride", 380, 16, 5, ""},
                      CodeCase{"RideUnknown3", "Uride", 380, 3, -1, "不明(3)"},
                      CodeCase{"RideUnknown255", "Uride", 380, 255, -1, "不明(255)"},
                      CodeCase{"Weapon1Type30", "Wtype1", 296, 30, 19, nullptr},
                      CodeCase{"Weapon2Type2", "Wtype2", 297, 2, 20, nullptr},
                      CodeCase{"Weapon3Type200", "Wtype3", 298, 200, 20, nullptr}),
    CaseName{});

// A selection that stands for no code is committed as a fixed value, not as the code that was
// there, so showing and committing a unit unedited can change these bytes: type 58 becomes 255,
// ride 3 and weapon type 2 become 0.
TEST(ShowCommit, UnknownCodesCommitToTheirFallbacks) {
    FormFixture f;
    auto r = f.record(0);
    r[82] = 58;
    r[380] = 3;
    r[298] = 2;
    f.form.showUnit(0);
    f.form.commitUnit(r);
    EXPECT_EQ(r[82], 255);
    EXPECT_EQ(r[380], 0);
    EXPECT_EQ(r[298], 0);
    f.form.list("Uride").userChoose(5);
    f.form.commitUnit(r);
    EXPECT_EQ(r[380], 16);
}

// stored is the 16-bit number in the record, code the list text it is looked up by, committed the
// number expected back. With three digits to the code, 1234 is looked up as "234" and comes back
// as 234.
struct StyleCase {
    const char* name;
    int stored;
    bool pictureExists;
    const char* code;
    int committed;
    friend void PrintTo(const StyleCase& c, std::ostream* os) { printCaseName(c, os); }
};

class StyleCodes : public ::testing::TestWithParam<StyleCase> {};

TEST_P(StyleCodes, StyleIsLookedUpByItsThreeDigitCode) {
    const StyleCase c = GetParam();
    FormFixture f;
    // The items must be there before showUnit looks for the code. With "001" in front, a match is
    // index 1 and can't be mistaken for a fallback to the first item.
    if (c.pictureExists) f.form.list("Ustyle").setItems({"001", c.code});
    auto r = f.record(0);
    // The low byte comes first: 1234 is 0x04D2, so byte 84 gets 0xD2 and byte 85 gets 0x04.
    r[84] = static_cast<std::uint8_t>(c.stored & 0xFF);
    r[85] = static_cast<std::uint8_t>(c.stored >> 8);
    f.form.showUnit(0);
    EXPECT_EQ(f.form.list("Ustyle").index(), c.pictureExists ? 1 : -1);
    EXPECT_EQ(f.form.unmatchedStyleText, c.pictureExists ? "" : c.code);
    f.form.commitUnit(r);
    EXPECT_EQ(r[84] | (r[85] << 8), c.committed);
    // Byte 83 follows the committed number, not the stored one: for 1234 it must be 234, whereas
    // the low byte of 1234 is 210.
    EXPECT_EQ(r[83], c.committed & 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Cases, StyleCodes,
                         ::testing::Values(StyleCase{"SevenWithPicture", 7, true, "007", 7},
                                           StyleCase{"SevenWithoutPicture", 7, false, "007", 7},
                                           StyleCase{"FortyTwoWithoutPicture", 42, false, "042",
                                                     42},
                                           StyleCase{"WideWithoutPicture", 1234, false, "234", 234},
                                           StyleCase{"WideWithPicture", 1234, true, "234", 234}),
                         CaseName{});

struct NationCase {
    const char* name;
    int byte381;
    int byte382;
    int page;
    bool nation9;
    friend void PrintTo(const NationCase& c, std::ostream* os) { printCaseName(c, os); }
};

class NationPage : public ::testing::TestWithParam<NationCase> {};

// Page 1 comes up only when byte 381 is zero and byte 382 is not. The whole of byte 382 counts for
// that, so 16 turns the page although Unat_9, bit 0, stays unticked. The commit then keeps its low
// four bits, and 16 comes back as 0.
TEST_P(NationPage, SecondPageOnlyForUnitsOfNoFirstNation) {
    const NationCase c = GetParam();
    FormFixture f;
    f.record(0)[381] = static_cast<std::uint8_t>(c.byte381);
    f.record(0)[382] = static_cast<std::uint8_t>(c.byte382);
    f.form.showUnit(0);
    EXPECT_EQ(f.form.page("Unation_grp").activePage(), c.page);
    EXPECT_EQ(f.form.check("Unat_9").checked(), c.nation9);
    f.form.commitUnit(f.record(0));
    EXPECT_EQ(f.record(0)[382], c.byte382 & 0x0F);
}

INSTANTIATE_TEST_SUITE_P(Cases, NationPage,
                         ::testing::Values(NationCase{"OnlyNationNine", 0, 1, 1, true},
                                           NationCase{"OnlyHighBits", 0, 16, 1, false},
                                           NationCase{"NoNation", 0, 0, 0, false},
                                           NationCase{"FirstPageAndNationNine", 1, 1, 0, true}),
                         CaseName{});

TEST(ShowCommit, NumbersStoreTheirLowBits) {
    FormFixture f;
    f.form.showUnit(0);
    f.form.edit("Skym1").setText("300");
    f.form.edit("Uprice").setText("99999");
    f.form.edit("Uhp").setText("");
    f.form.edit("Umove20").setText("42");
    f.form.commitUnit(f.record(0));
    // A direct commitUnit refuses nothing and keeps the bits that fit the field: 300 is 256 + 44,
    // and 99999 is 65536 + 34463.
    EXPECT_EQ(f.record(0)[306], 44);
    EXPECT_EQ(f.record(0)[368] | (f.record(0)[369] << 8), 34463);
    EXPECT_EQ(f.record(0)[367], 0);
    // One box feeds three bytes: the number in Umove20 goes to 466, 467 and 468 alike.
    EXPECT_EQ(f.record(0)[466], 42);
    EXPECT_EQ(f.record(0)[467], 42);
    EXPECT_EQ(f.record(0)[468], 42);
}

// A case with a refusal must also have a typed text, because the box is compared with it
// afterwards. Without a refusal, the record must end up with the typed number, or with the stored
// one if nothing was typed.
struct LimitCase {
    const char* name;
    const char* box;
    std::uint8_t stored;  // what the record holds (low byte) before the box is set
    const char* typed;    // nullptr: the box keeps what the show put there
    const char* refusal;  // nullptr: the confirm stores it
    friend void PrintTo(const LimitCase& c, std::ostream* os) { printCaseName(c, os); }
};

class ConfirmLimit : public ::testing::TestWithParam<LimitCase> {};

// Unit 1 shown as at start-up and marked as edited, as after a key.
void showEdited(FormFixture& f) {
    f.form.fillUnitList();
    f.form.list("Uno").setIndex(0);
    f.form.showUnit(0);
    f.form.sendEditEvent(EditEvent::Reset);
    f.form.FormKeyDown();
}

// The confirm stores a value within its field's limit, or a stored value past it the box only
// shows; anything else is refused with the field and its range, storing nothing and leaving the
// unit unconfirmed.
TEST_P(ConfirmLimit, RefusesAValuePastItsFieldsLimitNamingFieldAndRange) {
    const LimitCase& c = GetParam();
    FormFixture f;
    const FieldDef& def = *fieldForControl(c.box);
    f.record(0)[def.offset] = c.stored;
    showEdited(f);
    if (c.typed) f.form.edit(c.box).setText(c.typed);
    const std::vector<std::uint8_t> before(f.record(0).begin(), f.record(0).end());
    f.form.N4Click();
    if (c.refusal) {
        EXPECT_EQ(f.platform.texts(ScriptedPlatform::Shown::Error),
                  std::vector<std::string>{c.refusal});
        EXPECT_TRUE(std::equal(before.begin(), before.end(), f.record(0).begin()));
        EXPECT_TRUE(f.form.pendingConfirm);
        EXPECT_EQ(f.form.window().caption, std::string(kAppTitle) + " **");
        EXPECT_EQ(f.form.edit(c.box).text(), c.typed) << "the typed value stays to be mended";
    } else {
        EXPECT_TRUE(f.platform.shown.empty());
        EXPECT_FALSE(f.form.pendingConfirm);
        // The text is read in base ten, so "025" must be stored as 25. An empty box counts as 0
        // and needs its own branch, as std::stoul throws on an empty string.
        const std::string value = c.typed ? c.typed : std::to_string(c.stored);
        EXPECT_EQ(decodeField(f.record(0), def).number, value.empty() ? 0 : std::stoul(value));
    }
}

// The ranges are those of whole bytes: 65535 is the most two bytes hold, 255 the most one holds.
// Udef_high has room for two typed digits, so 150 passes only because the box still shows what was
// stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfirmLimit,
    ::testing::Values(
        LimitCase{"PriceAtItsLimit", "Uprice", 0, "65535", nullptr},
        LimitCase{"PricePastItsLimit", "Uprice", 0, "99999",
                  "「値段」に 99999 は入りません。0～65535 の範囲で入力してください。"},
        LimitCase{"FuelPastItsLimit", "P3fuel", 0, "70000",
                  "「Ｐ３ 燃料」に 70000 は入りません。0～65535 の範囲で入力してください。"},
        LimitCase{"RateAtItsLimit", "Skym1", 0, "255", nullptr},
        LimitCase{"RatePastItsLimit", "Skym1", 0, "300",
                  "「武器1 空」に 300 は入りません。0～255 の範囲で入力してください。"},
        LimitCase{"ReloadPastItsLimit", "Lod5", 0, "999",
                  "「武器5 填」に 999 は入りません。0～255 の範囲で入力してください。"},
        LimitCase{"LeadingZeros", "Subm2", 0, "025", nullptr},
        LimitCase{"TwoDigits", "Uhp", 0, "99", nullptr},
        LimitCase{"StoredPastTheLimitIsKept", "Udef_high", 150, nullptr, nullptr},
        LimitCase{"StoredRateKept", "Skym1", 250, nullptr, nullptr},
        LimitCase{"EmptyIsZero", "Uhp", 20, "", nullptr}),
    CaseName{});

// Every way a commit of the window is asked for refuses such a value alike: leaving the unit with
// Yes keeps it shown with the value, copying puts nothing on the clipboard.
TEST(ConfirmLimit, LeavingAndCopyingRefuseAValuePastTheLimitToo) {
    FormFixture f;
    showEdited(f);
    f.form.edit("Uprice").setText("99999");
    const std::string refusal =
        "「値段」に 99999 は入りません。0～65535 の範囲で入力してください。";
    f.platform.answers = {Answer::Yes};
    f.form.Unit_FwdClick();
    EXPECT_EQ(f.platform.texts(ScriptedPlatform::Shown::Error), std::vector<std::string>{refusal});
    EXPECT_EQ(f.form.currentUnit, 0);
    EXPECT_EQ(f.form.list("Uno").index(), 0);
    EXPECT_EQ(f.form.edit("Uprice").text(), "99999");
    EXPECT_TRUE(f.form.pendingConfirm);

    f.platform.answers = {Answer::Yes};
    // Choosing moves the list itself, so a refusal also has to put its index back to the unit that
    // stays shown.
    f.form.list("Uno").userChoose(5);
    EXPECT_EQ(f.form.currentUnit, 0);
    EXPECT_EQ(f.form.list("Uno").index(), 0);
    EXPECT_EQ(f.form.edit("Uprice").text(), "99999");

    f.platform.clipboard.reset();
    f.form.Copy1Click();
    EXPECT_FALSE(f.platform.clipboard);
    // The messages add up over the test, one each from the forward button, the list and the copy.
    EXPECT_EQ(f.platform.texts(ScriptedPlatform::Shown::Error).size(), 3u);

    // Mended, the move goes on.
    f.form.edit("Uprice").setText("9999");
    f.platform.answers = {Answer::Yes};
    f.form.Unit_FwdClick();
    EXPECT_EQ(f.form.currentUnit, 1);
    EXPECT_EQ(decodeField(f.record(0), *fieldForControl("Uprice")).number, 9999u);
}

TEST(ShowCommit, NamesAreCutAtFortyBytesAndKeepTheirPadding) {
    FormFixture f;
    auto r = f.record(0);
    // Fills the field to its last byte, where the NUL would be, so the show has to stop at the
    // field's width.
    for (int b = 0; b < 41; ++b) r[b] = 'x';
    f.form.showUnit(0);
    EXPECT_EQ(f.form.edit("Uname").text(), std::string(41, 'x'));  // no NUL: all 41 bytes
    EXPECT_EQ(f.form.edit("Unickname").text(), "");                // nothing of the next field
    f.form.edit("Uname").setText(std::string(45, 'y'));
    f.form.commitUnit(r);
    EXPECT_EQ(std::string(r.begin(), r.begin() + 40), std::string(40, 'y'));
    EXPECT_EQ(r[40], 0);
    f.form.edit("Uname").setText("");
    f.form.commitUnit(r);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 'y');  // padding behind the NUL keeps what the record held
}

// Texts longer than their field (a paste, a difference file, a hand-made file) keep only whole
// characters: a double-byte character across the limit is left out, never split.
TEST(ShowCommit, TextsAreCutAtTheLastWholeCharacter) {
    const std::string kanji = sj("戦");  // two bytes, lead byte first
    // kept is the number of bytes that must be stored. 39 letters and a pair make 41 bytes; a cut
    // at 40 would split the pair, so 39 stay. The lone lead byte 0x88 in 40th place stays, because
    // a text within the limit is not cut at all.
    const struct {
        const char* name;
        std::string text;
        std::size_t kept;
    } cases[] = {
        {"pairs end at the limit", std::string(38, 'a') + kanji + "b", 40},
        {"a pair across the limit", std::string(39, 'a') + kanji, 39},
        {"pairs all the way",
         [&] {
             std::string s;
             for (int i = 0; i < 21; ++i) s += kanji;
             return s;
         }(),
         40},
        {"a text that fits is stored as it came", std::string(39, 'a') + '\x88', 40},
        {"half-width kana are single bytes", std::string(40, '\xB1') + "z", 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormFixture f;
        auto r = f.record(0);
        // The marks give the NUL check below its meaning: over a record of zeros, r[kept] would be
        // 0 even if the commit had not written it.
        std::fill(r.begin(), r.begin() + 41, std::uint8_t{'#'});
        f.form.fillUnitList();
        f.form.showUnit(0);
        f.form.edit("Uname").setText(c.text);
        f.form.commitUnit(r);
        EXPECT_EQ(std::string(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(c.kept)),
                  c.text.substr(0, c.kept));
        EXPECT_EQ(r[c.kept], 0);
        // commitUnit only got a record to write to; this commits the shown unit, whose list line
        // must then carry the cut name and not the typed one.
        f.form.commitCurrentUnit();
        EXPECT_EQ(f.form.list("Uno").items()[0], "001 " + c.text.substr(0, c.kept))
            << "the list shows what was stored";
    }
}

TEST(NationNames, AreStoredAsWholeCharactersWithinFifteenBytes) {
    const std::string kanji = sj("国");
    // Seven pairs and a letter fill the 15 bytes exactly. Eight pairs are 16 bytes, and leaving
    // out the one across the limit gives 14.
    const struct {
        const char* name;
        std::string text;
        std::size_t kept;
    } cases[] = {
        {"short", "abc", 3},
        {"seven pairs and a byte", kanji + kanji + kanji + kanji + kanji + kanji + kanji + "x", 15},
        {"a pair across the limit", std::string(14, 'a') + kanji, 14},
        {"eight pairs", kanji + kanji + kanji + kanji + kanji + kanji + kanji + kanji, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<std::uint8_t, kNationSlotSize> slot;
        slot.fill('#');
        storeNationName(slot, c.text);
        EXPECT_EQ(std::string(slot.begin(), slot.begin() + static_cast<std::ptrdiff_t>(c.kept)),
                  c.text.substr(0, c.kept));
        EXPECT_EQ(slot[c.kept], 0);
        EXPECT_EQ(nationNamesFromHeader(slot)[0], c.text.substr(0, c.kept));
    }
}

TEST(ShowCommit, WideStoredValueIsKeptUntilTheBoxIsEdited) {
    FormFixture f;
    f.record(0)[87] = 150;  // Udef_high, cap 2
    f.form.showUnit(0);
    // The cap of 2 limits what is typed, not what the show puts in, so the commit can write 150
    // back. Once the text is set anew the cap applies, and 1505 becomes 15.
    EXPECT_EQ(f.form.edit("Udef_high").text(), "150");
    f.form.commitUnit(f.record(0));
    EXPECT_EQ(f.record(0)[87], 150);
    f.form.edit("Udef_high").setText("1505");  // the user types behind it
    EXPECT_EQ(f.form.edit("Udef_high").text(), "15");
}

TEST(ShowCommit, ShowRaisesNoEditMark) {
    FormFixture f;
    // With every bit set the show ticks the seven boxes itself. Those changes must not count as
    // edits, or merely looking at a unit would leave it waiting for a confirm.
    f.record(0)[379] = 0xFF;
    f.form.showUnit(0);
    EXPECT_FALSE(f.form.pendingConfirm);
    for (int k = 1; k <= 7; ++k)
        EXPECT_TRUE(f.form.check("Uinst_flg" + std::to_string(k)).checked());
}

}  // namespace
}  // namespace varn::test
