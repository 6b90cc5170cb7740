// varn-unit as a process: exit statuses, standard input and output through pipes, the help.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "demo/demo_data.h"
#include "support/program_line.h"
#include "support/temp_folder.h"
#include "transfer/difference_file.h"
#include "unitfile/record_layout.h"

namespace varn::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

int shell(const std::string& line) {
    return runProgramLine(line);
}

// The two buffers differ by a single bit, which gives diff and dsb one known change to find. The
// file member is copied from backup in its initializer, so it must stay declared after it. The
// command lines name files without a path, so the folder also has to be the working directory of
// the programs.
struct ProcessFolder {
    TempFolder folder;
    Bytes backup = demo::makeDemoUnitFile();
    Bytes file = backup;
    ProcessFolder() {
        // recordOffset counts records from 0, so 11 gives unit 12. Flipping a bit changes the byte
        // whatever value the demo data holds there.
        file[recordOffset(11) + 367] ^= 0x01;  // unit 12's hit points
        writeBytes(folder / "UNIT_VZ4.BAK", backup);
        writeBytes(folder / "Unit.vz4", file);
    }
};

TEST(VarnUnitProcess, ExitStatusesOfDiffAndCheck) {
    ProcessFolder p;
    const struct {
        const char* line;
        int status;
        const char* outStart;
        const char* err;
    } cases[] = {
        {"varn-unit diff Unit.vz4 Unit.vz4", 0, "differences: 0\n", ""},
        {"varn-unit diff UNIT_VZ4.BAK Unit.vz4", 1, "unit 12 hp: ", ""},
        {"varn-unit diff UNIT_VZ4.BAK none.vz4", 2, "",
         "varn-unit diff: ファイル「none.vz4」が見つかりません。\n"},
        {"varn-unit check Unit.vz4 --pictures .", 1, "== Unit.vz4\n", ""},  // no pictures in "."
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(shell(std::string(c.line) + " >out 2>err"), c.status);
        // Only the start of the output is compared, so an empty outStart accepts any output, while
        // the error text must match whole.
        EXPECT_TRUE(readText(p.folder / "out").starts_with(c.outStart))
            << readText(p.folder / "out");
        EXPECT_EQ(readText(p.folder / "err"), c.err);
    }
}

TEST(VarnUnitProcess, DifferenceFilesThroughPipes) {
    ProcessFolder p;
    ASSERT_EQ(shell("varn-unit dsb make UNIT_VZ4.BAK - -o - <Unit.vz4 >a.dsb"), 0);
    EXPECT_EQ(readBytes(p.folder / "a.dsb"), *makeDifference(p.backup, p.file));
    // A shell line with a pipe normally gives the status of its last program, so a failed make
    // shows here only through apply and the bytes compared below.
    ASSERT_EQ(shell("varn-unit dsb make UNIT_VZ4.BAK Unit.vz4 -o - | "
                    "varn-unit dsb apply UNIT_VZ4.BAK - -o out.vz4"),
              0);
    EXPECT_EQ(readBytes(p.folder / "out.vz4"), p.file);
}

TEST(VarnUnitProcess, EachCommandHasItsJapaneseHelp) {
    TempFolder folder;
    for (const std::string command : {"diff", "dsb", "check"}) {
        EXPECT_EQ(shell("varn-unit " + command + " --help >help"), 0) << command;
        EXPECT_TRUE(readText(folder / "help").starts_with("使い方: varn-unit " + command + " "))
            << command;
    }
}

}  // namespace
}  // namespace varn::test
