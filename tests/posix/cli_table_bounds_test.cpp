// varn-unit load of tables at the largest size it takes, run as a program under a memory limit
// a desktop has: refused with a message, never ended by the system.
#include <gtest/gtest.h>

#include <string>

#include "demo/demo_data.h"
#include "support/program_line.h"
#include "support/temp_folder.h"

namespace varn::test {
namespace {

// The limit on the program's address space; the sanitizers' shadow memory alone is far above it.
constexpr const char* kLimit = "prlimit --as=1073741824 ";

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

struct BoundCase {
    const char* name;
    const char* tableName;
    std::string table;
    const char* said;  // in the refusal
};

std::string repeated(const std::string& head, const std::string& part, const std::string& tail) {
    constexpr std::size_t kMaxTable = std::size_t{64} << 20;
    std::string s = head;
    const std::size_t count = (kMaxTable - head.size() - tail.size()) / part.size();
    s.reserve(kMaxTable);
    for (std::size_t i = 0; i < count; ++i) s += part;
    return s + tail;
}

TEST(LoadAtItsSizeLimit, RefusesInsideAMemoryLimit) {
    if (sanitized()) GTEST_SKIP() << "an address-space limit leaves no room for the sanitizers";
    const BoundCase cases[] = {
        {"BadRows", "t.csv", repeated("unit,hp\n", "1,x\n", ""), "件の問題があります。"},
        {"EmptyObjects", "t.json", repeated("[{}", ",{}", "]"), "件の問題があります。"},
        {"OneRowOfCells", "t.csv", repeated("unit", ",", "\n"), "表として読めません"},
        {"BlankRows", "t.csv", repeated("unit,hp\n", ",\n", "1,x\n"), "1 件の問題があるため"},
    };
    TempFolder dir;
    writeBytes("Unit.vz4", demo::makeDemoUnitFile());
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(c.tableName, c.table);
        const int status = runProgramLine(std::string(kLimit) + "varn-unit load Unit.vz4 --from " +
                                          c.tableName + " 2> err.txt");
        EXPECT_EQ(status, 2);
        EXPECT_NE(readText("err.txt").find(c.said), std::string::npos) << readText("err.txt");
    }
}

}  // namespace
}  // namespace varn::test
