// Faults of real files under a running editor: each write that fails is reported, leaves the file
// on disk as it was and keeps the unwritten mark, and each input that cannot be used is refused
// with a message instead of being half used.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "app/settings_file.h"
#include "document/unit_document.h"
#include "editor/main_form.h"
#include "support/named_cases.h"
#include "support/permissions_enforced.h"
#include "support/random_bytes.h"
#include "support/scripted_platform.h"
#include "support/small_filesystem.h"
#include "support/temp_folder.h"
#include "unitfile/file_access.h"
#include "unitfile/sjis_codec.h"
#include "unitfile/unit_file_io.h"

namespace varn::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const std::string kBase = kAppTitle;
constexpr const char* kNotWritten = "ユニットデータは書き込まれていません。";
constexpr const char* kNotLoaded = "ユニットデータを読み込めませんでした。";
constexpr const char* kNotExported = "差分ファイルは書き込まれていません。";
constexpr const char* kNotImported = "差分データは読み込まれていません。";

// Room for one unit data file and a few small files, not for a second copy of it.
constexpr std::size_t kSmallDisk = 256 << 10;

std::vector<fs::path> temporaries(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().filename().string().find(".tmp-") != std::string::npos)
            found.push_back(e.path());
    return found;
}

void setMode(const fs::path& p, mode_t mode) {
    ASSERT_EQ(::chmod(p.c_str(), mode), 0) << p;
}

// Where a test puts a file system too small for a second copy of the data file.
enum class SmallDisk { None, Work, Game, Out };

// A writer started the ordinary way: the settings file and the backup in the working folder
// "work", the data file in "game", difference files in "out". Missing pictures are not warned
// about, so only the messages of the faults are shown.
struct Editor {
    TempFolder root;
    fs::path work = root / "work";
    fs::path game = root / "game";
    fs::path out = root / "out";
    std::unique_ptr<SmallFilesystem> smallDisk;
    ScriptedPlatform platform;
    UnitDocument document;
    TVarn_Main form{document, platform, false};
    Bytes onDisk;

    explicit Editor(SmallDisk where = SmallDisk::None, std::size_t fileSize = kCompleteFileSize) {
        for (const fs::path& p : {work, game, out}) fs::create_directory(p);
        if (where != SmallDisk::None) {
            const fs::path& at = where == SmallDisk::Work   ? work
                                 : where == SmallDisk::Game ? game
                                                            : out;
            smallDisk = std::make_unique<SmallFilesystem>(at, kSmallDisk);
        }
        fs::current_path(work);
        onDisk = randomBytes(fileSize, 7);
        writeBytes(unit(), onDisk);
        SettingsRecord s{100, 50, 469, 633, false, true, unit().string()};
        writeText(settings(), formatSettingsLine(s));
    }
    ~Editor() { g_writeFaultHook = nullptr; }

    fs::path unit() const { return game / "Unit.vz4"; }
    fs::path settings() const { return work / "KWCFG.DAT"; }
    fs::path backup() const { return work / "UNIT_VZ4.BAK"; }
    bool smallDiskMissing() const { return smallDisk && !smallDisk->mounted(); }

    void start() {
        form.FormCreate();
        ASSERT_FALSE(form.quitAtStart);
    }
    // One unit edited and confirmed: the image now differs from the file on disk.
    void editAndConfirm() {
        form.FormKeyDown();
        form.edit("Uhp").setText(std::to_string((form.document.image().record(0)[367] + 1) % 100));
        form.N4Click();
        ASSERT_EQ(form.window().caption, kBase + " *");
        ASSERT_NE(form.document.image().bytes, onDisk);
    }
    void writeAnsweringYes() {
        platform.answers = {Answer::Yes};
        form.N2Click();
        EXPECT_TRUE(platform.answers.empty());
    }
    std::vector<std::string> errors() const {
        return platform.texts(ScriptedPlatform::Shown::Error);
    }
};

// A fault made to happen before a write and undone afterwards.
struct Fault {
    const char* name;
    std::function<void(Editor&, const fs::path& target)> inject;
    std::function<void(Editor&, const fs::path& target)> mend;  // none: the fault stays
    SmallDisk smallDisk = SmallDisk::None;
    bool needsPermissions = false;
    bool leavesTemporary = false;  // the folder turned read-only: the temporary cannot be removed
    friend void PrintTo(const Fault& f, std::ostream* os) { printCaseName(f, os); }
};

// Faults of the file about to be replaced and of its folder, for any file the editor writes. (A
// folder that cannot be written does not stop the write of a file that can: that file is written
// in place, tested with the other such files.)
// A disk that fills up midway needs content longer than one write call.
std::vector<Fault> replaceFaults(SmallDisk diskFor, bool longContent = true) {
    std::vector<Fault> faults{
        Fault{"ReadOnlyFile", [](Editor&, const fs::path& t) { setMode(t, 0444); },
              [](Editor&, const fs::path& t) { setMode(t, 0644); }, SmallDisk::None, true},
        Fault{"FolderInItsPlace",
              [](Editor&, const fs::path& t) {
                  fs::remove(t);
                  fs::create_directory(t);
              },
              nullptr},
        Fault{
            "DiskFullAtOnce",
            [](Editor&, const fs::path&) { g_writeFaultHook = [](std::size_t) { return false; }; },
            [](Editor&, const fs::path&) { g_writeFaultHook = nullptr; }},
        Fault{"DiskFullMidway",
              [](Editor&, const fs::path&) {
                  g_writeFaultHook = [](std::size_t done) { return done < 65536; };
              },
              [](Editor&, const fs::path&) { g_writeFaultHook = nullptr; }},
        Fault{"DiskFullForReal", [](Editor&, const fs::path&) {}, nullptr, diskFor},
        // The folder turns read-only after the temporary file was made, so the final rename fails.
        Fault{"RenameFails",
              [](Editor&, const fs::path& t) {
                  const fs::path folder = t.parent_path();
                  g_writeFaultHook = [folder](std::size_t) {
                      ::chmod(folder.c_str(), 0555);
                      return true;
                  };
              },
              [](Editor&, const fs::path& t) {
                  g_writeFaultHook = nullptr;
                  setMode(t.parent_path(), 0755);
              },
              SmallDisk::None, true, true},
    };
    if (!longContent)
        std::erase_if(faults,
                      [](const Fault& f) { return std::string(f.name) == "DiskFullMidway"; });
    return faults;
}

// What a fault leaves in the target's place must still be there as it was: the old file, or the
// folder that took its place, still empty.
void expectUntouched(const fs::path& target, const Bytes& before) {
    if (fs::is_directory(target)) {
        EXPECT_TRUE(fs::is_empty(target)) << target;
    } else if (fs::exists(target)) {
        EXPECT_EQ(readBytes(target), before) << target;
    }
}

// Skips a row whose means are missing here, saying which; the other rows still run.
#define SKIP_WITHOUT_MEANS(editor, fault, guard)                                      \
    if ((editor).smallDiskMissing())                                                  \
        GTEST_SKIP() << "no small file system: " << (editor).smallDisk->reason()      \
                     << " (the injected full disk rows cover this)";                  \
    if ((fault).needsPermissions && !(guard).active())                                \
    GTEST_SKIP() << "running as root and the capabilities that override permissions " \
                    "could not be dropped"

class DataFileWrite : public ::testing::TestWithParam<Fault> {};

TEST_P(DataFileWrite, FailsVisiblyKeepsTheFileAndTheUnwrittenMark) {
    const Fault& fault = GetParam();
    Editor e(fault.smallDisk);
    PermissionsEnforced guard;
    SKIP_WITHOUT_MEANS(e, fault, guard);
    e.start();
    e.editAndConfirm();
    const Bytes edited = e.form.document.image().bytes;
    fault.inject(e, e.unit());
    e.writeAnsweringYes();
    g_writeFaultHook = nullptr;

    const auto errors = e.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(e.unit().string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(kNotWritten), std::string::npos) << errors[0];
    EXPECT_TRUE(e.form.pendingWrite);
    EXPECT_EQ(e.form.window().caption, kBase + " *");
    expectUntouched(e.unit(), e.onDisk);
    if (!fault.leavesTemporary) {
        EXPECT_TRUE(temporaries(e.game).empty());
    }
    // Nothing of the edit is lost (the header takes the captions' names for the write anyway).
    EXPECT_TRUE(std::equal(edited.begin() + kHeaderSize, edited.end(),
                           e.form.document.image().bytes.begin() + kHeaderSize));

    // Once the cause is mended the same write goes through.
    if (!fault.mend) return;
    fault.mend(e, e.unit());
    if (!fs::is_regular_file(e.unit())) {
        fs::remove(e.unit());
        writeBytes(e.unit(), e.onDisk);
    }
    e.writeAnsweringYes();
    EXPECT_EQ(e.errors().size(), 1u);
    EXPECT_FALSE(e.form.pendingWrite);
    EXPECT_EQ(e.form.window().caption, kBase);
    EXPECT_EQ(readBytes(e.unit()), e.form.document.image().bytes);
}

std::vector<Fault> dataFileFaults() {
    std::vector<Fault> faults = replaceFaults(SmallDisk::Game);
    faults.push_back(
        Fault{"FileDeleted", [](Editor&, const fs::path& t) { fs::remove(t); }, nullptr});
    return faults;
}

INSTANTIATE_TEST_SUITE_P(Faults, DataFileWrite, ::testing::ValuesIn(dataFileFaults()), CaseName{});

TEST(DataFileWrite, DeletedFileIsNotRecreated) {
    Editor e;
    e.start();
    e.editAndConfirm();
    fs::remove(e.unit());
    e.writeAnsweringYes();
    EXPECT_FALSE(somethingExists(e.unit()));
    EXPECT_TRUE(temporaries(e.game).empty());
    EXPECT_TRUE(e.form.pendingWrite);
}

// The settings are written when the window closes; a failure must leave the previous line.
class SettingsWrite : public ::testing::TestWithParam<Fault> {};

TEST_P(SettingsWrite, LeavesThePreviousSettingsWhole) {
    const Fault& fault = GetParam();
    Editor e(fault.smallDisk);
    PermissionsEnforced guard;
    SKIP_WITHOUT_MEANS(e, fault, guard);
    e.start();
    e.form.S1Click();
    e.form.setGeometry(1, 2, 700, 500);
    const std::string before = readText(e.settings());
    if (fault.smallDisk == SmallDisk::Work) {
        // Fill the small disk so that not even the short line fits beside the old one.
        std::vector<std::uint8_t> filler(kSmallDisk, 0);
        writeBytes(e.work / "filler", filler);
    }
    fault.inject(e, e.settings());
    EXPECT_TRUE(e.form.FormCloseQuery());
    g_writeFaultHook = nullptr;

    expectUntouched(e.settings(), Bytes(before.begin(), before.end()));
    if (!fault.leavesTemporary) {
        EXPECT_TRUE(temporaries(e.work).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, SettingsWrite,
                         ::testing::ValuesIn(replaceFaults(SmallDisk::Work, false)), CaseName{});

// The backup is made at start-up when absent; a failed copy must leave no backup at all, never
// part of one, and the editor still starts.
class BackupCopy : public ::testing::TestWithParam<Fault> {};

TEST_P(BackupCopy, LeavesNoPartialBackupAndTheEditorStarts) {
    const Fault& fault = GetParam();
    Editor e(fault.smallDisk);
    PermissionsEnforced guard;
    SKIP_WITHOUT_MEANS(e, fault, guard);
    if (fault.smallDisk == SmallDisk::Work) writeBytes(e.work / "filler", Bytes(kSmallDisk / 2, 0));
    fault.inject(e, e.backup());
    e.start();
    g_writeFaultHook = nullptr;

    ASSERT_TRUE(e.form.document.loaded());
    EXPECT_EQ(e.form.document.image().bytes, e.onDisk);
    EXPECT_FALSE(somethingExists(e.backup()));
    if (!fault.leavesTemporary) {
        EXPECT_TRUE(temporaries(e.work).empty());
    }
    if (!fault.mend) return;

    // Mended, the next start makes the whole backup.
    fault.mend(e, e.backup());
    ScriptedPlatform platform;
    UnitDocument nextDocument;
    TVarn_Main next(nextDocument, platform, false);
    next.FormCreate();
    ASSERT_TRUE(fs::is_regular_file(e.backup()));
    EXPECT_EQ(readBytes(e.backup()), e.onDisk);
}

TEST(BackupCopy, AFolderInItsPlaceIsLeftAlone) {
    Editor e;
    fs::create_directory(e.backup());
    e.start();
    EXPECT_TRUE(e.form.document.loaded());
    EXPECT_TRUE(fs::is_directory(e.backup()));
    EXPECT_TRUE(fs::is_empty(e.backup()));
}

std::vector<Fault> backupFaults() {
    // A new file cannot be made in a folder that cannot be written.
    std::vector<Fault> faults{
        Fault{"ReadOnlyFolder", [](Editor&, const fs::path& t) { setMode(t.parent_path(), 0555); },
              [](Editor&, const fs::path& t) { setMode(t.parent_path(), 0755); }, SmallDisk::None,
              true},
    };
    for (Fault& f : replaceFaults(SmallDisk::Work)) {
        const std::string name = f.name;
        // There is no backup yet to be read-only, and a folder of its name is something that
        // exists, which a backup never replaces (tested on its own below).
        if (name == "ReadOnlyFile" || name == "FolderInItsPlace") continue;
        if (name == "RenameFails") f.name = "LinkFails";  // a backup never replaces a name
        faults.push_back(f);
    }
    return faults;
}

INSTANTIATE_TEST_SUITE_P(Faults, BackupCopy, ::testing::ValuesIn(backupFaults()), CaseName{});

// Exporting a difference file over an existing one.
class DifferenceExport : public ::testing::TestWithParam<Fault> {};

TEST_P(DifferenceExport, FailsVisiblyAndKeepsTheExistingFile) {
    const Fault& fault = GetParam();
    Editor e(fault.smallDisk);
    PermissionsEnforced guard;
    SKIP_WITHOUT_MEANS(e, fault, guard);
    const fs::path target = e.out / "mine.dsb";
    const Bytes previous = randomBytes(5000, 3);
    writeBytes(target, previous);
    if (fault.smallDisk == SmallDisk::Out) writeBytes(e.out / "filler", Bytes(kSmallDisk / 2, 0));
    e.start();
    e.editAndConfirm();
    fault.inject(e, target);
    e.platform.answers = {Answer::Yes};
    e.platform.dialogAnswers = {target.string()};
    e.form.N6Click();
    g_writeFaultHook = nullptr;

    const auto errors = e.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(target.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(kNotExported), std::string::npos) << errors[0];
    expectUntouched(target, previous);
    if (!fault.leavesTemporary) {
        EXPECT_TRUE(temporaries(e.out).empty());
    }
    EXPECT_TRUE(e.form.pendingWrite);
    EXPECT_EQ(e.form.window().caption, kBase + " *");
}

INSTANTIATE_TEST_SUITE_P(Faults, DifferenceExport,
                         ::testing::ValuesIn(replaceFaults(SmallDisk::Out)), CaseName{});

// Importing from files that cannot be read: the image, captions and edit state stay.
struct Unreadable {
    const char* name;
    bool backup;  // otherwise the difference file
    friend void PrintTo(const Unreadable& u, std::ostream* os) { printCaseName(u, os); }
};

class DifferenceImport : public ::testing::TestWithParam<Unreadable> {};

TEST_P(DifferenceImport, UnreadableFileIsRefusedAndNothingChanges) {
    Editor e;
    PermissionsEnforced guard;
    if (!guard.active()) GTEST_SKIP() << "permissions cannot be enforced as root here";
    e.start();
    e.editAndConfirm();
    const fs::path difference = e.out / "theirs.dsb";
    writeBytes(difference, Bytes(e.onDisk.size(), 0xFF));
    const fs::path unreadable = GetParam().backup ? e.backup() : difference;
    setMode(unreadable, 0000);
    const Bytes image = e.form.document.image().bytes;
    e.platform.answers = {Answer::Yes};
    e.platform.dialogAnswers = {difference.string()};
    e.form.N5Click();

    const auto errors = e.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(unreadable.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(kNotImported), std::string::npos) << errors[0];
    EXPECT_EQ(e.form.document.image().bytes, image);
    EXPECT_EQ(e.form.window().caption, kBase + " *");
}

INSTANTIATE_TEST_SUITE_P(Files, DifferenceImport,
                         ::testing::Values(Unreadable{"Backup", true},
                                           Unreadable{"DifferenceFile", false}),
                         CaseName{});

// Data files the editor cannot use are refused at start-up with a message; the editor opens
// without unit data and the file is left alone. (Other sizes, folders and missing files are
// refused by loadUnitFile in unit_file_test.cpp.)
struct BadFile {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool needsPermissions = false;
    friend void PrintTo(const BadFile& b, std::ostream* os) { printCaseName(b, os); }
};

class BadDataFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadDataFile, IsRefusedWithAMessage) {
    const BadFile& bad = GetParam();
    Editor e;
    PermissionsEnforced guard;
    if (bad.needsPermissions && !guard.active())
        GTEST_SKIP() << "permissions cannot be enforced as root here";
    fs::remove(e.unit());
    bad.make(e.unit());
    const auto kind = fs::symlink_status(e.unit()).type();
    const auto size = fs::is_regular_file(e.unit()) ? fs::file_size(e.unit()) : 0;
    e.form.FormCreate();

    EXPECT_FALSE(e.form.quitAtStart);
    EXPECT_FALSE(e.form.document.loaded());
    EXPECT_EQ(e.form.list("Uno").count(), 0);
    const auto errors = e.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(e.unit().string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(kNotLoaded), std::string::npos) << errors[0];
    EXPECT_EQ(fs::symlink_status(e.unit()).type(), kind);
    if (kind == fs::file_type::regular) {
        EXPECT_EQ(fs::file_size(e.unit()), size);
    }
    // Nothing to write, confirm or step through, and closing asks nothing.
    e.form.FormKeyDown();
    e.form.N4Click();
    e.form.N2Click();
    EXPECT_TRUE(e.form.FormCloseQuery());
    EXPECT_TRUE(e.platform.questions().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadDataFile,
    ::testing::Values(BadFile{"Empty", [](const fs::path& p) { writeBytes(p, {}); }},
                      BadFile{"LastRecordHalf",
                              [](const fs::path& p) {
                                  writeBytes(p,
                                             randomBytes(kCompleteFileSize - kRecordSize / 2, 3));
                              }},
                      BadFile{
                          "DanglingLink",
                          [](const fs::path& p) { fs::create_symlink(p.string() + ".gone", p); }},
                      BadFile{"Unreadable",
                              [](const fs::path& p) {
                                  writeBytes(p, randomBytes(kCompleteFileSize, 4));
                                  setMode(p, 0000);
                              },
                              true}),
    CaseName{});

// Files longer than 400 records are taken whole, and a write gives back every byte after the
// last record.
struct Tail {
    const char* name;
    std::size_t size;
    friend void PrintTo(const Tail& t, std::ostream* os) { printCaseName(t, os); }
};

class LongDataFile : public ::testing::TestWithParam<Tail> {};

TEST_P(LongDataFile, KeepsItsLengthAndTailThroughAWrite) {
    Editor e(SmallDisk::None, kCompleteFileSize + GetParam().size);
    e.start();
    ASSERT_TRUE(e.form.document.loaded());
    EXPECT_EQ(e.form.document.image().size(), e.onDisk.size());
    e.editAndConfirm();
    e.writeAnsweringYes();
    EXPECT_TRUE(e.errors().empty());
    const Bytes written = readBytes(e.unit());
    ASSERT_EQ(written.size(), e.onDisk.size());
    EXPECT_TRUE(std::equal(written.begin() + kCompleteFileSize, written.end(),
                           e.onDisk.begin() + kCompleteFileSize));
}

INSTANTIATE_TEST_SUITE_P(Tails, LongDataFile,
                         ::testing::Values(Tail{"OneByte", 1}, Tail{"OneRecord", kRecordSize}),
                         CaseName{});

// Paths and names with characters Shift-JIS lacks: paths are kept as bytes and travel through
// the settings line unchanged; a nation name that cannot be stored is refused with a notice.
TEST(ForeignCharacters, PathsWithoutAShiftJisFormWorkAndSurviveTheSettings) {
    for (const char* folderName : {"ゲーム😀", "Café façade", "한국어 폴더", "tab\tand%25"}) {
        SCOPED_TRACE(folderName);
        Editor e;
        const fs::path game = e.root / folderName;
        fs::create_directory(game);
        fs::rename(e.unit(), game / "Unit.vz4");
        writeText(e.settings(),
                  formatSettingsLine({0, 0, 469, 633, false, true, (game / "Unit.vz4").string()}));
        e.start();
        ASSERT_TRUE(e.form.document.loaded());
        e.editAndConfirm();
        e.writeAnsweringYes();
        EXPECT_TRUE(e.errors().empty());
        EXPECT_EQ(readBytes(game / "Unit.vz4"), e.form.document.image().bytes);
        ASSERT_TRUE(e.form.FormCloseQuery());

        ScriptedPlatform again;
        UnitDocument nextDocument;
        TVarn_Main next(nextDocument, again, false);
        next.FormCreate();
        EXPECT_EQ(next.document.unitFilePath, game / "Unit.vz4");
        ASSERT_TRUE(next.document.loaded());
        EXPECT_EQ(next.document.image().bytes, readBytes(game / "Unit.vz4"));
    }
}

TEST(ForeignCharacters, NationNameWithoutAShiftJisFormIsRefused) {
    for (const char* name : {"😀軍", "Ωmega\u00e9", "\u20ac\u00a0", "한국"}) {
        SCOPED_TRACE(name);
        Editor e;
        e.start();
        CheckBox& nation = e.form.check("Unat_4");
        const std::string before = nation.caption();
        e.platform.inputAnswers = {name};
        e.form.N7Click(nation);
        EXPECT_EQ(nation.caption(), before);
        EXPECT_EQ(e.platform.texts(ScriptedPlatform::Shown::Notice).size(), 1u);
    }
}

// The replacement is the same file to everyone else: same permissions, same owner (when root
// writes someone else's file), and a link keeps naming it.
TEST(DataFileWrite, ReplacementKeepsModeOwnerAndLinks) {
    Editor e;
    const fs::path real = e.root / "elsewhere.vz4";
    fs::rename(e.unit(), real);
    fs::create_symlink(real, e.unit());
    setMode(real, 0640);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(real.c_str(), 65534, 65534), 0);
    }
    e.start();
    e.editAndConfirm();
    e.writeAnsweringYes();
    EXPECT_TRUE(e.errors().empty());
    EXPECT_TRUE(fs::is_symlink(e.unit()));
    EXPECT_EQ(readBytes(real), e.form.document.image().bytes);
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
    EXPECT_TRUE(temporaries(e.game).empty());
    EXPECT_TRUE(temporaries(e.root.path()).empty());
}

// A FIFO or device under a data file's name is refused at once instead of waiting for a writer.
TEST(BadDataFile, FifoIsRefusedWithoutBlocking) {
    TempFolder folder;
    const fs::path fifo = folder / "Unit.vz4";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    ::alarm(20);  // a read that blocks ends the test program instead of hanging the run
    const auto whole = readWholeFile(fifo, kCompleteFileSize, kMaxUnitFileSize);
    const auto prefix = readFilePrefix(fifo, kHeaderSize);
    const Status copied = copyIfAbsent(fifo, folder / "UNIT_VZ4.BAK");
    const auto loaded = loadUnitImage(fifo);
    ::alarm(0);
    ASSERT_FALSE(whole.ok());
    EXPECT_EQ(whole.error().code, ErrorCode::NotRegularFile);
    ASSERT_FALSE(prefix.ok());
    EXPECT_EQ(prefix.error().code, ErrorCode::NotRegularFile);
    EXPECT_FALSE(copied.ok());
    EXPECT_FALSE(loaded.ok());
    EXPECT_FALSE(somethingExists(folder / "UNIT_VZ4.BAK"));
    const Status written = writeFileSafely(fifo, std::vector<std::uint8_t>(10), Replace::MustExist);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().code, ErrorCode::NotRegularFile);
}

}  // namespace
}  // namespace varn::test
