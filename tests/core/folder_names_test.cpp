// Folders and files named in Japanese, and in letters the Japanese code page lacks: every path
// the editor takes from a text (a dialog, a start argument, a picture shown) or gives as one must
// name the same file on disk, so that difference files, pictures, settings and the journal work
// wherever the user keeps them.
#include <gtest/gtest.h>

#include <optional>

#include "app/settings_file.h"
#include "app/start_arguments.h"
#include "demo/demo_bitmap.h"
#include "demo/demo_data.h"
#include "editor/main_form.h"
#include "support/named_cases.h"
#include "support/scripted_platform.h"
#include "support/temp_folder.h"
#include "transfer/difference_file.h"
#include "unitfile/file_access.h"
#include "unitfile/path_text.h"

namespace varn::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct NameCase {
    const char* name;
    const char* folder;  // UTF-8; may hold a separator for a folder inside another
    const char* file;    // a difference file's name
    friend void PrintTo(const NameCase& c, std::ostream* os) { printCaseName(c, os); }
};

const NameCase kNames[] = {
    {"JapaneseFolder", "ゲーム フォルダー", "mod1.dsb"},
    {"JapaneseFileName", "game", "改造 1.dsb"},
    {"OutsideTheJapaneseCodePage", "모드 é", "한글 ü.dsb"},
    {"BothInsideEachOther", "デスクトップ/Ελληνικά 한", "差分 ñ.dsb"},
};

const Bytes& demoFile() {
    static const Bytes file = demo::makeDemoUnitFile();
    return file;
}

class FolderNames : public ::testing::TestWithParam<NameCase> {
  protected:
    TempFolder temp;
    fs::path game = temp.path() / pathFromText(GetParam().folder);
    ScriptedPlatform platform;
    UnitDocument document;
    std::optional<TVarn_Main> window;

    void SetUp() override {
        fs::create_directories(game);
        writeBytes(game / "Unit.vz4", demoFile());
    }
    TVarn_Main& form() { return *window; }
    void confirmHitPoints(int unit, const char* hp) {
        form().list("Uno").setIndex(unit);
        form().UnoChange();
        form().FormKeyDown();
        form().edit("Uhp").setText(hp);
        form().N4Click();
    }
    // A writer started as a file argument starts it, its settings in a user folder named like
    // the game folder, seeded from a default that names no file.
    void start() {
        const fs::path installed = temp.path() / "KWCFG.DAT.default";
        if (!somethingExists(installed)) writeText(installed, "10,20,480,640,0,1,");
        const std::string argument = textOfPath(game / "Unit.vz4");
        const std::vector<const char*> line{argument.c_str()};
        const StartArguments args = parseStartArguments(line);
        ASSERT_TRUE(args.target);
        window.reset();
        window.emplace(document, platform, false);
        form().suppressNewUnitWarning = true;
        form().FormCreate({args.target, installed, game / "varn-editor"});
        ASSERT_FALSE(form().quitAtStart) << (platform.shown.empty() ? "" : platform.shown[0].text);
    }
};

TEST_P(FolderNames, ADifferenceFileIsExportedThereAndImportedBack) {
    start();
    ASSERT_TRUE(form().document.loaded());
    confirmHitPoints(4, "77");
    const Bytes changed = form().document.image().bytes;
    const fs::path difference = game / pathFromText(GetParam().file);

    platform.answers.push_back(Answer::Yes);
    platform.dialogAnswers.push_back(textOfPath(difference));
    form().N6Click();
    EXPECT_TRUE(platform.texts(ScriptedPlatform::Shown::Error).empty())
        << platform.texts(ScriptedPlatform::Shown::Error).front();
    ASSERT_TRUE(somethingExists(difference));
    EXPECT_EQ(readBytes(difference), *makeDifference(demoFile(), changed));

    // Undone, then the file read back: the change returns.
    form().document.replaceImage(UnitFileImage{demoFile()});
    platform.choiceAnswers.push_back(ScriptedPlatform::keepAll());
    platform.dialogAnswers.push_back(textOfPath(difference));
    form().N5Click();
    EXPECT_TRUE(platform.texts(ScriptedPlatform::Shown::Error).empty())
        << platform.texts(ScriptedPlatform::Shown::Error).front();
    EXPECT_EQ(form().document.image().bytes, changed);
}

TEST_P(FolderNames, APictureThereIsPreviewedAndEnlarged) {
    const fs::path pictures = game / "UNIT";
    fs::create_directory(pictures);
    const fs::path picture = pictures / "UNIT001.BMP";
    writeBytes(picture, demo::encodeBmp24(demo::Canvas(40, 30, 0x336699)));
    platform.pictures.push_back({textOfPath(picture), {40, 30}});
    Bytes file = demoFile();
    file[recordOffset(0) + 84] = 1;  // unit 1 shows the style 001
    file[recordOffset(0) + 85] = 0;
    writeBytes(game / "Unit.vz4", file);
    start();

    const ImageBox& preview = form().imageBox("Unit_Image");
    ASSERT_TRUE(preview.visible());
    std::error_code ec;
    EXPECT_TRUE(fs::equivalent(pathFromText(preview.picturePath()), picture, ec));
    form().Unit_ImageClick();
    EXPECT_TRUE(platform.texts(ScriptedPlatform::Shown::Notice).empty())
        << platform.texts(ScriptedPlatform::Shown::Notice).front();
    ASSERT_EQ(platform.enlarged.size(), 1u);
    EXPECT_TRUE(fs::equivalent(pathFromText(platform.enlarged[0].first), picture, ec));
}

TEST_P(FolderNames, TheSettingsThereRememberTheFileAndTheJournalThereIsOfferedBack) {
    start();
    ASSERT_TRUE(form().document.loaded());
    EXPECT_EQ(form().settingsPath, game / "varn-editor" / "KWCFG.DAT");
    EXPECT_EQ(readBytes(game / "varn-editor" / "UNIT_VZ4.BAK"), demoFile());
    const auto saved = parseSettingsLine(readText(form().settingsPath));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(fs::equivalent(expandSettingsPath(saved->path, temp.path()), game / "Unit.vz4"));

    confirmHitPoints(2, "55");
    const Bytes changed = form().document.image().bytes;
    ASSERT_NE(changed, demoFile());
    EXPECT_TRUE(somethingExists(game / "varn-editor" / "UNIT_VZ4.JNL"));

    // The editor ends without writing, as a crash ends it; the next start offers the change.
    platform.answers.push_back(Answer::Yes);
    start();
    ASSERT_EQ(platform.questions().size(), 1u);
    EXPECT_TRUE(platform.questions()[0].starts_with(
        "前回、書き込まれなかった変更があります。復元しますか？"));
    EXPECT_EQ(form().document.image().bytes, changed);
}

INSTANTIATE_TEST_SUITE_P(Names, FolderNames, ::testing::ValuesIn(kNames), CaseName{});

}  // namespace
}  // namespace varn::test
