// varn-unit diff and dsb: what they list, their exit statuses, and difference files that are the
// editor's own, byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "demo/demo_data.h"
#include "support/cli_fixture.h"
#include "support/form_fixture.h"
#include "support/named_cases.h"
#include "support/temp_folder.h"
#include "transfer/difference_file.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_cells.h"
#include "unitfile/sjis_codec.h"

namespace varn::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Nations count from 1 and their slots stand at the very start of the file, so nation 3 begins at
// 2 * kNationSlotSize. One NUL is written after the name and the rest of the slot stays as it was.
// The name must be encodable in Shift JIS and leave room for the NUL, since neither is checked
// here.
void putNation(Bytes& file, int nation, const char* utf8) {
    const std::string name = *encodeSjis(utf8);
    auto slot = file.begin() + static_cast<std::ptrdiff_t>(kNationSlotSize * (nation - 1));
    *std::copy(name.begin(), name.end(), slot) = 0;
}

// Units count from 1 here, as in the tool's output, while recordOffset counts from 0. The result
// is an offset in the whole file.
std::size_t recordByte(int unit, std::size_t offset) {
    return recordOffset(unit - 1) + offset;
}

// One pair of files and the lines that diff must print for it. prepare runs before the file is
// copied and so sets the value both start from; change then touches the copy alone.
struct DiffCase {
    const char* name;
    std::function<void(Bytes&)> prepare;  // both files
    std::function<void(Bytes&)> change;   // B only
    std::vector<std::string> lines;       // before the count
    friend void PrintTo(const DiffCase& c, std::ostream* os) { printCaseName(c, os); }
};

// An offset inside a record that no field covers. A change there has no key to be listed under and
// must appear as a plain byte.
const std::uint16_t kUnmapped = unmappedOffsets().front();
// The codes 5 and 7 are also the indexes of their items, so these are the names that diff prints
// in brackets after the two codes.
const std::string kItem5(kUnitTypeItems[5]), kItem7(kUnitTypeItems[7]);

class DiffLines : public ::testing::TestWithParam<DiffCase> {};

TEST_P(DiffLines, ListEachChangeOnceInItsPlace) {
    const DiffCase& c = GetParam();
    TempFolder folder;
    Bytes a = demo::makeDemoUnitFile();
    c.prepare(a);
    // The copy is taken after prepare and before change. Copied earlier, B would lack the prepared
    // value and the listing would show differences the case does not name.
    Bytes b = a;
    c.change(b);
    writeBytes(folder / "a.vz4", a);
    writeBytes(folder / "b.vz4", b);
    const CliOutcome r = runCli({"diff", "a.vz4", "b.vz4"});
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    expected += "differences: " + std::to_string(c.lines.size()) + "\n";
    // The whole output is compared, so an extra line, a missing one or a wrong order fails, not
    // just a wrong count.
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.status, cli::kDifferent);
    EXPECT_EQ(r.err, "");
}

// For the case that needs no starting value, because only the length of the file changes.
void nothing(Bytes&) {}

// Units and nations are numbered from 1. A byte of a unit is given by its offset in the record, a
// header or tail byte by its offset in the file. Texts are listed in the same cell form that
// putCell takes, so two backslashes given come back as two. A byte shared by flags and unused bits
// can yield two lines: 0x00 to 0x81 turns on the flag in bit 0, listed by its key, and the unused
// bit 7, listed as the whole byte.
INSTANTIATE_TEST_SUITE_P(
    Changes, DiffLines,
    ::testing::Values(
        DiffCase{"Text",
                 [](Bytes& f) { putCell(f, 5, "name", "戦車"); },
                 [](Bytes& f) { putCell(f, 5, "name", "戦車\\\\改"); },
                 {"unit 5 name: \"戦車\" -> \"戦車\\\\改\""}},
        DiffCase{"Number",
                 [](Bytes& f) { putCell(f, 12, "hp", "40"); },
                 [](Bytes& f) { putCell(f, 12, "hp", "45"); },
                 {"unit 12 hp: 40 -> 45"}},
        DiffCase{"Flag",
                 [](Bytes& f) { putCell(f, 3, "carry_heli", "0"); },
                 [](Bytes& f) { putCell(f, 3, "carry_heli", "1"); },
                 {"unit 3 carry_heli: 0 -> 1"}},
        DiffCase{"CodeWithItsItem",
                 [](Bytes& f) { putCell(f, 3, "type", "5"); },
                 [](Bytes& f) { putCell(f, 3, "type", "7"); },
                 {"unit 3 type: 5 (" + kItem5 + ") -> 7 (" + kItem7 + ")"}},
        DiffCase{"NationName",
                 [](Bytes& f) { putNation(f, 3, "ノルデン"); },
                 [](Bytes& f) { putNation(f, 3, "ガリア"); },
                 {"nation 3: \"ノルデン\" -> \"ガリア\""}},
        DiffCase{"HeaderByte",
                 [](Bytes& f) { f[200] = 0; },
                 [](Bytes& f) { f[200] = 0x12; },
                 {"header byte 200: 0x00 -> 0x12"}},
        DiffCase{"UnmappedByte",
                 [](Bytes& f) { f[recordByte(1, kUnmapped)] = 0; },
                 [](Bytes& f) { f[recordByte(1, kUnmapped)] = 1; },
                 {"unit 1 byte " + std::to_string(kUnmapped) + ": 0x00 -> 0x01"}},
        DiffCase{"ByteAfterATextsNul",
                 [](Bytes& f) {
                     // The name starts at offset 0 of the record, so AB fills bytes 0 and 1 and
                     // its NUL is byte 2. Byte 10 lies after the NUL: the name reads the same in
                     // both files, and only a byte line can show the change.
                     putCell(f, 2, "name", "AB");
                     f[recordByte(2, 10)] = 0;
                 },
                 [](Bytes& f) { f[recordByte(2, 10)] = 0x7F; },
                 {"unit 2 byte 10: 0x00 -> 0x7F"}},
        DiffCase{"UnusedBitOfAFlagByte",
                 [](Bytes& f) { f[recordByte(1, 379)] &= 0x7F; },
                 [](Bytes& f) { f[recordByte(1, 379)] |= 0x80; },
                 {"unit 1 byte 379: 0x00 -> 0x80"}},
        DiffCase{"AFlagAndAnUnusedBitOfItsByte",
                 [](Bytes& f) { f[recordByte(1, 379)] = 0; },
                 [](Bytes& f) { f[recordByte(1, 379)] = 0x81; },
                 {"unit 1 carry_carrier_plane: 0 -> 1", "unit 1 byte 379: 0x00 -> 0x81"}},
        DiffCase{"AShorterTextKeepsTheBytesAfterItsNul",
                 [](Bytes& f) {
                     // Zeroing the whole field first fixes what follows the name, whatever the
                     // demo file holds there. The shortened name is then the one thing to list,
                     // with no byte line for what lies behind its NUL.
                     std::fill_n(f.begin() + recordByte(2, 0), kTextFieldSize, 0);
                     putCell(f, 2, "name", "ABCD");
                 },
                 [](Bytes& f) { putCell(f, 2, "name", "AB"); },
                 {"unit 2 name: \"ABCD\" -> \"AB\""}},
        DiffCase{"TailByte",
                 [](Bytes& f) { f[kCompleteFileSize + 1] = 3; },
                 [](Bytes& f) { f[kCompleteFileSize + 1] = 4; },
                 {"tail byte " + std::to_string(kCompleteFileSize + 1) + ": 0x03 -> 0x04"}},
        DiffCase{"FieldsThenHeaderThenBytes",
                 [](Bytes& f) {
                     // Two units are prepared so that the order of the listing can be told from
                     // the order in the file.
                     f[recordByte(7, kUnmapped)] = 0;
                     putCell(f, 9, "hp", "1");
                 },
                 [](Bytes& f) {
                     // Unit 7 comes before unit 9 in the file, yet its line comes last: changed
                     // fields are listed first, then header bytes, then the bytes of records that
                     // belong to no field.
                     f[recordByte(7, kUnmapped)] = 0xAB;
                     putCell(f, 9, "hp", "2");
                     // The expected line has 0x00 as the old value, so this case counts on the
                     // demo file holding zero at byte 192.
                     f[192] ^= 0xFF;
                 },
                 {"unit 9 hp: 1 -> 2", "header byte 192: 0x00 -> 0xFF",
                  "unit 7 byte " + std::to_string(kUnmapped) + ": 0x00 -> 0xAB"}},
        DiffCase{"Size",
                 nothing,
                 [](Bytes& f) { f.push_back(0); },
                 {"size: " + std::to_string(demo::makeDemoUnitFile().size()) + " -> " +
                  std::to_string(demo::makeDemoUnitFile().size() + 1) + " bytes"}}),
    CaseName());

TEST(Diff, CsvAndJsonCarryTheSameChanges) {
    TempFolder folder;
    Bytes a = demo::makeDemoUnitFile();
    // Unit 12 is set before unit 3, but both formats list unit 3 first, so the order comes from
    // the file and not from the edits.
    putCell(a, 12, "hp", "40");
    putCell(a, 3, "type", "5");
    Bytes b = a;
    putCell(b, 12, "hp", "45");
    putCell(b, 3, "type", "7");
    writeBytes(folder / "a.vz4", a);
    writeBytes(folder / "b.vz4", b);
    // The offsets are those within a record: 82 for the type and 367 for the hit points. A plain
    // number has no item names, which CSV shows as two empty columns at the end of the row, while
    // JSON leaves both keys out. JSON also repeats the file names as they were typed and gives the
    // values as strings.
    const struct {
        const char* format;
        std::string out;
    } cases[] = {
        {"csv",
         "place,index,key,label,offset,a,b,a_text,b_text\n"
         "field,3,type,ユニット種別,82,5,7," +
             kItem5 + "," + kItem7 + "\nfield,12,hp,耐久力,367,40,45,,\n"},
        {"json",
         "{\"a\":\"a.vz4\",\"b\":\"b.vz4\",\"size_a\":" + std::to_string(a.size()) +
             ",\"size_b\":" + std::to_string(b.size()) +
             ",\"count\":2,\"differences\":[\n"
             "{\"place\":\"field\",\"unit\":3,\"key\":\"type\",\"label\":\"ユニット種別\","
             "\"offset\":82,\"a\":\"5\",\"b\":\"7\",\"a_text\":\"" +
             kItem5 + "\",\"b_text\":\"" + kItem7 +
             "\"},\n"
             "{\"place\":\"field\",\"unit\":12,\"key\":\"hp\",\"label\":\"耐久力\",\"offset\":"
             "367,\"a\":\"40\",\"b\":\"45\"}]}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const CliOutcome r = runCli({"diff", "a.vz4", "b.vz4", "--format", c.format});
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.status, cli::kDifferent);
    }
}

TEST(Diff, ExitStatusSaysEqualDifferentOrRefused) {
    TempFolder folder;
    const Bytes demo = demo::makeDemoUnitFile();
    Bytes other = demo;
    // Flipping a bit changes the byte whatever the demo file holds there. Offset 367 is the hit
    // points' field, so this makes exactly one difference.
    other[recordByte(400, 367)] ^= 1;
    writeBytes(folder / "a.vz4", demo);
    writeBytes(folder / "same.vz4", demo);
    writeBytes(folder / "other.vz4", other);
    // One byte less than a complete file, the longest length that must still be refused.
    writeBytes(folder / "short.vz4", Bytes(kCompleteFileSize - 1));
    std::filesystem::create_directory(folder / "dir");
    // These bytes are offered to each case, but they matter only to those that have a lone dash
    // among their arguments.
    const std::string stdinBytes(demo.begin(), demo.end());
    // The three statuses are kept apart, so that a script can tell files that differ from files
    // that could not be compared. A refusal prints nothing on standard output, only its reason on
    // the error stream.
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string out;  // in full
        std::string err;  // a part of it
    } cases[] = {
        {"equal", {"diff", "a.vz4", "same.vz4"}, cli::kSuccess, "differences: 0\n", ""},
        {"equal from stdin", {"diff", "-", "same.vz4"}, cli::kSuccess, "differences: 0\n", ""},
        {"different", {"diff", "a.vz4", "other.vz4"}, cli::kDifferent, "", ""},
        {"missing",
         {"diff", "a.vz4", "none.vz4"},
         cli::kRefused,
         "",
         "ファイル「none.vz4」が見つかりません。"},
        {"short",
         {"diff", "short.vz4", "a.vz4"},
         cli::kRefused,
         "",
         "ファイル「short.vz4」が短すぎます"},
        {"folder",
         {"diff", "a.vz4", "dir"},
         cli::kRefused,
         "",
         "ファイル「dir」は通常のファイルではありません。"},
        {"unknown format",
         {"diff", "a.vz4", "same.vz4", "--format", "xml"},
         cli::kRefused,
         "",
         "xml"},
        {"one file", {"diff", "a.vz4"}, cli::kRefused, "", "使い方: varn-unit diff"},
        {"stdin twice", {"diff", "-", "-"}, cli::kRefused, "", "一方だけ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliOutcome r = runCli(c.args, stdinBytes);
        EXPECT_EQ(r.status, c.status);
        // The line of the changed unit depends on the demo file's own value, so only the count at
        // the end is checked here.
        if (c.status == cli::kDifferent) {
            EXPECT_TRUE(r.out.ends_with("differences: 1\n")) << r.out;
        } else {
            EXPECT_EQ(r.out, c.out);
        }
        // An empty expectation means that the error stream must be empty, not that it goes
        // unchecked.
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        }
    }
}

// A backup and a changed file of a game folder, as the editor leaves them.
struct DsbFolder {
    TempFolder folder;
    Bytes backup = demo::makeDemoUnitFile();
    // Members are initialised in the order they are declared, so backup has to stand above file
    // for this copy to have a source.
    Bytes file = backup;

    // Makes one change of each sort: a text, a number, a nation's name, a header byte and a tail
    // byte. That gives the five differences which the test of dsb show counts.
    DsbFolder() {
        putCell(file, 1, "name", "重戦車");
        putCell(file, 123, "hp", "7");
        putNation(file, 2, "ガリア");
        // XOR with a value other than zero is sure to change the byte, whatever the demo file has
        // there.
        file[200] ^= 0x0F;
        file[file.size() - 1] ^= 0x01;  // the tail
        writeBytes(folder / "UNIT_VZ4.BAK", backup);
        writeBytes(folder / "Unit.vz4", file);
    }
};

// The editor's export and import of a difference file, driven as the window's menu would.
struct Editor {
    FormFixture f;
    // The image is passed apart from the folder, so that one folder can serve an editor holding
    // the changed file, for the export, and one holding the backup, for the import.
    explicit Editor(const DsbFolder& d, const Bytes& image) {
        // The bytes go straight into the document without being read from disk, and before the
        // list is filled and the first unit shown, since both work on the document.
        f.document.imageForSetup().bytes = image;
        f.form.backupPath = d.folder / "UNIT_VZ4.BAK";
        f.form.document.unitFilePath = d.folder / "Unit.vz4";
        f.form.fillUnitList();
        f.form.list("Uno").setIndex(0);
        f.form.showUnit(0);
        f.form.sendEditEvent(EditEvent::Reset);
    }
    void exportTo(const std::filesystem::path& path) {
        // Both answers are queued before the click, because the question and the file dialog are
        // met while N6Click runs.
        f.platform.answers.push_back(Answer::Yes);
        f.platform.dialogAnswers.push_back(path.string());
        f.form.N6Click();
    }
    void importFrom(const std::filesystem::path& path) {
        f.platform.dialogAnswers.push_back(path.string());
        // The import also asks for a choice, which is answered here by keeping everything, so that
        // the whole difference is taken over.
        f.platform.choiceAnswers.push_back(ScriptedPlatform::keepAll());
        f.form.N5Click();
    }
};

TEST(Dsb, MakeAndApplyGiveTheCoreFunctionsAndTheEditorsBytes) {
    DsbFolder d;
    // The core function's result is the yardstick: the tool's file and the editor's file are each
    // compared with it, and so with one another.
    const Bytes expected = *makeDifference(d.backup, d.file);

    ASSERT_EQ(runCli({"dsb", "make", "UNIT_VZ4.BAK", "Unit.vz4", "-o", "cli.dsb"}).status,
              cli::kSuccess);
    EXPECT_EQ(readBytes(d.folder / "cli.dsb"), expected);
    // This editor holds the changed file, while its backup path names the untouched one, so its
    // export is the difference between the two.
    Editor exporting(d, d.file);
    exporting.exportTo(d.folder / "editor.dsb");
    EXPECT_EQ(readBytes(d.folder / "editor.dsb"), expected);

    // Round trip: backup + the editor's difference file gives the file again, and the editor
    // reads the tool's difference file into the same image.
    ASSERT_EQ(runCli({"dsb", "apply", "UNIT_VZ4.BAK", "editor.dsb", "-o", "out.vz4"}).status,
              cli::kSuccess);
    EXPECT_EQ(readBytes(d.folder / "out.vz4"), d.file);
    // The size of the result is given separately, and here it is that of the changed file.
    EXPECT_EQ(readBytes(d.folder / "out.vz4"), *applyDifference(d.backup, expected, d.file.size()));
    // Starting from the backup's bytes, the import has to bring in all five changes to reach the
    // same image as the file.
    Editor importing(d, d.backup);
    importing.importFrom(d.folder / "cli.dsb");
    EXPECT_EQ(importing.f.document.image().bytes, d.file);

    // Standard input and output in place of files.
    const std::string fileBytes(d.file.begin(), d.file.end());
    const std::string dsbBytes(expected.begin(), expected.end());
    // The output is compared whole, so with a dash as the target nothing but the file's bytes may
    // reach standard output; a message there would spoil the data.
    EXPECT_EQ(runCli({"dsb", "make", "UNIT_VZ4.BAK", "-", "-o", "-"}, fileBytes).out, dsbBytes);
    EXPECT_EQ(runCli({"dsb", "apply", "UNIT_VZ4.BAK", "-", "-o", "-"}, dsbBytes).out, fileBytes);
}

TEST(Dsb, ShowListsWhatApplyWouldChangeAsDiffDoes) {
    DsbFolder d;
    writeBytes(d.folder / "a.dsb", *makeDifference(d.backup, d.file));
    // A byte of 0xFF in a difference file means that the byte stays as it is, so a file of nothing
    // else changes nothing.
    writeBytes(d.folder / "none.dsb", Bytes(d.backup.size(), 0xFF));
    const CliOutcome diff = runCli({"diff", "UNIT_VZ4.BAK", "Unit.vz4"});
    const CliOutcome show = runCli({"dsb", "show", "UNIT_VZ4.BAK", "a.dsb"});
    // Both commands must agree to the letter, including the order of the lines, although show gets
    // the second file only by applying the difference to the backup.
    EXPECT_EQ(show.out, diff.out);
    EXPECT_TRUE(show.out.ends_with("differences: 5\n")) << show.out;
    EXPECT_EQ(show.status, cli::kDifferent);
    const CliOutcome none = runCli({"dsb", "show", "UNIT_VZ4.BAK", "none.dsb"});
    EXPECT_EQ(none.out, "differences: 0\n");
    EXPECT_EQ(none.status, cli::kSuccess);
}

// A difference file applied to another original than its own: the values it makes that no
// editor writes are listed, and apply writes nothing without --force.
TEST(Dsb, AFileMadeOnAnotherOriginalIsListedAndAppliedOnlyWithForce) {
    DsbFolder d;
    // Another original, in which unit 41 has 43 hit points where this folder's backup will have
    // 96.
    Bytes theirs = d.backup;
    putCell(theirs, 41, "hp", "43");
    Bytes modded = theirs;
    putCell(modded, 41, "hp", "45");
    // The difference file holds which bits change and not the new value: 43 ^ 45 = 6. On 43 that
    // gives 45 again, but on 96 it gives 96 ^ 6 = 102, three digits where the window's field takes
    // two.
    writeBytes(d.folder / "mod.dsb", *makeDifference(theirs, modded));
    putCell(d.backup, 41, "hp", "96");  // 96 ^ 43 ^ 45 = 102
    // The folder's constructor has already written the backup, so the changed one must be written
    // over it for the tool to see it.
    writeBytes(d.folder / "UNIT_VZ4.BAK", d.backup);
    const std::string line = "unit 41 hp: 102 はウィンドウの欄（2 桁）より桁が多い値です。";

    const CliOutcome refused = runCli({"dsb", "apply", "UNIT_VZ4.BAK", "mod.dsb", "-o", "out.vz4"});
    EXPECT_EQ(refused.status, cli::kRefused);
    EXPECT_NE(refused.err.find(line), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("何も書き込みません"), std::string::npos) << refused.err;
    EXPECT_FALSE(somethingExists(d.folder / "out.vz4"));

    // Showing writes no file, so the odd value does not make it refuse: it lists the differences
    // as usual and puts the warning on the error stream.
    const CliOutcome show = runCli({"dsb", "show", "UNIT_VZ4.BAK", "mod.dsb"});
    EXPECT_EQ(show.status, cli::kDifferent);
    EXPECT_NE(show.err.find(line), std::string::npos) << show.err;

    // With the switch the file is written, yet the warning still appears, so forcing does not hide
    // which values are odd.
    const CliOutcome forced =
        runCli({"dsb", "apply", "UNIT_VZ4.BAK", "mod.dsb", "-o", "out.vz4", "--force"});
    EXPECT_EQ(forced.status, cli::kSuccess);
    EXPECT_NE(forced.err.find(line), std::string::npos) << forced.err;
    EXPECT_EQ(readBytes(d.folder / "out.vz4"),
              *applyDifference(d.backup, readBytes(d.folder / "mod.dsb"), d.backup.size()));

    // Its own original gives no such line.
    writeBytes(d.folder / "UNIT_VZ4.BAK", theirs);
    const CliOutcome own = runCli({"dsb", "apply", "UNIT_VZ4.BAK", "mod.dsb", "-o", "own.vz4"});
    EXPECT_EQ(own.status, cli::kSuccess);
    EXPECT_EQ(own.err, "");
    EXPECT_EQ(readBytes(d.folder / "own.vz4"), modded);
}

TEST(Dsb, RefusesWhatTheEditorRefusesAndWritesNothing) {
    DsbFolder d;
    writeBytes(d.folder / "a.dsb", *makeDifference(d.backup, d.file));
    // Still longer than a complete file, because the demo file has a tail. It is refused only for
    // being shorter than the file or difference it is paired with.
    writeBytes(d.folder / "short.BAK", Bytes(d.backup.begin(), d.backup.end() - 1));
    writeBytes(d.folder / "short.dsb", Bytes(kCompleteFileSize - 1, 0xFF));
    // An output path that names one of the inputs is refused even when it is spelt differently, as
    // ./Unit.vz4 is for Unit.vz4, so the files themselves must be compared and not just the texts
    // of the paths.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string err;  // a part of it
    } cases[] = {
        {"backup shorter than the file",
         {"dsb", "make", "short.BAK", "Unit.vz4", "-o", "out"},
         "ファイル「short.BAK」が短すぎます"},
        {"output is the backup",
         {"dsb", "make", "UNIT_VZ4.BAK", "Unit.vz4", "-o", "UNIT_VZ4.BAK"},
         "バックアップまたはユニットデータ"},
        {"output is the file",
         {"dsb", "make", "UNIT_VZ4.BAK", "Unit.vz4", "-o", "./Unit.vz4"},
         "バックアップまたはユニットデータ"},
        {"file the editor would not open",
         {"dsb", "make", "UNIT_VZ4.BAK", "short.dsb", "-o", "out"},
         "ファイル「short.dsb」が短すぎます"},
        {"no output", {"dsb", "make", "UNIT_VZ4.BAK", "Unit.vz4"}, "使い方"},
        {"backup shorter than the difference",
         {"dsb", "apply", "short.BAK", "a.dsb", "-o", "out"},
         "ファイル「short.BAK」が短すぎます"},
        {"difference shorter than a unit file",
         {"dsb", "apply", "UNIT_VZ4.BAK", "short.dsb", "-o", "out"},
         "ファイル「short.dsb」が短すぎます"},
        {"apply over the backup",
         {"dsb", "apply", "UNIT_VZ4.BAK", "a.dsb", "-o", "UNIT_VZ4.BAK"},
         "バックアップまたは差分ファイル"},
        {"show of a missing file", {"dsb", "show", "UNIT_VZ4.BAK", "none.dsb"}, "見つかりません"},
        {"two inputs from stdin", {"dsb", "apply", "-", "-", "-o", "out"}, "一つだけ"},
        {"unknown subcommand", {"dsb", "merge", "a", "b"}, "使い方: varn-unit dsb make"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliOutcome r = runCli(c.args);
        EXPECT_EQ(r.status, cli::kRefused);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(d.folder / "out"));
    }
    // Checked once after all the cases, which share the folder: had any of them written over an
    // input, the damage would still be there.
    EXPECT_EQ(readBytes(d.folder / "UNIT_VZ4.BAK"), d.backup);
    EXPECT_EQ(readBytes(d.folder / "Unit.vz4"), d.file);
}

}  // namespace
}  // namespace varn::test
