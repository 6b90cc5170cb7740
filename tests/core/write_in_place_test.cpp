// Files that a rename would turn into another file: a second name links them, they belong to
// someone else's group, they are mounted in their place, or their folder cannot be written. The
// write must reach the file itself, keep every name, owner, group and mount, and lose nothing when
// it fails midway. The cases that need a second user or a mount run in a child process (as root);
// elsewhere they are skipped with the reason.
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "support/named_cases.h"
#include "support/permissions_enforced.h"
#include "support/random_bytes.h"
#include "support/temp_folder.h"
#include "unitfile/file_access.h"
#include "unitfile/unit_file_io.h"

namespace varn::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Ids of a user and a group that own nothing on the machine.
constexpr uid_t kOtherUser = 64123;
constexpr gid_t kSharedGroup = 64124;

// The child's exit status when the machine does not allow what the case needs.
constexpr int kCannot = 77;

struct Identity {
    ino_t inode;
    nlink_t links;
    uid_t owner;
    gid_t group;
    mode_t mode;
};

Identity identityOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return Identity{st.st_ino, st.st_nlink, st.st_uid, st.st_gid, st.st_mode & 07777};
}

void own(const fs::path& p, uid_t uid, gid_t gid, mode_t mode) {
    ASSERT_EQ(::chown(p.c_str(), uid, gid), 0) << p;
    ASSERT_EQ(::chmod(p.c_str(), mode), 0) << p;
}

// Everything in folder whose name is not in keep.
std::vector<std::string> strays(const fs::path& folder, const std::vector<std::string>& keep) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (std::find(keep.begin(), keep.end(), name) == keep.end()) found.push_back(name);
    }
    return found;
}

// How the write is made: by this process, or by a child as another user or in its own mount
// namespace. The child reports the write's result through its exit status; kCannot says that the
// machine refused the means.
enum class Writer { ThisProcess, OtherUserInSharedGroup, BindMounted };

// A game folder with the data file "Unit.vz4" (old content) and a settings folder for the copy
// of the old content; the case arranges the rest.
struct Game {
    TempFolder root;
    fs::path game = root / "game";
    fs::path settings = root / "settings";
    fs::path unit = game / "Unit.vz4";
    Bytes old = randomBytes(kCompleteFileSize, 11);
    Bytes now = randomBytes(kCompleteFileSize, 12);

    Game() {
        fs::create_directory(game);
        fs::create_directory(settings);
        writeBytes(unit, old);
        ::chmod(root.path().c_str(), 0755);
        g_recoveryFolder = settings;
    }
    ~Game() { g_recoveryFolder.clear(); }

    // The exit status of a child that writes unit: 0 when the write succeeded.
    int writeIn(Writer writer, const fs::path& mountSource = {}) {
        if (writer == Writer::ThisProcess)
            return writeFileSafely(unit, now, Replace::MustExist) ? 0 : 1;
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (writer == Writer::BindMounted) {
                if (::unshare(CLONE_NEWNS) != 0 ||
                    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                    ::mount(mountSource.c_str(), unit.c_str(), nullptr, MS_BIND, nullptr) != 0)
                    ::_exit(kCannot);
            } else {
                const gid_t groups[] = {kSharedGroup};
                if (::setgroups(1, groups) != 0 || ::setgid(kOtherUser) != 0 ||
                    ::setuid(kOtherUser) != 0)
                    ::_exit(kCannot);
            }
            const Status s = writeFileSafely(unit, now, Replace::MustExist);
            if (!s) (void)!::write(2, s.error().message.data(), s.error().message.size());
            ::_exit(s ? 0 : 1);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }
};

struct InPlaceCase {
    const char* name;
    Writer writer;
    // Arranges the folder; returns the name whose bytes must show the new content afterwards
    // (the data file, or the file mounted on it).
    std::function<fs::path(Game&)> arrange;
    bool needsRoot;
    bool needsPermissions;  // permissions must count for this process
    friend void PrintTo(const InPlaceCase& c, std::ostream* os) { printCaseName(c, os); }
};

std::vector<InPlaceCase> inPlaceCases() {
    return {
        {"SecondHardLink", Writer::ThisProcess,
         [](Game& g) {
             fs::create_hard_link(g.unit, g.root / "other-name.vz4");
             return g.root / "other-name.vz4";
         },
         false, false},
        // The file may be written but its folder not: the write must not need the folder.
        {"FolderNotWritable", Writer::ThisProcess,
         [](Game& g) {
             own(g.game, 0, 0, 0555);
             return g.unit;
         },
         false, true},
        // A file of the group that the writer shares, owned by root: a new file could be neither
        // root's nor, for this writer, necessarily the group's.
        {"GroupSharedOwnedByAnother", Writer::OtherUserInSharedGroup,
         [](Game& g) {
             own(g.game, 0, kSharedGroup, 0775);
             own(g.unit, 0, kSharedGroup, 0664);
             return g.unit;
         },
         true, false},
        // The writer's own file in the shared group: the new file is the writer's and is given
        // the shared group back, as any member may.
        {"GroupSharedOwnedByTheWriter", Writer::OtherUserInSharedGroup,
         [](Game& g) {
             own(g.game, 0, kSharedGroup, 0775);
             own(g.unit, kOtherUser, kSharedGroup, 0664);
             return g.unit;
         },
         true, false},
        {"BindMounted", Writer::BindMounted,
         [](Game& g) {
             writeBytes(g.root / "mounted.vz4", g.old);
             return g.root / "mounted.vz4";
         },
         true, false},
    };
}

class WriteInPlace : public ::testing::TestWithParam<InPlaceCase> {};

TEST_P(WriteInPlace, KeepsNamesOwnerGroupAndModeAndLeavesNothingBehind) {
    const InPlaceCase& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    Game g;
    const fs::path shows = c.arrange(g);
    PermissionsEnforced guard;
    if (c.needsPermissions && !guard.active())
        GTEST_SKIP() << "running as root and the capabilities that override permissions could "
                        "not be dropped";
    const Identity before = identityOf(shows);

    const int status = g.writeIn(c.writer, shows);
    if (status == kCannot) GTEST_SKIP() << "the machine does not allow a mount namespace here";
    ASSERT_EQ(status, 0);

    EXPECT_EQ(readBytes(shows), g.now);
    const Identity after = identityOf(shows);
    EXPECT_EQ(after.owner, before.owner);
    EXPECT_EQ(after.group, before.group);
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_EQ(after.links, before.links);
    if (c.writer != Writer::BindMounted) {
        EXPECT_EQ(readBytes(g.unit), g.now);
    }
    EXPECT_TRUE(fs::is_empty(g.settings));
    EXPECT_EQ(strays(g.game, {"Unit.vz4"}), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Files, WriteInPlace, ::testing::ValuesIn(inPlaceCases()), CaseName{});

// The overwrite fails midway (a full disk after the first 64 KiB). Either the old content goes
// back into the file and the copy is removed, or, when even that fails, the copy of the old
// content stays beside the file and the message says where.
struct MidwayFailure {
    const char* name;
    bool restoreFails;
    friend void PrintTo(const MidwayFailure& c, std::ostream* os) { printCaseName(c, os); }
};

class WriteInPlaceFailing : public ::testing::TestWithParam<MidwayFailure> {};

TEST_P(WriteInPlaceFailing, LeavesTheOldContentWholeSomewhereAndSaysWhere) {
    const MidwayFailure& c = GetParam();
    Game g;
    fs::create_hard_link(g.unit, g.root / "other-name.vz4");
    // Copy of the old content: one file written whole. Overwrite: fails past 64 KiB. Restore:
    // fails too, or goes through.
    int writes = 0;
    g_writeFaultHook = [&](std::size_t done) {
        if (done == 0) ++writes;
        return writes < 2 || done < 65536 || (writes > 2 && !c.restoreFails);
    };
    const Status s = writeFileSafely(g.unit, g.now, Replace::MustExist);
    g_writeFaultHook = nullptr;

    ASSERT_FALSE(s);
    const std::string& message = s.error().message;
    EXPECT_NE(message.find(g.unit.string()), std::string::npos) << message;
    EXPECT_TRUE(fs::is_empty(g.settings));
    std::vector<std::string> copies = strays(g.game, {"Unit.vz4"});
    std::sort(copies.begin(), copies.end());
    if (!c.restoreFails) {
        EXPECT_EQ(readBytes(g.unit), g.old);
        EXPECT_TRUE(copies.empty());
        return;
    }
    // The copy of the old content, and the new content beside it.
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].rfind("Unit.vz4.before-write-", 0), 0u) << copies[0];
    EXPECT_EQ(copies[1], copies[0] + ".new");
    EXPECT_EQ(readBytes(g.game / copies[0]), g.old);
    EXPECT_EQ(readBytes(g.game / copies[1]), g.now);
    EXPECT_NE(message.find((g.game / copies[0]).string()), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Overwrites, WriteInPlaceFailing,
                         ::testing::Values(MidwayFailure{"OldContentPutBack", false},
                                           MidwayFailure{"OldContentKeptAside", true}),
                         CaseName{});

// A new file in a folder that cannot be written names the folder as the cause.
TEST(WriteInPlace, NewFileInAFolderNotWritableNamesTheFolder) {
    Game g;
    own(g.game, 0, 0, 0555);
    PermissionsEnforced guard;
    if (!guard.active()) GTEST_SKIP() << "permissions cannot be enforced as root here";
    const fs::path target = g.game / "mine.dsb";
    const Status s = writeFileSafely(target, g.now, Replace::CreateOrReplace);
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().message.find("フォルダー「" + g.game.string() + "」に書き込む権限"),
              std::string::npos)
        << s.error().message;
    EXPECT_FALSE(somethingExists(target));
}

}  // namespace
}  // namespace varn::test
