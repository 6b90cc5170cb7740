// Every data file opened from one settings folder has its own original and its own journal: the
// marks, 元の値, the change list and its revert, the difference file and the recovery of a file
// are measured against that file as first seen, never against another file's.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <tuple>

#include "app/settings_file.h"
#include "demo/demo_data.h"
#include "document/file_originals.h"
#include "editor/change_list.h"
#include "editor/commands.h"
#include "editor/main_form.h"
#include "support/scripted_platform.h"
#include "support/temp_folder.h"
#include "transfer/difference_file.h"
#include "unitfile/file_access.h"
#include "unitfile/path_text.h"

namespace varn::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kHpOffset = 367;  // 耐久力, one byte

// Two game folders beside an installed default and the user's settings folder; the working
// folder is the temporary folder.
struct TwoGames {
    TempFolder folder;
    fs::path cwd = fs::current_path();
    fs::path installed = cwd / "share" / "KWCFG.DAT";
    fs::path user = cwd / "config" / "varn-editor";
    fs::path a = cwd / "a" / "Unit.vz4";
    fs::path b = cwd / "b" / "Unit.vz4";
    Bytes bytesA = demo::makeDemoUnitFile();
    Bytes bytesB = bytesA;

    TwoGames() {
        // B is another game's file: two units differ from A's.
        bytesB[recordOffset(5) + kHpOffset] = static_cast<std::uint8_t>(bytesA[recordOffset(5) + kHpOffset] + 7);
        bytesB[recordOffset(10) + kHpOffset] = static_cast<std::uint8_t>(bytesA[recordOffset(10) + kHpOffset] + 3);
        fs::create_directories(installed.parent_path());
        writeText(installed, "10,20,480,640,1,1,Unit.vz4");
        fs::create_directories(a.parent_path());
        fs::create_directories(b.parent_path());
        writeBytes(a, bytesA);
        writeBytes(b, bytesB);
    }
};

// One editor of that settings folder.
struct Editor {
    ScriptedPlatform platform;
    UnitDocument document;
    TVarn_Main form{document, platform, false};

    Editor(const TwoGames& g, const fs::path& file) {
        form.suppressNewUnitWarning = true;
        form.FormCreate({file, g.installed, g.user});
    }
    void confirmHitPoints(int unit, int hp) {
        form.list("Uno").setIndex(unit);
        form.UnoChange();
        form.FormKeyDown();
        form.edit("Uhp").setText(std::to_string(hp));
        form.N4Click();
    }
    std::vector<int> markedUnits() {
        std::vector<int> units;
        for (int i = 0; i < kUnitCount; ++i)
            if (form.list("Uno").marked(i)) units.push_back(i);
        return units;
    }
    int hp(int unit) const { return document.record(unit)[kHpOffset]; }
};

int hpIn(const Bytes& file, int unit) {
    return file[recordOffset(unit) + kHpOffset];
}

TEST(FileOriginals, AFileOpenedAfterAnotherIsMarkedRevertedAndExportedAgainstItsOwnOriginal) {
    TwoGames g;
    auto editor = std::make_unique<Editor>(g, g.a);
    Editor& e = *editor;
    ASSERT_TRUE(e.document.loaded());
    EXPECT_EQ(readBytes(g.user / "UNIT_VZ4.BAK"), g.bytesA);

    // ファイル → 開く: game B.
    e.platform.dialogAnswers.push_back(g.b.string());
    e.form.File1Click();
    ASSERT_EQ(e.document.unitFilePath, g.b);
    EXPECT_TRUE(e.markedUnits().empty()) << "B as opened is B's original";
    EXPECT_TRUE(shownChanges(e.form, "").rows.empty());

    e.confirmHitPoints(5, 90);
    EXPECT_EQ(e.markedUnits(), std::vector<int>{5});
    EXPECT_EQ(e.form.edit("Uhp").original(), "元の値: " + std::to_string(hpIn(g.bytesB, 5)));

    // The difference file holds B's change alone, measured against B as first seen.
    const fs::path dsb = g.cwd / "b.dsb";
    e.platform.answers.push_back(Answer::Yes);
    e.platform.dialogAnswers.push_back(dsb.string());
    e.form.N6Click();
    EXPECT_EQ(readBytes(dsb), *makeDifference(g.bytesB, e.document.image().bytes));

    // 元に戻す in the change list puts B's own value back, not A's.
    const ShownChanges changes = shownChanges(e.form, "");
    ASSERT_EQ(changes.rows.size(), 1u);
    revertChanges(e.form, changes.rows);
    EXPECT_EQ(e.document.image().bytes, g.bytesB);

    // Written and opened again later: B's original is still B as first seen.
    e.confirmHitPoints(10, 66);
    e.platform.answers.push_back(Answer::Yes);
    e.form.N2Click();
    ASSERT_EQ(hpIn(readBytes(g.b), 10), 66);
    ASSERT_TRUE(e.form.FormCloseQuery());
    editor.reset();

    Editor again(g, g.b);
    EXPECT_EQ(again.markedUnits(), std::vector<int>{10});
    EXPECT_TRUE(again.platform.texts(ScriptedPlatform::Shown::Notice).empty());
    // And A keeps the backup beside the settings as its original.
    Editor first(g, g.a);
    EXPECT_EQ(first.form.backupPath, g.user / "UNIT_VZ4.BAK");
    EXPECT_TRUE(first.markedUnits().empty());
    EXPECT_EQ(readBytes(g.user / "UNIT_VZ4.BAK"), g.bytesA);
}

TEST(FileOriginals, TwoEditorsOfTwoFilesInOneSettingsFolderKeepTheirOwnJournals) {
    TwoGames g;
    std::optional<Editor> onA(std::in_place, g, g.a);
    std::optional<Editor> onB(std::in_place, g, g.b);
    ASSERT_TRUE(onB->document.writable());
    onA->confirmHitPoints(3, 33);
    onB->confirmHitPoints(4, 44);
    onA->confirmHitPoints(6, 61);
    EXPECT_NE(onA->form.journalPath, onB->form.journalPath);
    // Both end as a crash would: nothing closes, the journals stay.
    onA.reset();
    onB.reset();

    for (const auto& [file, bytes, unit, hp, untouched] :
         {std::tuple{g.a, g.bytesA, 3, 33, 4}, std::tuple{g.b, g.bytesB, 4, 44, 3}}) {
        ScriptedPlatform platform;
        platform.answers.push_back(Answer::Yes);
        UnitDocument document;
        TVarn_Main form(document, platform, false);
        form.suppressNewUnitWarning = true;
        form.FormCreate({file, g.installed, g.user});
        ASSERT_EQ(platform.questions().size(), 1u) << file;
        EXPECT_EQ(document.record(unit)[kHpOffset], hp) << file;
        EXPECT_EQ(document.record(untouched)[kHpOffset], hpIn(bytes, untouched)) << file;
        EXPECT_TRUE(platform.texts(ScriptedPlatform::Shown::Notice).empty()) << file;
    }
}

TEST(FileOriginals, AnOriginalOfAnotherSizeIsToldAndNeitherMarkedNorUsedForADifference) {
    TwoGames g;
    { Editor e(g, g.b); }
    Bytes longer = g.bytesB;
    longer.resize(longer.size() + 100, 0);  // the file was replaced by a longer one
    writeBytes(g.b, longer);

    Editor e(g, g.b);
    ASSERT_TRUE(e.document.loaded());
    const auto notices = e.platform.texts(ScriptedPlatform::Shown::Notice);
    ASSERT_FALSE(notices.empty());
    EXPECT_NE(notices.back().find("大きさが違います"), std::string::npos) << notices.back();
    EXPECT_NE(notices.back().find("元の値との違いは表示しません。"), std::string::npos);
    e.confirmHitPoints(5, 90);
    EXPECT_TRUE(e.markedUnits().empty());

    const fs::path dsb = g.cwd / "b.dsb";
    e.platform.answers.push_back(Answer::Yes);
    e.platform.dialogAnswers.push_back(dsb.string());
    e.form.N6Click();
    EXPECT_FALSE(somethingExists(dsb));
    const auto errors = e.platform.texts(ScriptedPlatform::Shown::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("大きさが違います"), std::string::npos) << errors[0];
}

// Started in a game folder that holds its settings: after a start and a close, a copy of the
// whole folder (the usual first step to keep a clean install) opens and writes its own file, with
// the copied backup as that file's original.
TEST(FileOriginals, ACopiedGameFolderEditsItsOwnFile) {
    TempFolder folder;
    const fs::path game = fs::current_path() / "game";
    const fs::path copy = fs::current_path() / "copy";
    const Bytes data = demo::makeDemoUnitFile();
    fs::create_directories(game);
    writeText(game / "KWCFG.DAT", "10,20,480,640,0,1,Unit.vz4");
    writeBytes(game / "Unit.vz4", data);
    struct InFolder {
        fs::path previous = fs::current_path();
        explicit InFolder(const fs::path& p) { fs::current_path(p); }
        ~InFolder() { fs::current_path(previous); }
    };
    const auto startIn = [](const fs::path& where, auto&& use) {
        InFolder in(where);
        ScriptedPlatform platform;
        UnitDocument document;
        TVarn_Main form(document, platform, false);
        form.suppressNewUnitWarning = true;
        form.FormCreate();
        use(form, platform);
    };
    startIn(game, [](TVarn_Main& form, ScriptedPlatform&) {
        ASSERT_TRUE(form.document.loaded());
        ASSERT_TRUE(form.FormCloseQuery());
    });
    fs::copy(game, copy, fs::copy_options::recursive);

    startIn(copy, [&](TVarn_Main& form, ScriptedPlatform& platform) {
        EXPECT_EQ(form.document.unitFilePath, copy / "Unit.vz4");
        EXPECT_EQ(form.backupPath, copy / "UNIT_VZ4.BAK");
        form.list("Uno").setIndex(7);
        form.UnoChange();
        form.FormKeyDown();
        form.edit("Uhp").setText("91");
        form.N4Click();
        EXPECT_EQ(form.edit("Uhp").original(), "元の値: " + std::to_string(hpIn(data, 7)));
        platform.answers.push_back(Answer::Yes);
        form.N2Click();
        ASSERT_TRUE(form.FormCloseQuery());
    });
    EXPECT_EQ(hpIn(readBytes(copy / "Unit.vz4"), 7), 91);
    EXPECT_EQ(readBytes(game / "Unit.vz4"), data);
    EXPECT_EQ(readBytes(copy / "UNIT_VZ4.BAK"), data);
}

// A record anyone who may write the settings folder could rewrite: one that names another file as
// a journal or an original (the settings, a data file) is no record, and that file is never
// written.
TEST(FileOriginals, ARecordThatNamesAnotherFileIsNotFollowed) {
    TwoGames g;
    { Editor e(g, g.b); }
    fs::path record;
    for (const auto& entry : fs::directory_iterator(g.user))
        if (entry.path().extension() == ".INF") record = entry.path();  // B's, the only one
    ASSERT_FALSE(record.empty());
    const std::string made = readText(record);

    for (const auto& [line, planted] :
         {std::pair{"journal=", "KWCFG.DAT"}, std::pair{"journal=", "../../b/Unit.vz4"},
          std::pair{"original=", "KWCFG.DAT"}}) {
        SCOPED_TRACE(std::string(line) + planted);
        std::string text = made;
        const std::size_t at = text.find(line) + std::string_view(line).size();
        text.replace(at, text.find('\n', at) - at, planted);
        writeText(record, text);
        {
            Editor e(g, g.b);
            e.confirmHitPoints(3, 33);
            EXPECT_EQ(e.form.journalPath.parent_path(), g.user);
            EXPECT_TRUE(e.form.journalPath.filename().string().starts_with("UNIT_VZ4."));
            EXPECT_TRUE(e.markedUnits() == std::vector<int>{3}) << "B against its own original";
            e.platform.answers.push_back(Answer::No);  // closed without writing
            ASSERT_TRUE(e.form.FormCloseQuery());
        }
        EXPECT_EQ(readBytes(g.b), g.bytesB);
        EXPECT_TRUE(parseSettingsLine(readText(g.user / "KWCFG.DAT")).has_value());
    }
}

// A record of each file's original names it as the settings folder knows it: relative to the
// folder inside it, so that a copy of the whole folder finds its own; else by its full path.
TEST(FileOriginals, AFileInsideTheSettingsFolderIsKnownRelativeToIt) {
    TwoGames g;
    EXPECT_EQ(storedFileName(g.cwd, g.a), "a/Unit.vz4");
    EXPECT_EQ(storedFileName(g.cwd / "a", g.a), "Unit.vz4");
    EXPECT_EQ(storedFileName(g.cwd / "b", g.a), textOfPath(fs::weakly_canonical(g.a)));
}

}  // namespace
}  // namespace varn::test
