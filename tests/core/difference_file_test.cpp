/*
 * Drives the editor's difference export and import, and its patch commands, through a scripted
 * window and real files in a temporary folder. DifferenceForm sets up an image equal to its
 * backup, and its helpers queue the answers and file choices before they click, because one click
 * runs the whole command. The successful cases then compare bytes, lists and captions. The refused
 * ones take a Snapshot before the command and require an equal one after it, with tables of
 * failures run through one test body for import and one for export.
 */
#include <algorithm>
#include <functional>
#include <random>

#include "support/cli_fixture.h"
#include "support/form_fixture.h"
#include "support/named_cases.h"
#include "support/temp_folder.h"
#include "transfer/difference_file.h"
#include "transfer/patch_file.h"
#include "unitfile/cell_text.h"
#include "unitfile/file_access.h"
#include "unitfile/nation_names.h"
#include "unitfile/sjis_codec.h"

namespace varn::test {
namespace {

// The expected texts are compared whole, so a change of wording in the editor has to be made here
// as well.
const char* const kAskExport = "差分データの出力を行いますか？";
const char* const kImported =
    "差分データをメモリ上に読み込みました。\n実際にゲームで使用する場合は、ユニットデータの書き込みを行ってください。\n（ユニットデータの書き込みを行わずに終了すると、このデータは反映されません。）";
const char* const kAskConfirm = "データ修正後に確定をしていませんが、確定しますか？";
const std::string kFilter = "リアルタイムヴェルダリスユニットエディター差分ファイル|*.dsb";

using Bytes = std::vector<std::uint8_t>;

// Checks the byte rule without any window: each difference byte is the complement of backup XOR
// image. With 0x12 in the backup and 0x34 in the image, the XOR is 0x26 and the stored byte 0xD9;
// applying it takes 0x12 ^ 0x26 and gets 0x34 back.
TEST(DifferenceBytes, AreNotXorAndApplyingThemRebuildsTheImage) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(99);
    Bytes backup(1000), image(1000);
    for (auto& b : backup) b = static_cast<std::uint8_t>(rng());
    // An unchanged byte has XOR 0, whose complement is 0xFF.
    EXPECT_EQ(*makeDifference(backup, backup), Bytes(1000, 0xFF));
    for (auto& b : image) b = static_cast<std::uint8_t>(rng());
    const Bytes diff = *makeDifference(backup, image);
    EXPECT_EQ(diff[17], static_cast<std::uint8_t>(~(backup[17] ^ image[17])));
    EXPECT_EQ(*applyDifference(backup, diff, image.size()), image);

    // Longer inputs count only by their first n bytes; shorter ones give nothing.
    Bytes longBackup = backup, longDiff = diff;
    longBackup.push_back(1);
    longDiff.push_back(2);
    EXPECT_EQ(*makeDifference(longBackup, image), diff);
    EXPECT_EQ(*applyDifference(longBackup, longDiff, image.size()), image);
    // One byte short is enough: 999 bytes against an image of 1000 yield no result, whichever
    // input is the short one.
    EXPECT_FALSE(makeDifference(Bytes(999), image));
    EXPECT_FALSE(applyDifference(Bytes(999), diff, 1000));
    EXPECT_FALSE(applyDifference(backup, Bytes(999), 1000));
}

// A writer over random units whose backup equals the image, unit 0 shown, clean edit state.
struct DifferenceForm {
    // Declared before the form, so it is destroyed after it and the files outlive the window that
    // points at them.
    TempFolder folder;
    FormFixture f;
    Bytes backup;

    // The order matters: units and nation names go into the image first, then the backup is copied
    // from it, and only then are captions, list and boxes filled from the finished image.
    explicit DifferenceForm(bool readOnly = false) : f(readOnly) {
        std::mt19937 rng(1234);
        f.fillRandom(rng);
        NationNames names;
        for (int k = 0; k < kNationCount; ++k) names[k] = *encodeSjis("国" + std::to_string(k + 1));
        storeNationNames(f.document.imageForSetup().header(), names);
        backup = f.form.document.image().bytes;
        writeBytes(folder / "UNIT_VZ4.BAK", backup);
        form().backupPath = folder / "UNIT_VZ4.BAK";
        form().document.unitFilePath = folder / "Unit.vz4";
        writeBytes(form().document.unitFilePath, backup);
        setCaptionsFromHeader();
        form().fillUnitList();
        select(0);
        // Comes last, so the test starts without a pending edit whatever filling the boxes has
        // done.
        form().sendEditEvent(EditEvent::Reset);
    }
    TVarn_Main& form() { return f.form; }
    ScriptedPlatform& platform() { return f.platform; }
    // Writes through this reference reach only the bytes. Boxes and captions go on showing the old
    // values until select or setCaptionsFromHeader runs.
    Bytes& image() { return f.document.imageForSetup().bytes; }
    std::filesystem::path at(const std::string& name) const { return folder / name; }

    // Names count from 0 and check boxes from 1, so names[0] goes to Unat_1.
    void setCaptionsFromHeader() {
        const NationNames names = nationNamesFromHeader(f.form.document.image().header());
        for (int k = 0; k < kNationCount; ++k)
            form().check("Unat_" + std::to_string(k + 1)).setCaption(names[k]);
    }
    // Sets the list's index and fills the boxes together, so that both speak of the same unit; the
    // index counts from 0.
    void select(int i) {
        form().list("Uno").setIndex(i);
        form().showUnit(i);
    }
    // The answer goes to the back of the queue. A test that expects an earlier question, such as
    // the one to confirm an edit, must push that answer before calling this.
    void exportTo(const std::filesystem::path& path, Answer answer = Answer::Yes) {
        platform().answers.push_back(answer);
        platform().dialogAnswers.push_back(path.string());
        form().N6Click();
    }
    // Chooses the file, then answers the list of its changes.
    void importFrom(const std::filesystem::path& path,
                    ScriptedPlatform::ChoiceAnswer choice = ScriptedPlatform::keepAll()) {
        platform().dialogAnswers.push_back(path.string());
        platform().choiceAnswers.push_back(std::move(choice));
        form().N5Click();
    }
    // A confirmed change of one unit's hit points.
    void confirmHitPoints(int unit, const std::string& hp) {
        // Selecting comes first because it refills the boxes and would replace the typed value.
        // FormKeyDown then reports the typing, and N4Click stores it in the image.
        select(unit);
        form().edit("Uhp").setText(hp);
        form().FormKeyDown();
        form().N4Click();
    }
};

// Everything a refused command must leave as it was.
struct Snapshot {
    // The image is held as a copy, so later changes to the form cannot reach the state being
    // compared.
    Bytes image;
    std::vector<std::string> captions;
    std::vector<std::string> units;
    int selected;
    std::string title, uname, uhp;
    bool pendingConfirm, pendingWrite;

    explicit Snapshot(TVarn_Main& form)
        : image(form.document.image().bytes),
          units(form.list("Uno").items()),
          selected(form.list("Uno").index()),
          title(form.window().caption),
          uname(form.edit("Uname").text()),
          uhp(form.edit("Uhp").text()),
          pendingConfirm(form.pendingConfirm),
          pendingWrite(form.pendingWrite) {
        for (int k = 1; k <= kNationCount; ++k)
            captions.push_back(form.check("Unat_" + std::to_string(k)).caption());
    }
    // The defaulted comparison covers every field, so one added above is checked by all the
    // refusal tests once the constructor fills it.
    bool operator==(const Snapshot&) const = default;
};

TEST(DifferenceFile, ExportOfAnUnchangedImageIsAllFF) {
    DifferenceForm d;
    d.exportTo(d.at("a.dsb"));
    // The file covers the complete image, header included, and not just the units.
    EXPECT_EQ(readBytes(d.at("a.dsb")), Bytes(kCompleteFileSize, 0xFF));
    ASSERT_EQ(d.platform().dialogs.size(), 1u);
    EXPECT_EQ(d.platform().dialogs[0].name, "SaveDialog1");
    EXPECT_EQ(d.platform().dialogs[0].filter, kFilter);
    EXPECT_EQ(d.platform().dialogs[0].defaultExt, "dsb");
    // Comparing the whole list also proves that no other question was asked.
    EXPECT_EQ(d.platform().questions(), std::vector<std::string>{kAskExport});
    EXPECT_TRUE(d.platform().texts(ScriptedPlatform::Shown::Notice).empty());
    EXPECT_TRUE(d.platform().texts(ScriptedPlatform::Shown::Error).empty());
}

TEST(DifferenceFile, AConfirmedChangeShowsOnlyInsideItsUnit) {
    DifferenceForm d;
    const int unit = 5;
    // Picks a value that surely differs from the backup and fits two digits: 57 becomes 58, and 99
    // becomes 0. An equal value would leave 0xFF and the test would show nothing.
    d.confirmHitPoints(unit, std::to_string((d.backup[recordOffset(unit) + 367] + 1) % 100));
    d.exportTo(d.at("a.dsb"));
    const Bytes diff = readBytes(d.at("a.dsb"));
    ASSERT_EQ(diff.size(), kCompleteFileSize);
    EXPECT_NE(diff[recordOffset(unit) + 367], 0xFF);
    // Walks all bytes outside the unit's half-open range, from its own offset up to the next
    // unit's; a confirm that touched a neighbour or the header would show here.
    for (std::size_t i = 0; i < diff.size(); ++i)
        if (i < recordOffset(unit) || i >= recordOffset(unit + 1)) {
            ASSERT_EQ(diff[i], 0xFF) << "byte " << i;
        }
    EXPECT_TRUE(d.form().pendingWrite);  // the export neither confirms nor writes
}

TEST(DifferenceFile, ExportConfirmsPendingEditsFirstAndAClosedBoxGoesOn) {
    DifferenceForm d;
    d.select(2);
    d.form().edit("Uhp").setText("42");
    d.form().FormKeyDown();
    d.platform().answers.push_back(Answer::Yes);  // confirm the edit
    // Closed stands for a question box shut without a choice. The file must still be written, so
    // for this question it counts as going ahead.
    d.exportTo(d.at("a.dsb"), Answer::Closed);
    EXPECT_EQ(d.platform().questions(), (std::vector<std::string>{kAskConfirm, kAskExport}));
    EXPECT_EQ(d.image()[recordOffset(2) + 367], 42);
    const Bytes diff = readBytes(d.at("a.dsb"));
    ASSERT_EQ(diff.size(), kCompleteFileSize);
    // Undoes the complement and XOR by hand: with 10 in the backup, 42 gives 10 ^ 42 = 32, stored
    // as 223, and ~(223 ^ 10) is 42 again.
    EXPECT_EQ(
        static_cast<std::uint8_t>(~(diff[recordOffset(2) + 367] ^ d.backup[recordOffset(2) + 367])),
        42);
    // Confirming settles the typed edit only. The star stays in the caption, because the unit file
    // itself is not written yet.
    EXPECT_FALSE(d.form().pendingConfirm);
    EXPECT_TRUE(d.form().window().caption.ends_with(" *"));
}

// The import lists what the file changes over the image as it is, unit by unit, and makes the
// chosen changes on top of the edits since the backup, as one step.
TEST(DifferenceFile, ImportListsItsChangesAndMakesThemOnTopOfTheEdits) {
    DifferenceForm d;
    // XOR with a nonzero mask changes the byte whatever random value it holds, so the header
    // surely differs from the backup.
    d.image()[3] ^= 0x55;    // a nation name
    d.image()[200] ^= 0x0F;  // the header's kept bytes
    const std::string name = *encodeSjis("重戦車");
    std::copy(name.begin(), name.end() + 1, d.image().begin() + recordOffset(0));
    d.confirmHitPoints(123, "7");
    // Kept before the image is put back, as the state the import has to bring about again.
    const Bytes exported = d.image();
    d.exportTo(d.at("mine.dsb"));

    // Back at the backup, with an edit of another unit confirmed, and one typed in the form.
    d.image() = d.backup;
    d.setCaptionsFromHeader();
    // Unit index 9 is unchanged in the file, so its edit can survive only if the import works on
    // the present image and does not rebuild it from the backup.
    d.confirmHitPoints(9, "1");
    d.form().edit("Uhp").setText("2");
    d.form().FormKeyDown();
    d.platform().answers.push_back(Answer::Yes);  // confirm the typed value first
    // Read after the image went back to the backup and before the import, so it is the old name
    // and not the one the file brings.
    const std::string nameBefore =
        escapeText(textField(std::span(d.image()).subspan(recordOffset(0), kTextFieldSize)));
    d.importFrom(d.at("mine.dsb"));

    // Unit 10's record is taken from the image after the import, so this comparison speaks for all
    // the other bytes; the check of the Uhp box covers that unit's typed 2.
    Bytes expected = exported;
    std::copy_n(d.image().begin() + recordOffset(9), kRecordSize,
                expected.begin() + recordOffset(9));
    EXPECT_EQ(d.image(), expected) << "the dsb's changes, and unit 10's edit kept";
    EXPECT_EQ(d.form().edit("Uhp").text(), "2");
    ASSERT_EQ(d.platform().choiceLists.size(), 1u);
    const ChoiceList& list = d.platform().choiceLists[0];
    EXPECT_EQ(list.title, "差分データ読み込み");
    std::vector<std::string> groups;
    for (const ChoiceList::Group& g : list.groups) groups.push_back(g.label);
    // Units 1 and 124 and then the header. Unit 10 has no group, since the file holds 0xFF for all
    // its bytes and so changes nothing there.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0], "001 " + nameBefore) << "a unit's line names it as it is now";
    EXPECT_EQ(groups[1].substr(0, 4), "124 ");
    EXPECT_EQ(groups[2], "ヘッダー（国名など）");
    // Finds the row by its label within unit 124's group, so the test doesn't depend on where the
    // field stands among the rows.
    const auto hp = std::find_if(list.rows.begin(), list.rows.end(), [](const ChoiceList::Row& r) {
        return r.group == 1 && r.cells[1] == "耐久力";
    });
    ASSERT_NE(hp, list.rows.end());
    EXPECT_EQ(hp->cells[1], "耐久力");
    EXPECT_EQ(hp->cells[3], "7");
    EXPECT_FALSE(hp->marked);

    const NationNames names = nationNamesFromHeader(std::span(exported).first(kHeaderSize));
    for (int k = 0; k < kNationCount; ++k)
        EXPECT_EQ(d.form().check("Unat_" + std::to_string(k + 1)).caption(), names[k]) << k;
    EXPECT_EQ(d.form().list("Uno").items()[0], "001 " + name);
    EXPECT_EQ(d.form().list("Uno").index(), 9) << "the shown unit stays";
    EXPECT_FALSE(d.form().pendingConfirm);
    EXPECT_TRUE(d.form().pendingWrite);
    EXPECT_TRUE(d.form().window().caption.ends_with(" *"));
    EXPECT_FALSE(d.form().window().caption.ends_with(" **"));
    EXPECT_EQ(d.platform().texts(ScriptedPlatform::Shown::Notice),
              std::vector<std::string>{kImported});
    // The first question belongs to the export and the second to the typed edit. The import itself
    // asks none, as its list of changes takes that place.
    EXPECT_EQ(d.platform().questions(), (std::vector<std::string>{kAskExport, kAskConfirm}));
    EXPECT_EQ(d.platform().dialogs.back().name, "OpenDialog2");
    EXPECT_EQ(d.platform().dialogs.back().filter, kFilter);
    EXPECT_EQ(d.platform().dialogs.back().defaultExt, "dsb");
    EXPECT_EQ(readBytes(d.form().document.unitFilePath), d.backup);  // memory only
}

// A unit whose value the window changed since the backup, and which the file changes too, is a
// conflict: marked, left out unless chosen.
TEST(DifferenceFile, AValueEditedSinceTheBackupIsAConflictKeptUnlessChosen) {
    for (const bool chooseIt : {false, true}) {
        SCOPED_TRACE(chooseIt);
        DifferenceForm d;
        // Two units are changed by the file, but only index 40 is edited again later, so a
        // conflict and a plain change stand side by side in one list.
        d.confirmHitPoints(40, "3");
        d.confirmHitPoints(41, "4");
        d.exportTo(d.at("a.dsb"));
        d.image() = d.backup;
        // Now three values meet in one field: the backup's, the file's 3 and this window's 9. The
        // backup is what shows that both sides have changed it.
        d.confirmHitPoints(40, "9");  // this editor's own value for the same field
        // keepAsOffered leaves the preset choices alone, so the conflict stays out and 9 remains;
        // keepAll takes every group, so 3 replaces it.
        d.importFrom(d.at("a.dsb"),
                     chooseIt ? ScriptedPlatform::keepAll() : ScriptedPlatform::keepAsOffered());
        ASSERT_EQ(d.platform().choiceLists.size(), 1u);
        const ChoiceList& list = d.platform().choiceLists[0];
        ASSERT_EQ(list.groups.size(), 2u);
        EXPECT_FALSE(list.groups[0].chosen) << "unit 41 starts unchosen";
        EXPECT_TRUE(list.groups[1].chosen);
        EXPECT_TRUE(list.rows[0].marked);
        EXPECT_NE(list.rows[0].cells[4].find("食い違い"), std::string::npos);
        EXPECT_NE(list.summary.find("食い違い 1 件"), std::string::npos) << list.summary;
        d.select(40);
        EXPECT_EQ(d.form().edit("Uhp").text(), chooseIt ? "3" : "9");
        d.select(41);
        EXPECT_EQ(d.form().edit("Uhp").text(), "4");
    }
}

// A difference file made on another original than this backup: where its bytes come out as a
// value no editor writes, the row says so in red and its unit starts unchosen.
TEST(DifferenceFile, AFileMadeOnAnotherOriginalIsMarkedWhereItMakesAValueNoEditorWrites) {
    DifferenceForm d;
    // Their original has 43 hit points in units 41 and 42; their mod 45 in both.
    Bytes theirs = d.backup;
    // putCell counts units from 1 while select counts from 0, so unit 41 here is select(40) below.
    putCell(theirs, 41, "hp", "43");
    putCell(theirs, 42, "hp", "43");
    Bytes modded = theirs;
    putCell(modded, 41, "hp", "45");
    putCell(modded, 42, "hp", "45");
    // Made against their original, so both units carry the same change: 43 ^ 45 = 6, stored as
    // 0xF9.
    writeBytes(d.at("mod.dsb"), *makeDifference(theirs, modded));
    // Ours has 96 in unit 41, whose bytes then make 96 ^ 43 ^ 45 = 102 (three digits in a box of
    // two), and 43 in unit 42, as theirs.
    putCell(d.image(), 41, "hp", "96");
    // Here the original values agree, and 43 ^ 6 gives the intended 45.
    putCell(d.image(), 42, "hp", "43");
    // The backup is made equal to the image, so nothing counts as edited since then and a mark
    // can't come from a conflict.
    writeBytes(d.at("UNIT_VZ4.BAK"), d.image());
    d.importFrom(d.at("mod.dsb"), ScriptedPlatform::keepAsOffered());
    ASSERT_EQ(d.platform().choiceLists.size(), 1u);
    const ChoiceList& list = d.platform().choiceLists[0];
    ASSERT_EQ(list.groups.size(), 2u);
    ASSERT_EQ(list.rows.size(), 2u);
    // Unit 41 is the one turned into 102, so it starts unchosen, while unit 42 comes out as a
    // usable 45 and is offered as chosen.
    EXPECT_FALSE(list.groups[0].chosen);
    EXPECT_TRUE(list.groups[1].chosen);
    EXPECT_EQ(list.rows[0].cells[3], "102");
    EXPECT_TRUE(list.rows[0].marked);
    EXPECT_NE(list.rows[0].cells[4].find("桁が多い"), std::string::npos) << list.rows[0].cells[4];
    EXPECT_FALSE(list.rows[1].marked);
    EXPECT_NE(list.summary.find("別の元データ"), std::string::npos) << list.summary;
    d.select(40);
    EXPECT_EQ(d.form().edit("Uhp").text(), "96");
    d.select(41);
    EXPECT_EQ(d.form().edit("Uhp").text(), "45");
}

TEST(DifferenceFile, ImportingTwiceChangesNothingTheSecondTime) {
    DifferenceForm d;
    d.confirmHitPoints(40, "3");
    d.exportTo(d.at("a.dsb"));
    const Bytes exported = d.image();
    d.image() = d.backup;
    d.importFrom(d.at("a.dsb"));
    EXPECT_EQ(d.image(), exported);
    // Only a file is queued this time and no answer to a list, because nothing should be left to
    // choose.
    d.platform().dialogAnswers.push_back(d.at("a.dsb").string());
    d.form().N5Click();
    EXPECT_EQ(d.image(), exported);
    // The count still stands at the one list from the first import.
    EXPECT_EQ(d.platform().choiceLists.size(), 1u) << "nothing left to list";
    EXPECT_EQ(d.platform().texts(ScriptedPlatform::Shown::Notice).back(),
              "読み込むファイルの変更は、すべて今のデータにあります。何も変わりません。");
}

TEST(DifferenceFile, AnAllFFFileChangesNothingAndKeepsTheEdits) {
    DifferenceForm d;
    d.confirmHitPoints(7, "9");
    // Only the caption changes, and the header keeps the old name. An import that reloaded the
    // captions without need would lose the rename.
    d.form().check("Unat_3").setCaption(*encodeSjis("新しい国"));  // renamed, never written
    const Bytes edited = d.image();
    writeBytes(d.at("ff.dsb"), Bytes(kCompleteFileSize, 0xFF));
    d.platform().dialogAnswers.push_back(d.at("ff.dsb").string());
    d.form().N5Click();
    EXPECT_EQ(d.image(), edited);
    EXPECT_EQ(d.form().check("Unat_3").caption(), *encodeSjis("新しい国"));
    EXPECT_TRUE(d.platform().choiceLists.empty());
}

TEST(DifferenceFile, NoOrACancelledDialogOrListChangesNothing) {
    // The first pass answers No to the export question; the second answers Yes and then cancels
    // the save dialog. Both go on to cancel the import's dialog.
    for (bool answerNo : {true, false}) {
        DifferenceForm d;
        const Snapshot before(d.form());
        d.platform().answers = {answerNo ? Answer::No : Answer::Yes};
        d.platform().dialogAnswers = {std::nullopt, std::nullopt};
        // After a No the save dialog never opens, so one of the two cancelled choices is dropped
        // and the import meets the one that is left.
        if (answerNo) d.platform().dialogAnswers.pop_front();
        d.form().N6Click();
        d.form().N5Click();
        EXPECT_EQ(Snapshot(d.form()), before) << answerNo;
        EXPECT_EQ(d.platform().dialogs.size(), answerNo ? 1u : 2u);
        // The two entries are the backup and the unit file from the setup, so no difference file
        // was created.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.folder.path()), {}), 2);
    }
    DifferenceForm d;
    d.confirmHitPoints(40, "3");
    d.exportTo(d.at("a.dsb"));
    d.image() = d.backup;
    // Shows the unit again from the restored bytes, so the snapshot doesn't hold box texts of the
    // earlier edit.
    d.select(0);
    const Snapshot before(d.form());
    d.importFrom(d.at("a.dsb"), ScriptedPlatform::cancel());
    EXPECT_EQ(Snapshot(d.form()), before) << "a cancelled list";
    EXPECT_TRUE(d.platform().texts(ScriptedPlatform::Shown::Notice).empty());
}

// A patch written from the window's changes against the backup, read back into an editor that
// has moved on: the same list and choice, and a patch that cannot be read is told.
TEST(PatchCommands, AnExportedPatchImportsWithItsConflictsMarked) {
    DifferenceForm d;
    d.confirmHitPoints(40, "3");
    d.confirmHitPoints(41, "4");
    d.platform().dialogAnswers.push_back(d.at("mod.json").string());
    d.form().PatchExportClick();
    EXPECT_EQ(d.platform().dialogs.back().name, "SaveDialogPatch");
    EXPECT_EQ(d.platform().dialogs.back().defaultExt, "json");
    const auto written = readPatch(readText(d.at("mod.json")));
    ASSERT_TRUE(written) << written.error().message;
    // The patch records the fingerprint of the backup it was made against, not of the edited
    // image.
    EXPECT_EQ(written.value().original, fingerprintOf(d.backup));

    d.image() = d.backup;
    d.confirmHitPoints(40, "9");
    d.platform().dialogAnswers.push_back(d.at("mod.json").string());
    d.platform().choiceAnswers.push_back(ScriptedPlatform::keepAsOffered());
    d.form().PatchImportClick();
    ASSERT_EQ(d.platform().choiceLists.size(), 1u);
    EXPECT_EQ(d.platform().choiceLists[0].title, "パッチ読み込み");
    EXPECT_TRUE(d.platform().choiceLists[0].rows[0].marked);
    d.select(40);
    EXPECT_EQ(d.form().edit("Uhp").text(), "9") << "the conflict was left out";
    d.select(41);
    EXPECT_EQ(d.form().edit("Uhp").text(), "4");
    // The whole import is one undo step, named after the command, though it may change many units.
    EXPECT_EQ(d.form().menu("Undo1").caption(), "元に戻す: パッチの読み込み(&U)");

    // The format name is right and only the version is unknown, so the refusal has to come from
    // the version, which the message must state along with the file.
    writeText(d.at("bad.json"), "{\"format\": \"varn-unit-patch\", \"version\": 9}");
    const Snapshot before(d.form());
    d.platform().dialogAnswers.push_back(d.at("bad.json").string());
    d.form().PatchImportClick();
    EXPECT_EQ(Snapshot(d.form()), before);
    const auto errors = d.platform().texts(ScriptedPlatform::Shown::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("bad.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("version 9"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("パッチは読み込まれていません。"), std::string::npos);
}

TEST(DifferenceFile, ReadOnlyEditorNeitherExportsNorImports) {
    DifferenceForm d(true);
    writeBytes(d.at("ff.dsb"), Bytes(kCompleteFileSize, 0xFF));
    // A byte that differs from the backup, so there would be something to export if the command
    // ran.
    d.image()[500] ^= 1;
    const Snapshot before(d.form());
    // No answers are queued for either click: both must return before a question, dialog or
    // message appears.
    d.form().N6Click();
    d.form().N5Click();
    EXPECT_EQ(Snapshot(d.form()), before);
    EXPECT_TRUE(d.platform().shown.empty());
    EXPECT_TRUE(d.platform().dialogs.empty());
}

struct RefusedRow {
    const char* name;
    // Prepares the failure and returns the difference file to choose and the file to be named.
    std::function<std::pair<std::filesystem::path, std::filesystem::path>(DifferenceForm&)> setup;
    // gtest finds this function by the argument's type and prints the case by name instead of
    // dumping its bytes.
    friend void PrintTo(const RefusedRow& row, std::ostream* os) { printCaseName(row, os); }
};

// Replaces the backup with the given bytes, and empty bytes mean no backup file at all. The
// difference file beside it has the full size, so the backup alone causes the refusal.
std::pair<std::filesystem::path, std::filesystem::path> withBackup(DifferenceForm& d,
                                                                   Bytes backup) {
    writeBytes(d.at("ff.dsb"), Bytes(kCompleteFileSize, 0xFF));
    std::filesystem::remove(d.at("UNIT_VZ4.BAK"));
    if (!backup.empty()) writeBytes(d.at("UNIT_VZ4.BAK"), backup);
    return {d.at("ff.dsb"), d.at("UNIT_VZ4.BAK")};
}

class ImportRefused : public ::testing::TestWithParam<RefusedRow> {};

// Three kinds of unsaved state are set up before the failure: a confirmed value, a renamed nation
// and a typed value not yet confirmed. A refused import must leave each of them, including the
// pending confirm.
TEST_P(ImportRefused, LeavesImageCaptionsAndEditStateAsTheyWere) {
    DifferenceForm d;
    d.confirmHitPoints(4, "8");
    d.form().check("Unat_2").setCaption(*encodeSjis("改名"));
    d.form().edit("Uhp").setText("5");
    d.form().FormKeyDown();
    const auto [chosen, named] = GetParam().setup(d);
    const Snapshot before(d.form());
    d.platform().dialogAnswers.push_back(chosen.string());
    d.form().N5Click();
    EXPECT_EQ(Snapshot(d.form()), before);
    EXPECT_TRUE(d.platform().choiceLists.empty());
    const auto errors = d.platform().texts(ScriptedPlatform::Shown::Error);
    // Exactly one error, so the trouble is told once, and it names the file at fault, which need
    // not be the file chosen.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("「" + named.string() + "」"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("差分データは読み込まれていません。"), std::string::npos);
    EXPECT_TRUE(d.platform().texts(ScriptedPlatform::Shown::Notice).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportRefused,
    ::testing::Values(
        RefusedRow{"MissingBackup", [](DifferenceForm& d) { return withBackup(d, {}); }},
        RefusedRow{"ShortBackup",
                   [](DifferenceForm& d) {
                       return withBackup(d, Bytes(d.backup.begin(), d.backup.end() - 1));
                   }},
        RefusedRow{"BackupIsAFolder",
                   [](DifferenceForm& d) {
                       // Clears the path first and then puts a folder there, so the path exists
                       // but cannot be read as a file.
                       auto r = withBackup(d, {});
                       std::filesystem::create_directory(r.second);
                       return r;
                   }},
        RefusedRow{"MissingDifferenceFile",
                   [](DifferenceForm& d) {
                       return std::pair{d.at("none.dsb"), d.at("none.dsb")};
                   }},
        RefusedRow{"ShortDifferenceFile",
                   [](DifferenceForm& d) {
                       // One byte under the complete size: the length must match, even though all
                       // the bytes present mean no change.
                       writeBytes(d.at("short.dsb"), Bytes(kCompleteFileSize - 1, 0xFF));
                       return std::pair{d.at("short.dsb"), d.at("short.dsb")};
                   }},
        RefusedRow{"DifferenceFileIsAFolder",
                   [](DifferenceForm& d) {
                       std::filesystem::create_directory(d.at("dir.dsb"));
                       return std::pair{d.at("dir.dsb"), d.at("dir.dsb")};
                   }}),
    CaseName{});

class ExportRefused : public ::testing::TestWithParam<RefusedRow> {};

TEST_P(ExportRefused, WritesNothingAndSaysWhy) {
    DifferenceForm d;
    d.confirmHitPoints(4, "8");
    // Three bytes that no export would produce, so a target overwritten or cut short is noticed.
    writeBytes(d.at("old.dsb"), Bytes{1, 2, 3});
    const auto [target, named] = GetParam().setup(d);
    // Taken after the setup, which may have removed or added files, so a target that was missing
    // must still be missing afterwards.
    const bool existed = std::filesystem::exists(target);
    const Bytes targetBefore = existed ? readBytes(target) : Bytes{};
    const Snapshot before(d.form());
    d.exportTo(target);
    // The hook is global, so it is cleared straight after the export, before a failing check can
    // leave the test and carry the fault into later writes.
    g_writeFaultHook = nullptr;
    EXPECT_EQ(Snapshot(d.form()), before);
    EXPECT_EQ(std::filesystem::exists(target), existed);
    if (existed) {
        EXPECT_EQ(readBytes(target), targetBefore);
    }
    const auto errors = d.platform().texts(ScriptedPlatform::Shown::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("「" + named.string() + "」"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("差分ファイルは書き込まれていません。"), std::string::npos);
    // Looks through the folder for names beginning with a dot, so a refused export cannot leave a
    // partial working file behind.
    for (const auto& entry : std::filesystem::directory_iterator(d.folder.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(
    Files, ExportRefused,
    ::testing::Values(RefusedRow{"MissingBackup",
                                 [](DifferenceForm& d) {
                                     // The target a.dsb doesn't exist here, so the test also shows
                                     // that no empty file is created before the backup is read.
                                     std::filesystem::remove(d.at("UNIT_VZ4.BAK"));
                                     return std::pair{d.at("a.dsb"), d.at("UNIT_VZ4.BAK")};
                                 }},
                      RefusedRow{"ShortBackup",
                                 [](DifferenceForm& d) {
                                     writeBytes(d.at("UNIT_VZ4.BAK"),
                                                Bytes(d.backup.begin(), d.backup.end() - 1));
                                     return std::pair{d.at("old.dsb"), d.at("UNIT_VZ4.BAK")};
                                 }},
                      RefusedRow{
                          "MissingTargetFolder",
                          [](DifferenceForm& d) {
                              // The parent folder is never made, so the export must report the
                              // path and not create the folder itself.
                              return std::pair{d.at("gone") / "a.dsb", d.at("gone") / "a.dsb"};
                          }},
                      RefusedRow{"DiskFull",
                                 [](DifferenceForm& d) {
                                     // Returns true below 4096 bytes and false from there on. The
                                     // complete file is larger than that, so the write fails part
                                     // way, and old.dsb must still hold its three bytes.
                                     g_writeFaultHook = [](std::size_t done) {
                                         return done < 4096;
                                     };
                                     return std::pair{d.at("old.dsb"), d.at("old.dsb")};
                                 }},
                      RefusedRow{"TargetIsTheBackup",
                                 [](DifferenceForm& d) {
                                     // The backup is the base of every difference, so choosing it
                                     // as the target must be refused and its bytes kept.
                                     return std::pair{d.at("UNIT_VZ4.BAK"), d.at("UNIT_VZ4.BAK")};
                                 }},
                      RefusedRow{"TargetIsTheDataFile",
                                 [](DifferenceForm& d) {
                                     // The same holds for the unit file the window has open: the
                                     // export must not replace it with difference bytes.
                                     return std::pair{d.at("Unit.vz4"), d.at("Unit.vz4")};
                                 }}),
    CaseName{});

}  // namespace
}  // namespace varn::test
