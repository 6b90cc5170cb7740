// Undo and redo from the window: each command is one step named in the menu, the unit it changed
// is shown again, and the title says whether the image differs from the file on disk.
#include <algorithm>
#include <map>
#include <random>

#include "support/backed_editor.h"
#include "support/random_bytes.h"
#include "support/temp_folder.h"
#include "transfer/clipboard_text.h"
#include "transfer/difference_file.h"
#include "unitfile/sjis_codec.h"

namespace varn::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
const std::string kBase = kAppTitle;

using Editor = BackedEditor;

TEST(UndoCommands, AConfirmIsTakenBackShownAndRedoneFromTheMenu) {
    Editor e;
    EXPECT_FALSE(e.form().menu("Undo1").enabled());
    EXPECT_EQ(e.undoCaption(), "元に戻す(&U)");
    e.confirmHitPoints(22, "77");
    const Bytes confirmed = e.image();
    EXPECT_EQ(confirmed[recordOffset(22) + 367], 77);
    EXPECT_EQ(e.undoCaption(), "元に戻す: ユニット 23 の確定(&U)");
    EXPECT_TRUE(e.form().menu("Undo1").enabled());

    e.select(5);
    e.form().menu("Undo1").onClick();
    EXPECT_EQ(e.image(), e.loaded);
    EXPECT_EQ(e.form().list("Uno").index(), 22) << "the unit undone is shown";
    EXPECT_EQ(e.form().edit("Uhp").text(), std::to_string(e.loaded[recordOffset(22) + 367]));
    EXPECT_EQ(e.caption(), kBase) << "the image equals the file on disk";
    EXPECT_FALSE(e.form().pendingWrite);
    EXPECT_EQ(e.redoCaption(), "やり直し: ユニット 23 の確定(&R)");
    EXPECT_FALSE(e.form().menu("Undo1").enabled());

    e.form().menu("Redo1").onClick();
    EXPECT_EQ(e.image(), confirmed);
    EXPECT_EQ(e.form().edit("Uhp").text(), "77");
    EXPECT_EQ(e.caption(), kBase + " *");
    EXPECT_TRUE(e.form().pendingWrite);
    EXPECT_TRUE(e.platform().questions().empty());
}

TEST(UndoCommands, AWriteKeepsTheHistoryAndTheTitleFollowsTheFileOnDisk) {
    Editor e;
    e.confirmHitPoints(1, "10");
    e.confirmHitPoints(2, "20");
    e.platform().answers = {Answer::Yes};
    e.form().N2Click();
    ASSERT_EQ(readBytes(e.folder / "Unit.vz4"), e.image());
    EXPECT_EQ(e.caption(), kBase);
    EXPECT_EQ(e.undoCaption(), "元に戻す: ユニット 3 の確定(&U)");
    e.form().Undo1Click();
    EXPECT_EQ(e.caption(), kBase + " *") << "the image now differs from what was written";
    e.form().Redo1Click();
    EXPECT_EQ(e.caption(), kBase);
    e.form().Undo1Click();
    e.form().Undo1Click();
    EXPECT_EQ(e.image(), e.loaded);
    EXPECT_EQ(e.caption(), kBase + " *");

    // Opening a file starts a new history. The fixture's random bytes are plainly no unit data:
    // opened on はい, the write then refused.
    e.platform().answers = {Answer::Yes, Answer::No};
    e.platform().dialogAnswers = {(e.folder / "Unit.vz4").string()};
    e.form().File1Click();
    EXPECT_FALSE(e.form().menu("Undo1").enabled());
    EXPECT_FALSE(e.form().menu("Redo1").enabled());
}

TEST(UndoCommands, UnconfirmedChangesAreOfferedFirstAsBeforeAnyOtherShow) {
    // No: the typed value is dropped and the last confirm is taken back.
    {
        Editor e;
        e.confirmHitPoints(3, "30");
        e.form().FormKeyDown();
        e.form().edit("Uhp").setText("31");
        e.platform().answers = {Answer::No};
        e.form().Undo1Click();
        EXPECT_EQ(e.platform().questions(),
                  std::vector<std::string>{"データ修正後に確定をしていませんが、確定しますか？"});
        EXPECT_EQ(e.image(), e.loaded);
        EXPECT_EQ(e.caption(), kBase);
    }
    // Yes: the typed value is confirmed as a step, which the undo then takes back.
    {
        Editor e;
        e.confirmHitPoints(3, "30");
        const Bytes first = e.image();
        e.form().FormKeyDown();
        e.form().edit("Uhp").setText("31");
        e.platform().answers = {Answer::Yes};
        e.form().Undo1Click();
        EXPECT_EQ(e.image(), first);
        e.form().Redo1Click();
        EXPECT_EQ(e.image()[recordOffset(3) + 367], 31);
    }
}

TEST(UndoCommands, APasteAndAnImportAreOneStepEach) {
    Editor e;
    std::array<std::uint8_t, kUnitTextBytes> pasted{};
    pasted[0] = 'Q';
    e.platform().clipboard = formatUnitText(pasted);
    e.select(7);
    e.form().N1Click();
    EXPECT_EQ(e.undoCaption(), "元に戻す: ユニット 8 への張り付け(&U)");
    const Bytes afterPaste = e.image();

    // A difference file that changes units 10 and 11 and a nation name.
    Bytes target = e.loaded;
    target[recordOffset(10) + 367] ^= 1;
    target[recordOffset(11) + 367] ^= 1;
    target[0] = 'Z';
    writeBytes(e.folder / "mod.dsb", *makeDifference(e.loaded, target));
    e.platform().dialogAnswers = {(e.folder / "mod.dsb").string()};
    e.platform().choiceAnswers = {ScriptedPlatform::keepAll()};
    e.form().N5Click();
    // on top of the paste, which the difference file does not touch
    Bytes both = target;
    std::copy_n(afterPaste.begin() + recordOffset(7), kRecordSize, both.begin() + recordOffset(7));
    ASSERT_EQ(e.image(), both);
    EXPECT_EQ(e.undoCaption(), "元に戻す: 差分データの読み込み(&U)");

    e.form().Undo1Click();
    EXPECT_EQ(e.image(), afterPaste);
    EXPECT_EQ(e.form().check("Unat_1").caption()[0], static_cast<char>(e.loaded[0]))
        << "the nation names follow the header";
    EXPECT_EQ(e.form().list("Uno").items()[7].substr(0, 5), "008 Q") << "the list follows";
    e.form().Undo1Click();
    EXPECT_EQ(e.image(), e.loaded);
    EXPECT_EQ(e.form().list("Uno").index(), 7);
    EXPECT_EQ(e.form().list("Uno").items()[7].substr(0, 5), "008 A");
}

TEST(UndoCommands, AReadOnlyEditorHasNothingToUndo) {
    Editor e;
    FormFixture second(true);
    second.document.replaceImage(std::nullopt);
    second.document.unitFilePath = e.folder / "Unit.vz4";
    ASSERT_TRUE(second.form.loadUnitFile());
    second.form.fillUnitList();
    second.form.list("Uno").setIndex(0);
    second.form.showUnit(0);
    second.form.edit("Uhp").setText("9");
    second.form.N4Click();
    EXPECT_FALSE(second.form.menu("Undo1").enabled());
    second.form.Undo1Click();
    EXPECT_EQ(second.document.image().bytes, e.loaded);
}

}  // namespace
}  // namespace varn::test

namespace varn::test {
namespace {

// Runs one script of commands, each chosen by the generator, and ends with a write, an export of
// the difference file and a close. With roundTrips, every command is followed by taking the whole
// history back and forward again.
std::map<std::string, Bytes> runScript(unsigned seed, bool roundTrips) {
    Editor e(99);
    Bytes mod = e.loaded;
    for (int unit = 40; unit < 50; ++unit) mod[recordOffset(unit) + 367] ^= 0x0F;
    writeBytes(e.folder / "mod.dsb", *makeDifference(e.loaded, mod));
    std::mt19937 rng(seed);
    for (int command = 0; command < 25; ++command) {
        switch (rng() % 5) {
            case 0:
                e.confirmHitPoints(static_cast<int>(rng() % kUnitCount),
                                   std::to_string(rng() % 100));
                break;
            case 1: {
                std::array<std::uint8_t, kUnitTextBytes> unit{};
                for (auto& b : unit) b = static_cast<std::uint8_t>(rng());
                e.platform().clipboard = formatUnitText(unit);
                e.select(static_cast<int>(rng() % kUnitCount));
                e.form().N1Click();
                break;
            }
            case 2:
                e.form().MoveUpClick();
                e.form().N4Click();
                break;
            case 3:  // typed, then another unit chosen and the question answered Yes
                e.form().FormKeyDown();
                e.form().edit("Uname").setText("typed");
                e.platform().answers = {Answer::Yes};
                e.select(static_cast<int>(rng() % kUnitCount));
                break;
            case 4:
                e.platform().answers = {Answer::Yes};
                e.platform().dialogAnswers = {(e.folder / "mod.dsb").string()};
                e.platform().choiceAnswers = {ScriptedPlatform::keepAll()};
                e.form().N5Click();
                break;
        }
        if (roundTrips) {
            const int shown = e.form().list("Uno").index();
            while (e.document().canUndo()) e.form().Undo1Click();
            while (e.document().canRedo()) e.form().Redo1Click();
            e.select(shown);  // the next command acts on the same unit
        }
    }
    e.platform().answers = {Answer::Yes};
    e.form().N2Click();
    e.platform().answers = {Answer::Yes};
    e.platform().dialogAnswers = {(e.folder / "out.dsb").string()};
    e.form().N6Click();
    e.platform().answers = {Answer::Yes};
    EXPECT_TRUE(e.form().FormCloseQuery());
    std::map<std::string, Bytes> files;  // the lock file's bytes are not compared
    for (const auto& entry : std::filesystem::directory_iterator(e.folder.path())) {
        const std::string name = entry.path().filename().string();
        files[name] = name[0] == '.' ? Bytes() : readBytes(entry.path());
    }
    return files;
}

// The history changes nothing that is written: the data file, the difference file and the
// folder's entries are the same whether or not every step was taken back and forward again.
TEST(UndoCommands, WithNothingUndoneForGoodTheFilesWrittenAreThoseTheCommandsMake) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        const auto plain = runScript(seed, false);
        EXPECT_EQ(plain.size(), 5u) << "Unit.vz4, the backup, mod.dsb, out.dsb, the lock";
        const auto tripped = runScript(seed, true);
        ASSERT_EQ(tripped.size(), plain.size());
        for (const auto& [name, bytes] : plain) {
            const auto it = tripped.find(name);
            ASSERT_NE(it, tripped.end()) << name;
            const auto diverge =
                std::mismatch(bytes.begin(), bytes.end(), it->second.begin(), it->second.end());
            EXPECT_TRUE(it->second == bytes)
                << name << " differs from byte " << (diverge.first - bytes.begin());
        }
    }
}

}  // namespace
}  // namespace varn::test

namespace varn::test {
namespace {

// A rename is a step of its own that leaves the image alone until a write stores the names.
TEST(UndoCommands, ARenameIsOneStepAndTheImageWaitsForTheWrite) {
    BackedEditor e;
    const std::string before = e.form().check("Unat_3").caption();
    e.platform().inputAnswers = {"新しい国"};
    e.form().N7Click(e.form().check("Unat_3"));
    EXPECT_EQ(e.form().check("Unat_3").caption(), *encodeSjis("新しい国"));
    EXPECT_EQ(e.image(), e.loaded) << "the header takes the names at a write";
    EXPECT_EQ(e.form().menu("Undo1").caption(), "元に戻す: 国名の変更(&U)");

    e.platform().answers = {Answer::No};  // the rename marked the window, as a key does
    e.form().Undo1Click();
    EXPECT_EQ(e.form().check("Unat_3").caption(), before);
    EXPECT_EQ(e.image(), e.loaded);
    EXPECT_EQ(e.caption(), kBase) << "the names are those on disk again";
    e.form().Redo1Click();
    EXPECT_EQ(e.form().check("Unat_3").caption(), *encodeSjis("新しい国"));
    EXPECT_EQ(e.caption(), kBase + " *") << "a write would store the new name";

    e.platform().answers = {Answer::Yes};
    e.form().N2Click();
    EXPECT_EQ(nationNamesFromHeader(readBytes(e.folder / "Unit.vz4"))[2], *encodeSjis("新しい国"));
}

// The names for the next write are the document's: a step taken back or forward that did not
// touch a name leaves every rename as it is, and one that changed the header gives its slots.
TEST(UndoCommands, AStepOfOtherUnitsOrSlotsTakenBackKeepsARename) {
    BackedEditor e;
    UnitDocument& document = e.form().document;
    e.platform().inputAnswers = {"新しい国"};
    e.form().N7Click(e.form().check("Unat_3"));
    const NationNames renamed = document.nationNames();
    ASSERT_EQ(renamed[2], *encodeSjis("新しい国"));

    auto changedRecord = [&](int unit) {
        std::vector<std::uint8_t> r(document.record(unit).begin(), document.record(unit).end());
        r[367] ^= 1;
        return RecordReplacement{unit, r};
    };
    {
        const auto step = document.beginStep("二つのユニット");
        const std::vector<RecordReplacement> two{changedRecord(10), changedRecord(11)};
        document.replaceRecords(two);
    }
    Bytes image = e.image();
    storeNationName(std::span(image).subspan<0, kNationSlotSize>(), "Z");
    {
        const auto step = document.beginStep("国名 1 の読み込み");
        document.replaceImage(UnitFileImage{image});
    }
    EXPECT_EQ(document.nationNames()[0], "Z");
    EXPECT_EQ(document.nationNames()[2], renamed[2]) << "a slot the header kept keeps its rename";

    e.platform().answers = {Answer::No};
    for (int undo = 0; undo < 2; ++undo) {
        e.form().Undo1Click();
        EXPECT_EQ(document.nationNames()[2], renamed[2]) << undo;
        EXPECT_EQ(e.form().check("Unat_3").caption(), renamed[2]) << undo;
    }
    EXPECT_EQ(document.nationNames(), renamed);
    e.form().Undo1Click();
    EXPECT_EQ(document.nationNames(), nationNamesFromHeader(e.loaded));
    EXPECT_EQ(e.form().check("Unat_3").caption(), nationNamesFromHeader(e.loaded)[2]);
    for (int redo = 0; redo < 3; ++redo) e.form().Redo1Click();
    EXPECT_EQ(document.nationNames()[0], "Z");
    EXPECT_EQ(document.nationNames()[2], renamed[2]);

    // Read again from disk, the names are the file's.
    ASSERT_TRUE(document.load());
    EXPECT_EQ(document.nationNames(), nationNamesFromHeader(e.loaded));
    EXPECT_EQ(e.form().check("Unat_3").caption(), nationNamesFromHeader(e.loaded)[2]);
}

}  // namespace
}  // namespace varn::test
