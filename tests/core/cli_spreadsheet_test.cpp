// varn-unit load of tables as spreadsheets write them: quoted TSV, blank rows and trailing
// columns, notes columns, several files in one table, number forms, the readable item columns,
// CP932 / UTF-16 / UTF-8 with a mark, texts a spreadsheet retyped, and every refusal naming the
// unit and the key; dump's mark, encodings and quoted texts; and hostile names through every path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/table_encoding.h"
#include "cli/xlsx_table.h"
#include "demo/demo_data.h"
#include "support/cli_fixture.h"
#include "support/named_cases.h"
#include "support/temp_folder.h"
#include "unitfile/cell_text.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_cells.h"
#include "unitfile/sjis_codec.h"

namespace varn::test {
namespace {

// The result is dereferenced without a check, so each text passed in must have a CP932 form; one
// with an emoji, say, would be an error in the test itself.
std::string cp932(const std::string& utf8) {
    return *encodeSjis(utf8);
}

// The bytes start with the two-byte mark that encodeTable puts before UTF-16, which is why the
// Utf16WithoutMark case cuts two bytes off again.
std::string utf16le(const std::string& utf8) {
    return cli::encodeTable(utf8, cli::TableEncoding::Utf16Le).value();
}

// Reads one field back in the notation dump uses, so results compare as text. Units count from 1
// here and records from 0, hence the minus one: unit 3 is the record at recordOffset(2). The key
// must exist, because the looked-up field is dereferenced at once.
std::string cellOf(const std::vector<std::uint8_t>& file, int unit, const char* key) {
    return formatCell(std::span(file).subspan(recordOffset(unit - 1), kRecordSize),
                      *fieldForKey(key));
}

// These stand above the case tables on purpose: globals of one source file are initialised from
// top to bottom, and kAccepted and kRefused join both texts into their tables.
const std::string kItem5(kUnitTypeItems[5]);
const std::string kItem7(kUnitTypeItems[7]);

// The demo file with a few stored values the cases start from.
std::vector<std::uint8_t> startFile() {
    // The values set below must differ from the cells the accepted cases expect, since each of
    // those loads has to report exactly one change. A case that expects a value already stored
    // here would fail on the count.
    auto file = demo::makeDemoUnitFile();
    putCell(file, 3, "name", "ポッド");
    // ItemTextBesideUnchangedCode depends on this code: its table repeats 1 in the type column and
    // names item 5 in type_text, so the untouched code gives way to the edited text and the result
    // is 5.
    putCell(file, 3, "type", "1");
    putCell(file, 3, "hp", "40");
    putCell(file, 3, "price", "100");
    putCell(file, 4, "name", "ﾎｱ");  // CP932 bytes that are valid UTF-8 too
    // The retyping tests start from this name: a table showing 7 for unit 5 has lost the leading
    // zeros.
    putCell(file, 5, "name", "007");
    return file;
}

// One table that load must take, with the single field it changes. The test builds the whole
// expected file from unit, key and cell, so a table with two real changes does not fit this
// struct.
struct AcceptCase {
    const char* name;
    const char* tableName;
    std::string table;
    // Options added after the common load arguments, for the tables that are accepted only when
    // asked for.
    std::vector<std::string> args;
    int unit;
    const char* key;
    std::string cell;  // the field afterwards, as dump writes it
    // gtest finds this friend by argument-dependent lookup and uses it instead of its own dump of
    // the struct, whose tables may hold CP932 or UTF-16 bytes.
    friend void PrintTo(const AcceptCase& c, std::ostream* os) { printCaseName(c, os); }
};

class LoadReadsSpreadsheetTables : public ::testing::TestWithParam<AcceptCase> {};

// Loads into a second file and compares it whole with a copy of the start file edited through
// putCell. The comparison catches a stray write anywhere, the count in the report catches a cell
// wrongly taken as changed, and the cell text shows what the field now reads as.
TEST_P(LoadReadsSpreadsheetTables, AndChangesThatCellAlone) {
    const AcceptCase& c = GetParam();
    // The file names that follow are relative, so the folder has to exist before the first write
    // and live until the last read.
    TempFolder dir;
    const auto file = startFile();
    writeBytes("Unit.vz4", file);
    writeText(c.tableName, c.table);
    std::vector<std::string> args = {"load", "Unit.vz4", "--from", c.tableName, "-o", "out.vz4"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliOutcome r = runCli(args);
    // Stops the test here on a refusal, as there would be no out.vz4 to read further down.
    ASSERT_EQ(r.status, cli::kSuccess) << r.err;
    // Rows that repeat a stored value do not count. In Cp932ThatIsValidUtf8 unit 4 carries the
    // name it already has and serves only as proof of the encoding, so unit 3 makes the one
    // change.
    EXPECT_NE(r.out.find("1 件の変更"), std::string::npos) << r.out;
    const auto result = readBytes("out.vz4");
    EXPECT_EQ(cellOf(result, c.unit, c.key), c.cell);
    // Nothing but that field's bytes (and its copies) differs.
    auto expected = file;
    // putCell also writes the copies some fields keep elsewhere in the record, so the expected
    // file includes them.
    putCell(expected, c.unit, c.key, c.cell);
    EXPECT_EQ(result, expected);
}

const AcceptCase kAccepted[] = {
    {"TsvQuotedQuote", "t.tsv", "unit\tname\n3\t\"say \"\"hi\"\"\"\n", {}, 3, "name", "say \"hi\""},
    {"TsvQuotedSeparator", "t.tsv", "unit\tname\n3\t\"a,b\"\n", {}, 3, "name", "a,b"},
    {"CsvQuoted", "t.csv", "unit,name\n3,\"x,\"\"y\"\"\"\n", {}, 3, "name", "x,\"y\""},
    {"BlankRowsAndTrailingColumns", "t.csv", "unit,hp,,\r\n,,,\r\n3,77,,\r\n\r\n,,\r\n", {}, 3,
     "hp", "77"},
    {"TrailingSeparatorsOnly", "t.tsv", "unit\thp\n3\t77\t\t\n", {}, 3, "hp", "77"},
    {"NotesIgnored", "t.csv", "unit,hp,notes\n3,77,メモ\n", {"--ignore-unknown"}, 3, "hp", "77"},
    {"EmptyUnnamedColumnBetween", "t.csv", "unit,,hp\n3,,77\n", {}, 3, "hp", "77"},
    {"UnnamedNotesIgnored", "t.csv", "unit,hp,\n3,77,メモ\n", {"--ignore-unknown"}, 3, "hp", "77"},
    {"FileChosen", "t.csv", "file,unit,hp\na.vz4,3,77\nb.vz4,3,12\n", {"--file", "a.vz4"}, 3,
     "hp", "77"},
    {"IntegralDecimal", "t.csv", "unit,hp\n3,77.0\n", {}, 3, "hp", "77"},
    {"JsonFloats", "t.json", "[{\"unit\": 3.0, \"hp\": 77.00}]", {}, 3, "hp", "77"},
    {"QuotedThousands", "t.csv", "unit,price\n3,\"3,040\"\n", {}, 3, "price", "3040"},
    {"JsonStringThousands", "t.json", "[{\"unit\": 3, \"price\": \"3,040\"}]", {}, 3, "price",
     "3040"},
    {"ThousandsAsked", "t.tsv", "unit\tprice\n3\t3,040\n", {"--thousands"}, 3, "price", "3040"},
    {"RoundedUp", "t.csv", "unit,hp\n3,8.5\n", {"--round"}, 3, "hp", "9"},
    {"RoundedDown", "t.csv", "unit,hp\n3,8.49\n", {"--round"}, 3, "hp", "8"},
    {"FlagAsDecimal", "t.json", "[{\"unit\": 3, \"carry_vtol\": 1.0}]", {}, 3, "carry_vtol", "1"},
    {"ItemTextBesideUnchangedCode", "t.csv", "unit,type,type_text\n3,1," + kItem5 + "\n", {}, 3,
     "type", "5"},
    {"ItemTextAlone", "t.csv", "unit,type_text\n3," + kItem7 + "\n", {}, 3, "type", "7"},
    {"ItemTextAgreeingWithCode", "t.csv", "unit,type,type_text\n3,7," + kItem7 + "\n", {}, 3,
     "type", "7"},
    {"Cp932AsExcelSaves", "t.csv", cp932("unit,name\r\n3,ミサイル\r\n4,ﾎｱ\r\n"), {}, 3, "name",
     "ミサイル"},
    // Valid UTF-8 as well (ﾐｻ is "л", ﾎｱ "α"): unit 4's stored name proves CP932.
    {"Cp932ThatIsValidUtf8", "t.csv", cp932("unit,name\r\n3,ﾐｻ\r\n4,ﾎｱ\r\n"), {}, 3, "name",
     "ﾐｻ"},
    {"Cp932Named", "t.csv", cp932("unit,name\r\n3,ﾐｻ\r\n"), {"--encoding", "cp932"}, 3, "name",
     "ﾐｻ"},
    {"Cp932Labels", "t.csv", cp932("ユニット,ユニット名\r\n3,ミサイル\r\n"), {}, 3, "name", "ミサイル"},
    {"Utf16UnicodeText", "t.txt", utf16le("unit\tname\r\n3\tミサイル\r\n"), {}, 3, "name",
     "ミサイル"},
    {"Utf8MarkCrlf", "t.csv", "\xEF\xBB\xBFunit,name\r\n3,ミサイル\r\n4,ﾎｱ\r\n", {}, 3, "name",
     "ミサイル"},
    // Plausible CP932 as well: unit 4's stored name proves UTF-8.
    {"Utf8ProvenByStoredText", "t.csv", "unit,name\n4,ﾎｱ\n3,ﾐｻ\n", {}, 3, "name", "ﾐｻ"},
};
INSTANTIATE_TEST_SUITE_P(Tables, LoadReadsSpreadsheetTables, ::testing::ValuesIn(kAccepted),
                         CaseName{});

// One table that load must refuse, with one line of its complaint. Other lines may stand beside it
// in the output, such as the closing count of problems.
struct RefuseCase {
    const char* name;
    const char* tableName;
    std::string table;
    std::vector<std::string> args;
    std::string message;  // a whole line of the refusal, after "varn-unit load: "
    friend void PrintTo(const RefuseCase& c, std::ostream* os) { printCaseName(c, os); }
};

class LoadRefusesSpreadsheetTables : public ::testing::TestWithParam<RefuseCase> {};

// No -o is given, so an accepted table would be written into Unit.vz4 itself. Comparing that file
// with its start bytes therefore proves that nothing was stored.
TEST_P(LoadRefusesSpreadsheetTables, NamingTheCauseAndWritingNothing) {
    const RefuseCase& c = GetParam();
    TempFolder dir;
    const auto file = startFile();
    writeBytes("Unit.vz4", file);
    writeText(c.tableName, c.table);
    std::vector<std::string> args = {"load", "Unit.vz4", "--from", c.tableName};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliOutcome r = runCli(args);
    EXPECT_EQ(r.status, cli::kRefused);
    // The search text runs from the program's prefix to the line end, so a message with anything
    // added after it fails. The whole output is shown on failure, since the wording is what
    // usually differs.
    EXPECT_NE(r.err.find("varn-unit load: " + c.message + "\n"), std::string::npos) << r.err;
    EXPECT_EQ(readBytes("Unit.vz4"), file);
}

const RefuseCase kRefused[] = {
    {"Fraction", "t.csv", "unit,hp\n12,8.8\n", {},
     "t.csv:2:2(hp): 整数ではありません: 8.8（ユニット 12、hp）"},
    {"JsonFraction", "t.json", "[{\"hp\": 8.8, \"unit\": 12}]", {},
     "t.json:1:1(hp): 整数ではありません: 8.8（ユニット 12、hp）"},
    {"UnquotedThousands", "t.tsv", "unit\tprice\n3\t3,040\n", {},
     "t.tsv:2:2(price): 数値ではありません: 3,040（ユニット 3、price）"},
    {"BadGrouping", "t.csv", "unit,price\n3,\"30,40\"\n", {},
     "t.csv:2:2(price): 数値ではありません: 30,40（ユニット 3、price）"},
    {"TabInName", "t.tsv", "unit\tname\n3\t\"a\tb\"\n", {},
     "t.tsv:2:2(name): 制御文字（タブ、改行など）は書き込めません: a\tb（ユニット 3、name）"},
    {"MultiLineCell", "t.csv", "unit,name\n3,\"a\nb\"\n", {},
     "t.csv:2:2(name): 制御文字（タブ、改行など）は書き込めません: a\nb（ユニット 3、name）"},
    {"EscapedControl", "t.csv", "unit,name\n3,a\\x01\n", {},
     "t.csv:2:2(name): 制御文字（タブ、改行など）は書き込めません: a\\x01（ユニット 3、name）"},
    {"RawControl", "t.csv", "unit,name\n3,a\x01\n", {},
     "t.csv:2:2(name): 制御文字（タブ、改行など）は書き込めません: a\x01（ユニット 3、name）"},
    {"Delete", "t.csv", "unit,name\n3,a\x7F\n", {},
     "t.csv:2:2(name): 制御文字（タブ、改行など）は書き込めません: a\x7F（ユニット 3、name）"},
    {"SeveralFiles", "t.csv", "file,unit,hp\na.vz4,3,1\nb.vz4,3,2\n", {},
     "t.csv:3:2(unit): ユニット 3 は 2 行目にもあります（いくつものファイルの表なら --file で"
     "ファイルを 1 つ選んでください）"},
    {"FileWithoutColumn", "t.csv", "unit,hp\n3,1\n", {"--file", "a.vz4"},
     "t.csv: --file を使うには表に file（ファイル）の列が必要です"},
    {"FileNotInTable", "t.csv", "file,unit,hp\na.vz4,3,1\n", {"--file", "c.vz4"},
     "t.csv: file の列が「c.vz4」の行がありません"},
    {"UnnamedNotes", "t.csv", "unit,hp,\n3,77,memo\n", {},
     "t.csv:2:3: 見出しのない 3 列目にセルがあります: memo（見出しを付けて --ignore-unknown を使う"
     "と読み飛ばします）"},
    {"UnnamedColumnBetween", "t.tsv", "unit\t\thp\n3\tx\t77\n", {},
     "t.tsv:2:2: 見出しのない 2 列目にセルがあります: x（見出しを付けて --ignore-unknown を使うと"
     "読み飛ばします）"},
    // An unquoted comma in a name is one cell too many: never taken for a note.
    {"CellPastTheHeading", "t.csv", "unit,name,\n3,a,b,c\n", {"--ignore-unknown"},
     "t.csv:2: セルが 4 個あります（見出しは 3 列）"},
    {"JsonDuplicateOnOneLine", "t.json", "[{\"unit\": 3, \"hp\": 1}, {\"unit\": 3.0, \"hp\": 2}]",
     {}, "t.json:1:1(unit): ユニット 3 は 1 番目のオブジェクトにもあります"},
    {"JsonBadUnit", "t.json", "[{\"unit\": 3, \"hp\": 1}, {\"hp\": 2, \"unit\": 1.5}]", {},
     "t.json:1:2(unit): ユニット番号は 1～400 です: 1.5（2 番目のオブジェクト）"},
    {"JsonNoUnit", "t.json", "[{\"unit\": 3, \"hp\": 1}, {\"hp\": 2}]", {},
     "t.json:1: 2 番目のオブジェクトに unit がありません"},
    {"NotesNotIgnored", "t.csv", "unit,hp,notes\n3,77,x\n", {},
     "t.csv:1:3(notes): この列名はありません（キーは varn-unit fields で一覧できます。ほかの列を"
     "読み飛ばすには --ignore-unknown）"},
    {"ItemTextUnknown", "t.csv", "unit,type_text\n3,戦艦ではない\n", {},
     "t.csv:2:2(type_text): 一覧にない項目です: 戦艦ではない（ユニット 3、type_text）。項目: " +
         itemTexts(*fieldForKey("type"))},
    {"ItemTextDisagrees", "t.csv", "unit,type,type_text\n3,5," + kItem7 + "\n", {},
     "t.csv:2:3(type_text): type と type_text が食い違っています: 5 と " + kItem7 +
         "（ユニット 3、type）"},
    {"EncodingUnproven", "t.csv", cp932("unit,name\r\n3,ﾐｻ\r\n"), {},
     "t.csv: 表は UTF-8 としても Shift-JIS (CP932) としても読め、どちらで読んでもユニットデータの"
     "文字と合うセルがないため、文字コードを決められません（例: ユニット 3 の name は UTF-8 なら"
     "「л」、CP932 なら「ﾐｻ」）。--encoding utf-8 か --encoding cp932 で表の文字コードを指定して"
     "ください"},
    {"Utf8NewNamesUnproven", "t.csv", "unit,hp,name\n12,45,新しい名前\n", {},
     "t.csv: 表は UTF-8 としても Shift-JIS (CP932) としても読め、どちらで読んでもユニットデータの"
     "文字と合うセルがないため、文字コードを決められません（例: ユニット 12 の name は UTF-8 なら"
     "「新しい名前」、CP932 なら「" + decodeSjis("新しい名前") + "」）。--encoding utf-8 か "
     "--encoding cp932 で表の文字コードを指定してください"},
    {"NeitherEncoding", "t.csv", "unit,name\n3,\x80\xFF\n", {},
     "t.csv: 表の文字コードが分かりません: UTF-8 としても（13 バイト目）Shift-JIS (CP932) としても"
     "（13 バイト目）読めません"},
    {"Utf8NamedButCp932", "t.csv", cp932("unit,name\r\n3,ミサイル\r\n"), {"--encoding", "utf-8"},
     "t.csv: 表を UTF-8 として読めません（14 バイト目）"},
    {"MarkAgainstOption", "t.csv", "\xEF\xBB\xBFunit,hp\n3,1\n", {"--encoding", "cp932"},
     "t.csv: 表の先頭の BOM は UTF-8 の印ですが、--encoding は Shift-JIS (CP932) です"},
    {"Utf16WithoutMark", "t.txt", utf16le("unit\thp\r\n3\t1\r\n").substr(2), {},
     "t.txt: 表に NUL バイトがあります。BOM のない UTF-16 の表なら --encoding utf-16 を指定して"
     "ください"},
    {"CellTooLong", "t.csv", "unit,name\n3," + std::string(2000, 'a') + "\n", {},
     "t.csv:2:2(name): セルが 2000 バイトあります（長すぎます）: " + std::string(80, 'a') +
         "…（ユニット 3、name）"},
    {"TooManyCells", "t.csv", "unit" + [] {
         std::string s;
         for (int i = 0; i < 5000; ++i) s += ",x";
         return s;
     }() + "\n3\n",
     {}, "t.csv:1: 1 行のセルが 4096 個を超えています。表として読めません"},
    {"JsonTooManyMembers", "t.json", "[{" + [] {
         std::string s = "\"unit\": 3";
         // With the unit this makes 5001 members in one object. They repeat a key, which is a
         // fault of its own, but the refusal must name the limit on members.
         for (int i = 0; i < 5000; ++i) s += ", \"hp\": 1";
         return s;
     }() + "}]",
     {}, "t.json:1: JSON のオブジェクトのメンバーが 4096 個を超えています"},
    {"RetypedTextStrict", "t.csv", "unit,name\n5,7\n", {"--strict-text"},
     "t.csv:2:2(name): 表計算ソフトが変えた文字かもしれません: 007 → 7（ユニット 5、name）"},
};
INSTANTIATE_TEST_SUITE_P(Tables, LoadRefusesSpreadsheetTables, ::testing::ValuesIn(kRefused),
                         CaseName{});

// A table of many bad rows lists the first twenty and counts the rest, whatever its size.
TEST(LoadManyBadRows, KeepsTheFirstProblemsAndCountsTheRest) {
    // Each row names unit 1 again and has a bad hp, yet the total expected is one problem per row:
    // 20 listed and 199980 counted make 200000. A repeated unit reported beside the bad cell would
    // upset both numbers.
    TempFolder dir;
    writeBytes("Unit.vz4", startFile());
    std::string table = "unit,hp\n";
    for (int i = 0; i < 200000; ++i) table += "1,x\n";
    writeText("t.csv", table);
    const CliOutcome r = runCli({"load", "Unit.vz4", "--from", "t.csv"});
    EXPECT_EQ(r.status, cli::kRefused);
    // The earliest problem has to be among those kept, so the list holds the first twenty and not
    // the last.
    EXPECT_NE(r.err.find("t.csv:2:2(hp): 数値ではありません: x（ユニット 1、hp）\n"),
              std::string::npos);
    EXPECT_NE(r.err.find("ほかに 199980 件の問題があります。"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("200000 件の問題があるため"), std::string::npos);
}

// A changed text that looks like a spreadsheet's retyping is written with a warning, and marked
// in a dry run.
TEST(LoadRetypedText, WarnsAndMarksTheDryRun) {
    // Unit 5 goes from 007 to 7, which a spreadsheet would do by itself, and unit 3 from ポッド to
    // ABC, which only a person would. The first must carry the mark and the second must not.
    TempFolder dir;
    writeBytes("Unit.vz4", startFile());
    writeText("t.csv", "unit,name,hp\n5,7,1\n3,ABC,1\n");
    const CliOutcome dry = runCli({"load", "Unit.vz4", "--from", "t.csv", "--dry-run"});
    ASSERT_EQ(dry.status, cli::kSuccess) << dry.err;
    EXPECT_NE(dry.out.find("5\tname\t007 → 7\t（表計算ソフトの読み替え？）\n"), std::string::npos)
        << dry.out;
    // The newline straight after ABC is what shows that no mark follows on this line.
    EXPECT_NE(dry.out.find("3\tname\tポッド → ABC\n"), std::string::npos) << dry.out;
    EXPECT_NE(dry.err.find("t.csv:2:2(name): 表計算ソフトが変えた文字かもしれません: 007 → 7"),
              std::string::npos)
        << dry.err;
    // Without --strict-text the suspicion is only a warning, so the load succeeds and stores the
    // 7. RetypedTextStrict among the refusals has the same change with the option given.
    const CliOutcome r = runCli({"load", "Unit.vz4", "--from", "t.csv"});
    ASSERT_EQ(r.status, cli::kSuccess) << r.err;
    EXPECT_EQ(cellOf(readBytes("Unit.vz4"), 5, "name"), "7");
}

// The unknown column appears in two objects on two lines, yet the message must come once. Error
// output is compared whole, so a second notice or any other warning fails. No known field is in
// the table, and a load with nothing to change still counts as success.
TEST(LoadIgnoreUnknown, SaysWhichColumnsItPassedOver) {
    TempFolder dir;
    writeBytes("Unit.vz4", startFile());
    writeText("t.json", "[{\"unit\": 3, \"メモ\": \"x\"},\n{\"unit\": 4, \"メモ\": \"y\"}]");
    const CliOutcome r = runCli({"load", "Unit.vz4", "--from", "t.json", "--ignore-unknown"});
    EXPECT_EQ(r.status, cli::kSuccess) << r.err;
    EXPECT_EQ(r.err, "varn-unit load: t.json: 列「メモ」は読み飛ばしました。\n");
}

// A pair of texts and whether the second looks like the first after a spreadsheet has read it as a
// number, date, formula or error.
struct RetypeCase {
    const char* name;
    std::string stored;
    std::string shown;
    bool retyped;
    friend void PrintTo(const RetypeCase& c, std::ostream* os) { printCaseName(c, os); }
};
class Retyping : public ::testing::TestWithParam<RetypeCase> {};
TEST_P(Retyping, IsToldFromAnEdit) {
    // The order of the arguments matters: what the unit file holds comes first, then what the
    // table shows. Swapped, 007 and 7 would ask a different question.
    EXPECT_EQ(looksRetyped(GetParam().stored, GetParam().shown), GetParam().retyped);
}
// The true cases are texts a spreadsheet reads as a value and writes back in another form, such as
// 3/4 turned into a date with a year. The false ones guard against warning about real edits: 007
// to 008型 begins with a number on both sides, but no retyping leads from one to the other. Equal
// texts are no retyping either.
const RetypeCase kRetypes[] = {
    {"LeadingZeros", "007", "7", true},
    {"Fraction", "3/4", "2026/03/04", true},
    {"Exponent", "1E5", "100000", true},
    {"Formula", "=1+1", "2", true},
    {"ErrorValue", "#N/A", "", true},
    {"FullWidthDigits", "１２３", "123", true},
    {"JapaneseDate", "1月2日", "2026/1/2", true},
    {"Range", "1-2", "2026-01-02", true},
    {"NameEdited", "ポッド", "ミサイル", false},
    {"NumberNameEdited", "007", "008型", false},
    {"QuoteKept", "say \"hi\"", "say hi", false},
    {"Unchanged", "007", "007", false},
};
INSTANTIATE_TEST_SUITE_P(Texts, Retyping, ::testing::ValuesIn(kRetypes), CaseName{});

// Names a spreadsheet would take for something else, and bytes no spreadsheet can show, come back
// byte for byte through every form of dump.
const char* const kHostileNames[] = {"007",    "3/4",      "1E5",  "=1+1",  "#N/A",
                                     "say \"hi\"", "１２３", "1月2日", "\\x81 ab\\xFF", "ﾐｻｲﾙ"};

// Puts the names into units 1 to 10 in list order, which HostileNames relies on when it looks for
// name n - 1 in unit n. Changing the number of names means changing the 10 in that loop too.
std::vector<std::uint8_t> hostileFile() {
    auto file = demo::makeDemoUnitFile();
    int unit = 1;
    // putCell reads the cell notation, so \x81 and \xFF in the ninth name become single raw bytes,
    // not four characters each.
    for (const char* name : kHostileNames) putCell(file, unit++, "name", name);
    return file;
}

// One way to dump a table and bring it back. The dump takes its format from args but the load goes
// by the extension of tableName, so the two have to agree.
struct DumpForm {
    const char* name;
    const char* tableName;
    std::vector<std::string> args;
    friend void PrintTo(const DumpForm& c, std::ostream* os) { printCaseName(c, os); }
};
class HostileNames : public ::testing::TestWithParam<DumpForm> {};

// Dumps the hostile names, loads the table into a demo file made from another seed, and compares
// the records. Starting from different contents means that a load which skipped a cell could not
// pass by luck.
TEST_P(HostileNames, ComeBackByteForByte) {
    if (std::string(GetParam().tableName).ends_with(".xlsx") && !cli::xlsxAvailable())
        GTEST_SKIP() << "this build has no .xlsx";
    TempFolder dir;
    const auto file = hostileFile();
    writeBytes("Unit.vz4", file);
    std::vector<std::string> args = {"dump", "Unit.vz4"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const CliOutcome dumped = runCli(args);
    ASSERT_EQ(dumped.status, cli::kSuccess) << dumped.err;
    // For a workbook or a UTF-16 table this is binary data held in a string, so NULs and line ends
    // have to reach the file as they are.
    writeText(GetParam().tableName, dumped.out);
    writeBytes("into.vz4", demo::makeDemoUnitFile(2));
    // No --encoding is passed, so load has to find the encoding from the mark or the contents.
    // With --strict-text, replacing the other file's names must not be taken for retyping either,
    // or the load is refused.
    const CliOutcome loaded =
        runCli({"load", "into.vz4", "--from", GetParam().tableName, "--strict-text"});
    ASSERT_EQ(loaded.status, cli::kSuccess) << loaded.err;
    const auto result = readBytes("into.vz4");
    for (int unit = 1; unit <= 10; ++unit)
        EXPECT_EQ(cellOf(result, unit, "name"), kHostileNames[unit - 1]);
    // Compares the records from the end of the header to the end of the last one. The header and
    // whatever follows the records are left out, as they belong to the file loaded into.
    EXPECT_TRUE(std::equal(result.begin() + kHeaderSize, result.begin() + kCompleteFileSize,
                           file.begin() + kHeaderSize));
}

// Csv gives no --format and so tests the default. The forms without a mark leave load to settle
// the encoding from the cells, and the label forms check that Japanese headings lead back to the
// same fields.
const DumpForm kDumpForms[] = {
    {"Csv", "t.csv", {}},
    {"CsvQuoteText", "t.csv", {"--quote-text"}},
    {"CsvNoMark", "t.csv", {"--no-bom"}},
    {"CsvCp932", "t.csv", {"--encoding", "cp932"}},
    {"CsvLabelsCp932", "t.csv", {"--encoding", "cp932", "--labels"}},
    {"TsvUtf16", "t.txt", {"--format", "tsv", "--encoding", "utf-16"}},
    {"TsvQuoteText", "t.tsv", {"--format", "tsv", "--quote-text"}},
    {"Json", "t.json", {"--format", "json"}},
    {"Xlsx", "t.xlsx", {"--format", "xlsx"}},
    {"XlsxLabels", "t.xlsx", {"--format", "xlsx", "--labels"}},
};
INSTANTIATE_TEST_SUITE_P(Forms, HostileNames, ::testing::ValuesIn(kDumpForms), CaseName{});

// Checks exact output, byte for byte, for the options meant for spreadsheets. The units are picked
// for their names in kHostileNames: 1 is 007, 6 has quotes and 7 has full-width digits.
TEST(DumpForSpreadsheets, MarksUtf8TablesQuotesTextsAndWritesCp932) {
    TempFolder dir;
    const auto file = hostileFile();
    writeBytes("Unit.vz4", file);
    // Only the output is returned, so a failed dump shows up as a text that does not match.
    auto dump = [&](std::vector<std::string> more) {
        std::vector<std::string> args = {"dump", "Unit.vz4", "--fields", "name,hp"};
        args.insert(args.end(), more.begin(), more.end());
        return runCli(args).out;
    };
    const std::string hp6 = cellOf(file, 6, "hp"), hp1 = cellOf(file, 1, "hp");
    // A UTF-8 CSV gets the mark without being asked. The name is quoted because it holds quotes,
    // each doubled, while the number stays bare.
    EXPECT_EQ(dump({"--units", "6"}), "\xEF\xBB\xBFunit,name,hp\n6,\"say \"\"hi\"\"\"," + hp6 + "\n");
    EXPECT_EQ(dump({"--units", "6", "--no-bom", "--format", "tsv"}),
              "unit\tname\thp\n6\t\"say \"\"hi\"\"\"\t" + hp6 + "\n");
    // --quote-text reaches a text that needs no quoting, here 007, but not the number beside it
    // and not the heading.
    EXPECT_EQ(dump({"--units", "1", "--no-bom", "--quote-text"}),
              "unit,name,hp\n1,\"007\"," + hp1 + "\n");
    // CP932 output has no mark in front, and --labels turns the unit heading into Japanese as well
    // as the field names.
    EXPECT_EQ(dump({"--units", "7", "--encoding", "cp932", "--labels"}),
              cp932("ユニット,ユニット名,耐久力\n7,１２３," + cellOf(file, 7, "hp") + "\n"));
    // JSON must begin with its bracket even though no --no-bom was given: the mark is for CSV and
    // other delimited tables.
    EXPECT_EQ(dump({"--format", "json"}).substr(0, 2), "[\n");
    // Asking for JSON in CP932 is refused outright and not quietly written in another encoding.
    EXPECT_EQ(runCli({"dump", "Unit.vz4", "--format", "json", "--encoding", "cp932"}).status,
              cli::kRefused);
}

// A workbook's numbers are number cells and its texts text cells; a file that is no workbook is
// refused saying so.
TEST(Xlsx, TypedCellsAndRefusals) {
    if (!cli::xlsxAvailable()) GTEST_SKIP() << "this build has no .xlsx";
    TempFolder dir;
    writeBytes("Unit.vz4", hostileFile());
    const CliOutcome dumped =
        runCli({"dump", "Unit.vz4", "--format", "xlsx", "--units", "1", "--fields", "name,hp"});
    ASSERT_EQ(dumped.status, cli::kSuccess) << dumped.err;
    EXPECT_EQ(dumped.out.substr(0, 2), "PK");
    // Collects what the reader reports, keeping each cell's text and its quoted flag. For a
    // workbook that flag tells a text cell from a number cell.
    struct Rows : cli::RowSink {
        std::vector<std::vector<std::pair<std::string, bool>>> got;
        // Stored like a data row, so that one comparison covers the heading and the values
        // together.
        void heading(const std::vector<cli::InCell>& names) override { row({0, names, {}}); }
        void row(const cli::InRow& r) override {
            got.emplace_back();
            for (const cli::InCell& c : r.cells) got.back().push_back({c.text, c.quoted});
        }
    } rows;
    EXPECT_TRUE(cli::readXlsxRows(dumped.out, rows).empty());
    using Cells = std::vector<std::pair<std::string, bool>>;
    // The name 007 has to arrive as a text cell, since as a number cell it would have lost its
    // zeros. The unit and hp must be number cells.
    EXPECT_EQ(rows.got, (std::vector<Cells>{{{"unit", true}, {"name", true}, {"hp", true}},
                                            {{"1", false}, {"007", true},
                                             {cellOf(hostileFile(), 1, "hp"), false}}}));
    // A note typed beside the table, in a column the heading does not name.
    const auto noted =
        cli::writeXlsx({"unit", "hp"}, {{{"3", true}, {"77", true}, {"メモ", false}}});
    // In the row given to writeXlsx the flag is true for the numbers 3 and 77 and false for the
    // note, the reverse of the quoted flag collected above.
    ASSERT_TRUE(noted) << noted.error().message;
    writeText("noted.xlsx", noted.value());
    // The heading names two columns and the note sits in a third, so it is reported at row 2,
    // column 3. Even a dry run must refuse it.
    const CliOutcome unnamed = runCli({"load", "Unit.vz4", "--from", "noted.xlsx", "--dry-run"});
    EXPECT_EQ(unnamed.status, cli::kRefused);
    EXPECT_NE(unnamed.err.find("noted.xlsx:2:3: 見出しのない 3 列目にセルがあります: メモ"),
              std::string::npos)
        << unnamed.err;
    const CliOutcome skipped = runCli(
        {"load", "Unit.vz4", "--from", "noted.xlsx", "--ignore-unknown", "-o", "out.vz4"});
    ASSERT_EQ(skipped.status, cli::kSuccess) << skipped.err;
    // The whole error output is compared: one notice that names the column by number, as it has no
    // heading, and nothing else.
    EXPECT_EQ(skipped.err, "varn-unit load: noted.xlsx: 見出しのない 3 列目は読み飛ばしました。\n");
    EXPECT_EQ(cellOf(readBytes("out.vz4"), 3, "hp"), "77");
    // The extension alone sends this plain CSV text to the workbook reader, which must explain the
    // refusal and not read it as CSV.
    writeText("not.xlsx", "unit,hp\n1,2\n");
    const CliOutcome refused = runCli({"load", "Unit.vz4", "--from", "not.xlsx"});
    EXPECT_EQ(refused.status, cli::kRefused);
    EXPECT_NE(refused.err.find("not.xlsx: .xlsx として読めません（zip の形になっていません）"),
              std::string::npos)
        << refused.err;
}

}  // namespace
}  // namespace varn::test
