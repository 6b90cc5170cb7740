// The editor's own files (settings, table settings, journal) in a folder others may write into:
// a link someone put in place of one of them is reported and never written through, and a file
// another name links is replaced by a file of its own rather than written through that name.
#include <sys/stat.h>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "app/table_settings.h"
#include "demo/demo_data.h"
#include "editor/main_form.h"
#include "support/named_cases.h"
#include "support/scripted_platform.h"
#include "support/temp_folder.h"
#include "unitfile/file_access.h"

namespace varn::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kVictimText = "a file of the user's own\n";

// An editor started in a game folder that holds its settings, beside a file of the user's own
// elsewhere that a planted link may name.
struct GameFolder {
    TempFolder folder;
    fs::path game = folder / "game";
    fs::path victim = folder / "home" / "notes.txt";
    ScriptedPlatform platform;
    UnitDocument document;
    std::optional<TVarn_Main> window;

    GameFolder() {
        fs::create_directories(game);
        fs::create_directories(victim.parent_path());
        writeText(victim, kVictimText);
        writeBytes(game / "Unit.vz4", demo::makeDemoUnitFile());
        writeText(game / "KWCFG.DAT", "10,20,480,640,0,1,Unit.vz4");
        fs::current_path(game);
    }
    ~GameFolder() { fs::current_path(folder.path()); }
    void start() {
        window.emplace(document, platform, false);
        window->FormCreate();
        ASSERT_TRUE(document.loaded());
    }
    TVarn_Main& form() { return *window; }
    void plantLink(const fs::path& name) {
        std::error_code ec;
        fs::remove(name, ec);
        fs::create_symlink(victim, name);
    }
    void confirmHitPoints(const std::string& hp) {
        form().list("Uno").setIndex(0);
        form().UnoChange();
        form().FormKeyDown();
        form().edit("Uhp").setText(hp);
        form().N4Click();
    }
    bool toldOfLink() const {
        for (const auto& text : platform.texts(ScriptedPlatform::Shown::Error))
            if (text.find("リンクになっているため、書き込みませんでした") != std::string::npos)
                return true;
        return false;
    }
};

struct PlantedCase {
    const char* name;
    // Plants the link (or the second name) and makes the editor write the file.
    std::function<void(GameFolder&)> plantAndWrite;
    bool told;  // the user is told of the link
    friend void PrintTo(const PlantedCase& c, std::ostream* os) { printCaseName(c, os); }
};

std::vector<PlantedCase> plantedCases() {
    return {
        // Planted before the start; the table is never opened, so nothing needs writing.
        {"TableSettingsBeforeAStartThatNeverOpensTheTable",
         [](GameFolder& g) {
             g.plantLink(g.game / "KWTABLE.DAT");
             g.start();
             EXPECT_TRUE(g.form().FormCloseQuery());
         },
         false},
        {"TableSettingsWhenTheTableWasChanged",
         [](GameFolder& g) {
             g.plantLink(g.game / "KWTABLE.DAT");
             g.start();
             TableSettings s;
             s.open = true;
             s.hidden = {"hp"};
             g.form().saveTableSettings(s);
         },
         true},
        {"SettingsSwappedForALinkWhileTheEditorRuns",
         [](GameFolder& g) {
             g.start();
             g.plantLink(g.game / "KWCFG.DAT");
             EXPECT_TRUE(g.form().FormCloseQuery());
         },
         true},
        {"JournalPlantedBeforeTheFirstChange",
         [](GameFolder& g) {
             g.start();
             g.plantLink(g.form().journalPath);
             g.confirmHitPoints("90");
         },
         true},
        {"JournalSwappedForALinkAfterTheFirstChange",
         [](GameFolder& g) {
             g.start();
             g.confirmHitPoints("90");
             ASSERT_TRUE(fs::is_regular_file(g.form().journalPath));
             g.plantLink(g.form().journalPath);
             g.confirmHitPoints("91");
         },
         true},
        // A second name of the user's file in the settings' place: the settings get a file of
        // their own.
        {"SettingsHardLinkedToAnotherFile",
         [](GameFolder& g) {
             g.start();
             fs::remove(g.game / "KWCFG.DAT");
             fs::create_hard_link(g.victim, g.game / "KWCFG.DAT");
             EXPECT_TRUE(g.form().FormCloseQuery());
             EXPECT_EQ(fs::hard_link_count(g.victim), 1u);
             EXPECT_NE(readText(g.game / "KWCFG.DAT"), kVictimText);
         },
         false},
    };
}

class PlantedLink : public ::testing::TestWithParam<PlantedCase> {};

TEST_P(PlantedLink, IsNeverWrittenThroughAndIsReported) {
    GameFolder g;
    GetParam().plantAndWrite(g);
    EXPECT_EQ(readText(g.victim), kVictimText);
    EXPECT_EQ(g.toldOfLink(), GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(OwnFiles, PlantedLink, ::testing::ValuesIn(plantedCases()),
                         CaseName());

TEST(OwnFiles, TableSettingsAreWrittenOnlyWhenTheyChange) {
    TempFolder folder;
    const fs::path path = folder / "KWTABLE.DAT";
    TableSettings s;
    s.order = {"name", "hp"};
    ASSERT_TRUE(writeTableSettings(path, s).ok());
    struct stat first {};
    ASSERT_EQ(::stat(path.c_str(), &first), 0);
    ASSERT_TRUE(writeTableSettings(path, s).ok());
    struct stat again {};
    ASSERT_EQ(::stat(path.c_str(), &again), 0);
    EXPECT_EQ(again.st_ino, first.st_ino);  // a replacement would be a new file
    s.hidden = {"hp"};
    ASSERT_TRUE(writeTableSettings(path, s).ok());
    EXPECT_EQ(readTableSettings(path), s);
}

}  // namespace
}  // namespace varn::test
