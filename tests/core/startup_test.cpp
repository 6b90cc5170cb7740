/*
 * Starts the main window in a fresh working folder and checks what start and close do to files,
 * messages and window state. A test places KWCFG.DAT and perhaps a data file, queues answers on
 * the scripted platform, and only then calls FormCreate, which reads the settings and loads the
 * data file they name. FormCloseQuery asks about open edits, writes the settings back and unloads
 * the document. Several tests start a second editor in the same folder, to show that the saved
 * line is understood again or that the file is already taken.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <optional>

#include "app/settings_file.h"
#include "demo/demo_data.h"
#include "editor/main_form.h"
#include "support/named_cases.h"
#include "support/scripted_platform.h"
#include "support/temp_folder.h"
#include "unitfile/file_access.h"
#include "unitfile/nation_names.h"
#include "unitfile/unit_file_io.h"

namespace varn::test {
namespace {

namespace fs = std::filesystem;

const std::string kBase = kAppTitle;
// Messages are compared in full, and kMissing also marks the one kind of failure whose text has
// the searched path appended.
const char* const kMissing =
    "「リアルタイムヴェルダリスユニットエディター」の設定ファイルが見つかりません。\n実行を終了します。";
const char* const kUnreadable =
    "「リアルタイムヴェルダリスユニットエディター」の設定ファイルが開けません。\n実行を終了します。再インストールしてください。";
const char* const kInvalid =
    "「リアルタイムヴェルダリスユニットエディター」の設定ファイルが不正な内容でした。\n実行を終了します。再インストールしてください。";
const char* const kChooseFile =
    "「リアルタイムヴェルダリス」のユニットデータファイルを選択してください。";

const std::vector<std::uint8_t>& demoFile() {
    static const std::vector<std::uint8_t> file = demo::makeDemoUnitFile();
    return file;
}

// Every entry below folder with its content ("<folder>" for folders, "<other>" for the rest).
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    // The keys are relative paths in a sorted map, so two snapshots compare equal in whatever
    // order the folder was walked.
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(e.path(), folder).string();
        // Only regular files are read. Opening a named pipe that has no writer would block, and
        // one of the failure cases puts a pipe in the place of the settings.
        if (e.is_directory())
            entries[name] = "<folder>";
        else if (e.is_regular_file())
            entries[name] = readText(e.path());
        else
            entries[name] = "<other>";
    }
    return entries;
}

// One editor started in a fresh working folder.
struct Editor {
    // The window works on the platform and the document held here, so it is declared after them
    // and destroyed before them. cwd() asks for the process's current folder rather than going
    // through this member.
    TempFolder folder;
    ScriptedPlatform platform;
    UnitDocument document;
    std::optional<TVarn_Main> window;

    // Builds the window without running FormCreate, so that a test can first set up files, answers
    // and flags.
    explicit Editor(bool readOnly = false) { window.emplace(document, platform, readOnly); }
    TVarn_Main& form() { return *window; }
    fs::path cwd() const { return fs::current_path(); }
    void settings(const std::string& line) { writeText(cwd() / "KWCFG.DAT", line); }
    std::string settingsText() const { return readText(cwd() / "KWCFG.DAT"); }
    void dataFile(const fs::path& path = "Unit.vz4") {
        fs::create_directories((cwd() / path).parent_path());
        writeBytes(cwd() / path, demoFile());
    }
    // Starts over the demo data file "Unit.vz4" with the given settings line.
    void start(const std::string& line) {
        dataFile();
        settings(line);
        form().FormCreate();
    }
    // A second editor started afterwards in the same folder.
    void restart(bool readOnly = false) {
        // The old window has to go before the platform and document it works on are replaced. The
        // new platform starts without recorded messages or dialogs, so later checks see the second
        // start alone.
        window.reset();
        platform = ScriptedPlatform();
        document = UnitDocument();
        window.emplace(document, platform, readOnly);
        window->FormCreate();
    }
};

struct FailureCase {
    const char* name;
    std::function<void(const fs::path&)> prepare;
    const char* message;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { printCaseName(c, os); }
};

class StartupFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StartupFailure, ShowsItsMessageAndEndsWithoutTouchingAnything) {
    const FailureCase& c = GetParam();
    Editor e;
    // With a good data file present the failure can only come from the settings, and the snapshot
    // would reveal a backup made too early.
    e.dataFile();
    c.prepare(e.cwd());
    const auto before = snapshot(e.cwd());
    int closes = 0;
    e.form().onClose = [&] { ++closes; };

    e.form().FormCreate();

    EXPECT_TRUE(e.form().quitAtStart);
    ASSERT_EQ(e.platform.shown.size(), 1u);
    EXPECT_EQ(e.platform.shown[0].kind, ScriptedPlatform::Shown::Error);
    // A missing file is named, with the folder searched.
    const std::string searched = c.message == std::string(kMissing)
                                     ? "\n探した設定ファイル: " + (e.cwd() / "KWCFG.DAT").string()
                                     : "";
    EXPECT_EQ(e.platform.shown[0].text, c.message + searched);
    EXPECT_TRUE(e.platform.dialogs.empty());
    EXPECT_FALSE(e.form().document.loaded());
    EXPECT_EQ(e.form().list("Uno").count(), 0);
    EXPECT_EQ(e.form().window().caption, kBase);
    EXPECT_EQ(snapshot(e.cwd()), before);  // no backup, no settings written or created

    // A failed FormCreate sets quitAtStart, and FormActivate acts on it. The count covers both
    // calls, so the window must close exactly once.
    e.form().FormActivate();
    EXPECT_EQ(closes, 1);
}

// A folder or pipe of that name gets the message for a file that can't be opened, while content
// that can't be parsed gets the one for invalid settings. An empty file belongs to the second
// kind: it opens, but holds no fields.
INSTANTIATE_TEST_SUITE_P(
    Settings, StartupFailure,
    ::testing::Values(
        FailureCase{"noSettingsFile", [](const fs::path&) {}, kMissing},
        FailureCase{"folderOfThatName",
                    [](const fs::path& d) { fs::create_directory(d / "KWCFG.DAT"); }, kUnreadable},
        FailureCase{"pipeOfThatName",
                    [](const fs::path& d) { ::mkfifo((d / "KWCFG.DAT").c_str(), 0600); },
                    kUnreadable},
        FailureCase{"emptyFile", [](const fs::path& d) { writeText(d / "KWCFG.DAT", ""); },
                    kInvalid},
        FailureCase{
            "startsWithALetter",
            [](const fs::path& d) { writeText(d / "KWCFG.DAT", "X,20,480,640,1,0,Unit.vz4"); },
            kInvalid},
        FailureCase{"fiveNumbers",
                    [](const fs::path& d) { writeText(d / "KWCFG.DAT", "10,20,480,640,1"); },
                    kInvalid},
        FailureCase{"numberAbove32Bits",
                    [](const fs::path& d) {
                        // 4294967776 is 2^32 + 480, so a parser that wrapped it to 32 bits would
                        // see a plausible height of 480 and accept the line.
                        writeText(d / "KWCFG.DAT", "10,20,4294967776,640,1,0,Unit.vz4");
                    },
                    kInvalid}),
    CaseName{});

TEST(Startup, WithADataFileShowsUnitZeroInTheSavedPlace) {
    Editor e;
    // The fields are left, top, height, width, hints, new-unit warning off, and path. Height
    // stands before width, which is why 480 is expected as the height and 640 as the width below.
    e.start("10,20,480,640,1,1,Unit.vz4");

    TVarn_Main& f = e.form();
    EXPECT_FALSE(f.quitAtStart);
    EXPECT_TRUE(e.platform.texts(ScriptedPlatform::Shown::Error).empty());
    EXPECT_TRUE(e.platform.questions().empty());
    EXPECT_EQ(f.window().left, 10);
    EXPECT_EQ(f.window().top, 20);
    EXPECT_EQ(f.window().height, 480);
    EXPECT_EQ(f.window().width, 640);
    EXPECT_TRUE(f.window().showHints);
    EXPECT_TRUE(f.menu("S1").checked());
    EXPECT_TRUE(f.suppressNewUnitWarning);
    EXPECT_TRUE(f.menu("N8").checked());
    EXPECT_EQ(f.workingDir, e.cwd());
    EXPECT_EQ(f.settingsPath, e.cwd() / "KWCFG.DAT");
    EXPECT_EQ(f.backupPath, e.cwd() / "UNIT_VZ4.BAK");
    EXPECT_EQ(f.document.unitFilePath, e.cwd() / "Unit.vz4");

    ASSERT_TRUE(f.document.loaded());
    EXPECT_EQ(f.document.image().bytes, demoFile());
    EXPECT_EQ(f.list("Uno").count(), kUnitCount);
    EXPECT_EQ(f.list("Uno").index(), 0);
    EXPECT_EQ(f.currentUnit, 0);
    EXPECT_EQ(f.edit("Uname").text(),
              textField(f.document.image().record(0).first(kTextFieldSize)));
    const NationNames names = nationNamesFromHeader(std::span(demoFile()).first(kHeaderSize));
    EXPECT_EQ(f.check("Unat_1").caption(), names[0]);
    EXPECT_EQ(f.check("Unat_12").caption(), names[11]);
    EXPECT_EQ(f.window().caption, kBase);
    EXPECT_FALSE(f.pendingConfirm || f.pendingWrite);

    EXPECT_EQ(readBytes(e.cwd() / "UNIT_VZ4.BAK"), demoFile());
    EXPECT_EQ(e.settingsText(), "10,20,480,640,1,1,Unit.vz4");  // read, not written
}

// The backup is made only of a file the load would accept; a refused one (too short, absurdly
// large, not a file) leaves no backup behind, and no huge copy fills the disk.
TEST(Startup, TheBackupIsMadeOnlyOfAFileTheLoadAccepts) {
    // backedUp stands for two results that have to agree: whether UNIT_VZ4.BAK exists and whether
    // the document was loaded. One byte short of a complete file is the closest size that must be
    // refused.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool backedUp;
    } cases[] = {
        {"complete", [](const fs::path& p) { writeBytes(p, demoFile()); }, true},
        {"one byte short",
         [](const fs::path& p) { writeBytes(p, std::vector<std::uint8_t>(kCompleteFileSize - 1)); },
         false},
        {"over the size limit",
         [](const fs::path& p) {
             // Valid demo data comes first, so that the size is the only ground for refusing the
             // file.
             writeBytes(p, demoFile());
             fs::resize_file(p, kMaxUnitFileSize + 1);  // sparse: costs no disk
         },
         false},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e;
        c.make(e.cwd() / "Unit.vz4");
        e.settings("10,20,480,640,1,1,Unit.vz4");
        e.platform.dialogAnswers.push_back(std::nullopt);  // asked for a file when it is a folder
        e.form().FormCreate();
        e.platform.dialogAnswers.clear();
        EXPECT_EQ(somethingExists(e.cwd() / "UNIT_VZ4.BAK"), c.backedUp);
        EXPECT_EQ(e.form().document.loaded(), c.backedUp);
    }
}

TEST(Startup, MissingDataFileCancelledOpensAnEmptyWindow) {
    Editor e;
    e.settings("10,20,480,640,0,1,Missing.vz4");
    e.platform.dialogAnswers.push_back(std::nullopt);
    e.form().FormCreate();

    TVarn_Main& f = e.form();
    EXPECT_FALSE(f.quitAtStart);
    EXPECT_EQ(e.platform.texts(ScriptedPlatform::Shown::Notice),
              std::vector<std::string>{kChooseFile});
    ASSERT_EQ(e.platform.dialogs.size(), 1u);
    EXPECT_EQ(e.platform.dialogs[0].name, "OpenDialog1");
    EXPECT_EQ(e.platform.dialogs[0].initialPath, "");
    EXPECT_FALSE(f.document.loaded());
    EXPECT_EQ(f.list("Uno").count(), 0);
    // The captions are names from the data file's header, so without a document they must be
    // empty.
    for (int k = 1; k <= kNationCount; ++k)
        EXPECT_EQ(f.check("Unat_" + std::to_string(k)).caption(), "");
    EXPECT_EQ(f.window().caption, kBase);
    EXPECT_FALSE(somethingExists(e.cwd() / "UNIT_VZ4.BAK"));
    // The start leaves the line alone although the file it names is missing; the close below is
    // what replaces the path.
    EXPECT_EQ(e.settingsText(), "10,20,480,640,0,1,Missing.vz4");

    // A file that does not exist has no short form: the path field is written empty.
    EXPECT_TRUE(f.FormCloseQuery());
    EXPECT_EQ(e.settingsText(), "10,20,480,640,0,1,");
}

TEST(Startup, MissingDataFileChosenIsSavedAtOnceAndLoaded) {
    Editor e;
    e.settings("10,20,480,640,0,1,Missing.vz4");
    e.dataFile("その他 100%/Unit.vz4");
    const fs::path chosen = e.cwd() / "その他 100%" / "Unit.vz4";
    e.platform.dialogAnswers.push_back(chosen.string());
    e.form().FormCreate();

    // No close has run yet, so the choice must have been saved within FormCreate. The line is
    // parsed back, which keeps the check independent of how the path is written in it.
    const auto saved = parseSettingsLine(e.settingsText());
    ASSERT_TRUE(saved.has_value());
    // Inside the settings' folder, the file is named relative to it.
    EXPECT_EQ(*saved, (SettingsRecord{10, 20, 480, 640, false, true, "その他 100%/Unit.vz4"}));
    ASSERT_TRUE(e.form().document.loaded());
    EXPECT_EQ(e.form().list("Uno").count(), kUnitCount);
    EXPECT_EQ(e.form().window().caption, kBase);
    // The backup is of the file the settings named, which did not exist.
    EXPECT_FALSE(somethingExists(e.cwd() / "UNIT_VZ4.BAK"));

    // The second start has only the relative path to go by and must resolve it to the same full
    // path without asking.
    e.restart();
    EXPECT_EQ(e.form().document.unitFilePath, chosen);
    EXPECT_TRUE(e.form().document.loaded());
    EXPECT_TRUE(e.platform.dialogs.empty());
}

TEST(Startup, ReadOnlyEditorOpensOffsetAndNeverWritesItsSettings) {
    Editor e(true);
    e.start("10,20,480,640,0,1,Unit.vz4");

    TVarn_Main& f = e.form();
    // The window stands 20 to the right of and 20 below the saved place, 10 becoming 30 and 20
    // becoming 40, while its size is taken as saved.
    EXPECT_EQ(f.window().left, 30);
    EXPECT_EQ(f.window().top, 40);
    EXPECT_EQ(f.window().height, 480);
    EXPECT_EQ(f.window().width, 640);
    EXPECT_EQ(f.window().caption, kBase + "（参照専用）");
    for (const char* item : {"N1", "N2", "SaveAs1", "N4", "N5", "N6"}) EXPECT_FALSE(f.menu(item).enabled());
    EXPECT_EQ(f.list("Uno").count(), kUnitCount);

    // In an editor that may write, these calls would leave changed options, a new place and an
    // edit to ask about. Here the close must neither ask nor save.
    f.S1Click();
    f.N8Click();
    f.setGeometry(1, 2, 3, 4);
    f.FormKeyDown();
    EXPECT_TRUE(f.FormCloseQuery());
    EXPECT_TRUE(e.platform.questions().empty());
    EXPECT_EQ(e.settingsText(), "10,20,480,640,0,1,Unit.vz4");
}

// Another editor runs, of another file: this one writes, its window standing aside; left there,
// it saves the place it was given, so that the offset does not build up, and moved, where it is.
// A second editor of the same file may not write it, and leaves the settings alone.
TEST(Startup, AnEditorBesideAnotherStandsAsideAndWritesUnlessItsFileIsTaken) {
    for (const bool moved : {false, true}) {
        Editor e;
        // The flag has to be set before start, because FormCreate places the window by it.
        e.form().besideAnotherEditor = true;
        e.start("10,20,480,640,0,1,Unit.vz4");
        TVarn_Main& f = e.form();
        EXPECT_EQ(f.window().left, 30);
        EXPECT_EQ(f.window().top, 40);
        EXPECT_EQ(f.window().caption, kBase);
        // setGeometry takes width before height, the settings line has them the other way round. A
        // single step from 30 to 31 counts as a move and is saved; left alone, the window saves
        // the 10 and 20 it was started from.
        if (moved) f.setGeometry(31, 40, 640, 480);
        // The toggled option proves that the settings were written: without it, the unmoved case
        // would end with the same text as no write at all.
        f.N8Click();
        EXPECT_TRUE(f.FormCloseQuery());
        EXPECT_EQ(e.settingsText(), moved ? "31,40,480,640,0,0,Unit.vz4" : "10,20,480,640,0,0,Unit.vz4");
    }

    Editor e;
    e.start("10,20,480,640,0,1,Unit.vz4");
    ScriptedPlatform platform;
    UnitDocument document;
    // It has its own platform and document but shares the working folder, so it finds the same
    // settings and the data file the first editor still has open.
    TVarn_Main second(document, platform, false);
    second.besideAnotherEditor = true;
    second.FormCreate();
    EXPECT_EQ(second.window().caption, kBase + "（参照専用）");
    ASSERT_EQ(platform.texts(ScriptedPlatform::Shown::Notice).size(), 1u);
    EXPECT_NE(platform.texts(ScriptedPlatform::Shown::Notice)[0].find("参照専用で開きました。"),
              std::string::npos);
    // Toggled so that a write by this editor would show, as a 0 in the sixth field.
    second.N8Click();
    EXPECT_TRUE(second.FormCloseQuery());
    EXPECT_EQ(e.settingsText(), "10,20,480,640,0,1,Unit.vz4");
}

TEST(Startup, ReadOnlyEditorDoesNotSaveAChosenFile) {
    Editor e(true);
    e.settings("10,20,480,640,0,1,Missing.vz4");
    e.dataFile("elsewhere/Unit.vz4");
    e.platform.dialogAnswers.push_back((e.cwd() / "elsewhere" / "Unit.vz4").string());
    e.form().FormCreate();
    // The chosen file is loaded for this session, but unlike in an editor that may write, the line
    // goes on naming Missing.vz4.
    EXPECT_TRUE(e.form().document.loaded());
    EXPECT_EQ(e.settingsText(), "10,20,480,640,0,1,Missing.vz4");
}

TEST(Startup, OptionsToggleAtOnceAndAreSavedAtClose) {
    Editor e;
    e.start("10,20,480,640,0,0,Unit.vz4");
    TVarn_Main& f = e.form();
    ASSERT_FALSE(f.menu("S1").checked());
    ASSERT_FALSE(f.menu("N8").checked());

    f.S1Click();
    f.N8Click();
    EXPECT_TRUE(f.window().showHints);
    EXPECT_TRUE(f.menu("S1").checked());
    EXPECT_TRUE(f.suppressNewUnitWarning);
    EXPECT_TRUE(f.menu("N8").checked());
    EXPECT_EQ(f.window().caption, kBase);  // no edit event
    EXPECT_FALSE(f.pendingConfirm || f.pendingWrite);
    EXPECT_EQ(e.settingsText(), "10,20,480,640,0,0,Unit.vz4");  // only at close

    // The negative top must come back with its sign. The arguments are left, top, width and
    // height, so 700 and 500 change places in the saved line.
    f.setGeometry(5, -6, 700, 500);
    EXPECT_TRUE(f.FormCloseQuery());
    EXPECT_FALSE(f.document.loaded());
    EXPECT_EQ(e.settingsText(), formatSettingsLine({5, -6, 500, 700, true, true, "Unit.vz4"}));

    e.restart();
    EXPECT_TRUE(e.form().menu("S1").checked());
    EXPECT_TRUE(e.form().window().showHints);
    EXPECT_TRUE(e.form().menu("N8").checked());
    EXPECT_EQ(e.form().window().left, 5);
    EXPECT_EQ(e.form().window().width, 700);
    // Both options start out set this time, so this round checks the way back from 1 to 0.
    e.form().S1Click();
    e.form().N8Click();
    EXPECT_FALSE(e.form().menu("S1").checked());
    EXPECT_FALSE(e.form().window().showHints);
    EXPECT_FALSE(e.form().suppressNewUnitWarning);
    EXPECT_TRUE(e.form().FormCloseQuery());
    EXPECT_EQ(e.settingsText(), formatSettingsLine({5, -6, 500, 700, false, false, "Unit.vz4"}));
}

struct FolderCase {
    const char* name;
    const char* folder;
    friend void PrintTo(const FolderCase& c, std::ostream* os) { printCaseName(c, os); }
};

class DataFolderNames : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DataFolderNames, PathComesBackThroughTheSettingsFile) {
    Editor e;
    const fs::path relative = fs::path(GetParam().folder) / "Unit.vz4";
    e.dataFile(relative);
    const std::string full = (e.cwd() / relative).string();
    // Built by formatSettingsLine, so that a name with a newline or a percent sign takes the same
    // way into the file as a saved one.
    const std::string line = formatSettingsLine({10, 20, 480, 640, false, true, full});
    e.settings(line);
    e.form().FormCreate();
    EXPECT_EQ(e.form().document.unitFilePath, full);
    ASSERT_TRUE(e.form().document.loaded());
    EXPECT_TRUE(e.platform.dialogs.empty());
    EXPECT_TRUE(e.form().FormCloseQuery());
    // Written back relative to the settings' folder that holds it.
    EXPECT_EQ(e.settingsText(),
              formatSettingsLine({10, 20, 480, 640, false, true, relative.string()}));

    // The first start read a full path, this one reads the relative path written at the close;
    // both must lead to the same file.
    e.restart();
    EXPECT_EQ(e.form().document.unitFilePath, full);
    EXPECT_TRUE(e.form().document.loaded());
}

// "a%20b" is the real name of a folder and must not turn into one with a blank, and the tab and
// newline must not break up the settings line.
INSTANTIATE_TEST_SUITE_P(Paths, DataFolderNames,
                         ::testing::Values(FolderCase{"Blank", "My Games"},
                                           FolderCase{"PercentAndKanji", "100% 完成"},
                                           FolderCase{"PercentEscape", "a%20b"},
                                           FolderCase{"FullWidthBlank", "ゲーム　フォルダ"},
                                           FolderCase{"TabAndNewline", "tab\tand\nnewline"},
                                           FolderCase{"HalfWidthKana", "ｶﾀｶﾅ"}),
                         CaseName{});

TEST(Closing, AFailedWriteKeepsTheWindowOpenAndTheDataInMemory) {
    Editor e;
    e.start("10,20,480,640,0,1,Unit.vz4");
    TVarn_Main& f = e.form();
    // The key press leaves an edit to confirm. Removing the file then makes the write fail, since
    // saving replaces an existing data file and does not create one.
    f.FormKeyDown();
    fs::remove(e.cwd() / "Unit.vz4");
    // The first Yes confirms the unit, the second agrees to writing the file.
    e.platform.answers = {Answer::Yes, Answer::Yes};

    EXPECT_FALSE(f.FormCloseQuery());
    EXPECT_EQ(e.platform.questions().size(), 2u);
    EXPECT_EQ(e.platform.texts(ScriptedPlatform::Shown::Error).size(), 1u);
    EXPECT_TRUE(f.document.loaded());
    // The confirm went through before the write failed, so only the write is still pending, and
    // the caption has one star instead of the two of an unconfirmed unit.
    EXPECT_TRUE(f.pendingWrite);
    EXPECT_EQ(f.window().caption, kBase + " *");
    EXPECT_EQ(e.settingsText(), "10,20,480,640,0,1,Unit.vz4");

    // Declining the write the second time lets the window close; nothing is recreated.
    e.platform.answers = {Answer::No};
    EXPECT_TRUE(f.FormCloseQuery());
    EXPECT_FALSE(f.document.loaded());
    EXPECT_FALSE(somethingExists(e.cwd() / "Unit.vz4"));
    EXPECT_EQ(e.settingsText(), "10,20,480,640,0,1,");
}

TEST(Closing, ASettingsWriteThatFailsLeavesThePreviousFileWhole) {
    Editor e;
    e.start("10,20,480,640,0,1,Unit.vz4");
    // Changes the line that is to be saved; otherwise a successful write could leave the same
    // text, and the comparison would prove nothing.
    e.form().S1Click();
    const auto before = snapshot(e.cwd());
    // Returning false makes the write fail. The hook is global, so it is cleared right after the
    // close, or the writes of later tests would fail as well.
    g_writeFaultHook = [](std::size_t) { return false; };
    const bool closed = e.form().FormCloseQuery();
    g_writeFaultHook = nullptr;
    EXPECT_TRUE(closed);
    // The snapshot covers the whole folder, so it also rules out a temporary file left behind.
    // Settings that can't be saved neither hold the window open nor raise an error message.
    EXPECT_EQ(snapshot(e.cwd()), before);
    EXPECT_TRUE(e.platform.texts(ScriptedPlatform::Shown::Error).empty());
}

TEST(Closing, ExitClosesThroughTheViewOrDirectly) {
    Editor e;
    e.start("10,20,480,640,0,1,Unit.vz4");
    int closes = 0;
    e.form().onClose = [&] { ++closes; };
    e.form().FormActivate();  // quitAtStart clear: nothing happens
    EXPECT_EQ(closes, 0);
    e.form().Exit1Click();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(e.form().document.loaded());  // the view's close runs FormCloseQuery, not Exit1

    // Without a handler, Exit1Click has to do the closing work itself, which shows in the unloaded
    // document and the saved option.
    e.form().onClose = nullptr;
    e.form().S1Click();
    e.form().Exit1Click();
    EXPECT_FALSE(e.form().document.loaded());
    EXPECT_EQ(parseSettingsLine(e.settingsText())->showHints, true);
}

}  // namespace
}  // namespace varn::test
