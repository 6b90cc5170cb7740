// Starts with a command-line argument or from a folder without settings: the settings file and
// the backup in the user's own folder, seeded from the installed default.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "app/settings_location.h"
#include "app/start_arguments.h"
#include "demo/demo_data.h"
#include "editor/main_form.h"
#include "support/named_cases.h"
#include "support/scripted_platform.h"
#include "support/temp_folder.h"
#include "unitfile/file_access.h"

namespace varn::test {
namespace {

namespace fs = std::filesystem;

// Runs the main form's start inside a temporary folder and checks which files it reads, creates
// and rewrites. UserStart lays out the folders, a test may then add settings files or queue dialog
// answers, and start() hands the argument, the installed default and the user's folder to
// FormCreate. The outcome is read from the form's fields, the scripted platform's messages and the
// files on disk. The last tests need no window: they check userSettingsFolder() against the
// environment and parseStartArguments() against argument lists.
const char* const kMissing =
    "「リアルタイムヴェルダリスユニットエディター」の設定ファイルが見つかりません。\n実行を終了します。";
const char* const kChooseFile =
    "「リアルタイムヴェルダリス」のユニットデータファイルを選択してください。";
// The warning about a missing battle picture is off: the game folder holds no pictures.
const char* const kDefault = "10,20,480,640,1,1,Unit.vz4";

// Built once and shared, so the unit file that is written and the backup compared with it come
// from the same bytes.
const std::vector<std::uint8_t>& demoFile() {
    static const std::vector<std::uint8_t> file = demo::makeDemoUnitFile();
    return file;
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string because the pointer from getenv may no longer hold
        // once setenv or unsetenv has run. An old_ left empty means the variable was not set,
        // which differs from set to "".
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // A variable that did not exist before is removed again, not left behind as an empty one.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would put the old value back a second time, perhaps over a later change.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the scope; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

// A working folder, a game folder "game" with its Unit.vz4, the installed default and the user's
// settings folder, all inside one temporary folder that is the working folder.
struct UserStart {
    // The order of the members matters. The temporary folder comes first, so that current_path()
    // below already gives it, and it is destroyed last. The window comes after the platform and
    // the document it is given, so it goes before them.
    TempFolder folder;
    ScriptedPlatform platform;
    UnitDocument document;
    // Optional so that the constructor can write the files first and make the window afterwards.
    std::optional<TVarn_Main> window;
    fs::path cwd = fs::current_path();
    fs::path game = cwd / "game";
    fs::path installed = cwd / "share" / "KWCFG.DAT";
    fs::path user = cwd / "config" / "varn-editor";

    explicit UserStart(bool readOnly = false, bool installDefault = true) {
        fs::create_directories(game);
        writeBytes(game / "Unit.vz4", demoFile());
        if (installDefault) {
            fs::create_directories(installed.parent_path());
            writeText(installed, kDefault);
        }
        window.emplace(document, platform, readOnly);
    }
    TVarn_Main& form() { return *window; }
    void start(std::optional<fs::path> argument) {
        // An empty path stands for an editor without an installed default. This is looked up at
        // the start itself, so a test can still change the files after construction.
        form().FormCreate(
            {std::move(argument), somethingExists(installed) ? installed : fs::path(), user});
    }
};

TEST(UserSettings, AFileArgumentIsOpenedAndRememberedInTheSeededUserSettings) {
    UserStart s;
    // The argument is relative on purpose: the form and the settings file must both end up with
    // the full path.
    s.start(fs::path("game/Unit.vz4"));

    TVarn_Main& f = s.form();
    EXPECT_FALSE(f.quitAtStart);
    EXPECT_TRUE(s.platform.shown.empty());
    EXPECT_EQ(f.settingsPath, s.user / "KWCFG.DAT");
    EXPECT_EQ(f.backupPath, s.user / "UNIT_VZ4.BAK");
    // A global, so it keeps its value after this test unless another start sets it.
    EXPECT_EQ(g_recoveryFolder, s.user);
    EXPECT_EQ(f.document.unitFilePath, s.game / "Unit.vz4");
    ASSERT_TRUE(f.document.loaded());
    EXPECT_EQ(f.list("Uno").count(), kUnitCount);
    // The default's place, hints and warning flag; field 7 is the argument's full path.
    EXPECT_EQ(f.window().left, 10);
    // The third number is the height and comes before the width: 480, not 640.
    EXPECT_EQ(f.window().height, 480);
    EXPECT_TRUE(f.window().showHints);
    EXPECT_EQ(readText(s.user / "KWCFG.DAT"),
              "10,20,480,640,1,1," + (s.game / "Unit.vz4").string());
    EXPECT_EQ(readBytes(s.user / "UNIT_VZ4.BAK"), demoFile());
    // Seeding copies the default; the user's changes must not reach the installed file.
    EXPECT_EQ(readText(s.installed), kDefault);
    EXPECT_FALSE(somethingExists(s.cwd / "KWCFG.DAT"));
    EXPECT_FALSE(somethingExists(s.cwd / "UNIT_VZ4.BAK"));
}

TEST(UserSettings, AFolderArgumentOpensTheGameFoldersUnitFileWhateverTheCaseOfItsName) {
    for (const char* name : {"Unit.vz4", "UNIT.VZ4", "unit.vz4"}) {
        SCOPED_TRACE(name);
        UserStart s;
        // Each name gets a new UserStart. For "Unit.vz4" the rename is onto itself and changes
        // nothing.
        fs::rename(s.game / "Unit.vz4", s.game / name);
        s.start(fs::path("game"));
        // The path carries the name as it stands on disk, not the spelling the editor looks for.
        EXPECT_EQ(s.form().document.unitFilePath, s.game / name);
        EXPECT_TRUE(s.form().document.loaded());
        EXPECT_TRUE(s.platform.shown.empty());
    }
}

TEST(UserSettings, TheUsersOwnSettingsAreReadAndNeverSeededAgain) {
    UserStart s;
    fs::create_directories(s.user);
    writeText(s.user / "KWCFG.DAT", "1,2,300,400,0,1,elsewhere.vz4");
    // Deliberately not a copy of the unit file, so that overwriting it would show.
    writeText(s.user / "UNIT_VZ4.BAK", "older backup");
    s.start(s.game);

    TVarn_Main& f = s.form();
    EXPECT_EQ(f.window().left, 1);
    EXPECT_EQ(f.window().height, 300);
    EXPECT_FALSE(f.window().showHints);
    EXPECT_TRUE(f.suppressNewUnitWarning);
    // Only field 7 changes, from elsewhere.vz4 to the opened file; the other six stay as the user
    // had them.
    EXPECT_EQ(readText(s.user / "KWCFG.DAT"), "1,2,300,400,0,1," + (s.game / "Unit.vz4").string());
    EXPECT_EQ(readText(s.user / "UNIT_VZ4.BAK"), "older backup");
}

TEST(UserSettings, AReadOnlyEditorSeedsButNeverRemembersItsArgument) {
    UserStart s(true);
    s.start(s.game / "Unit.vz4");
    EXPECT_TRUE(s.form().document.loaded());
    EXPECT_EQ(s.form().window().left, 30);  // the read-only offset from the default's place
    // Equal to the default to the last byte: the file was seeded, but field 7 still says Unit.vz4
    // although another path was opened.
    EXPECT_EQ(readText(s.user / "KWCFG.DAT"), kDefault);
}

TEST(UserSettings, AMissingFileArgumentAsksForTheFileAndRemembersTheChoice) {
    UserStart s;
    // Answers must be queued before start(), since the dialog is asked for within FormCreate.
    s.platform.dialogAnswers.push_back((s.game / "Unit.vz4").string());
    s.start(fs::path("game/Missing.vz4"));

    EXPECT_EQ(s.platform.texts(ScriptedPlatform::Shown::Notice),
              std::vector<std::string>{kChooseFile});
    EXPECT_TRUE(s.form().document.loaded());
    EXPECT_EQ(readText(s.user / "KWCFG.DAT"),
              "10,20,480,640,1,1," + (s.game / "Unit.vz4").string());
}

// Where the settings live: the working folder keeps every start it served before; the user's
// folder takes every start with an argument and the starts of an installed editor elsewhere.
struct PlaceCase {
    const char* name;
    bool settingsInWorkingDir;
    bool withArgument;
    bool installed;
    // The expected result, not a condition: true when settings and backup belong in the user's
    // folder.
    bool inUserFolder;
    friend void PrintTo(const PlaceCase& c, std::ostream* os) { printCaseName(c, os); }
};

class SettingsPlaceChoice : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(SettingsPlaceChoice, KeepsSettingsAndBackupTogether) {
    const PlaceCase& c = GetParam();
    UserStart s(false, c.installed);
    if (c.settingsInWorkingDir) writeText(s.cwd / "KWCFG.DAT", "5,6,480,640,0,1,game/Unit.vz4");
    // The default names Unit.vz4, which lies only in the game folder, so a start without an
    // argument can come to ask for the file. The answer is no file, which leaves the document
    // unloaded.
    if (!c.withArgument && !c.settingsInWorkingDir)
        s.platform.dialogAnswers.push_back(std::nullopt);
    s.start(c.withArgument ? std::optional<fs::path>(s.game) : std::nullopt);

    const fs::path expected = c.inUserFolder ? s.user : s.cwd;
    EXPECT_EQ(s.form().settingsPath, expected / "KWCFG.DAT");
    // The user's folder comes into being only when there is a default to seed it from. In
    // argumentBuildTree the folder is the chosen place, yet it is not created.
    EXPECT_EQ(somethingExists(s.user), c.inUserFolder && c.installed);
    if (c.settingsInWorkingDir) {
        // Unchanged also when an argument is given: what is remembered goes to the user's folder,
        // not here.
        EXPECT_EQ(readText(s.cwd / "KWCFG.DAT"), "5,6,480,640,0,1,game/Unit.vz4");
    } else {
        EXPECT_FALSE(somethingExists(s.cwd / "KWCFG.DAT"));
    }
    // Without any settings file the start ends as it always did, creating nothing.
    const bool found = (c.settingsInWorkingDir && !c.inUserFolder) || c.installed;
    // Settings in the working folder count only when the start uses that folder. An argument alone
    // is not enough: argumentBuildTree has neither settings nor a default, so it quits.
    EXPECT_EQ(s.form().quitAtStart, !found);
    // The file the settings name has the backup beside them as its original; none without a file.
    if (found && s.form().document.loaded()) {
        EXPECT_EQ(s.form().backupPath, expected / "UNIT_VZ4.BAK");
        EXPECT_TRUE(somethingExists(s.form().backupPath));
    } else {
        EXPECT_TRUE(s.form().backupPath.empty());
    }
    if (!found) {
        // The message ends with the full path that was looked for, which also shows which of the
        // two folders was chosen.
        EXPECT_EQ(s.platform.texts(ScriptedPlatform::Shown::Error),
                  std::vector<std::string>{kMissing + std::string("\n探した設定ファイル: ") +
                                           (expected / "KWCFG.DAT").string()});
    }
}

// The columns are settings in the working folder, argument, installed default, and user's folder
// expected. An argument moves the start to the user's folder even beside existing settings;
// without one, settings in the working folder win over the installed default.
INSTANTIATE_TEST_SUITE_P(
    Starts, SettingsPlaceChoice,
    ::testing::Values(PlaceCase{"workingFolderInstalled", true, false, true, false},
                      PlaceCase{"workingFolderBuildTree", true, false, false, false},
                      PlaceCase{"noSettingsInstalled", false, false, true, true},
                      PlaceCase{"noSettingsBuildTree", false, false, false, false},
                      PlaceCase{"argumentInstalled", false, true, true, true},
                      PlaceCase{"argumentBesideSettingsInstalled", true, true, true, true},
                      PlaceCase{"argumentBuildTree", false, true, false, true}),
    CaseName{});

// An XDG_CONFIG_HOME that is empty or relative counts as unset, as the XDG rules have it, and HOME
// with .config takes its place. With neither variable the result is an empty path.
TEST(UserSettings, TheFolderFollowsXdgConfigHomeThenHome) {
    const struct {
        const char* xdg;
        const char* home;
        fs::path expected;
    } cases[] = {
        {"/xdg/config", "/home/u", "/xdg/config/varn-editor"},
        {"", "/home/u", "/home/u/.config/varn-editor"},
        {nullptr, "/home/u", "/home/u/.config/varn-editor"},
        {"relative/config", "/home/u", "/home/u/.config/varn-editor"},
        {nullptr, nullptr, fs::path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.string());
        // Both variables are set in every pass, with nullptr removing them, so the machine's own
        // values can't leak into a case. They are put back at the end of each pass.
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(userSettingsFolder(), c.expected);
    }
}

struct ArgumentsCase {
    const char* name;
    std::vector<const char*> args;
    StartArguments::Action action;
    // Not compared for a refused command line, where only the presence of a problem text is
    // checked.
    std::optional<std::string> target;
    friend void PrintTo(const ArgumentsCase& c, std::ostream* os) { printCaseName(c, os); }
};

class StartArgumentsParse : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(StartArgumentsParse, ReadsTheCommandLine) {
    const ArgumentsCase& c = GetParam();
    const StartArguments a = parseStartArguments(c.args);
    EXPECT_EQ(a.action, c.action);
    if (a.action == StartArguments::Action::Refused)
        EXPECT_FALSE(a.problem.empty());
    else
        EXPECT_EQ(a.target ? std::optional<std::string>(a.target->string()) : std::nullopt,
                  c.target);
}

using A = StartArguments::Action;
// Help wins over version whatever comes first, and a path given beside it is still reported. After
// "--" a leading dash belongs to the path, and "-" alone is a path too. An unknown option, a
// second path or an empty path refuses the whole line.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartArgumentsParse,
    ::testing::Values(
        ArgumentsCase{"none", {}, A::Run, std::nullopt},
        ArgumentsCase{"file", {"Unit.vz4"}, A::Run, "Unit.vz4"},
        ArgumentsCase{"help", {"--help"}, A::Help, std::nullopt},
        ArgumentsCase{"shortHelp", {"x.vz4", "-h"}, A::Help, "x.vz4"},
        ArgumentsCase{"helpWinsOverVersion", {"--version", "--help"}, A::Help, std::nullopt},
        ArgumentsCase{"version", {"--version"}, A::Version, std::nullopt},
        ArgumentsCase{"dashPathAfterEnd", {"--", "-odd.vz4"}, A::Run, "-odd.vz4"},
        ArgumentsCase{"lonelyDashIsAPath", {"-"}, A::Run, "-"},
        ArgumentsCase{"unknownOption", {"--verbose"}, A::Refused, std::nullopt},
        ArgumentsCase{"qtStyleOption", {"-platform", "xcb"}, A::Refused, std::nullopt},
        ArgumentsCase{"twoPaths", {"a.vz4", "b.vz4"}, A::Refused, std::nullopt},
        ArgumentsCase{"emptyPath", {""}, A::Refused, std::nullopt}),
    CaseName{});

}  // namespace
}  // namespace varn::test
