/*
 * Tests a unit's text form on the clipboard, first through the format and parse functions alone
 * and then through the window's copy and paste commands. The text is a marker followed by two
 * hexadecimal digits per byte, and parsing either decodes it, finds it foreign or finds it
 * damaged, writing bytes only in the first case. In the window both commands go through
 * ClipboardRecord, which keeps its content from one command to the next. It is one byte longer
 * than a unit's record in the image, so a paste stores all but its last byte. The fixture's
 * platform object holds the clipboard and collects the messages shown.
 */
#include <random>

#include "support/form_fixture.h"
#include "support/named_cases.h"
#include "transfer/clipboard_text.h"
#include "unitfile/sjis_codec.h"

namespace varn::test {
namespace {

const std::string kMarker(kUnitTextMarker);
const char* const kDamaged =
    "クリップボードのユニットデータが壊れているため、張り付けできませんでした。";

// The window works with Shift-JIS texts while this source is UTF-8. The result is dereferenced
// unchecked, so the text must be one that can be encoded.
std::string sjis(const char* utf8) {
    return *encodeSjis(utf8);
}

std::string fullText(std::uint8_t last = 0x5A) {
    std::array<std::uint8_t, kUnitTextBytes> r{};
    // The cast keeps the low 8 bits: byte 6 is 222, and byte 7 is 259 - 256 = 3. As 37 is odd, 256
    // steps pass through each byte value once, so the 472 bytes cover them all.
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = static_cast<std::uint8_t>(i * 37);
    r.back() = last;
    return formatUnitText(r);
}

TEST(UnitText, EveryByteIsTwoUpperCaseDigits) {
    std::array<std::uint8_t, kUnitTextBytes> r{};
    r[0] = 0x0A;
    r[1] = 0xFF;
    r[2] = 0x00;
    r[3] = 0xA0;
    r[471] = 0x5A;
    const std::string text = formatUnitText(r);
    // The marker's 11 characters and 2 digits for each of 472 bytes make 955. Byte i starts at 11
    // + 2 * i, so byte 4 is at 19 and byte 471 at 953.
    EXPECT_EQ(text.size(), 955u);
    EXPECT_EQ(text.substr(0, 19), "KW_VARN_DAT0AFF00A0");
    EXPECT_EQ(text.substr(19, 8), "00000000");
    EXPECT_EQ(text.substr(953), "5A");
}

struct ParseRow {
    const char* name;
    std::string text;
    UnitTextParse outcome;
    std::vector<std::uint8_t> decoded;  // the leading bytes a decode writes
    friend void PrintTo(const ParseRow& row, std::ostream* os) { printCaseName(row, os); }
};

std::vector<ParseRow> parseRows() {
    std::vector<std::uint8_t> all(kUnitTextBytes);
    // Has to follow the same pattern as fullText, including its default last byte, because the two
    // Full rows compare against it.
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(i * 37);
    all.back() = 0x5A;
    using P = UnitTextParse;
    // A lone last digit counts as a byte of its own, so "0A1" gives 0A and 01. Blanks and line
    // breaks are dropped at the end but not in front or between pairs. Without the exact
    // upper-case marker a text is foreign, not damaged; with it, having no digits, a wrong
    // character or more than 472 bytes is damage.
    return {
        {"LowerCaseDigits", kMarker + "0aff", P::Decoded, {0x0A, 0xFF}},
        {"FivePairs", kMarker + "0102030405", P::Decoded, {1, 2, 3, 4, 5}},
        {"SingleTrailingDigit", kMarker + "0A1", P::Decoded, {0x0A, 0x01}},
        {"TrailingLineBreakAndBlanks", kMarker + "0A0B \t\r\n", P::Decoded, {0x0A, 0x0B}},
        {"Full", fullText(), P::Decoded, all},
        {"FullWithLineBreak", fullText() + "\r\n", P::Decoded, all},
        {"Empty", "", P::NotUnitText, {}},
        {"ShorterThanMarker", "KW_VARN", P::NotUnitText, {}},
        {"LowerCaseMarker", "kw_varn_dat0A0B", P::NotUnitText, {}},
        {"BlankBeforeMarker", " " + kMarker + "0A", P::NotUnitText, {}},
        {"MarkerAlone", kMarker, P::Damaged, {}},
        {"MarkerAndLineBreak", kMarker + "\n", P::Damaged, {}},
        {"SecondDigitNotHex", kMarker + "0G", P::Damaged, {}},
        {"LaterPairNotHex", kMarker + "0AG0", P::Damaged, {}},
        {"SingleTrailingNonHex", kMarker + "0Az", P::Damaged, {}},
        {"Sign", kMarker + "+A", P::Damaged, {}},
        {"BlankBetweenPairs", kMarker + "0A 0B", P::Damaged, {}},
        {"FullWidthDigits", kMarker + "０Ａ", P::Damaged, {}},
        {"OnePairTooMany", fullText() + "00", P::Damaged, {}},
        {"OneDigitTooMany", fullText() + "0", P::Damaged, {}},
    };
}

class ParseUnitText : public ::testing::TestWithParam<ParseRow> {};

TEST_P(ParseUnitText, DecodesOnlyWholeUnitTexts) {
    const ParseRow& row = GetParam();
    std::array<std::uint8_t, kUnitTextBytes> record;
    // The filler shows which bytes were written. After "0aff" the record must hold 0A, FF and 470
    // untouched bytes, and after a refused text nothing but filler.
    record.fill(0xEE);
    std::vector<std::uint8_t> expected(record.begin(), record.end());
    if (row.outcome == UnitTextParse::Decoded)
        std::copy(row.decoded.begin(), row.decoded.end(), expected.begin());
    EXPECT_EQ(parseUnitText(row.text, record), row.outcome);
    EXPECT_EQ(std::vector<std::uint8_t>(record.begin(), record.end()), expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseUnitText, ::testing::ValuesIn(parseRows()), CaseName{});

TEST(UnitText, RandomRecordsRoundTripAndDamagedTextsNeverWrite) {
    std::mt19937 rng(31);
    for (int trial = 0; trial < 200; ++trial) {
        std::array<std::uint8_t, kUnitTextBytes> r;
        for (auto& b : r) b = static_cast<std::uint8_t>(rng());
        std::string text = formatUnitText(r);
        std::array<std::uint8_t, kUnitTextBytes> back{};
        ASSERT_EQ(parseUnitText(text, back), UnitTextParse::Decoded);
        ASSERT_EQ(back, r);
        // One character after the marker replaced by anything: either decoded or nothing written.
        text[11 + rng() % (text.size() - 11)] = static_cast<char>(rng());
        std::array<std::uint8_t, kUnitTextBytes> untouched;
        untouched.fill(0xEE);
        back = untouched;
        const auto outcome = parseUnitText(text, back);
        // The change falls behind the marker, so the text is still recognized as a unit's. It can
        // still decode, for example when the new character is another hexadecimal digit, and then
        // the bytes are not checked.
        ASSERT_NE(outcome, UnitTextParse::NotUnitText);
        if (outcome == UnitTextParse::Damaged) {
            ASSERT_EQ(back, untouched);
        }
    }
}

// A writer with random units, a filled list and unit 3 (named 歩兵) shown, clean edit state.
struct ClipboardForm : FormFixture {
    // The order matters: the name goes over the random bytes, the list is filled once the name is
    // in place, and the reset comes last so that nothing done here counts as an edit.
    explicit ClipboardForm(bool readOnly = false) : FormFixture(readOnly) {
        std::mt19937 rng(4711);
        fillRandom(rng);
        const std::string name = sjis("歩兵");
        std::copy(name.begin(), name.end(), record(3).begin());
        // Ends the name after its 4 bytes; otherwise the random bytes behind it would be read as
        // part of it.
        record(3)[name.size()] = 0;
        form.fillUnitList();
        select(3);
        form.sendEditEvent(EditEvent::Reset);
    }
    // Sets the list's index and shows the unit, so that the two agree. i counts from 0, so 7 is
    // the unit listed as 008.
    void select(int i) {
        form.list("Uno").setIndex(i);
        form.showUnit(i);
    }
    std::vector<std::uint8_t> clipboardRecord() const {
        return {form.ClipboardRecord.begin(), form.ClipboardRecord.end()};
    }
    // Returns a copy, so bytes taken before a command can be compared with those after it. It has
    // 471 bytes, one fewer than clipboardRecord.
    std::vector<std::uint8_t> recordBytes(int i) { return {record(i).begin(), record(i).end()}; }
};

TEST(Clipboard, CopyInAFreshEditorEndsWithZeroAndChangesNothing) {
    ClipboardForm f;
    const auto image = f.form.document.image().bytes;
    const std::string caption = f.form.window().caption;
    f.form.Copy1Click();
    ASSERT_TRUE(f.platform.clipboard);
    const std::string& text = *f.platform.clipboard;
    ASSERT_EQ(text.size(), kUnitTextLength);
    EXPECT_EQ(text.substr(0, 11), kMarker);
    EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF", 11), std::string::npos);
    // The last byte has no counterpart in the unit's record. ClipboardRecord starts out as zeros
    // and nothing has been pasted yet, so the text ends in 00.
    EXPECT_EQ(text.substr(953), "00");
    EXPECT_EQ(f.form.document.image().bytes, image);
    EXPECT_FALSE(f.form.pendingConfirm);
    EXPECT_FALSE(f.form.pendingWrite);
    EXPECT_EQ(f.form.window().caption, caption);
    EXPECT_TRUE(f.platform.shown.empty());
}

TEST(Clipboard, CopyAndPasteCarriesTheFormOntoTheSelectedUnit) {
    ClipboardForm f;
    // An unconfirmed edit travels with the copy.
    f.form.edit("Uname").setText(sjis("重戦車"));
    f.form.FormKeyDown();
    f.form.Copy1Click();
    const auto sent = f.clipboardRecord();
    const auto unitAfterTarget = f.recordBytes(8);

    f.select(7);
    // Leaves an unconfirmed edit on the target unit, which the paste has to drop without asking.
    f.form.edit("Uname").setText(sjis("捨てる編集"));
    f.form.FormKeyDown();
    f.form.N1Click();

    // Only 471 of the 472 bytes are stored. The next record begins right behind this one, so
    // storing the last byte too would change the first byte of unit 8, checked next.
    EXPECT_EQ(f.recordBytes(7), std::vector<std::uint8_t>(sent.begin(), sent.end() - 1));
    EXPECT_EQ(f.recordBytes(8), unitAfterTarget);
    EXPECT_EQ(f.clipboardRecord(), sent);
    EXPECT_EQ(f.form.currentUnit, 7);
    EXPECT_EQ(f.form.list("Uno").index(), 7);
    EXPECT_EQ(f.form.list("Uno").items()[7], "008 " + sjis("重戦車"));
    EXPECT_EQ(f.form.edit("Uname").text(), sjis("重戦車"));
    EXPECT_FALSE(f.form.pendingConfirm);
    EXPECT_TRUE(f.form.pendingWrite);
    EXPECT_TRUE(f.form.window().caption.ends_with(" *"));
    EXPECT_FALSE(f.form.window().caption.ends_with(" **"));
    EXPECT_TRUE(f.platform.shown.empty());  // no question, no message
}

TEST(Clipboard, PastedTrailingByteReturnsOnTheNextCopyButNeverReachesTheImage) {
    ClipboardForm f;
    f.platform.clipboard = fullText(0x5A);
    f.select(2);
    const auto nextUnit = f.recordBytes(3);
    f.form.N1Click();
    EXPECT_EQ(f.form.ClipboardRecord[471], 0x5A);
    EXPECT_EQ(f.recordBytes(3), nextUnit);
    // Copying rewrites the unit's part of ClipboardRecord and leaves byte 471 alone, so the pasted
    // 5A comes out again.
    f.form.Copy1Click();
    EXPECT_EQ(f.platform.clipboard->substr(953), "5A");
}

TEST(Clipboard, FivePairsReplaceTheFirstFiveBytesOnly) {
    ClipboardForm f;
    // Fills ClipboardRecord from the unit shown. A short text replaces only its first bytes, so
    // unit 9 receives 1 to 5 and then 466 bytes of the copied unit, none of its own.
    f.form.Copy1Click();
    auto expected = f.clipboardRecord();
    std::copy_n(std::begin({1, 2, 3, 4, 5}), 5, expected.begin());
    f.platform.clipboard = kMarker + "0102030405";
    f.select(9);
    f.form.N1Click();
    EXPECT_EQ(f.clipboardRecord(), expected);
    EXPECT_EQ(f.recordBytes(9), std::vector<std::uint8_t>(expected.begin(), expected.end() - 1));
}

struct RefusedPaste {
    const char* name;
    std::optional<std::string> clipboard;
    // Foreign text and an empty clipboard are passed over in silence; only a text with the right
    // marker and bad content brings up the message.
    bool damagedNotice;
    friend void PrintTo(const RefusedPaste& row, std::ostream* os) { printCaseName(row, os); }
};

class PasteRefused : public ::testing::TestWithParam<RefusedPaste> {};

TEST_P(PasteRefused, LeavesRecordImageFormAndStateAlone) {
    ClipboardForm f;
    // Copying first gives ClipboardRecord known content, and the edit after it leaves a
    // confirmation pending; the refused paste must preserve both.
    f.form.Copy1Click();
    f.form.edit("Uhp").setText("12");
    f.form.FormKeyDown();
    const auto clip = f.clipboardRecord();
    const auto image = f.form.document.image().bytes;
    const std::string caption = f.form.window().caption;
    f.platform.clipboard = GetParam().clipboard;

    f.form.N1Click();

    EXPECT_EQ(f.clipboardRecord(), clip);
    EXPECT_EQ(f.form.document.image().bytes, image);
    EXPECT_EQ(f.form.edit("Uhp").text(), "12");
    EXPECT_EQ(f.form.edit("Uname").text(), sjis("歩兵"));
    EXPECT_TRUE(f.form.pendingConfirm);
    EXPECT_EQ(f.form.window().caption, caption);
    EXPECT_EQ(
        f.platform.texts(ScriptedPlatform::Shown::Notice),
        GetParam().damagedNotice ? std::vector<std::string>{kDamaged} : std::vector<std::string>{});
    EXPECT_TRUE(f.platform.questions().empty());
}

// In NotHex only the very last digit is wrong, after 471 good bytes, so the text must be checked
// to its end before a byte is written.
INSTANTIATE_TEST_SUITE_P(
    Texts, PasteRefused,
    ::testing::Values(RefusedPaste{"NoText", std::nullopt, false},
                      RefusedPaste{"OtherText", "こんにちは", false},
                      RefusedPaste{"LowerCaseMarker", "kw_varn_dat" + fullText().substr(11), false},
                      RefusedPaste{"MarkerAlone", kMarker, true},
                      RefusedPaste{"NotHex", fullText().substr(0, 953) + "5G", true},
                      RefusedPaste{"TooLong", fullText() + "00", true}),
    CaseName{});

TEST(Clipboard, ReadOnlyEditorCopiesButNeverPastes) {
    ClipboardForm f(true);
    f.form.Copy1Click();
    ASSERT_TRUE(f.platform.clipboard);
    EXPECT_EQ(f.platform.clipboard->size(), kUnitTextLength);
    const auto clip = f.clipboardRecord();
    const auto image = f.form.document.image().bytes;
    // A whole, valid text, so read-only mode is the only reason left for the paste to do nothing.
    f.platform.clipboard = fullText();
    f.form.N1Click();
    EXPECT_EQ(f.clipboardRecord(), clip);
    EXPECT_EQ(f.form.document.image().bytes, image);
}

TEST(Clipboard, WithoutAnImageNeitherCommandDoesAnything) {
    FormFixture f;
    // Takes the image away, so copying has no unit to read and pasting has none to write. The
    // clipboard text is valid, and both it and the zeroed record must stay as they are.
    f.form.document.replaceImage(std::nullopt);
    f.platform.clipboard = fullText();
    f.form.Copy1Click();
    f.form.N1Click();
    EXPECT_EQ(f.platform.clipboard, fullText());
    EXPECT_EQ(f.form.ClipboardRecord, (std::array<std::uint8_t, kClipboardRecordSize>{}));
    EXPECT_FALSE(f.form.document.loaded());
}

}  // namespace
}  // namespace varn::test
