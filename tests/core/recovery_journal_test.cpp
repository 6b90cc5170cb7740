// The journal of unwritten changes: replayed whole after a crash at any moment, a torn tail
// dropped, a journal of another base kept aside and never applied, and gone after a write or a
// close; the next start offers it once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <random>

#include "demo/demo_data.h"
#include "document/recovery_journal.h"
#include "editor/main_form.h"
#include "support/random_bytes.h"
#include "support/scripted_platform.h"
#include "support/temp_folder.h"
#include "unitfile/file_access.h"
#include "unitfile/sjis_codec.h"

namespace varn::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
const std::string kBase = kAppTitle;
const std::string kAskRecover = "前回、書き込まれなかった変更があります。復元しますか？";

// One command's worth of changes: a unit, the header or the whole image, sometimes an undo.
void randomChange(UnitDocument& d, std::mt19937& rng) {
    const unsigned pick = rng() % 10;
    if (pick == 0 && d.undo()) return;
    const auto step = d.beginStep("change");
    if (pick == 1) {
        NationNames names;
        names[rng() % kNationCount] = std::string(1 + rng() % 15, 'N');
        d.setNationNames(names);
    } else if (pick == 2) {
        UnitFileImage image = d.image();
        for (int k = 0; k < 20; ++k) image.bytes[rng() % image.size()] ^= 0x5A;
        d.replaceImage(std::move(image));
    } else {
        const int unit = static_cast<int>(rng() % kUnitCount);
        Bytes record(d.record(unit).begin(), d.record(unit).end());
        record[rng() % kRecordSize] = static_cast<std::uint8_t>(rng());
        d.replaceRecord(unit, record);
    }
}

// A document loaded from a data file of random bytes in the folder.
struct Loaded {
    TempFolder folder;
    UnitDocument document;
    Bytes base;
    explicit Loaded(unsigned seed = 3) {
        base = randomBytes(kCompleteFileSize + 17, seed);
        writeBytes(folder / "Unit.vz4", base);
        document.unitFilePath = folder / "Unit.vz4";
        EXPECT_TRUE(document.load());
    }
    fs::path journalPath() const { return folder / "UNIT_VZ4.JNL"; }
};

Bytes replayed(const fs::path& journal, const Bytes& base) {
    auto read = readJournal(journal);
    EXPECT_TRUE(read) << (read ? "" : read.error().message);
    return read ? replayJournal(base, read.value().entries) : Bytes();
}

TEST(RecoveryJournal, ReplayingItOverTheBaseGivesTheImageAfterEveryChange) {
    Loaded l;
    RecoveryJournal journal(l.document, l.journalPath());
    EXPECT_FALSE(somethingExists(l.journalPath())) << "nothing is written before a change";
    std::mt19937 rng(11);
    for (int i = 0; i < 60; ++i) {
        randomChange(l.document, rng);
        if (i % 10 == 9) {
            EXPECT_EQ(replayed(l.journalPath(), l.base), l.document.image().bytes);
        }
    }
    auto read = readJournal(l.journalPath());
    ASSERT_TRUE(read);
    EXPECT_TRUE(journalMatches(read.value(), *l.document.lastOnDisk()));
    EXPECT_FALSE(read.value().torn);

    // A write leaves nothing to recover; the next change starts over on the written file.
    ASSERT_TRUE(l.document.write());
    journal.restart();
    EXPECT_FALSE(somethingExists(l.journalPath()));
    const Bytes written = l.document.image().bytes;
    randomChange(l.document, rng);
    EXPECT_EQ(replayed(l.journalPath(), written), l.document.image().bytes);
}

TEST(RecoveryJournal, ATornOrDamagedTailReplaysTheWholeEntriesBeforeIt) {
    Loaded l;
    std::vector<Bytes> images{l.base};
    std::vector<std::uintmax_t> ends;
    {
        RecoveryJournal journal(l.document, l.journalPath());
        std::mt19937 rng(5);
        for (int i = 0; i < 8; ++i) {
            randomChange(l.document, rng);
            if (l.document.image().bytes == images.back()) continue;
            images.push_back(l.document.image().bytes);
            ends.push_back(fs::file_size(l.journalPath()));
        }
    }
    const Bytes whole = readBytes(l.journalPath());
    ASSERT_EQ(ends.back(), whole.size());
    std::mt19937 rng(6);
    for (std::size_t cut = ends.front(); cut <= whole.size(); cut += 1 + rng() % 97) {
        SCOPED_TRACE(cut);
        writeBytes(l.journalPath(), Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
        std::size_t complete = 0;
        while (complete < ends.size() && ends[complete] <= cut) ++complete;
        auto read = readJournal(l.journalPath());
        ASSERT_TRUE(read);
        EXPECT_EQ(read.value().entries.size(), complete);
        EXPECT_EQ(read.value().torn, cut != ends[complete - 1]);
        EXPECT_FALSE(read.value().damaged) << "a cut tail is what an interrupted append leaves";
        EXPECT_EQ(replayJournal(l.base, read.value().entries), images[complete]);
    }
    // A flipped byte inside the third entry (in its content, its kind, its unit or its size)
    // drops it and all after it, and says that what follows is not a cut tail.
    for (std::size_t at : {std::size_t{20}, std::size_t{0}, std::size_t{4}, std::size_t{9}}) {
        SCOPED_TRACE(at);
        Bytes damaged = whole;
        damaged[ends[1] + at] ^= 0xFF;
        writeBytes(l.journalPath(), damaged);
        auto read = readJournal(l.journalPath());
        ASSERT_TRUE(read);
        EXPECT_EQ(read.value().entries.size(), 2u);
        EXPECT_EQ(read.value().wholeSize, ends[1]);
        EXPECT_TRUE(read.value().torn);
        EXPECT_TRUE(read.value().damaged);
    }
    // A damaged header, another version or no journal at all is refused.
    for (std::size_t at : {std::size_t{0}, std::size_t{8}, std::size_t{20}}) {
        Bytes bad = whole;
        bad[at] ^= 0x01;
        writeBytes(l.journalPath(), bad);
        EXPECT_FALSE(readJournal(l.journalPath())) << at;
    }
}

// A SIGKILL at a random moment: the journal replays to the image after the last change that
// completed, or after the one being appended when the kill came (its flush may have finished).
// The kill comes a random time after a random change has completed; runs repeat until 100 kills
// have landed inside the child's work (one that came after its end proves nothing).
TEST(RecoveryJournal, AKillAtAnyMomentLeavesTheImageOfTheLastCompletedChange) {
    Loaded l;
    constexpr int kChanges = 400;
    // The images the child passes through, made the same way here.
    std::vector<Bytes> images{l.base};
    {
        UnitDocument d;
        d.replaceImage(UnitFileImage{l.base});
        std::mt19937 rng(42);
        for (int i = 0; i < kChanges; ++i) {
            randomChange(d, rng);
            images.push_back(d.image().bytes);
        }
    }
    std::mt19937 moments(99);
    int kills = 0;
    int run = 0;
    for (; kills < 100 && run < 1000; ++run) {
        SCOPED_TRACE(run);
        std::error_code ec;
        fs::remove(l.journalPath(), ec);
        int done[2];
        ASSERT_EQ(::pipe(done), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(done[0]);
            UnitDocument d;
            d.unitFilePath = l.folder / "Unit.vz4";
            if (!d.load()) ::_exit(3);
            RecoveryJournal journal(d, l.journalPath());
            std::mt19937 rng(42);
            for (int i = 1; i <= kChanges; ++i) {
                randomChange(d, rng);
                (void)!::write(done[1], &i, sizeof i);  // change i is complete
            }
            ::_exit(0);
        }
        ASSERT_GT(pid, 0);
        ::close(done[1]);
        const int after = static_cast<int>(moments() % (kChanges / 4));
        int seen = 0;
        while (seen < after && ::read(done[0], &seen, sizeof seen) == static_cast<ssize_t>(sizeof seen)) {
        }
        ::usleep(static_cast<useconds_t>(moments() % 2000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        int last = seen, i = 0;
        while (::read(done[0], &i, sizeof i) == static_cast<ssize_t>(sizeof i)) last = i;
        ::close(done[0]);
        if (WIFSIGNALED(status)) ++kills;
        if (!somethingExists(l.journalPath())) {
            EXPECT_TRUE(last == 0 || images[static_cast<std::size_t>(last)] == l.base);
            continue;
        }
        const Bytes recovered = replayed(l.journalPath(), l.base);
        const bool matches =
            recovered == images[static_cast<std::size_t>(last)] ||
            (last < kChanges && recovered == images[static_cast<std::size_t>(last) + 1]);
        EXPECT_TRUE(matches) << "killed after change " << last;
    }
    EXPECT_EQ(kills, 100) << "only " << kills << " of " << run << " kills came before the child ended";
}

// The editor over a folder with its settings file and data file, as started by a user.
struct Session {
    TempFolder folder;
    Bytes data = demo::makeDemoUnitFile();
    ScriptedPlatform platform;
    UnitDocument document;
    std::optional<TVarn_Main> form;

    Session() {
        writeText(folder / "KWCFG.DAT", "10,20,502,773,0,1,Unit.vz4");
        writeBytes(folder / "Unit.vz4", data);
    }
    // Starts an editor; the earlier one, if any, ends as a crash would: nothing closes.
    void start(std::vector<Answer> answers = {}, bool readOnly = false) {
        form.reset();
        platform = ScriptedPlatform();
        platform.answers.assign(answers.begin(), answers.end());
        document.replaceImage(std::nullopt);
        form.emplace(document, platform, readOnly);
        form->suppressNewUnitWarning = true;
        form->FormCreate();
    }
    void confirmHitPoints(int unit, const std::string& hp) {
        form->list("Uno").setIndex(unit);
        form->UnoChange();
        form->FormKeyDown();
        form->edit("Uhp").setText(hp);
        form->N4Click();
    }
    fs::path journal() const { return folder / "UNIT_VZ4.JNL"; }
    std::string caption() const { return form->window().caption; }
};

TEST(Recovery, AfterACrashTheNextStartOffersTheChangesOnceAndYesReplaysThem) {
    Session s;
    s.start();
    s.confirmHitPoints(3, "33");
    s.confirmHitPoints(7, "77");
    s.confirmHitPoints(3, "34");
    const Bytes changed = s.document.image().bytes;
    ASSERT_TRUE(somethingExists(s.journal()));

    s.start({Answer::Yes});
    EXPECT_EQ(s.platform.questions(),
              std::vector<std::string>{kAskRecover + "\n（変更のあるユニット: 2）"});
    EXPECT_EQ(s.document.image().bytes, changed);
    EXPECT_EQ(s.caption(), kBase + " *");
    EXPECT_EQ(readBytes(s.folder / "Unit.vz4"), s.data) << "nothing is written yet";
    EXPECT_EQ(s.form->menu("Undo1").caption(), "元に戻す: 前回の変更の復元(&U)");

    // Changes after the recovery go on in the same journal; a crash again keeps them all.
    s.confirmHitPoints(9, "9");
    const Bytes more = s.document.image().bytes;
    s.start({Answer::Yes});
    EXPECT_EQ(s.document.image().bytes, more);

    // A write removes it: the next start asks nothing.
    s.platform.answers = {Answer::Yes};
    s.form->N2Click();
    EXPECT_EQ(readBytes(s.folder / "Unit.vz4"), more);
    EXPECT_FALSE(somethingExists(s.journal()));
    s.start();
    EXPECT_TRUE(s.platform.questions().empty());
    EXPECT_EQ(s.caption(), kBase);
}

// Values typed but not confirmed are journalled too: after a crash they come back unconfirmed in
// their unit, tinted as other changes, and a confirm then stores them; once confirmed, they come
// back as a confirmed change.
TEST(Recovery, ValuesTypedButNotConfirmedComeBackUnconfirmedAndTinted) {
    Session s;
    s.start();
    const int before = s.data[recordOffset(4) + 367];
    const std::string typed = std::to_string((before + 1) % 100);
    s.form->list("Uno").setIndex(4);
    s.form->UnoChange();
    s.form->FormKeyDown();
    s.form->edit("Uhp").setText(typed);
    EXPECT_EQ(s.form->edit("Uhp").original(), "元の値: " + std::to_string(before))
        << "tinted as it is typed";
    ASSERT_EQ(s.caption(), kBase + " **");

    s.start({Answer::Yes});
    EXPECT_EQ(s.platform.questions(),
              std::vector<std::string>{
                  kAskRecover + "\n（変更のあるユニット: 0、確定していない値のあるユニット: 005）"});
    EXPECT_EQ(s.document.image().bytes, s.data) << "nothing was confirmed";
    EXPECT_EQ(s.form->currentUnit, 4);
    EXPECT_EQ(s.form->list("Uno").index(), 4);
    EXPECT_EQ(s.form->edit("Uhp").text(), typed);
    EXPECT_EQ(s.form->edit("Uhp").original(), "元の値: " + std::to_string(before));
    EXPECT_EQ(s.caption(), kBase + " **");

    // Still journalled: a second crash brings them back again; a confirm then stores them.
    s.start({Answer::Yes});
    EXPECT_EQ(s.form->edit("Uhp").text(), typed);
    s.form->N4Click();
    EXPECT_EQ(s.document.record(4)[367], std::stoi(typed));
    EXPECT_EQ(s.caption(), kBase + " *");
    s.start({Answer::Yes});
    EXPECT_EQ(s.document.record(4)[367], std::stoi(typed));
    EXPECT_EQ(s.caption(), kBase + " *");
}

TEST(Recovery, ARenameNotYetWrittenComesBackToo) {
    Session s;
    s.start();
    s.platform.inputAnswers = {"新国"};
    s.form->N7Click(s.form->check("Unat_2"));
    s.start({Answer::Yes});
    EXPECT_EQ(s.platform.questions(),
              std::vector<std::string>{kAskRecover + "\n（変更のあるユニット: 0）"});
    EXPECT_EQ(s.form->check("Unat_2").caption(), *encodeSjis("新国"));
    EXPECT_EQ(s.document.image().bytes, s.data);
    EXPECT_EQ(s.caption(), kBase + " *");
}

TEST(Recovery, NoDeletesTheJournalAndACloseOrAnEndOfSessionDecideWhetherItStays) {
    Session s;
    s.start();
    s.confirmHitPoints(3, "33");
    s.start({Answer::No});
    EXPECT_EQ(s.document.image().bytes, s.data);
    EXPECT_EQ(s.caption(), kBase);
    EXPECT_FALSE(somethingExists(s.journal()));

    // A close, whatever the answers, removes it.
    s.confirmHitPoints(3, "33");
    s.platform.answers = {Answer::No};
    EXPECT_TRUE(s.form->FormCloseQuery());
    EXPECT_FALSE(somethingExists(s.journal()));

    // The end of a session (SIGTERM) asks nothing, writes nothing and keeps it.
    s.start();
    s.confirmHitPoints(5, "55");
    const Bytes changed = s.document.image().bytes;
    s.form->endSession();
    EXPECT_TRUE(s.platform.questions().empty());
    EXPECT_EQ(readBytes(s.folder / "Unit.vz4"), s.data);
    s.start({Answer::Yes});
    EXPECT_EQ(s.document.image().bytes, changed);
}

TEST(Recovery, AJournalOfAFileChangedSinceIsKeptAsideAndNeverApplied) {
    Session s;
    s.start();
    s.confirmHitPoints(3, "33");
    const Bytes journalBytes = readBytes(s.journal());
    s.form.reset();
    Bytes other = s.data;
    other[recordOffset(100)] ^= 1;  // another program changed the file
    writeBytes(s.folder / "Unit.vz4", other);

    s.start();
    EXPECT_TRUE(s.platform.questions().empty());
    EXPECT_EQ(s.document.image().bytes, other);
    // The change is told as the file is opened, then why its journal is not applied.
    EXPECT_EQ(
        s.platform.texts(ScriptedPlatform::Shown::Notice),
        (std::vector<std::string>{
            "ファイル「" + displayName(s.folder / "Unit.vz4") +
                "」は、前回開いた後にほかのプログラムによって変更されたか、置き換えられています。\n元の値は、初めて開いたときのこのファイルの内容です。",
            "前回、書き込まれなかった変更の記録がありますが、ユニットデータのファイルがその後変更されているため、復元しません。\n記録は「" +
                displayName(s.folder / "UNIT_VZ4.JNL.1") + "」として残しました。"}));
    EXPECT_EQ(readBytes(s.folder / "UNIT_VZ4.JNL.1"), journalBytes);
    EXPECT_FALSE(somethingExists(s.journal()));
    EXPECT_EQ(s.caption(), kBase);
}

// Three confirmed units, then one byte of one entry damaged: the entries before it are offered,
// the record whole is kept aside and the user is told; with the first entry damaged nothing can
// be offered and the record is moved aside, never removed.
TEST(Recovery, ADamagedEntryKeepsTheRecordAsideAndSaysSo) {
    struct Damage {
        const char* where;
        std::size_t offset;  // from the entry's start
    };
    for (const Damage d : {Damage{"content", 12 + 40}, Damage{"size", 8}, Damage{"kind", 0}}) {
        for (std::size_t entry = 0; entry < 3; ++entry) {
            SCOPED_TRACE(std::string(d.where) + " of entry " + std::to_string(entry));
            Session s;
            s.start();
            std::vector<std::uintmax_t> starts;
            std::vector<Bytes> images;
            for (int unit : {3, 7, 9}) {
                starts.push_back(somethingExists(s.journal()) ? fs::file_size(s.journal()) : 0);
                s.confirmHitPoints(unit, std::to_string(unit * 11));
                images.push_back(s.document.image().bytes);
            }
            Bytes journalBytes = readBytes(s.journal());
            // The first entry follows the header, written with it: 40 bytes and the data file's
            // path, whose length is the u32 at byte 12.
            starts[0] = 40 + (journalBytes[12] | journalBytes[13] << 8 | journalBytes[14] << 16 |
                              static_cast<std::uintmax_t>(journalBytes[15]) << 24);
            journalBytes[starts[entry] + d.offset] ^= 0x5A;
            s.form.reset();
            writeBytes(s.journal(), journalBytes);

            s.start({Answer::Yes});
            const fs::path aside = s.folder / "UNIT_VZ4.JNL.1";
            EXPECT_EQ(readBytes(aside), journalBytes);
            if (entry == 0) {
                EXPECT_TRUE(s.platform.questions().empty());
                EXPECT_EQ(s.platform.texts(ScriptedPlatform::Shown::Notice),
                          std::vector<std::string>{
                              "前回、書き込まれなかった変更の記録が壊れているため、復元できません。\n記録は「" +
                              displayName(aside) + "」として残しました。"});
                EXPECT_EQ(s.document.image().bytes, s.data);
                EXPECT_FALSE(somethingExists(s.journal()));
                continue;
            }
            EXPECT_EQ(s.platform.texts(ScriptedPlatform::Shown::Notice),
                      std::vector<std::string>{
                          "前回、書き込まれなかった変更の記録は途中が壊れているため、壊れた所より前の変更だけを復元できます。\n記録全体は「" +
                          displayName(aside) + "」として残しました。"});
            EXPECT_EQ(s.platform.questions(),
                      std::vector<std::string>{kAskRecover + "\n（変更のあるユニット: " +
                                               std::to_string(entry) + "）"});
            EXPECT_EQ(s.document.image().bytes, images[entry - 1]);
        }
    }
}

TEST(Recovery, AReadOnlyEditorNeverJournalsNorOffers) {
    Session s;
    s.start();
    s.confirmHitPoints(3, "33");
    const Bytes journalBytes = readBytes(s.journal());
    UnitDocument otherDocument;
    ScriptedPlatform otherPlatform;
    TVarn_Main reader(otherDocument, otherPlatform, true);
    reader.FormCreate();
    EXPECT_TRUE(otherPlatform.questions().empty());
    EXPECT_EQ(reader.journal, nullptr);
    EXPECT_EQ(readBytes(s.journal()), journalBytes);
}

}  // namespace
}  // namespace varn::test
