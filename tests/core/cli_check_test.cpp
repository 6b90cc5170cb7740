// varn-unit check: one file per kind of finding, the notes, the refusals and the exit statuses;
// and the remembered Shift-JIS test it and the text escape share.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "support/cli_fixture.h"
#include "support/named_cases.h"
#include "support/temp_folder.h"
#include "unitfile/cell_text.h"
#include "unitfile/field_cells.h"
#include "unitfile/sjis_codec.h"

namespace varn::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The list may hold options such as --pictures as well as file names; the subcommand is put in
// front of them.
CliOutcome check(std::vector<std::string> files) {
    files.insert(files.begin(), "check");
    return runCli(files);
}

// A file with one named unit whose picture is in the folder: nothing to report.
Bytes cleanFile() {
    // The zero fill leaves the other units without a name, and a unit without a name is not
    // checked for a picture.
    Bytes f(kCompleteFileSize);
    putCell(f, 1, "name", "戦車");
    putCell(f, 1, "style", "5");
    return f;
}

// One changed file and the report it must give. The friend PrintTo is found by argument-dependent
// lookup, so a failing test prints the case's name.
struct CheckCase {
    const char* name;
    std::function<void(Bytes&)> change;
    std::vector<std::string> lines;  // the report after its first line, without the count
    int status;
    friend void PrintTo(const CheckCase& c, std::ostream* os) { printCaseName(c, os); }
};

// Units are numbered from 1 here, as in the reports, while recordOffset counts from 0: at(2, key)
// lies in the record at recordOffset(1).
std::size_t at(int unit, const char* key) {
    return recordOffset(unit - 1) + fieldForKey(key)->offset;
}

const std::string kNotShiftJis = "Shift-JIS の文字として読めないバイトか制御文字があります: ";

class CheckFindings : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckFindings, ReportEachOnItsOwnLine) {
    const CheckCase& c = GetParam();
    TempFolder folder;
    std::filesystem::create_directory(folder / "UNIT");
    // An empty file will do, since the check asks whether the picture exists and not whether it is
    // a bitmap.
    writeBytes(folder / "UNIT" / "unit005.bmp", {});  // letter case does not matter
    Bytes file = cleanFile();
    c.change(file);
    writeBytes(folder / "Unit.vz4", file);
    const CliOutcome r = check({"Unit.vz4"});
    std::string expected = "== Unit.vz4\n";
    std::size_t findings = 0;
    for (const std::string& line : c.lines) {
        expected += line + "\n";
        // Notes belong to the report but not to its count: the case with trailing bytes prints one
        // note and still ends with "findings: 0".
        findings += !line.starts_with("note: ");
    }
    // A refused file gets no count, so its report ends with the reason.
    if (c.status != cli::kRefused) expected += "findings: " + std::to_string(findings) + "\n";
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.status, c.status);
}

// Each case changes one thing in a clean file. Values sit just past a limit where there is one:
// type 58 when the list ends at 57, or a file one byte too short. Reports number nations from 1,
// so the slot at kNationSlotSize * 3 is nation 4.
INSTANTIATE_TEST_SUITE_P(
    Files, CheckFindings,
    ::testing::Values(
        CheckCase{"Clean", [](Bytes&) {}, {}, cli::kSuccess},
        CheckCase{"TextNotShiftJis",
                  [](Bytes& f) {
                      // 0xFF starts no Shift-JIS character, so the report shows it escaped after
                      // the readable A.
                      f[at(2, "short_name")] = 'A';
                      f[at(2, "short_name") + 1] = 0xFF;
                  },
                  {"unit 2 short_name: " + kNotShiftJis + "\"A\\xFF\""},
                  cli::kDifferent},
        CheckCase{"ControlByteInAText",
                  [](Bytes& f) { f[at(1, "weapon3_name")] = '\t'; },
                  {"unit 1 weapon3_name: " + kNotShiftJis + "\"\\x09\""},
                  cli::kDifferent},
        CheckCase{"NationNameNotShiftJis",
                  [](Bytes& f) { f[kNationSlotSize * 3] = 0x81; },
                  {"nation 4: " + kNotShiftJis + "\"\\x81\""},
                  cli::kDifferent},
        CheckCase{"UnitTypeOutsideItsList",
                  [](Bytes& f) { f[at(1, "type")] = 58; },
                  {"unit 1 type: 一覧にないコード 58 です（0-57）。"},
                  cli::kDifferent},
        CheckCase{"RideTypeOutsideItsList",
                  [](Bytes& f) { f[at(1, "ride_type")] = 3; },
                  {"unit 1 ride_type: 一覧にないコード 3 です（0,1,2,4,8,16）。"},
                  cli::kDifferent},
        CheckCase{"WeaponTypeOutsideItsList",
                  [](Bytes& f) { f[at(7, "weapon2_type")] = 2; },
                  {"unit 7 weapon2_type: 一覧にないコード 2 です（" +
                   fieldRange(*fieldForKey("weapon2_type")) + "）。"},
                  cli::kDifferent},
        CheckCase{"StyleWithoutPicture",
                  [](Bytes& f) { putCell(f, 1, "style", "6"); },
                  {"unit 1 style: 戦闘表示 6 の絵 UNIT006.BMP が「UNIT」にありません。"},
                  cli::kDifferent},
        CheckCase{"UnnamedUnitsPictureIsNotLookedFor",
                  [](Bytes& f) { putCell(f, 2, "style", "6"); },
                  {},
                  cli::kSuccess},
        CheckCase{"NumberWiderThanItsBox",
                  [](Bytes& f) { putCell(f, 1, "hp", "100"); },
                  {"unit 1 hp: 100 はウィンドウの欄（2 桁）より桁が多い値です。"},
                  cli::kDifferent},
        CheckCase{"NumbersThatFitTheirBoxes",
                  [](Bytes& f) {
                      // 99 is the largest number a box of two digits takes. A hit point value of
                      // 100 would fit its byte but not the box, which is what the case before this
                      // one reports.
                      putCell(f, 1, "hp", "99");
                      putCell(f, 1, "price", "65535");
                      putCell(f, 1, "weapon1_reload", "255");
                  },
                  {},
                  cli::kSuccess},
        CheckCase{"TrailingBytesAreANote",
                  [](Bytes& f) { f.resize(f.size() + 5); },
                  {"note: 400 件のレコードの後ろに 5 バイトの余りがあります"
                   "（エディターは読み書きの際にそのまま残します）。"},
                  cli::kSuccess},
        CheckCase{"RefusedFile",
                  [](Bytes& f) { f.pop_back(); },
                  {"refused: ファイル「Unit.vz4」が短すぎます（188655 バイト、必要なのは 188656 "
                   "バイト以上）。"},
                  cli::kRefused}),
    CaseName());

TEST(Check, PictureFolderIsBesideTheFileOrGivenOrSkippedWithANote) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "game");
    std::filesystem::create_directories(folder / "pictures");
    writeBytes(folder / "pictures" / "UNIT005.BMP", {});
    writeBytes(folder / "game" / "Unit.vz4", cleanFile());
    // This has to run before game/UNIT is created below: without the folder the picture check is
    // skipped with a note, and the status stays a success.
    const CliOutcome absent = check({"game/Unit.vz4"});
    EXPECT_EQ(absent.out,
              "== game/Unit.vz4\nnote: 絵のフォルダー「game/UNIT」がないため、戦闘表示の絵は"
              "調べていません。\nfindings: 0\n");
    EXPECT_EQ(absent.status, cli::kSuccess);
    EXPECT_EQ(check({"game/Unit.vz4", "--pictures", "pictures"}).out,
              "== game/Unit.vz4\nfindings: 0\n");
    // Now the folder exists but is empty, so the same file has a finding where it had a note
    // before.
    std::filesystem::create_directories(folder / "game" / "UNIT");
    const CliOutcome empty = check({"game/Unit.vz4"});
    EXPECT_EQ(empty.out,
              "== game/Unit.vz4\nunit 1 style: 戦闘表示 5 の絵 UNIT005.BMP が「game/UNIT」に"
              "ありません。\nfindings: 1\n");
}

TEST(Check, SeveralFilesGiveOneReportEachAndTheGravestStatus) {
    TempFolder folder;
    Bytes finding = cleanFile();
    putCell(finding, 1, "hp", "100");
    writeBytes(folder / "clean.vz4", cleanFile());
    writeBytes(folder / "finding.vz4", finding);
    const struct {
        std::vector<std::string> files;
        int status;
        std::size_t reports;
    } cases[] = {
        {{"clean.vz4", "clean.vz4"}, cli::kSuccess, 2},
        {{"clean.vz4", "finding.vz4", "clean.vz4"}, cli::kDifferent, 3},
        {{"none.vz4", "finding.vz4"}, cli::kRefused, 2},
    };
    // The worst status wins wherever it occurs: a finding between two clean files gives
    // kDifferent, and a missing file outweighs the finding after it. The report count shows that a
    // refusal does not stop the run.
    for (const auto& c : cases) {
        const CliOutcome r = check(c.files);
        EXPECT_EQ(r.status, c.status) << r.out;
        std::size_t reports = 0;
        // The first heading opens the output. Later ones are searched with their line break, so
        // that "== " inside a line is not counted, and p + 1 moves past the heading just found.
        for (std::size_t p = r.out.find("== "); p != std::string::npos;
             p = r.out.find("\n== ", p + 1))
            ++reports;
        EXPECT_EQ(reports, c.reports) << r.out;
    }
    // Without a file there is nothing to check, which is a refusal and not a success.
    EXPECT_EQ(check({}).status, cli::kRefused);
}

// The reference: the whole text decodes and encodes back to itself, and holds no control byte.
bool plainByDefinition(const std::string& bytes) {
    // The cast matters where char is signed: 0x88 would be negative there and pass for a control
    // byte.
    for (char c : bytes)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    // Unreadable bytes either fail to encode again or come back as other bytes; both make the text
    // not plain.
    const auto again = encodeSjis(decodeSjis(bytes));
    return again && *again == bytes;
}

TEST(CellText, PlainTextIsTheWholeTextsRoundTripCharacterByCharacter) {
    // Covers all strings of one byte and, in the inner loop, all 65536 of two, which includes each
    // pairing of a lead byte with a second byte.
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        ASSERT_EQ(isPlainText(one), plainByDefinition(one)) << b;
        for (int t = 0; t < 256; ++t) {
            // Braces make a string of these two characters; parentheses would select the
            // constructor that takes a count and a character.
            const std::string two{static_cast<char>(b), static_cast<char>(t)};
            ASSERT_EQ(isPlainText(two), plainByDefinition(two)) << b << " " << t;
        }
    }
    // Longer texts, mostly valid characters with a stray byte now and then.
    std::mt19937 rng(7);
    // The pool is drawn from byte by byte, so a draw can also take half of a two-byte character.
    // About one draw in eight ignores the pool and may be any byte.
    const std::string pool = *encodeSjis("戦車歩兵ｱｲ艦上機ＶＴＯＬ") + "AZ09 \\";
    for (int n = 0; n < 2000; ++n) {
        std::string s;
        // Lengths run from 0 to 11, so the empty text is tried as well.
        const int length = static_cast<int>(rng() % 12);
        for (int i = 0; i < length; ++i)
            s += rng() % 8 == 0 ? static_cast<char>(rng()) : pool[rng() % pool.size()];
        ASSERT_EQ(isPlainText(s), plainByDefinition(s)) << escapeText(s);
    }
}

}  // namespace
}  // namespace varn::test
