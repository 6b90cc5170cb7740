// A write in place ended midway (killed between or inside its chunks) leaves the file new up to
// some byte and old after it, and a copy of the old content. The next open of the file by a
// writer (the editor, varn-unit) puts the old content back from that copy and says so, so that
// the journal, made over the old content, brings back every change; a reader is told what it
// reads and where the copy is. Copies that are not whole, not of this file or not this user's
// are never used.
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "demo/demo_data.h"
#include "document/unit_document.h"
#include "editor/main_form.h"
#include "support/cli_fixture.h"
#include "support/named_cases.h"
#include "support/scripted_platform.h"
#include "support/temp_folder.h"
#include "unitfile/file_access.h"
#include "unitfile/interrupted_write.h"
#include "unitfile/record_layout.h"
#include "unitfile/sha256.h"

namespace varn::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr uid_t kOtherUser = 64141;
constexpr const char* kPutBack =
    "」は前回の書き込みが途中で終わっていたため、その書き込みの前の内容に戻しました。";
constexpr const char* kMixedWarning =
    "」は、前回の書き込みが途中で終わったか、いま書き込まれている最中で、新しい内容と古い内容が混ざっています。";

// The hit points' byte of a unit (0-based) in a whole file.
std::size_t hpAt(int unit) {
    return recordOffset(unit) + fieldForKey("hp")->offset;
}

// The copies of the old content a write in place keeps, in folder (not the new content it keeps
// beside each, NAME.new).
std::vector<fs::path> copiesIn(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.find(".before-write-") != std::string::npos && !name.ends_with(".new"))
            found.push_back(e.path());
    }
    return found;
}

void killAtTheCopysClose(WriteStep step) {
    if (step == WriteStep::Closed) ::raise(SIGKILL);
}

// A game folder whose data file has a second name, so that every write of it is in place.
struct Game {
    TempFolder root;
    fs::path game = root / "game";
    fs::path unit = game / "Unit.vz4";
    Bytes old = demo::makeDemoUnitFile();
    Bytes now = old;

    Game() {
        fs::create_directories(game);
        writeBytes(unit, old);
        fs::create_hard_link(unit, root / "second-name.vz4");
        for (int u = 0; u < kUnitCount; ++u) now[hpAt(u)] ^= 0x55;
    }

    // What a write of now killed after its first `written` bytes leaves: the copy of the old
    // content that the real write made (it is killed the moment the copy is whole), and the file
    // new up to that byte, old after it.
    void killedAfter(std::size_t written) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            g_writeStepHook = killAtTheCopysClose;
            (void)writeFileSafely(unit, now, Replace::MustExist);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the write did not reach the copy's close";
        ASSERT_EQ(readBytes(unit), old);
        Bytes mixed = old;
        std::copy(now.begin(), now.begin() + static_cast<long>(written), mixed.begin());
        // In place, as the write does it: the file and its other name stay one file.
        FILE* f = std::fopen(unit.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(mixed.data(), 1, mixed.size(), f), mixed.size());
        std::fclose(f);
    }
};

// Killed at every kind of byte: none written, one, inside and at the end of a chunk of 64 KiB,
// the last byte missing, every byte written.
TEST(InterruptedWrite, AWriterPutsBackTheOldContentOfAFileLeftHalfWritten) {
    Game probe;
    const std::size_t size = probe.old.size();
    for (const std::size_t written :
         {std::size_t{0}, std::size_t{1}, hpAt(3) + 1, std::size_t{65535}, std::size_t{65536},
          std::size_t{65537}, hpAt(200) + 1, size - 1, size}) {
        SCOPED_TRACE(written);
        Game g;
        g.killedAfter(written);
        const Bytes left = readBytes(g.unit);
        const bool mixed = left != g.old && left != g.now;
        ASSERT_EQ(copiesIn(g.game).size(), 1u);
        const fs::path copy = copiesIn(g.game)[0];

        const std::string warning = interruptedWriteWarning(g.unit);
        EXPECT_EQ(warning.empty(), !mixed) << warning;
        if (mixed) {
            EXPECT_NE(warning.find(kMixedWarning), std::string::npos) << warning;
            EXPECT_NE(warning.find("「" + copy.string() + "」"), std::string::npos) << warning;
        }
        EXPECT_EQ(readBytes(g.unit), left) << "a reader changes nothing";

        const auto settled = settleInterruptedWrite(g.unit);
        ASSERT_TRUE(settled) << settled.error().message;
        EXPECT_EQ(settled.value(),
                  mixed ? "ファイル「" + g.unit.string() + kPutBack : std::string());
        // A mix goes back to the old content; a write that never began or that ended whole is
        // left as it is.
        EXPECT_EQ(readBytes(g.unit), mixed ? g.old : left);
        EXPECT_EQ(readBytes(g.root / "second-name.vz4"), readBytes(g.unit))
            << "the file keeps its names";
        EXPECT_TRUE(copiesIn(g.game).empty());
        EXPECT_EQ(settleInterruptedWrite(g.unit).value(), "") << "settled once";
    }
}

// Copies that must not be used: cut short while they were made, of another file of the same
// name, put there by someone else, or a link. None of them is restored, and only this user's own
// are removed.
struct SpoiltCopy {
    const char* name;
    std::function<void(Game&, const fs::path& copy)> spoil;
    bool restored;
    bool copyStays;
    bool needsRoot;
    bool told = false;  // the user is told of another user's copy
    friend void PrintTo(const SpoiltCopy& c, std::ostream* os) { printCaseName(c, os); }
};

std::vector<SpoiltCopy> spoiltCopies() {
    return {
        {"Whole", [](Game&, const fs::path&) {}, true, false, false},
        {"CutShortWhileMade",
         [](Game&, const fs::path& copy) { fs::resize_file(copy, fs::file_size(copy) / 2); },
         false, false, false},
        // The data file was replaced by another one (another inode) holding the same bytes.
        {"OfAnotherFileOfTheSameName",
         [](Game& g, const fs::path&) {
             const Bytes mix = readBytes(g.unit);
             fs::remove(g.unit);
             writeBytes(g.unit, mix);
         },
         false, true, false},
        {"SomeoneElses",
         [](Game&, const fs::path& copy) {
             ASSERT_EQ(::chown(copy.c_str(), kOtherUser, gid_t(-1)), 0);
         },
         false, true, true, true},
        {"ALinkToTheCopy",
         [](Game& g, const fs::path& copy) {
             const fs::path real = g.root / "real-copy";
             fs::rename(copy, real);
             fs::create_symlink(real, copy);
         },
         false, true, false},
    };
}

class InterruptedWriteCopy : public ::testing::TestWithParam<SpoiltCopy> {};

TEST_P(InterruptedWriteCopy, OnlyAWholeCopyOfThisVeryFileByThisUserCounts) {
    const SpoiltCopy& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    Game g;
    g.killedAfter(hpAt(100) + 1);
    const Bytes mix = readBytes(g.unit);
    const fs::path copy = copiesIn(g.game).at(0);
    c.spoil(g, copy);
    const auto settled = settleInterruptedWrite(g.unit);
    ASSERT_TRUE(settled) << settled.error().message;
    EXPECT_EQ(readBytes(g.unit), c.restored ? g.old : mix);
    EXPECT_EQ(settled.value().empty(), !c.restored && !c.told) << settled.value();
    EXPECT_EQ(somethingExists(copy), c.copyStays);
}

INSTANTIATE_TEST_SUITE_P(Copies, InterruptedWriteCopy, ::testing::ValuesIn(spoiltCopies()),
                         CaseName{});

// A copy of this user's after which the file was written again (by another member, say, long
// after the write was ended) is not put back, which would undo that later write: it stays, and
// the user is told where it is.
TEST(InterruptedWrite, ACopyOlderThanTheFilesLastWriteIsNotPutBack) {
    Game g;
    g.killedAfter(hpAt(100) + 1);
    const fs::path copy = copiesIn(g.game).at(0);
    Bytes later = readBytes(g.unit);
    later[hpAt(300)] ^= 0x0F;
    writeBytes(g.unit, later);  // in place, as another member's write would be
    fs::last_write_time(copy, fs::file_time_type::clock::now() - std::chrono::hours(2));

    const std::string warning = interruptedWriteWarning(g.unit);
    EXPECT_NE(warning.find("さらに書き換えられています"), std::string::npos) << warning;
    const auto settled = settleInterruptedWrite(g.unit);
    ASSERT_TRUE(settled) << settled.error().message;
    EXPECT_NE(settled.value().find("書き戻してはいません"), std::string::npos) << settled.value();
    EXPECT_NE(settled.value().find(copy.string()), std::string::npos) << settled.value();
    EXPECT_EQ(readBytes(g.unit), later);
    EXPECT_TRUE(somethingExists(copy));
}

// A write in place keeps its new content beside the copy, so that the next open tells what the
// ended write left (every byte the old or the new one) from a file written again since, however
// soon or late: written again a moment later (another member's write of one unit), the copy is not
// put back; left by a write that took long, it is.
TEST(InterruptedWrite, TheNewContentBesideTheCopyTellsAMixFromALaterWrite) {
    for (const bool writtenAgain : {true, false}) {
        SCOPED_TRACE(writtenAgain ? "written again at once" : "a slow write ended midway");
        Game g;
        const pid_t pid = ::fork();
        if (pid == 0) {
            int writes = 0;  // the copy of the old content is the first, the overwrite the second
            g_writeFaultHook = [&writes](std::size_t done) {
                if (done == 0) ++writes;
                if (writes == 2 && done >= 65536) ::raise(SIGKILL);
                return true;
            };
            (void)writeFileSafely(g.unit, g.now, Replace::MustExist);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));
        const fs::path copy = copiesIn(g.game).at(0);
        ASSERT_EQ(readBytes(fs::path(copy.string() + ".new")), g.now);
        Bytes left = readBytes(g.unit);
        ASSERT_NE(left, g.old);
        ASSERT_NE(left, g.now);
        if (writtenAgain) {
            left[hpAt(300)] = static_cast<std::uint8_t>(g.old[hpAt(300)] + 1);
            ASSERT_NE(left[hpAt(300)], g.now[hpAt(300)]);
            writeBytes(g.unit, left);
        } else {
            fs::last_write_time(copy, fs::file_time_type::clock::now() - std::chrono::hours(2));
        }
        const auto settled = settleInterruptedWrite(g.unit);
        ASSERT_TRUE(settled) << settled.error().message;
        EXPECT_EQ(readBytes(g.unit), writtenAgain ? left : g.old);
        EXPECT_EQ(settled.value().find("書き戻してはいません") != std::string::npos, writtenAgain)
            << settled.value();
        EXPECT_EQ(somethingExists(copy), writtenAgain);
        EXPECT_EQ(somethingExists(fs::path(copy.string() + ".new")), writtenAgain);
    }
}

// Members of one group, as the tests act them: uids and a group that own nothing here.
constexpr uid_t kAlice = 64151, kBob = 64152, kMallory = 64153;
constexpr gid_t kShare = 64150;

// Runs body in a child as uid, a member of kShare; its exit status, 77 when it cannot become uid.
int asMember(uid_t uid, const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const gid_t groups[] = {kShare};
        if (::setgroups(1, groups) != 0 || ::setgid(kShare) != 0 || ::setuid(uid) != 0)
            ::_exit(77);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The game folder of the group (2775), its data file bob's: alice writes it in place.
struct SharedGame : Game {
    SharedGame() {
        ::chmod(root.path().c_str(), 0755);
        ::chown(game.c_str(), 0, kShare);
        ::chmod(game.c_str(), 02775);
        ::chown(unit.c_str(), kBob, kShare);
        ::chmod(unit.c_str(), 0664);
    }
    // Alice's next open as a writer; true when it says it put the file back.
    bool alicePutsItBack() const {
        return asMember(kAlice, [&] {
                   const auto settled = settleInterruptedWrite(unit);
                   return settled && settled.value().find(kPutBack) != std::string::npos ? 0 : 1;
               }) == 0;
    }
    // Alice's write of now, killed after the first 64 KiB of its overwrite.
    void aliceKilledMidway() {
        const int status = asMember(kAlice, [&] {
            int writes = 0;
            g_writeFaultHook = [&writes](std::size_t done) {
                if (done == 0) ++writes;
                if (writes == 2 && done >= 65536) ::raise(SIGKILL);
                return true;
            };
            (void)writeFileSafely(unit, now, Replace::MustExist);
            return 0;
        });
        ASSERT_EQ(status, 128 + SIGKILL) << "the write was not killed midway";
    }
};

// Alice's write in place, killed midway, leaves the copy of the old content beside the file,
// of the file's group and readable as the file is (never writable by the group). Bob, opening
// the mixed file, is told of it and of whose it is, as a reader and as a writer, and nothing of
// it is used or removed; alice's own next open puts the file back.
TEST(InterruptedWrite, AnotherMemberIsToldOfAMixedFileAndOfWhoseCopyItIs) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as members of a group";
    SharedGame g;
    g.aliceKilledMidway();
    const Bytes mixed = readBytes(g.unit);
    ASSERT_NE(mixed, g.old);
    ASSERT_NE(mixed, g.now);
    ASSERT_EQ(copiesIn(g.game).size(), 1u);
    const fs::path copy = copiesIn(g.game)[0];
    struct stat st {};
    ASSERT_EQ(::lstat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kAlice);
    EXPECT_EQ(st.st_gid, kShare);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(readBytes(copy), g.old);

    const std::string told = "64151 さんの書き込みが途中で終わったか";
    for (const bool writer : {false, true}) {
        SCOPED_TRACE(writer ? "bob as a writer" : "bob as a reader");
        EXPECT_EQ(asMember(kBob,
                           [&] {
                               std::string note;
                               if (writer) {
                                   const auto settled = settleInterruptedWrite(g.unit);
                                   if (!settled) return 2;
                                   note = settled.value();
                               } else {
                                   note = interruptedWriteWarning(g.unit);
                               }
                               return note.find(told) != std::string::npos &&
                                              note.find(copy.string()) != std::string::npos
                                          ? 0
                                          : 1;
                           }),
                  0);
        EXPECT_EQ(readBytes(g.unit), mixed) << "nothing of another's copy is used";
        EXPECT_TRUE(somethingExists(copy)) << "nor removed";
    }

    EXPECT_TRUE(g.alicePutsItBack());
    EXPECT_EQ(readBytes(g.unit), g.old);
    EXPECT_FALSE(somethingExists(copy));
}

// A member who may write the folder plants copies named for the data file, a link among them
// and one that claims the file's present content as the new one: the others are at most told;
// nothing is written, nothing planted is removed, and alice's own copy alone puts the file back.
TEST(InterruptedWrite, PlantedCopiesGiveAtMostAWarning) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as members of a group";
    SharedGame g;
    g.aliceKilledMidway();
    const Bytes mixed = readBytes(g.unit);
    const fs::path own = copiesIn(g.game).at(0);
    const std::string name = own.filename().string();
    const std::string prefix = name.substr(0, name.size() - (16 + 1 + 16 + 1 + 6));
    const std::string mixedTag = sha256Hex(mixed).substr(0, 16);
    const std::string otherTag = sha256Hex(Bytes{1, 2, 3}).substr(0, 16);
    const std::vector<std::pair<std::string, std::string>> planted = {
        {prefix + otherTag + "-" + otherTag + "-mAL001", "claims another content"},
        {prefix + mixedTag + "-" + otherTag + "-mAL002", "claims the mixed content as old"},
        {prefix + otherTag + "-" + mixedTag + "-mAL003", "claims the mixed content as new"},
    };
    ASSERT_EQ(asMember(kMallory,
                       [&] {
                           for (const auto& [file, what] : planted)
                               writeBytes(g.game / file, Bytes{1, 2, 3});
                           fs::create_symlink(g.unit, g.game / (prefix + otherTag + "-" +
                                                                 otherTag + "-mAL004"));
                           return 0;
                       }),
              0);
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(g.game)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();

    EXPECT_EQ(asMember(kBob,
                       [&] {
                           const auto settled = settleInterruptedWrite(g.unit);
                           if (!settled) return 2;
                           // Told of someone's copy, at most; never of a put-back.
                           return settled.value().find(kPutBack) == std::string::npos ? 0 : 1;
                       }),
              0);
    EXPECT_EQ(readBytes(g.unit), mixed);
    EXPECT_EQ(listing(), before) << "nothing planted, nor alice's copy, is removed by bob";

    EXPECT_TRUE(g.alicePutsItBack());
    EXPECT_EQ(readBytes(g.unit), g.old) << "put back from alice's own copy alone";
    EXPECT_FALSE(somethingExists(own));
    for (const auto& [file, what] : planted) EXPECT_TRUE(somethingExists(g.game / file)) << what;
}

// A replacement killed before its rename leaves ".NAME.tmp-XXXXXX" beside the file. A writer
// that holds the file's lock removes this user's that are old enough not to be a write going on.
TEST(InterruptedWrite, TheTemporaryFilesOfKilledReplacementsAreClearedOnceTheyAreStale) {
    Game g;
    const auto put = [&](const std::string& name, bool stale, bool mine) {
        const fs::path p = g.game / name;
        writeBytes(p, {1, 2, 3});
        if (stale) {
            const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
            fs::last_write_time(p, old);
        }
        if (!mine) {
            EXPECT_EQ(::chown(p.c_str(), kOtherUser, gid_t(-1)), 0);
        }
        return p;
    };
    const fs::path staleMine = put(".Unit.vz4.tmp-a1B2c3", true, true);
    const fs::path fresh = put(".Unit.vz4.tmp-d4E5f6", false, true);
    const fs::path otherFile = put(".KWCFG.DAT.tmp-a1B2c3", true, true);
    const std::optional<fs::path> someoneElses =
        ::geteuid() == 0 ? std::optional(put(".Unit.vz4.tmp-x9Y8z7", true, false)) : std::nullopt;

    ASSERT_TRUE(settleInterruptedWrite(g.unit));
    EXPECT_FALSE(somethingExists(staleMine));
    EXPECT_TRUE(somethingExists(fresh)) << "a write going on now may own it";
    EXPECT_TRUE(somethingExists(otherFile)) << "another file's";
    if (someoneElses) {
        EXPECT_TRUE(somethingExists(*someoneElses));
    }
    EXPECT_EQ(readBytes(g.unit), g.old);
}

// The editor: a write killed midway, then the next start of a writer puts the file back, says
// so, and the journal brings the changes back on top of it.
TEST(InterruptedWrite, TheNextEditorPutsTheFileBackAndItsJournalBringsTheChangesBack) {
    TempFolder folder;
    const Bytes old = demo::makeDemoUnitFile();
    writeText(folder / "KWCFG.DAT", "10,20,502,773,0,1,Unit.vz4");
    writeBytes(folder / "Unit.vz4", old);
    fs::create_hard_link(folder / "Unit.vz4", folder / "second-name.vz4");
    UnitDocument document;
    ScriptedPlatform platform;
    std::optional<TVarn_Main> form;
    form.emplace(document, platform, false);
    form->suppressNewUnitWarning = true;
    form->FormCreate();
    // One unit in the first 64 KiB of the file, one after them.
    for (const int unit : {4, 300}) {
        form->list("Uno").setIndex(unit);
        form->UnoChange();
        form->FormKeyDown();
        form->edit("Uhp").setText("90");
        form->N4Click();
    }
    const Bytes changed = document.image().bytes;
    ASSERT_NE(changed, old);

    // The write, in a child, killed between two chunks of its overwrite: the first 64 KiB new.
    // The copy of the old content is written first, whole; the overwrite is the second write.
    const pid_t pid = ::fork();
    if (pid == 0) {
        int writes = 0;
        g_writeFaultHook = [&writes](std::size_t done) {
            if (done == 0) ++writes;
            if (writes == 2 && done >= 65536) ::raise(SIGKILL);
            return true;
        };
        (void)document.write();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    form.reset();
    document.replaceImage(std::nullopt);
    const Bytes left = readBytes(folder / "Unit.vz4");
    ASSERT_NE(left, old);
    ASSERT_NE(left, changed);

    platform = ScriptedPlatform();
    platform.answers = {Answer::Yes};
    form.emplace(document, platform, false);
    form->suppressNewUnitWarning = true;
    form->FormCreate();
    EXPECT_EQ(platform.texts(ScriptedPlatform::Shown::Notice),
              std::vector<std::string>{"ファイル「" + (folder / "Unit.vz4").string() + kPutBack});
    EXPECT_EQ(readBytes(folder / "Unit.vz4"), old);
    EXPECT_EQ(readBytes(folder / "second-name.vz4"), old);
    EXPECT_EQ(platform.questions(),
              std::vector<std::string>{
                  "前回、書き込まれなかった変更があります。復元しますか？\n（変更のあるユニット: 2）"});
    EXPECT_EQ(document.image().bytes, changed);
    EXPECT_TRUE(copiesIn(folder.path()).empty());
}

// varn-unit: check and dump read the file as it is and say what it holds and where the copy is;
// load, which holds the lock, puts it back first and then applies its table to the old content.
TEST(InterruptedWrite, VarnUnitTellsAReaderAndPutsItBackForAWriter) {
    Game g;
    g.killedAfter(65536 + 100);
    const fs::path copy = copiesIn(g.game).at(0);
    const std::string name = g.unit.string();

    const CliOutcome check = runCli({"check", name});
    EXPECT_NE(check.err.find("varn-unit check: ファイル「" + name + kMixedWarning),
              std::string::npos)
        << check.err;
    EXPECT_NE(check.err.find(copy.string()), std::string::npos) << check.err;
    EXPECT_TRUE(somethingExists(copy));

    writeText(g.root / "t.csv", "unit,hp\n1,55\n");
    // A dry run, which writes nothing, reads as a reader does and says so too.
    const Bytes mixed = readBytes(g.unit);
    const CliOutcome dry =
        runCli({"load", name, "--from", (g.root / "t.csv").string(), "--dry-run"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_NE(dry.err.find("varn-unit load: ファイル「" + name + kMixedWarning), std::string::npos)
        << dry.err;
    EXPECT_EQ(readBytes(g.unit), mixed);

    const CliOutcome load = runCli({"load", name, "--from", (g.root / "t.csv").string()});
    EXPECT_EQ(load.status, 0) << load.err;
    EXPECT_NE(load.err.find("varn-unit load: ファイル「" + name + kPutBack), std::string::npos)
        << load.err;
    Bytes expected = g.old;
    putCell(expected, 1, "hp", "55");
    EXPECT_EQ(readBytes(g.unit), expected);
    EXPECT_TRUE(copiesIn(g.game).empty());
}

// A check of many files lists their folder once for them all: the half-written file among whole
// ones before and after it is still told, and it alone.
TEST(InterruptedWrite, ACheckOfManyFilesTellsTheHalfWrittenOneAmongThem) {
    Game g;
    g.killedAfter(65536 + 100);
    const fs::path before = g.game / "a.vz4", after = g.game / "b.vz4";
    writeBytes(before, g.old);
    writeBytes(after, g.old);

    const CliOutcome check = runCli({"check", before.string(), g.unit.string(), after.string()});
    const std::string warning = "varn-unit check: ファイル「" + g.unit.string() + kMixedWarning;
    const std::size_t at = check.err.find(warning);
    ASSERT_NE(at, std::string::npos) << check.err;
    EXPECT_EQ(check.err.find(warning, at + 1), std::string::npos) << check.err;
    EXPECT_EQ(check.err.find(before.string()), std::string::npos) << check.err;
    EXPECT_EQ(check.err.find(after.string()), std::string::npos) << check.err;
}

}  // namespace
}  // namespace varn::test
