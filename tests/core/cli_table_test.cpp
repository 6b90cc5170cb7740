// varn-unit dump, nations and load: a dumped table loads back to the same bytes, a few units of the
// demo file against checked-in tables, every kind of bad cell refused with its place, and an
// edited cell changing that field alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/file_lock.h"
#include "cli/commands.h"
#include "demo/demo_data.h"
#include "support/form_fixture.h"
#include "support/named_cases.h"
#include "support/program_line.h"
#include "support/random_bytes.h"
#include "support/temp_folder.h"
#include "unitfile/field_codec.h"
#include "unitfile/record_layout.h"
#include "unitfile/sjis_codec.h"

namespace varn::test {
namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the command inside the test process, with string streams in place of the standard ones.
// This makes the many cases quick and lets the debugger step into them; VarnUnitProgram below
// covers the real program and its streams.
Outcome varnUnit(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    cli::Io io{in, out, err};
    const cli::Args a(args.begin(), args.end());
    const int status = cli::runVarnUnit(a, io);
    return {status, out.str(), err.str()};
}

// Puts a carriage return before each newline, so "1,50\n" becomes "1,50\r\n". Other characters are
// copied as they are.
std::string toCrlfWithMark(const std::string& text) {
    std::string out = "\xEF\xBB\xBF";
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// A file with random bytes in every field (texts without a NUL, invalid Shift-JIS, codes no list
// holds) and a tail after the last record.
std::vector<std::uint8_t> randomUnitFile(unsigned seed) {
    // The 123 bytes beyond the last record are there so that a load which kept the records but
    // dropped or changed the tail would fail the comparison.
    return randomBytes(kCompleteFileSize + 123, seed);
}

// One table form for the trip out and back. Both DumpLoad tests run over the whole list, so a new
// row here adds two tests.
struct TripCase {
    const char* name;
    const char* format;     // the --format of the dump
    const char* tableName;  // the load takes the format from its extension
    bool labels;
    bool crlfWithMark;  // the table as a spreadsheet saves it
    friend void PrintTo(const TripCase& c, std::ostream* os) { printCaseName(c, os); }
};

class DumpLoad : public ::testing::TestWithParam<TripCase> {};

// A file's own dump changes nothing, so the output must equal the input even where the stored
// values would be refused as edits: random bytes give hp above 99 and codes outside the lists.
// Load must therefore judge only cells that differ from the file. A check applied to unchanged
// cells as well would break this test.
TEST_P(DumpLoad, OwnDumpLoadsBackToTheSameBytes) {
    const TripCase& c = GetParam();
    TempFolder dir;
    for (unsigned seed : {1u, 2u, 3u}) {
        // Names the seed in a failure, since the loop gives three different files.
        SCOPED_TRACE(seed);
        const auto file = randomUnitFile(seed);
        writeBytes("Unit.vz4", file);
        std::vector<std::string> dump = {"dump", "Unit.vz4", "--format", c.format};
        if (c.labels) dump.push_back("--labels");
        const Outcome dumped = varnUnit(dump);
        ASSERT_EQ(dumped.status, cli::kSuccess) << dumped.err;
        // Guards the test itself: without escaped bytes in the table, the trip would say nothing
        // about invalid Shift-JIS.
        EXPECT_NE(dumped.out.find("\\x"), std::string::npos);  // invalid bytes were escaped
        writeText(c.tableName, c.crlfWithMark ? toCrlfWithMark(dumped.out) : dumped.out);
        // Writing to another file lets both be checked: out.vz4 for the result, and Unit.vz4 for
        // having been left alone.
        const Outcome loaded =
            varnUnit({"load", "Unit.vz4", "--from", c.tableName, "-o", "out.vz4"});
        ASSERT_EQ(loaded.status, cli::kSuccess) << loaded.err;
        EXPECT_EQ(readBytes("out.vz4"), file);
        EXPECT_EQ(readBytes("Unit.vz4"), file);
    }
}

// The other direction: a table of one file loaded into another makes every field read as in the
// first, and keeps the second's header and tail.
TEST_P(DumpLoad, AnotherFilesDumpMakesEveryFieldItsOwn) {
    // This load changes real values, unlike the one above, and writes in place. The two demo files
    // come from different seeds, and both stay within what load accepts as an edit.
    const TripCase& c = GetParam();
    TempFolder dir;
    const auto from = demo::makeDemoUnitFile(1);
    auto into = demo::makeDemoUnitFile(2);
    writeBytes("from.vz4", from);
    writeBytes("into.vz4", into);
    std::vector<std::string> dump = {"dump", "from.vz4", "--format", c.format};
    if (c.labels) dump.push_back("--labels");
    const Outcome dumped = varnUnit(dump);
    ASSERT_EQ(dumped.status, cli::kSuccess) << dumped.err;
    writeText(c.tableName, c.crlfWithMark ? toCrlfWithMark(dumped.out) : dumped.out);
    const Outcome loaded = varnUnit({"load", "into.vz4", "--from", c.tableName});
    ASSERT_EQ(loaded.status, cli::kSuccess) << loaded.err;
    const auto result = readBytes("into.vz4");
    // Without this the test could pass on a load that did nothing, if the two demo files ever
    // became alike.
    ASSERT_NE(result, into);
    // Only the file name is replaced, so the second dump has the same format and labels as the
    // first and the two texts can be compared directly.
    dump[1] = "into.vz4";
    EXPECT_EQ(varnUnit(dump).out, dumped.out);
    // The table carries no header and no tail, so both have to be those of the file loaded into.
    EXPECT_TRUE(std::equal(result.begin(), result.begin() + kHeaderSize, into.begin()));
    EXPECT_TRUE(std::equal(result.begin() + kCompleteFileSize, result.end(),
                           into.begin() + kCompleteFileSize));
}

// TxtIsTsv shows that .txt is read as tab-separated. The CRLF cases cover both delimited formats,
// one with Japanese headings and one with keys.
const TripCase kTrips[] = {
    {"Csv", "csv", "t.csv", false, false},
    {"Tsv", "tsv", "t.tsv", false, false},
    {"Json", "json", "t.json", false, false},
    {"TxtIsTsv", "tsv", "t.txt", false, false},
    {"CsvLabels", "csv", "t.csv", true, false},
    {"JsonLabels", "json", "t.json", true, false},
    {"CsvCrlfWithMark", "csv", "t.csv", true, true},
    {"TsvCrlfWithMark", "tsv", "t.tsv", false, true},
};
INSTANTIATE_TEST_SUITE_P(Formats, DumpLoad, ::testing::ValuesIn(kTrips), CaseName{});

// The demo file, unit 400 named with a comma, a quote, a backslash and an invalid byte.
std::vector<std::uint8_t> goldenSource() {
    // The name is written as raw bytes, as 0xFF has no character that encodeSjis could turn into
    // it. The length 5 counts Q, the comma, the quote, the backslash and 0xFF. The closing NUL
    // ends the text, so what the demo file had after it is not shown.
    auto file = demo::makeDemoUnitFile();
    const std::string name = std::string("Q,\"\\\xFF", 5) + *encodeSjis("戦車") + '\0';
    // Record 399 is unit 400, and the name starts at the first byte of its record.
    std::copy(name.begin(), name.end(), file.begin() + recordOffset(399));
    return file;
}

// The expected tables are files, so a deliberate change of dump's format means updating them too.
// The units "1-2,400" test a range and a single number in one option, and unit 400 brings the name
// that needs escaping.
TEST(DumpGolden, AFewUnitsOfTheDemoFileAsCheckedIn) {
    const struct {
        const char* golden;
        const char* format;
        bool labels;
    } cases[] = {{"demo_dump.csv", "csv", false}, {"demo_dump_labels.json", "json", true}};
    TempFolder dir;
    writeBytes("Unit.vz4", goldenSource());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        std::vector<std::string> args = {
            "dump",     "Unit.vz4",
            "--format", c.format,
            "--units",  "1-2,400",
            "--fields", "name,type,style,hp,price,move_airport,ride_type,carry_vtol,weapon1_type"};
        if (c.labels) args.push_back("--labels");
        // The checked-in tables start without a mark, so the dump has to as well.
        args.push_back("--no-bom");
        const Outcome r = varnUnit(args);
        EXPECT_EQ(r.status, cli::kSuccess) << r.err;
        EXPECT_EQ(r.out, readText(std::string(VARN_GOLDEN_DIR) + "/" + c.golden));
    }
}

// With more than one input the table gains a file column in front. In unit 400's name the quote is
// doubled by CSV, while the backslash is doubled and 0xFF written as \xFF by the cell notation;
// both layers have to be undone on loading.
TEST(DumpGolden, SeveralFilesOneTableAndTheNations) {
    TempFolder dir;
    writeBytes("a.vz4", goldenSource());
    writeBytes("b.vz4", demo::makeDemoUnitFile(2));
    const Outcome two =
        varnUnit({"dump", "a.vz4", "b.vz4", "--units", "400", "--fields", "name,hp", "--no-bom"});
    EXPECT_EQ(two.out, "file,unit,name,hp\na.vz4,400,\"Q,\"\"\\\\\\xFF戦車\",0\nb.vz4,400,,0\n");
    const Outcome nations = varnUnit({"nations", "a.vz4"});
    EXPECT_EQ(
        nations.out,
        "1\tヴェルダリス\n2\tガルシア\n3\tノルデン\n4\tアルメリア\n5\tザクセン\n6\tリューベ\n"
        "7\tカストラ\n8\tオルセア\n9\tイスタリア\n10\tベルガン\n11\tシュタイン\n12\tマルカ\n");
}

// One bad table and the line that must report it. The place in the message is part of what is
// tested.
struct RefusalCase {
    const char* name;
    const char* tableName;
    std::string table;
    std::string message;  // a line of the refusal
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { printCaseName(c, os); }
};

class LoadRefuses : public ::testing::TestWithParam<RefusalCase> {};

// Each table is tried twice, once to be written in place and once with -o, because a refusal must
// leave the source as it was and also create no output file.
TEST_P(LoadRefuses, TheWholeTableNamingLineAndColumn) {
    const RefusalCase& c = GetParam();
    TempFolder dir;
    const auto file = demo::makeDemoUnitFile();
    writeBytes("Unit.vz4", file);
    writeText(c.tableName, c.table);
    const std::string from = c.tableName;
    for (const auto& extra : std::vector<std::vector<std::string>>{{}, {"-o", "out.vz4"}}) {
        std::vector<std::string> args = {"load", "Unit.vz4", "--from", from};
        args.insert(args.end(), extra.begin(), extra.end());
        const Outcome r = varnUnit(args);
        EXPECT_EQ(r.status, cli::kRefused);
        EXPECT_NE(r.err.find(std::string("varn-unit load: ") + c.message + "\n"), std::string::npos)
            << r.err;
        EXPECT_EQ(readBytes("Unit.vz4"), file);
        // Even an empty or half-written output would fail here.
        EXPECT_FALSE(std::filesystem::exists("out.vz4"));
    }
}

// Each table changes unit 1 well (hp 50) before its one bad cell, so nothing is written only
// because of that cell.
const std::string kGood = "unit,hp,name,price,style,type,ride_type,carry_vtol\n1,50,a,1,1,1,0,1\n";
const RefusalCase kRefusals[] = {
    {"NotANumber", "t.csv", kGood + "2,x,a,1,1,1,0,1\n", "t.csv:3:2(hp): 数値ではありません: x（ユニット 2、hp）"},
    {"Negative", "t.csv", kGood + "2,-1,a,1,1,1,0,1\n",
     "t.csv:3:2(hp): 数値ではありません: -1（ユニット 2、hp）"},
    {"ByteTooLarge", "t.csv", kGood + "2,256,a,1,1,1,0,1\n",
     "t.csv:3:2(hp): 範囲外です（0～99）: 256（ユニット 2、hp）"},
    {"PastTheWindowsLimit", "t.csv", kGood + "2,100,a,1,1,1,0,1\n",
     "t.csv:3:2(hp): 範囲外です（0～99）: 100（ユニット 2、hp）"},
    {"WordTooLarge", "t.csv", kGood + "2,1,a,65536,1,1,0,1\n",
     "t.csv:3:4(price): 範囲外です（0～65535）: 65536（ユニット 2、price）"},
    {"StyleTooLarge", "t.csv", kGood + "2,1,a,1,1000,1,0,1\n",
     "t.csv:3:5(style): 範囲外です（0～999）: 1000（ユニット 2、style）"},
    {"Unencodable", "t.csv", kGood + "2,1,😀,1,1,1,0,1\n",
     "t.csv:3:3(name): Shift-JIS で表せない文字か、不正な「\\」があります: 😀（ユニット 2、name）"},
    {"BadEscape", "t.csv", kGood + "2,1,a\\q,1,1,1,0,1\n",
     "t.csv:3:3(name): Shift-JIS で表せない文字か、不正な「\\」があります: a\\q（ユニット 2、name）"},
    {"TextTooLong", "t.csv", kGood + "2,1," + std::string(41, 'a') + ",1,1,1,0,1\n",
     "t.csv:3:3(name): 41 バイトあります（40 バイトまで）: " + std::string(41, 'a') + "（ユニット 2、name）"},
    {"TextNul", "t.csv", kGood + "2,1,a\\x00b,1,1,1,0,1\n",
     "t.csv:3:3(name): NUL (\\x00) は書き込めません: a\\x00b（ユニット 2、name）"},
    {"CodeNotListed", "t.csv", kGood + "2,1,a,1,1,1,3,1\n",
     "t.csv:3:7(ride_type): 一覧にない値です（0,1,2,4,8,16）: 3（ユニット 2、ride_type）"},
    {"CodeUnknownText", "t.csv", kGood + "2,1,a,1,1,戦艦ではない,0,1\n",
     "t.csv:3:6(type): 数値でも一覧の項目でもありません: 戦艦ではない（ユニット 2、type）"},
    {"FlagTwo", "t.csv", kGood + "2,1,a,1,1,1,0,2\n",
     "t.csv:3:8(carry_vtol): 0 か 1 ではありません: 2（ユニット 2、carry_vtol）"},
    {"UnknownColumn", "t.csv", "unit,hp,bogus\n1,50,1\n",
     "t.csv:1:3(bogus): この列名はありません（キーは varn-unit fields で一覧できます。ほかの列を読み飛ばすには --ignore-unknown）"},
    {"ColumnTwice", "t.csv", "unit,hp,耐久力\n1,50,51\n",
     "t.csv:1:3(hp): 同じ列が 2 番目にもあります"},
    {"NoUnitColumn", "t.csv", "hp\n50\n",
     "t.csv:1: ユニット番号の列 (unit / ユニット) がありません"},
    {"UnitZero", "t.csv", kGood + "0,1,a,1,1,1,0,1\n",
     "t.csv:3:1(unit): ユニット番号は 1～400 です: 0"},
    {"Unit401", "t.csv", kGood + "401,1,a,1,1,1,0,1\n",
     "t.csv:3:1(unit): ユニット番号は 1～400 です: 401"},
    {"UnitTwice", "t.csv", kGood + "1,1,a,1,1,1,0,1\n",
     "t.csv:3:1(unit): ユニット 1 は 2 行目にもあります"},
    {"TooFewCells", "t.csv", kGood + "2,1,a\n", "t.csv:3: セルが 3 個あります（見出しは 8 列）"},
    {"TooManyCells", "t.tsv", "unit\thp\n1\t50\n2\t1\t1\n",
     "t.tsv:3: セルが 3 個あります（見出しは 2 列）"},
    {"OpenQuote", "t.csv", kGood + "2,1,\"a,1,1,1,0,1\n",
     "t.csv:3:3(name): 引用符 (\") が閉じられていません"},
    {"JsonBadCell", "t.json", "[{\"unit\": 1, \"hp\": 50},\n{\"unit\": 2, \"hp\": 1.5}]",
     "t.json:2:2(hp): 整数ではありません: 1.5（ユニット 2、hp）"},
    {"JsonMemberTwice", "t.json", "[{\"unit\": 1, \"hp\": 50, \"耐久力\": 50}]",
     "t.json:1:3(hp): 同じ列が 2 番目にもあります"},
    {"JsonSyntax", "t.json", "[{\"unit\": 1, \"hp\": 50}\n{\"unit\": 2}]",
     "t.json:2: JSON の「]」がありません"},
};
INSTANTIATE_TEST_SUITE_P(Cells, LoadRefuses, ::testing::ValuesIn(kRefusals), CaseName{});

TEST(LoadRefusesMany, ListsTwentyProblemsAndCountsTheRest) {
    TempFolder dir;
    writeBytes("Unit.vz4", demo::makeDemoUnitFile());
    std::string table = "unit,hp\n";
    for (int u = 1; u <= 25; ++u) table += std::to_string(u) + ",x\n";
    writeText("t.csv", table);
    const Outcome r = varnUnit({"load", "Unit.vz4", "--from", "t.csv"});
    EXPECT_EQ(r.status, cli::kRefused);
    EXPECT_NE(r.err.find("t.csv:21:2(hp)"), std::string::npos);
    EXPECT_EQ(r.err.find("t.csv:22:2(hp)"), std::string::npos);
    EXPECT_NE(r.err.find("ほかに 5 件の問題があります。"), std::string::npos);
}

// A file an editor holds for writing is not loaded into, unless asked to with --force.
TEST(LoadRefusesHeldFile, UnlessForced) {
    TempFolder dir;
    const auto original = demo::makeDemoUnitFile();
    writeBytes("Unit.vz4", original);
    writeText("t.csv", "unit,hp\n1,99\n");
    // The lock lasts as long as this object, here to the end of the test, so every load below runs
    // while the file is held.
    const FileLock editor = FileLock::take(std::filesystem::current_path() / "Unit.vz4");
    ASSERT_TRUE(editor.held());
    const Outcome refused = varnUnit({"load", "Unit.vz4", "--from", "t.csv"});
    EXPECT_EQ(refused.status, cli::kRefused);
    EXPECT_NE(refused.err.find("別のエディターが書き込み用に開いています"), std::string::npos)
        << refused.err;
    EXPECT_EQ(readBytes("Unit.vz4"), original);
    // To another file it goes on; forced, into the held file too.
    EXPECT_EQ(varnUnit({"load", "Unit.vz4", "--from", "t.csv", "-o", "out.vz4"}).status,
              cli::kSuccess);
    // The lock is still held at this point, so success comes from --force alone.
    const Outcome forced = varnUnit({"load", "Unit.vz4", "--from", "t.csv", "--force"});
    EXPECT_EQ(forced.status, cli::kSuccess) << forced.err;
    // Byte 367 of a record is where hp is stored; LoadPastLimit reads the same place.
    EXPECT_EQ(readBytes("Unit.vz4")[recordOffset(0) + 367], 99);
}

// One edit made the way a user would, in a dumped table. The cell must differ from the demo file's
// value, or the test stops before loading.
struct EditCase {
    const char* name;
    const char* key;
    int unit;  // 1 … 400
    std::string cell;
    friend void PrintTo(const EditCase& c, std::ostream* os) { printCaseName(c, os); }
};

class LoadEdit : public ::testing::TestWithParam<EditCase> {};

// A line of a CSV table split at its commas (for a table that quotes no cell).
std::vector<std::string> splitCsvLine(const std::string& line) {
    // Starts with one empty cell and opens another at each comma, so "1,,5" gives three cells, the
    // middle one empty, and a trailing comma leaves an empty last cell.
    std::vector<std::string> cells(1);
    for (char ch : line) {
        if (ch == ',')
            cells.emplace_back();
        else
            cells.back() += ch;
    }
    return cells;
}

// Dumps the whole file, alters one cell, loads the table first as a dry run and then for real, and
// checks the result twice: byte by byte against the places the field may occupy, and through the
// form that shows the unit.
TEST_P(LoadEdit, OneCellChangesThatFieldAloneAndTheWindowShowsIt) {
    const EditCase& c = GetParam();
    const FieldDef& def = *fieldForKey(c.key);
    TempFolder dir;
    const auto file = demo::makeDemoUnitFile();
    writeBytes("Unit.vz4", file);
    const std::string dumped = varnUnit({"dump", "Unit.vz4"}).out;
    ASSERT_EQ(dumped.find('"'), std::string::npos);  // no quoted cell: split at the commas
    std::istringstream lines(dumped);
    std::string line, edited;
    std::size_t column = 0;
    // Row 0 is the heading and the units follow in order from 1, so the row number is the unit
    // number.
    for (int row = 0; std::getline(lines, line); ++row) {
        auto cells = splitCsvLine(line);
        // A key missing from the heading would give an index past the end, which at() below turns
        // into an exception.
        if (row == 0) column = std::find(cells.begin(), cells.end(), c.key) - cells.begin();
        if (row == c.unit) {
            ASSERT_NE(cells.at(column), c.cell);
            cells.at(column) = c.cell;
        }
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) edited += ',';
            edited += cells[i];
        }
        // getline dropped the newline, so it is put back.
        edited += '\n';
    }
    writeText("edited.csv", edited);
    const Outcome dry = varnUnit({"load", "Unit.vz4", "--from", "edited.csv", "--dry-run"});
    EXPECT_EQ(dry.status, cli::kSuccess) << dry.err;
    EXPECT_NE(dry.out.find(std::to_string(c.unit) + "\t" + c.key + "\t"), std::string::npos);
    // The count directly after the changed line shows that this was the last change listed, and
    // the only one.
    EXPECT_NE(dry.out.find(std::string(" → ") + c.cell + "\n1 件の変更"), std::string::npos)
        << dry.out;
    EXPECT_EQ(readBytes("Unit.vz4"), file);

    const Outcome r = varnUnit({"load", "Unit.vz4", "--from", "edited.csv"});
    ASSERT_EQ(r.status, cli::kSuccess) << r.err;
    const auto result = readBytes("Unit.vz4");
    // The bytes that may change: the field's, its copies; of a flag, its bit alone.
    const std::size_t base = recordOffset(c.unit - 1);
    // Marks each byte the edit is allowed to touch; any other difference from the old file is an
    // error.
    std::vector<bool> mayChange(result.size(), false);
    for (std::size_t i = 0; i < fieldSize(def); ++i) mayChange[base + def.offset + i] = true;
    // A copy holds only the low byte of the value, so a single byte is allowed for each.
    for (int k = 0; k < def.alsoCount; ++k) mayChange[base + def.alsoLowByteAt[k]] = true;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < result.size(); ++i) {
        if (result[i] == file[i]) continue;
        ++changed;
        EXPECT_TRUE(mayChange[i]) << "byte " << i;
        if (def.encoding == FieldEncoding::Bit) {
            // The XOR leaves the bits that changed. It must equal the flag's own bit, as the other
            // bits of that byte may be other flags.
            EXPECT_EQ(result[i] ^ file[i], 1 << def.bit);
        }
    }
    // The field and each of its copies must really have changed, so a load that forgot a copy
    // fails. For move_airport the new value therefore has to differ from the old one in every copy
    // as well.
    EXPECT_GE(changed, 1u + def.alsoCount);
    const std::span<const std::uint8_t> record(result.data() + base, kRecordSize);
    // Copies are compared with the byte at the field's offset, which is the low one.
    for (int k = 0; k < def.alsoCount; ++k)
        EXPECT_EQ(record[def.alsoLowByteAt[k]], record[def.offset]);

    FormFixture f;
    // The loaded bytes are placed straight into the form's document, without opening a file, and
    // must be there before showUnit reads the record.
    f.document.imageForSetup().bytes = result;
    f.form.showUnit(c.unit - 1);
    if (def.encoding == FieldEncoding::Bit)
        EXPECT_EQ(f.form.check(def.control).checked(), c.cell == "1");
    else
        EXPECT_EQ(decodeSjis(f.form.edit(def.control).text()), c.cell);
}

// Past a field's limit only when asked: then up to what its bytes hold, which the window shows
// and keeps but cannot edit.
TEST(LoadPastLimit, TakesValuesTheWindowCannotEditOnlyWhenAskedTo) {
    // The price of 65535 is within its ordinary range and the hp of 150 is not, so the first load
    // is refused as a whole. With --past-limit the same table is accepted.
    TempFolder dir;
    const auto file = demo::makeDemoUnitFile();
    writeBytes("Unit.vz4", file);
    writeText("t.csv", "unit,hp,weapon1_vs_air,price\n1,150,255,65535\n");
    EXPECT_EQ(varnUnit({"load", "Unit.vz4", "--from", "t.csv"}).status, cli::kRefused);
    EXPECT_EQ(readBytes("Unit.vz4"), file);
    const Outcome past = varnUnit({"load", "Unit.vz4", "--from", "t.csv", "--past-limit"});
    ASSERT_EQ(past.status, cli::kSuccess) << past.err;
    const auto result = readBytes("Unit.vz4");
    EXPECT_EQ(result[recordOffset(0) + 367], 150);
    // The option lifts the limit for editing but not the size of the field: hp is one byte, so 256
    // is still refused and the range in the message becomes 0 to 255.
    writeText("t.csv", "unit,hp\n1,256\n");
    const Outcome wide = varnUnit({"load", "Unit.vz4", "--from", "t.csv", "--past-limit"});
    EXPECT_EQ(wide.status, cli::kRefused);
    EXPECT_NE(wide.err.find("範囲外です（0～255）"), std::string::npos) << wide.err;
    // The help has to warn that such values cannot be edited in the editor's window.
    const Outcome help = varnUnit({"load", "--help"});
    EXPECT_NE(help.out.find("--past-limit"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("エディターの画面では編集できません"), std::string::npos);
}

// One case for each kind of storage: a plain number, a number with copies in the record, a text
// and a single bit. Each value must differ from the demo file's, so unit 2's carry_vtol has to be
// 0 there.
const EditCase kEdits[] = {
    {"Number", "hp", 5, "77"},
    {"NumberWithCopies", "move_airport", 3, "9"},
    {"Text", "name", 7, "新しい名前"},
    {"Flag", "carry_vtol", 2, "1"},
};
INSTANTIATE_TEST_SUITE_P(Fields, LoadEdit, ::testing::ValuesIn(kEdits), CaseName{});

// The real program: a dump piped from standard input, a load back through files, a refusal's
// exit status.

TEST(VarnUnitProgram, DumpFromStandardInputLoadsBackAndRefusesWithStatusTwo) {
    // Random bytes matter here because the shell's redirection feeds them to the program: line
    // ends and control bytes among them must come through standard input unchanged, or out.vz4
    // would differ.
    TempFolder dir;
    const auto file = randomUnitFile(7);
    writeBytes("Unit.vz4", file);
    for (const char* format : {"csv", "tsv", "json"}) {
        SCOPED_TRACE(format);
        const std::string table = std::string("t.") + format;
        // The format's name also serves as the table's extension, so the load below picks the
        // matching reader by itself.
        EXPECT_EQ(runProgramLine("varn-unit dump - --format " + std::string(format) +
                                 " < Unit.vz4 > " + table),
                  0);
        EXPECT_EQ(runProgramLine("varn-unit load Unit.vz4 --from " + table + " -o out.vz4 > said"),
                  0);
        EXPECT_EQ(readBytes("out.vz4"), file);
    }
    writeText("bad.csv", "unit,hp\n1,300\n");
    EXPECT_EQ(runProgramLine("varn-unit load Unit.vz4 --from bad.csv 2> err.txt"), cli::kRefused);
    // The complete error text is compared: one line for the cell and one for the total, with
    // nothing else on that stream.
    EXPECT_EQ(readText("err.txt"),
              "varn-unit load: bad.csv:2:2(hp): 範囲外です（0～99）: 300（ユニット 1、hp）\n"
              "varn-unit load: 1 件の問題があるため、何も書き込みませんでした。\n");
    EXPECT_EQ(readBytes("Unit.vz4"), file);
}

}  // namespace
}  // namespace varn::test
