// A replacement killed before its rename leaves ".NAME.tmp-XXXXXX" beside the file. Every later
// write of that file, one of the program's own files as well as the data file, removes those that
// are this user's, stale and held open by nothing, and nothing else.
#ifndef _WIN32
#include <unistd.h>
#endif

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "support/named_cases.h"
#include "support/temp_folder.h"
#include "unitfile/file_access.h"

namespace varn::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct Leftover {
    const char* name;
    const char* file;
    bool stale;
    bool stays;
    // Done to it before the write, in the game's folder; may hold it open until the write is done.
    std::function<void(const fs::path& left, std::optional<std::ifstream>& held)> prepare;
    friend void PrintTo(const Leftover& c, std::ostream* os) { printCaseName(c, os); }
};

std::vector<Leftover> leftovers() {
    const auto nothing = [](const fs::path&, std::optional<std::ifstream>&) {};
    std::vector<Leftover> cases = {
        {"StaleOwn", ".Unit.vz4.tmp-A1b2C3", true, false, nothing},
        {"Fresh", ".Unit.vz4.tmp-D4e5F6", false, true, nothing},
        {"AnotherFilesName", ".Unit.vz4x.tmp-A1b2C3", true, true, nothing},
        {"ALongerName", ".Unit.vz4.tmp-A1b2C3d", true, true, nothing},
        {"HeldOpen", ".Unit.vz4.tmp-0FE0FE", true, true,
         [](const fs::path& left, std::optional<std::ifstream>& held) {
             held.emplace(left, std::ios::binary);
             ASSERT_TRUE(held->is_open());
         }},
        {"WithASecondName", ".Unit.vz4.tmp-2A2A2A", true, true,
         [](const fs::path& left, std::optional<std::ifstream>&) {
             fs::create_hard_link(left, left.parent_path().parent_path() / "kept");
         }},
    };
#ifndef _WIN32
    if (::geteuid() == 0)
        cases.push_back({"SomeoneElses", ".Unit.vz4.tmp-x9Y8z7", true, true,
                         [](const fs::path& left, std::optional<std::ifstream>&) {
                             ASSERT_EQ(::lchown(left.c_str(), 64141, gid_t(-1)), 0);
                         }});
#endif
    return cases;
}

class StaleTemporary : public ::testing::TestWithParam<Leftover> {};

TEST_P(StaleTemporary, IsClearedByTheNextWriteOfItsFileOnlyWhenItIsOwnAndFree) {
    const Leftover& c = GetParam();
    for (const bool ownFile : {false, true}) {
        SCOPED_TRACE(ownFile ? "one of the program's own files" : "the data file");
        TempFolder root;
        const fs::path game = root / "game";
        fs::create_directories(game);
        const fs::path unit = game / "Unit.vz4";
        writeBytes(unit, {1, 2, 3});
        const fs::path left = game / c.file;
        writeBytes(left, {7});
        if (c.stale)
            fs::last_write_time(left, fs::file_time_type::clock::now() - std::chrono::hours(2));
        std::optional<std::ifstream> held;
        c.prepare(left, held);
        const Bytes content{4, 5, 6};
        const Status written = ownFile ? writeOwnFile(unit, content)
                                       : writeFileSafely(unit, content, Replace::MustExist);
        held.reset();
        ASSERT_TRUE(written.ok()) << written.error().message;
        EXPECT_EQ(somethingExists(left), c.stays);
        EXPECT_EQ(readBytes(unit), content);
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, StaleTemporary, ::testing::ValuesIn(leftovers()), CaseName{});

}  // namespace
}  // namespace varn::test
