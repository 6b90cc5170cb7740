// A write killed at any moment leaves each file wholly old or wholly new, never a mix, and what a
// kill leaves behind does not trouble the next start. Each step of a write is killed on purpose;
// kills at random moments, slow writes among them, add the moments between the steps.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <set>

#include "app/settings_file.h"
#include "document/unit_document.h"
#include "editor/main_form.h"
#include "support/named_cases.h"
#include "support/random_bytes.h"
#include "support/scripted_platform.h"
#include "support/temp_folder.h"
#include "unitfile/file_access.h"
#include "unitfile/unit_file_io.h"

namespace varn::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// Differs from b in every byte, so in every record.
Bytes inverse(const Bytes& b) {
    Bytes out(b.size());
    std::transform(b.begin(), b.end(), out.begin(), [](std::uint8_t x) { return ~x; });
    return out;
}

// What a write makes for its own time: a temporary file of the new content, or the copy of the old
// content kept while a file is written in place.
constexpr const char* kCopyOfOld = ".before-write-";

std::set<fs::path> temporaries(const fs::path& folder) {
    std::set<fs::path> found;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        // The new content a write in place keeps beside its copy goes with the copy.
        if (name.find(".tmp-") != std::string::npos ||
            (name.find(kCopyOfOld) != std::string::npos && !name.ends_with(".new")))
            found.insert(e.path());
    }
    return found;
}

// The entries of folder that are neither one of the names given nor a temporary file of one
// (".<name>.tmp-" and six more characters, or "<name>.before-write-", the file's, the old and the
// new content's tags of 16 hex digits, each followed by "-", and six more characters, alone or
// followed by ".new").
std::vector<std::string> strays(const fs::path& folder, std::initializer_list<std::string> names) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string entry = e.path().filename().string();
        const bool known = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
            const std::string temp = "." + n + ".tmp-";
            const std::string copy = n + kCopyOfOld;
            return entry == n || (entry.size() == temp.size() + 6 && entry.starts_with(temp)) ||
                   ((entry.size() == copy.size() + 3 * 17 + 6 ||
                     (entry.size() == copy.size() + 3 * 17 + 6 + 4 && entry.ends_with(".new"))) &&
                    entry.starts_with(copy));
        });
        if (!known) found.push_back(entry);
    }
    return found;
}

// Runs write in a child process of this one (fork, no exec) and kills it with SIGKILL after
// delay; true when the kill came before the child had finished.
bool killedDuring(const std::function<void()>& write, std::chrono::microseconds delay) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        write();
        ::_exit(0);
    }
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return false;
    }
    if (delay.count() > 0) ::usleep(static_cast<useconds_t>(delay.count()));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The step at which a child started by killedAt kills itself.
WriteStep g_killStep = WriteStep::TemporaryCreated;

void killAtTheChosenStep(WriteStep step) {
    if (step == g_killStep) ::raise(SIGKILL);
}

// Runs write in a child process that is killed the moment its write reaches step; true when it
// was (a child that never reached the step ends normally).
bool killedAt(WriteStep step, const std::function<void()>& write) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        g_killStep = step;
        g_writeStepHook = killAtTheChosenStep;
        write();
        ::_exit(0);
    }
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return false;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The steps a write passes, in order, recorded while it runs in this process.
std::vector<WriteStep> g_stepsPassed;

std::vector<WriteStep> stepsOf(const std::function<void()>& write) {
    g_stepsPassed.clear();
    g_writeStepHook = [](WriteStep step) { g_stepsPassed.push_back(step); };
    write();
    g_writeStepHook = nullptr;
    return g_stepsPassed;
}

const char* stepName(WriteStep step) {
    switch (step) {
        case WriteStep::TemporaryCreated:
            return "TemporaryCreated";
        case WriteStep::ContentWritten:
            return "ContentWritten";
        case WriteStep::Flushed:
            return "Flushed";
        case WriteStep::Closed:
            return "Closed";
        case WriteStep::Renamed:
            return "Renamed";
        case WriteStep::Linked:
            return "Linked";
        case WriteStep::WrittenInPlace:
            return "WrittenInPlace";
        case WriteStep::TemporaryRemoved:
            return "TemporaryRemoved";
        case WriteStep::FolderSynced:
            return "FolderSynced";
    }
    return "?";
}

// One kind of write, killed at each of its steps in turn. The folder holds the data file
// "Unit.vz4" with the old content and nothing else; the write puts the new content into target.
struct StepKill {
    const char* name;
    const char* target;
    bool replaces;  // the target holds the old content before the write; otherwise it is absent
    std::vector<WriteStep> steps;
    WriteStep inPlace;      // from this step on the target holds the new content
    WriteStep noTemporary;  // from this step on no temporary file is left
    bool secondName;        // another name links the target, so that it is written in place
    std::function<void(const fs::path& folder, const Bytes& content)> write;
    friend void PrintTo(const StepKill& k, std::ostream* os) { printCaseName(k, os); }
};

const std::vector<WriteStep> kReplaceSteps = {
    WriteStep::TemporaryCreated, WriteStep::ContentWritten, WriteStep::Flushed,
    WriteStep::Closed,           WriteStep::Renamed,        WriteStep::FolderSynced};
const std::vector<WriteStep> kInPlaceSteps = {
    WriteStep::TemporaryCreated, WriteStep::ContentWritten, WriteStep::Flushed,
    WriteStep::Closed,           WriteStep::WrittenInPlace, WriteStep::TemporaryRemoved};
const std::vector<WriteStep> kCopySteps = {WriteStep::TemporaryCreated, WriteStep::ContentWritten,
                                           WriteStep::Flushed,          WriteStep::Closed,
                                           WriteStep::Linked,           WriteStep::TemporaryRemoved,
                                           WriteStep::FolderSynced};

std::vector<StepKill> stepKills() {
    return {
        StepKill{"DataFile", "Unit.vz4", true, kReplaceSteps, WriteStep::Renamed,
                 WriteStep::Renamed, false,
                 [](const fs::path& folder, const Bytes& content) {
                     EXPECT_TRUE(writeUnitImage(folder / "Unit.vz4", UnitFileImage{content}));
                 }},
        StepKill{"DataFileInPlace", "Unit.vz4", true, kInPlaceSteps, WriteStep::WrittenInPlace,
                 WriteStep::TemporaryRemoved, true,
                 [](const fs::path& folder, const Bytes& content) {
                     EXPECT_TRUE(writeUnitImage(folder / "Unit.vz4", UnitFileImage{content}));
                 }},
        StepKill{"NewFile", "mine.dsb", false, kReplaceSteps, WriteStep::Renamed,
                 WriteStep::Renamed, false,
                 [](const fs::path& folder, const Bytes& content) {
                     EXPECT_TRUE(
                         writeFileSafely(folder / "mine.dsb", content, Replace::CreateOrReplace));
                 }},
        // The backup copies the data file, so the data file holds the new content first.
        StepKill{"Backup", "UNIT_VZ4.BAK", false, kCopySteps, WriteStep::Linked,
                 WriteStep::TemporaryRemoved, false,
                 [](const fs::path& folder, const Bytes& content) {
                     writeBytes(folder / "Unit.vz4", content);
                     EXPECT_TRUE(copyIfAbsent(folder / "Unit.vz4", folder / "UNIT_VZ4.BAK"));
                 }},
    };
}

constexpr const char* kSecondName = "second-name.vz4";

class KilledAtEachStep : public ::testing::TestWithParam<StepKill> {};

TEST_P(KilledAtEachStep, LeavesTheTargetWhollyOldOrWhollyNewAndNothingElse) {
    const StepKill& k = GetParam();
    TempFolder folder;
    const fs::path target = folder / k.target;
    const Bytes old = randomBytes(kCompleteFileSize + 9, 1);
    const Bytes now = inverse(old);
    auto reset = [&] {
        for (const auto& e : fs::directory_iterator(folder.path())) fs::remove(e.path());
        writeBytes(folder / "Unit.vz4", old);
        if (k.secondName) fs::create_hard_link(folder / "Unit.vz4", folder / kSecondName);
    };
    auto write = [&] { k.write(folder.path(), now); };

    reset();
    ASSERT_EQ(stepsOf(write), k.steps);
    EXPECT_EQ(readBytes(target), now);

    const auto at = [&](WriteStep s) { return std::find(k.steps.begin(), k.steps.end(), s); };
    for (auto step = k.steps.begin(); step != k.steps.end(); ++step) {
        SCOPED_TRACE(stepName(*step));
        reset();
        ASSERT_TRUE(killedAt(*step, write)) << "the write did not reach the step";
        if (step >= at(k.inPlace)) {
            EXPECT_EQ(readBytes(target), now);
        } else if (k.replaces) {
            EXPECT_EQ(readBytes(target), old);
        } else {
            EXPECT_FALSE(somethingExists(target));
        }
        const std::set<fs::path> left = temporaries(folder.path());
        EXPECT_EQ(left.size(), step >= at(k.noTemporary) ? 0u : 1u);
        EXPECT_EQ(strays(folder.path(), {"Unit.vz4", k.target, kSecondName}),
                  std::vector<std::string>{});
        if (k.secondName) {
            EXPECT_EQ(readBytes(folder / kSecondName), readBytes(target));
        }

        // The next write ignores what the kill left and leaves it as it was.
        write();
        EXPECT_EQ(readBytes(target), now);
        EXPECT_EQ(temporaries(folder.path()), left);
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, KilledAtEachStep, ::testing::ValuesIn(stepKills()), CaseName{});

// The longest of a few whole runs of write in a child, fork and exit included.
std::chrono::microseconds childRunTime(const std::function<void()>& write,
                                       const std::function<void()>& reset) {
    std::chrono::microseconds longest{0};
    for (int i = 0; i < 3; ++i) {
        reset();
        const auto start = Clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            write();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        longest = std::max(
            longest, std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start));
    }
    return longest;
}

struct Tally {
    int killedOld = 0;      // killed before the new content was in place
    int killedNew = 0;      // killed after the rename, before the child ended
    int finished = 0;       // the child ended before the kill
    int leftTemporary = 0;  // a kill left a temporary file beside the target
};

// Kill moments spread over a whole write and a little beyond, as extra coverage beside the kills
// at each step: where the kills fall decides only the tally printed, never the outcome; half the
// writes go slowly, one pause before each chunk, so that kills also land between the chunks of the
// temporary file.
struct Killer {
    std::mt19937 rng{20261221};
    std::chrono::microseconds span;
    bool slow(int round) const { return round % 2 == 1; }
    std::chrono::microseconds delay() {
        return std::chrono::microseconds(
            std::uniform_int_distribution<long>(0, span.count() * 13 / 10)(rng));
    }
};

void slowChunks() {
    g_writeFaultHook = [](std::size_t) {
        ::usleep(400);
        return true;
    };
}

TEST(KilledWrite, DataFileIsAlwaysWhollyOldOrWhollyNew) {
    TempFolder folder;
    const fs::path target = folder / "Unit.vz4";
    const Bytes a = randomBytes(kCompleteFileSize + 9, 1);
    const Bytes b = inverse(a);
    writeBytes(target, a);

    auto writeOther = [&](bool slow) {
        return [&, slow] {
            if (slow) slowChunks();
            const bool holdsA = readBytes(target) == a;
            const Status s = writeUnitImage(target, UnitFileImage{holdsA ? b : a});
            ::_exit(s ? 0 : 1);
        };
    };
    Killer killer;
    killer.span = childRunTime(writeOther(true), [&] { writeBytes(target, a); });
    writeBytes(target, a);

    Tally t;
    std::set<fs::path> before = temporaries(folder.path());
    for (int round = 0; round < 240; ++round) {
        const Bytes old = readBytes(target);
        ASSERT_TRUE(old == a || old == b) << "round " << round;
        const bool killed = killedDuring(writeOther(killer.slow(round)), killer.delay());
        const Bytes now = readBytes(target);
        ASSERT_EQ(now.size(), a.size()) << "round " << round;
        ASSERT_TRUE(now == a || now == b) << "a mix after the kill of round " << round;
        EXPECT_EQ(strays(folder.path(), {"Unit.vz4"}), std::vector<std::string>{})
            << "round " << round;
        const std::set<fs::path> after = temporaries(folder.path());
        EXPECT_LE(after.size(), before.size() + 1) << "round " << round;
        if (after.size() > before.size()) {
            ++t.leftTemporary;
            EXPECT_EQ(now, old) << "a temporary file is left only by a write that never renamed";
        }
        before = after;
        if (!killed)
            ++t.finished;
        else if (now == old)
            ++t.killedOld;
        else
            ++t.killedNew;
    }
    std::printf(
        "data file: %d killed before the rename (%d leaving a temporary), %d after it, "
        "%d finished; one whole write took up to %lld us\n",
        t.killedOld, t.leftTemporary, t.killedNew, t.finished,
        static_cast<long long>(killer.span.count()));
}

// The backup is made once by linking a whole copy into place: a kill leaves none or all of it.
TEST(KilledWrite, BackupIsAbsentOrWhole) {
    TempFolder folder;
    const fs::path source = folder / "Unit.vz4";
    const fs::path backup = folder / "UNIT_VZ4.BAK";
    const Bytes a = randomBytes(kCompleteFileSize, 2);
    writeBytes(source, a);

    auto copy = [&](bool slow) {
        return [&, slow] {
            if (slow) slowChunks();
            ::_exit(copyIfAbsent(source, backup) ? 0 : 1);
        };
    };
    Killer killer;
    killer.span = childRunTime(copy(true), [&] { fs::remove(backup); });
    int absent = 0, whole = 0;
    for (int round = 0; round < 120; ++round) {
        fs::remove(backup);
        killedDuring(copy(killer.slow(round)), killer.delay());
        EXPECT_EQ(strays(folder.path(), {"Unit.vz4", "UNIT_VZ4.BAK"}), std::vector<std::string>{})
            << "round " << round;
        EXPECT_EQ(readBytes(source), a) << "round " << round;
        if (!somethingExists(backup)) {
            ++absent;
            continue;
        }
        ASSERT_EQ(readBytes(backup), a) << "a partial backup after the kill of round " << round;
        ++whole;
    }
    std::printf("backup: %d absent, %d whole\n", absent, whole);
}

// A file made anew (a difference file, the settings): absent or whole.
TEST(KilledWrite, NewFileIsAbsentOrWhole) {
    TempFolder folder;
    const fs::path target = folder / "mine.dsb";
    const Bytes a = randomBytes(kCompleteFileSize, 3);
    auto create = [&](bool slow) {
        return [&, slow] {
            if (slow) slowChunks();
            ::_exit(writeFileSafely(target, a, Replace::CreateOrReplace) ? 0 : 1);
        };
    };
    Killer killer;
    killer.span = childRunTime(create(true), [&] { fs::remove(target); });
    int absent = 0, whole = 0;
    for (int round = 0; round < 80; ++round) {
        fs::remove(target);
        killedDuring(create(killer.slow(round)), killer.delay());
        EXPECT_EQ(strays(folder.path(), {"mine.dsb"}), std::vector<std::string>{})
            << "round " << round;
        if (!somethingExists(target)) {
            ++absent;
            continue;
        }
        ASSERT_EQ(readBytes(target), a) << "a partial file after the kill of round " << round;
        ++whole;
    }
    std::printf("new file: %d absent, %d whole\n", absent, whole);
}

// Temporary files a kill left beside the data file, the settings and the backup are ignored:
// the next start loads the data file, writes it and the settings as usual and leaves them be.
TEST(KilledWrite, LeftoverTemporariesDoNotTroubleTheNextStart) {
    TempFolder folder;
    const fs::path data = folder / "Unit.vz4";
    const Bytes a = randomBytes(kCompleteFileSize, 4);
    const Bytes b = inverse(a);
    writeBytes(data, a);
    writeText(folder / "KWCFG.DAT",
              formatSettingsLine({10, 10, 469, 633, false, true, data.string()}));
    // Kills inside each write leave temporaries of the data file, the settings and the backup.
    const std::string line = formatSettingsLine({20, 20, 469, 633, true, true, data.string()});
    const std::vector<std::function<void()>> writers = {
        [&] { (void)writeUnitImage(data, UnitFileImage{b}); },
        [&] {
            (void)writeFileSafely(
                folder / "KWCFG.DAT",
                std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()),
                Replace::CreateOrReplace);
        },
        [&] { (void)copyIfAbsent(data, folder / "UNIT_VZ4.BAK"); },
    };
    for (const auto& write : writers)
        for (const WriteStep step :
             {WriteStep::TemporaryCreated, WriteStep::ContentWritten, WriteStep::Closed})
            EXPECT_TRUE(killedAt(step, write));
    const std::set<fs::path> stale = temporaries(folder.path());
    ASSERT_EQ(stale.size(), 9u);
    EXPECT_EQ(readBytes(data), a);
    EXPECT_FALSE(somethingExists(folder / "UNIT_VZ4.BAK"));

    ScriptedPlatform platform;
    UnitDocument formDocument;
    TVarn_Main form(formDocument, platform, false);
    form.FormCreate();
    ASSERT_FALSE(form.quitAtStart);
    ASSERT_TRUE(form.document.loaded());
    EXPECT_EQ(form.document.image().bytes, a);
    EXPECT_EQ(readBytes(folder / "UNIT_VZ4.BAK"), a);
    form.FormKeyDown();
    form.edit("Uhp").setText("42");
    form.N4Click();
    platform.answers = {Answer::Yes};
    form.N2Click();
    EXPECT_TRUE(platform.texts(ScriptedPlatform::Shown::Error).empty());
    EXPECT_EQ(readBytes(data), form.document.image().bytes);
    form.setGeometry(5, 6, 700, 500);
    ASSERT_TRUE(form.FormCloseQuery());
    EXPECT_EQ(parseSettingsLine(readText(folder / "KWCFG.DAT"))->left, 5);
    EXPECT_EQ(temporaries(folder.path()), stale);
}

}  // namespace
}  // namespace varn::test
