// A game folder shared with others: the data file's lock belongs to the file, whatever name,
// link or mount reaches it; a write checks that the name still stands for the file read,
// unchanged, and never follows a link put in its place; load takes the lock before it reads.
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "app/file_lock.h"
#include "cli/commands.h"
#include "demo/demo_data.h"
#include "document/unit_document.h"
#include "support/named_cases.h"
#include "support/program_line.h"
#include "support/temp_folder.h"
#include "unitfile/file_access.h"
#include "unitfile/record_layout.h"

namespace varn::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kHeldElsewhere = "別のエディターが書き込み用に開いています";
constexpr const char* kVictimText = "a file of the user's own\n";

// Ids of users and a group that own nothing on the machine.
constexpr uid_t kMember = 64131;
constexpr uid_t kSecondMember = 64132;
constexpr gid_t kSharedGroup = 64133;
constexpr int kCannot = 77;  // a child's status when the machine does not allow the means

// The hit points' byte of a unit (0-based) in a whole file.
std::size_t hpAt(int unit) {
    return recordOffset(unit) + fieldForKey("hp")->offset;
}

struct Game {
    TempFolder root;
    fs::path game = root / "game";
    fs::path elsewhere = root / "elsewhere";
    fs::path unit = game / "Unit.vz4";
    fs::path victim = root / "notes.txt";
    Bytes original = demo::makeDemoUnitFile();

    Game() {
        fs::create_directories(game);
        fs::create_directories(elsewhere);
        writeBytes(unit, original);
        writeText(victim, kVictimText);
    }
    // Puts a link to the user's own file in the data file's place, as one rename.
    void swapInLink() const {
        const fs::path planted = game / ".planted";
        fs::create_symlink(victim, planted);
        fs::rename(planted, unit);
    }
};

// A child process that runs body and reports through its exit status; kCannot is a skip.
int inChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

bool becomeMember(uid_t uid) {
    const gid_t groups[] = {kSharedGroup};
    return ::setgroups(1, groups) == 0 && ::setgid(kSharedGroup) == 0 && ::setuid(uid) == 0;
}

struct SecondLockCase {
    const char* name;
    // Reaches the held file another way; returns the name to lock, empty when the case is the
    // child's to try (it returns its exit status then).
    std::function<fs::path(Game&)> otherWay;
    bool needsRoot;
    friend void PrintTo(const SecondLockCase& c, std::ostream* os) { printCaseName(c, os); }
};

std::vector<SecondLockCase> secondLockCases() {
    return {
        {"SameName", [](Game& g) { return g.unit; }, false},
        {"SymbolicLinkInAnotherFolder",
         [](Game& g) {
             fs::create_symlink(g.unit, g.elsewhere / "Unit.vz4");
             return g.elsewhere / "Unit.vz4";
         },
         false},
        {"HardLinkInAnotherFolder",
         [](Game& g) {
             fs::create_hard_link(g.unit, g.elsewhere / "Unit.vz4");
             return g.elsewhere / "Unit.vz4";
         },
         false},
        {"AfterTheLockFileWasDeleted",
         [](Game& g) {
             fs::remove(FileLock::lockFileFor(g.unit));
             return g.unit;
         },
         false},
        {"BindMountedElsewhere",
         [](Game& g) {
             writeBytes(g.elsewhere / "Unit.vz4", {});
             return fs::path();
         },
         true},
    };
}

class SecondLock : public ::testing::TestWithParam<SecondLockCase> {};

TEST_P(SecondLock, IsRefusedWhateverWayReachesTheFile) {
    const SecondLockCase& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "needs root for a mount namespace";
    Game g;
    const FileLock first = FileLock::take(g.unit);
    ASSERT_TRUE(first.held()) << first.problem();
    const fs::path other = c.otherWay(g);
    if (!other.empty()) {
        const FileLock second = FileLock::take(other);
        EXPECT_FALSE(second.held());
        EXPECT_NE(second.problem().find(kHeldElsewhere), std::string::npos) << second.problem();
        return;
    }
    const fs::path mounted = g.elsewhere / "Unit.vz4";
    const int status = inChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(g.unit.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return kCannot;
        return FileLock::take(mounted).held() ? 1 : 0;
    });
    if (status == kCannot) GTEST_SKIP() << "the machine does not allow a mount namespace here";
    EXPECT_EQ(status, 0) << "the bind-mounted name got the lock";
}

INSTANTIATE_TEST_SUITE_P(SharedFolder, SecondLock, ::testing::ValuesIn(secondLockCases()),
                         CaseName());

// Two members of the folder's group, each with a umask that gives the group nothing: the lock
// file the first makes is the group's, so the second can take the lock after the first.
TEST(SharedFolder, TheLockFileIsTheFolderGroupsAndEveryMemberCanTakeIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two members of a group";
    Game g;
    ASSERT_EQ(::chown(g.root.path().c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(g.root.path().c_str(), 0755), 0);
    ASSERT_EQ(::chown(g.game.c_str(), 0, kSharedGroup), 0);
    ASSERT_EQ(::chmod(g.game.c_str(), 02775), 0);
    ASSERT_EQ(::chown(g.unit.c_str(), 0, kSharedGroup), 0);
    ASSERT_EQ(::chmod(g.unit.c_str(), 0664), 0);
    for (const uid_t member : {kMember, kSecondMember}) {
        const int status = inChild([&] {
            if (!becomeMember(member)) return kCannot;
            ::umask(022);
            return FileLock::take(g.unit).held() ? 0 : 1;
        });
        ASSERT_NE(status, kCannot);
        EXPECT_EQ(status, 0) << "member " << member << " could not take the lock";
    }
    struct stat st {};
    ASSERT_EQ(::stat(FileLock::lockFileFor(g.unit).c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, kSharedGroup);
    EXPECT_EQ(st.st_mode & 0060, 0060u);
}

// The game folder root's with the shared group and folderMode, the data file root's too and
// writable by the group.
void shareWithGroup(Game& g, mode_t folderMode) {
    ASSERT_EQ(::chmod(g.root.path().c_str(), 0755), 0);
    ASSERT_EQ(::chown(g.game.c_str(), 0, kSharedGroup), 0);
    ASSERT_EQ(::chmod(g.game.c_str(), folderMode), 0);
    ASSERT_EQ(::chown(g.unit.c_str(), 0, kSharedGroup), 0);
    ASSERT_EQ(::chmod(g.unit.c_str(), 0664), 0);
}

// A lock file an earlier editor made for itself alone (0644, another user's) keeps no member
// read-only for good: the lock is the data file's own.
TEST(SharedFolder, ALockFileOfAnotherUserAloneLeavesTheLockToBeHad) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as a member of a group";
    Game g;
    shareWithGroup(g, 02775);
    writeText(FileLock::lockFileFor(g.unit), "");
    ASSERT_EQ(::chown(FileLock::lockFileFor(g.unit).c_str(), kSecondMember, kSecondMember), 0);
    ASSERT_EQ(::chmod(FileLock::lockFileFor(g.unit).c_str(), 0644), 0);
    const int status = inChild([&] {
        if (!becomeMember(kMember)) return kCannot;
        return FileLock::take(g.unit).held() ? 0 : 1;
    });
    ASSERT_NE(status, kCannot);
    EXPECT_EQ(status, 0);
}

// A member who may write the data file but not its folder: no lock file can be made there, yet
// the lock is the file's own, so load takes it and writes the file in place.
TEST(SharedFolder, AFolderTheWriterCannotWriteIsWrittenInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as a member of a group";
    Game g;
    shareWithGroup(g, 0755);
    const fs::path table = g.elsewhere / "t.csv";
    writeText(table, "unit,hp\n1,99\n");
    ::chmod(g.elsewhere.c_str(), 0755);
    const std::string unit = g.unit.string(), from = table.string();
    const int status = inChild([&] {
        if (!becomeMember(kMember)) return kCannot;
        const std::vector<std::string_view> args = {"load", unit, "--from", from};
        std::istringstream in;
        std::ostringstream out, err;
        cli::Io io{in, out, err};
        const int s = cli::runVarnUnit(cli::Args(args.begin(), args.end()), io);
        if (s != cli::kSuccess) std::fprintf(stderr, "%s", err.str().c_str());
        return s;
    });
    ASSERT_NE(status, kCannot);
    EXPECT_EQ(status, cli::kSuccess);
    EXPECT_EQ(readBytes(g.unit)[hpAt(0)], 99);
    struct stat st {};
    ASSERT_EQ(::stat(g.unit.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u) << "the same file, written in place";
    EXPECT_EQ(st.st_gid, kSharedGroup);
    EXPECT_FALSE(somethingExists(FileLock::lockFileFor(g.unit)));
}

// What the document's write does once the data file's name stands for something else.
struct SwapCase {
    const char* name;
    std::function<void(Game&)> swap;
    ErrorCode refusedWith;
    bool changedOnDisk;  // the editor's question comes
    friend void PrintTo(const SwapCase& c, std::ostream* os) { printCaseName(c, os); }
};

std::vector<SwapCase> swapCases() {
    return {
        {"LinkToAFileOfTheUsersOwn", [](Game& g) { g.swapInLink(); }, ErrorCode::IsLink, false},
        {"AnotherFileRenamedOverIt",
         [](Game& g) {
             writeBytes(g.game / ".other", g.original);
             fs::rename(g.game / ".other", g.unit);
         },
         ErrorCode::ChangedOnDisk, true},
        {"ChangedInPlace",
         [](Game& g) {
             Bytes changed = g.original;
             changed[hpAt(5)] ^= 0x55;
             std::FILE* f = std::fopen(g.unit.c_str(), "r+b");
             ASSERT_NE(f, nullptr);
             ASSERT_EQ(std::fwrite(changed.data(), 1, changed.size(), f), changed.size());
             std::fclose(f);
         },
         ErrorCode::ChangedOnDisk, true},
    };
}

class SwappedAfterTheRead : public ::testing::TestWithParam<SwapCase> {};

TEST_P(SwappedAfterTheRead, IsNeverWrittenWithoutAQuestionNorThroughALink) {
    Game g;
    UnitDocument doc;
    doc.unitFilePath = g.unit;
    ASSERT_TRUE(doc.load().ok());
    GetParam().swap(g);
    const Bytes onDisk = readBytes(fs::is_symlink(g.unit) ? g.victim : g.unit);
    Bytes edited(doc.record(0).begin(), doc.record(0).end());
    edited[fieldForKey("hp")->offset] = 90;
    doc.replaceRecord(0, edited);
    EXPECT_EQ(doc.changedOnDisk(), GetParam().changedOnDisk);
    const Status refused = doc.write();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, GetParam().refusedWith) << refused.error().message;
    EXPECT_EQ(readText(g.victim), kVictimText);
    EXPECT_EQ(readBytes(fs::is_symlink(g.unit) ? g.victim : g.unit), onDisk);
    // Told to overwrite, the document writes over a changed file, never through a link.
    const Status told = doc.write(true);
    EXPECT_EQ(told.ok(), GetParam().refusedWith != ErrorCode::IsLink);
    EXPECT_EQ(readText(g.victim), kVictimText);
    if (told.ok()) {
        EXPECT_EQ(readBytes(g.unit)[hpAt(0)], 90);
    }
}

INSTANTIATE_TEST_SUITE_P(SharedFolder, SwappedAfterTheRead, ::testing::ValuesIn(swapCases()),
                         CaseName());

// Another member watches the folder and renames a link over the data file as soon as the editor
// has read it, as the inotify attack does. The swap is driven by a close of the file, which comes
// after the read but, now and then, after an earlier look at the file instead: then the load
// itself is refused as a link and nothing is written. The attack is run until the swap came
// between the read and the write, and the test says it did.
TEST(SharedFolder, ALinkSwappedInAsSoonAsTheFileIsReadIsNotWrittenThrough) {
    bool raceWon = false;
    for (int attempt = 0; attempt < 20 && !raceWon; ++attempt) {
        Game g;
        const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, g.game.c_str(), IN_CLOSE_NOWRITE), 0);
        std::atomic<bool> swapped{false};
        std::thread watcher([&] {
            alignas(inotify_event) char buffer[4096];
            for (int polls = 0; polls < 1000 && !swapped; ++polls) {
                pollfd p{watch, POLLIN, 0};
                if (::poll(&p, 1, 10) <= 0) continue;
                const ssize_t n = ::read(watch, buffer, sizeof buffer);
                for (ssize_t at = 0; at < n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                    if (e->len > 0 && std::string(e->name) == "Unit.vz4" && !swapped) {
                        g.swapInLink();
                        swapped = true;
                    }
                    at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                }
            }
        });
        UnitDocument doc;
        doc.unitFilePath = g.unit;
        const Status loaded = doc.load();
        watcher.join();
        ::close(watch);
        ASSERT_TRUE(swapped) << "the watcher never saw the read";
        ASSERT_TRUE(fs::is_symlink(g.unit));
        if (!loaded.ok()) {
            // Swapped before the read: refused as the link it now is.
            EXPECT_EQ(loaded.error().code, ErrorCode::IsLink) << loaded.error().message;
            EXPECT_EQ(readText(g.victim), kVictimText);
            continue;
        }
        raceWon = true;
        Bytes edited(doc.record(0).begin(), doc.record(0).end());
        edited[fieldForKey("hp")->offset] = 90;
        doc.replaceRecord(0, edited);
        EXPECT_FALSE(doc.write().ok());
        EXPECT_FALSE(doc.write(true).ok());
        EXPECT_EQ(readText(g.victim), kVictimText);
    }
    EXPECT_TRUE(raceWon) << "the link never came between the read and the write";
}

// A table on standard input that, when load comes to read it (after the data file), first has
// another program change the data file: as an editor's write between load's read and its write.
class ChangeWhenRead : public std::streambuf {
  public:
    ChangeWhenRead(std::string table, std::function<void()> change)
        : table_(std::move(table)), change_(std::move(change)) {}

  protected:
    int_type underflow() override {
        if (done_) return traits_type::eof();
        change_();
        done_ = true;
        setg(table_.data(), table_.data(), table_.data() + table_.size());
        return traits_type::to_int_type(table_[0]);
    }

  private:
    std::string table_;
    std::function<void()> change_;
    bool done_ = false;
};

TEST(SharedFolder, LoadWritesNothingOverAChangeMadeAfterItsRead) {
    Game g;
    Bytes byEditor = g.original;
    byEditor[hpAt(0)] = 90;
    ChangeWhenRead table("unit,price\n2,77\n", [&] { writeBytes(g.unit, byEditor); });
    std::istream in(&table);
    std::ostringstream out, err;
    cli::Io io{in, out, err};
    const std::vector<std::string_view> args = {"load", g.unit.c_str(), "--from", "-",
                                                "--format", "csv", "--force"};
    const int status = cli::runVarnUnit(cli::Args(args.begin(), args.end()), io);
    EXPECT_EQ(status, cli::kRefused) << out.str();
    EXPECT_NE(err.str().find("変更されたか"), std::string::npos) << err.str();
    EXPECT_EQ(readBytes(g.unit), byEditor);
}

// An output named with -o, changed by another member while the command reads its input from
// standard input (after the output was chosen): nothing is written through a link put there, nor
// over another file put in its place; a link the user named at the start is followed, as chosen.
struct OutputSwapCase {
    const char* name;
    std::function<void(Game&, const fs::path& out)> before;  // as the user starts the command
    std::function<void(Game&, const fs::path& out)> during;  // when it reads standard input
    bool written;
    const char* refusal;
    friend void PrintTo(const OutputSwapCase& c, std::ostream* os) { printCaseName(c, os); }
};

std::vector<OutputSwapCase> outputSwapCases() {
    const auto existing = [](Game& g, const fs::path& out) { writeBytes(out, g.original); };
    const auto none = [](Game&, const fs::path&) {};
    const auto linkToVictim = [](Game& g, const fs::path& out) {
        fs::create_symlink(g.victim, g.game / ".planted");
        fs::rename(g.game / ".planted", out);
    };
    return {
        {"ALinkRenamedOverAnExistingOutput", existing, linkToVictim, false, "リンクになっている"},
        {"ALinkPutWhereANewOutputIsToBe", none, linkToVictim, false, "リンクになっている"},
        {"AnotherFileRenamedOverIt", existing,
         [](Game& g, const fs::path& out) {
             writeText(g.game / ".other", "another member's file\n");
             fs::rename(g.game / ".other", out);
         },
         false, "別のファイルに置き換えられています"},
        {"ALinkTheUserNamedIsFollowedAsChosen",
         [](Game& g, const fs::path& out) {
             writeBytes(g.elsewhere / "real.vz4", g.original);
             fs::create_symlink(g.elsewhere / "real.vz4", out);
         },
         none, true, ""},
    };
}

class OutputSwap : public ::testing::TestWithParam<OutputSwapCase> {};

TEST_P(OutputSwap, IsNeverWrittenThroughALinkNorOverAnotherFile) {
    const OutputSwapCase& c = GetParam();
    Bytes modded = Game().original;
    modded[hpAt(0)] ^= 0x11;
    const std::string table(modded.begin(), modded.end());
    // Each command that writes -o and can read its last input from standard input.
    for (const char* command : {"load", "patch make"}) {
        SCOPED_TRACE(command);
        Game g;
        const fs::path out = g.game / "out.vz4";
        c.before(g, out);
        const bool followsLink = fs::is_symlink(out);
        const auto whenRead = [&] { c.during(g, out); };
        ChangeWhenRead input(std::string(command) == "load" ? "unit,hp\n1,77\n" : table, whenRead);
        std::istream in(&input);
        std::ostringstream said, err;
        cli::Io io{in, said, err};
        const std::string unit = g.unit.string(), to = out.string();
        const std::vector<std::string_view> args =
            std::string(command) == "load"
                ? std::vector<std::string_view>{"load",     unit,  "--from", "-",
                                                "--format", "csv", "-o",     to}
                : std::vector<std::string_view>{"patch", "make", unit, "-", "-o", to};
        const int status = cli::runVarnUnit(cli::Args(args.begin(), args.end()), io);
        EXPECT_EQ(readText(g.victim), kVictimText);
        EXPECT_EQ(readBytes(g.unit), g.original);
        if (c.written) {
            EXPECT_EQ(status, cli::kSuccess) << err.str();
            EXPECT_TRUE(fs::is_symlink(out)) << "the user's link stays a link";
            EXPECT_NE(readBytes(fs::canonical(out)), g.original);
            EXPECT_TRUE(followsLink);
        } else {
            EXPECT_EQ(status, cli::kRefused) << said.str();
            EXPECT_NE(err.str().find(c.refusal), std::string::npos) << err.str();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SharedFolder, OutputSwap, ::testing::ValuesIn(outputSwapCases()),
                         CaseName());

// p.json in the game folder: a patch that changes unit 1's hit points.
void makePatch(Game& g) {
    Bytes modded = g.original;
    modded[hpAt(0)] ^= 0x11;
    writeBytes(g.elsewhere / "original.vz4", g.original);
    writeBytes(g.elsewhere / "modded.vz4", modded);
    const std::string original = (g.elsewhere / "original.vz4").string();
    const std::string mod = (g.elsewhere / "modded.vz4").string();
    const std::string patch = (g.game / "p.json").string();
    const std::vector<std::string_view> args = {"patch", "make", original, mod, "-o", patch};
    std::istringstream in;
    std::ostringstream out, err;
    cli::Io io{in, out, err};
    ASSERT_EQ(cli::runVarnUnit(cli::Args(args.begin(), args.end()), io), cli::kSuccess)
        << err.str();
}

// Commands that write a data file an editor holds, whatever name they are given for it.
struct HeldWriteCase {
    const char* name;
    const char* line;  // run in the game folder; "elsewhere" names the other folder
    std::function<void(Game&)> arrange;
    friend void PrintTo(const HeldWriteCase& c, std::ostream* os) { printCaseName(c, os); }
};

std::vector<HeldWriteCase> heldWriteCases() {
    return {
        {"LoadIntoIt", "varn-unit load Unit.vz4 --from t.csv", [](Game&) {}},
        {"LoadThroughALinkElsewhere", "varn-unit load ../elsewhere/link.vz4 --from t.csv",
         [](Game& g) { fs::create_symlink(g.unit, g.elsewhere / "link.vz4"); }},
        {"LoadThroughAHardLink", "varn-unit load ../elsewhere/hard.vz4 --from t.csv",
         [](Game& g) { fs::create_hard_link(g.unit, g.elsewhere / "hard.vz4"); }},
        {"LoadAnotherFileOutputIntoIt", "varn-unit load copy.vz4 --from t.csv -o Unit.vz4",
         [](Game& g) { writeBytes(g.game / "copy.vz4", g.original); }},
        {"DsbApplyOutputIntoIt", "varn-unit dsb apply UNIT_VZ4.BAK mod.dsb -o Unit.vz4",
         [](Game& g) {
             writeBytes(g.game / "UNIT_VZ4.BAK", g.original);
             Bytes dsb(g.original.size(), 0xFF);  // no difference
             dsb[hpAt(0)] = 0x00;
             writeBytes(g.game / "mod.dsb", dsb);
         }},
        {"PatchApplyIntoIt", "varn-unit patch apply Unit.vz4 p.json -o Unit.vz4",
         [](Game& g) { makePatch(g); }},
        {"PatchApplyOutputIntoIt", "varn-unit patch apply copy.vz4 p.json -o Unit.vz4",
         [](Game& g) {
             writeBytes(g.game / "copy.vz4", g.original);
             makePatch(g);
         }},
    };
}

class HeldByAnEditor : public ::testing::TestWithParam<HeldWriteCase> {};

TEST_P(HeldByAnEditor, IsWrittenOnlyWithForceWhichSaysWhatItRisks) {
    Game g;
    fs::current_path(g.game);
    writeText(g.game / "t.csv", "unit,hp\n1,99\n");
    GetParam().arrange(g);
    const FileLock editor = FileLock::take(g.unit);
    ASSERT_TRUE(editor.held());
    const std::string line = GetParam().line;
    EXPECT_EQ(runProgramLine(line + " 2> err.txt"), cli::kRefused);
    EXPECT_NE(readText(g.game / "err.txt").find(kHeldElsewhere), std::string::npos)
        << readText(g.game / "err.txt");
    EXPECT_EQ(readBytes(g.unit), g.original);
    EXPECT_EQ(runProgramLine(line + " --force 2> err.txt > out.txt"), cli::kSuccess)
        << readText(g.game / "err.txt");
    EXPECT_NE(readText(g.game / "err.txt").find("この変更は失われます"), std::string::npos);
    EXPECT_NE(readBytes(g.unit), g.original);
}

INSTANTIATE_TEST_SUITE_P(SharedFolder, HeldByAnEditor, ::testing::ValuesIn(heldWriteCases()),
                         CaseName());

// check of a data file named through a link in another folder looks for its pictures beside the
// file itself, not beside the link.
TEST(SharedFolder, CheckThroughALinkLooksForThePicturesBesideTheFile) {
    Game g;
    fs::create_directories(g.game / "UNIT");
    fs::create_symlink(g.unit, g.elsewhere / "link.vz4");
    const std::string link = (g.elsewhere / "link.vz4").string();
    const std::vector<std::string_view> args = {"check", link};
    std::istringstream in;
    std::ostringstream out, err;
    cli::Io io{in, out, err};
    (void)cli::runVarnUnit(cli::Args(args.begin(), args.end()), io);
    EXPECT_EQ(out.str().find("がないため"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find((g.elsewhere / "UNIT").string()), std::string::npos) << out.str();
}

// Two loads of one file at once, each changing another unit: each either writes with the other's
// change kept or is refused; none reports a write that the other undid. Rounds repeat until the
// two have met at least once (one refused while the other held the file).
TEST(SharedFolder, TwoLoadsAtOnceLoseNoUpdate) {
    Game g;
    fs::current_path(g.game);
    writeText(g.game / "a.csv", "unit,hp\n1,11\n");
    writeText(g.game / "b.csv", "unit,hp\n2,22\n");
    bool met = false;
    for (int round = 0; round < 200 && !met; ++round) {
        writeBytes(g.unit, g.original);
        const int status = runProgramLine(
            "(varn-unit load Unit.vz4 --from a.csv > /dev/null 2> a.err; echo $? > a.status) & "
            "(varn-unit load Unit.vz4 --from b.csv > /dev/null 2> b.err; echo $? > b.status) & "
            "wait");
        ASSERT_EQ(status, 0);
        const int a = std::stoi(readText(g.game / "a.status"));
        const int b = std::stoi(readText(g.game / "b.status"));
        const Bytes now = readBytes(g.unit);
        if (a == cli::kSuccess) {
            EXPECT_EQ(now[hpAt(0)], 11) << "round " << round;
        }
        if (b == cli::kSuccess) {
            EXPECT_EQ(now[hpAt(1)], 22) << "round " << round;
        }
        ASSERT_TRUE(a == cli::kSuccess || readText(g.game / "a.err").find(kHeldElsewhere) !=
                                              std::string::npos)
            << readText(g.game / "a.err");
        ASSERT_TRUE(b == cli::kSuccess || readText(g.game / "b.err").find(kHeldElsewhere) !=
                                              std::string::npos)
            << readText(g.game / "b.err");
        met = a != cli::kSuccess || b != cli::kSuccess;
    }
    EXPECT_TRUE(met) << "the two loads never ran at the same time";
}

}  // namespace
}  // namespace varn::test
