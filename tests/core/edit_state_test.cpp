/*
 * Drives an editor's main form through edits, confirms, writes, opens and closes, and checks its
 * window caption, its two pending marks, the questions it asks and the bytes left on disk. A
 * scripted platform takes the place of the user: a test queues answers and dialog results first,
 * then triggers a command, then reads back what was asked and shown. A typed value passes from a
 * box into the document's image when it is confirmed, and from the image to the data file when it
 * is written, so most tests check which of these three places a value has reached. Many start from
 * one fixture that loads a patterned file from a temporary folder and clears the marks.
 */
#include "app/file_lock.h"
#include "app/settings_file.h"
#include "editor/commands.h"
#include "support/form_fixture.h"
#include "support/named_cases.h"
#include "support/temp_folder.h"
#include "unitfile/nation_names.h"
#include "unitfile/path_text.h"
#include "unitfile/sjis_codec.h"

namespace varn::test {
namespace {

// A std::string rather than a pointer, so that the expected captions can be built with + from the
// title and a suffix.
const std::string kBase = kAppTitle;
// The two questions in the order they are asked: first whether to confirm data that was modified
// but not confirmed, then whether to write the unit data to disk. Tests compare them as exact
// text.
const char* const kQ1 = "データ修正後に確定をしていませんが、確定しますか？";
const char* const kQ2 = "ユニットデータを、ディスクに書きこみますか？";

// The title names the open file and its folder, as a desktop's windows do, before the caption.
TEST(WindowTitle, NamesTheOpenFileAndItsFolderBeforeTheCaption) {
    // A relative path is expected to show its full folder, which depends on where the tests run,
    // so the working folder is read here instead of being written into the table.
    const std::string cwd = textOfPath(std::filesystem::current_path());
    // Besides plain paths the cases cover an empty path, which gives the caption alone, "." and
    // ".." steps, which are folded away (varn/../コピー/. becomes コピー), and a file in the root, whose
    // folder keeps its separator. The " *" at the end shows that the caption passed in is carried
    // over unchanged.
    const struct {
        const char* path;  // UTF-8
        std::string title;
    } cases[] = {
        {"", kBase + " *"},
#ifdef _WIN32
        {"C:\\games\\varn\\Unit.vz4", "Unit.vz4 (C:\\games\\varn) - " + kBase + " *"},
        {"C:/games/varn/../コピー/./Unit.vz4", "Unit.vz4 (C:\\games\\コピー) - " + kBase + " *"},
        {"C:\\Unit.vz4", "Unit.vz4 (C:\\) - " + kBase + " *"},
        {"mod\\Other.vz4", "Other.vz4 (" + cwd + "\\mod) - " + kBase + " *"},
#else
        {"/games/varn/Unit.vz4", "Unit.vz4 (/games/varn) - " + kBase + " *"},
        {"/games/varn/../コピー/./Unit.vz4", "Unit.vz4 (/games/コピー) - " + kBase + " *"},
        {"/Unit.vz4", "Unit.vz4 (/) - " + kBase + " *"},
        {"mod/Other.vz4", "Other.vz4 (" + cwd + "/mod) - " + kBase + " *"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(windowTitle(pathFromText(c.path), kBase + " *"), c.title);
    }
}

// A start whose file is refused shows the caption alone: no file is open.
TEST(WindowTitle, WithoutAnOpenFileIsTheCaption) {
    TempFolder folder;
    // One byte below the complete size is enough for the load to be refused.
    writeBytes(folder / "Unit.vz4", std::vector<std::uint8_t>(kCompleteFileSize - 1));
    FormFixture f;
    // The path stays set although the load fails, so the title has to depend on a file being
    // loaded and not merely on a path being present.
    f.form.document.unitFilePath = folder / "Unit.vz4";
    EXPECT_FALSE(f.form.loadUnitFile());
    f.form.sendEditEvent(EditEvent::Reset);
    EXPECT_EQ(f.form.window().title, kBase);
}

// A writer over a real data file on disk, unit 0 shown, clean edit state.
struct EditorOnDisk {
    // Declared before the form so that it is destroyed after it: members go in reverse order, and
    // the form holds a lock on the data file in this folder.
    TempFolder folder;
    FormFixture f;
    // The bytes first written to Unit.vz4. They are not updated when a test writes the file, so
    // comparing with them shows what a write changed.
    std::vector<std::uint8_t> onDisk;

    // The order matters: the file is loaded before the list is filled from it, a unit is shown
    // once the list has entries, and Reset comes last so that nothing done here leaves a mark. The
    // load is checked with EXPECT because the ASSERT macros return from the function, which a
    // constructor does not allow.
    EditorOnDisk() {
        // Five bytes more than the complete size, so that tests can see that a write keeps what
        // follows the known data. The pattern steps by 7 modulo 256 (byte 36 is 252, byte 37 is
        // 3), so neighbouring bytes differ and a shifted or zeroed range shows up.
        onDisk.assign(kCompleteFileSize + 5, 0);
        for (std::size_t i = 0; i < onDisk.size(); ++i)
            onDisk[i] = static_cast<std::uint8_t>(i * 7);
        // A record whose first byte is 0 counts as unnamed and gets a placeholder in the list. The
        // pattern could put a 0 there, so a letter is forced into the first byte of each record.
        for (int i = 0; i < kUnitCount; ++i) onDisk[recordOffset(i)] = 'A';  // named units
        writeBytes(folder / "Unit.vz4", onDisk);
        f.form.document.unitFilePath = folder / "Unit.vz4";
        EXPECT_TRUE(f.form.loadUnitFile());
        f.form.fillUnitList();
        f.form.list("Uno").setIndex(0);
        f.form.showUnit(0);
        f.form.sendEditEvent(EditEvent::Reset);
    }
    TVarn_Main& form() { return f.form; }
    ScriptedPlatform& platform() { return f.platform; }
};

// Deletes the data file the editor holds. It is renamed away first: Wine keeps the name of a file
// deleted while another handle (the editor's lock) has it open until that handle closes, where
// Windows (NTFS) and Linux take the name away at once.
void removeDataFile(EditorOnDisk& e) {
    std::filesystem::rename(e.folder / "Unit.vz4", e.folder / "deleted.vz4");
    std::filesystem::remove(e.folder / "deleted.vz4");
}

// One transition: the two marks before, the event sent, then the marks, the caption suffix and the
// number of questions expected after it.
struct Row {
    const char* name;
    EditEvent event;
    bool confirmBefore, writeBefore;
    bool confirmAfter, writeAfter;
    const char* suffix;
    int questions;  // asked, each answered No
    // GoogleTest finds this by argument-dependent lookup and prints the case through it instead of
    // dumping the bytes of the struct.
    friend void PrintTo(const Row& r, std::ostream* os) { printCaseName(r, os); }
};

class EventTable : public ::testing::TestWithParam<Row> {};

TEST_P(EventTable, EachEventSetsTheMarksAndTheCaption) {
    const Row r = GetParam();
    EditorOnDisk e;
    // The marks are set directly rather than by typing, so a row can start from a combination of
    // marks without any value having changed.
    e.form().pendingConfirm = r.confirmBefore;
    e.form().pendingWrite = r.writeBefore;
    // One No is queued for each expected question, and the count is checked again below, so a row
    // fails when a question is left out or added.
    for (int i = 0; i < r.questions; ++i) e.platform().answers.push_back(Answer::No);
    e.form().sendEditEvent(r.event);
    EXPECT_EQ(e.form().pendingConfirm, r.confirmAfter);
    EXPECT_EQ(e.form().pendingWrite, r.writeAfter);
    EXPECT_EQ(e.form().window().caption, kBase + r.suffix);
    EXPECT_EQ(static_cast<int>(e.platform().questions().size()), r.questions);
    EXPECT_EQ(readBytes(e.folder / "Unit.vz4"), e.onDisk);  // No never writes
}

// The suffix is " **" while an edit is unconfirmed and " *" while one is only unwritten. Leaving a
// unit asks only about confirming: No drops the confirm mark but keeps the write mark. Closing
// asks about both, hence two questions when both marks are set and one when only the write mark
// is. The last row stands apart: confirming with nothing changed shows " *" although neither mark
// is set.
INSTANTIATE_TEST_SUITE_P(
    Rows, EventTable,
    ::testing::Values(
        Row{"ResetWhenUnconfirmed", EditEvent::Reset, true, true, false, false, "", 0},
        Row{"ChangedWhenClean", EditEvent::Changed, false, false, true, true, " **", 0},
        Row{"LeavingWhenUnconfirmed", EditEvent::Leaving, true, true, false, true, " *", 1},
        Row{"LeavingWhenUnwritten", EditEvent::Leaving, false, true, false, true, " *", 0},
        Row{"LeavingWhenClean", EditEvent::Leaving, false, false, false, false, "", 0},
        Row{"ClosingWhenUnconfirmed", EditEvent::Closing, true, true, false, false, "", 2},
        Row{"ClosingWhenUnwritten", EditEvent::Closing, false, true, false, false, "", 1},
        Row{"ClosingWhenClean", EditEvent::Closing, false, false, false, false, "", 0},
        Row{"ConfirmedWhenUnconfirmed", EditEvent::Confirmed, true, true, false, true, " *", 0},
        Row{"ConfirmedWhenClean", EditEvent::Confirmed, false, false, false, false, " *", 0}),
    CaseName{});

TEST(ReadOnly, NoEventChangesMarksAsksOrWrites) {
    TempFolder folder;
    ScriptedPlatform platform;
    UnitDocument formDocument;
    // The last argument opens the form read-only; the same constructor is called with false
    // further down for a writer.
    TVarn_Main form(formDocument, platform, true);
    // The image is put in place directly, without a load, and the same bytes are written to disk,
    // so the events run with a document present and a file they could write to.
    form.document.replaceImage(UnitFileImage{std::vector<std::uint8_t>(kCompleteFileSize)});
    form.document.unitFilePath = folder / "Unit.vz4";
    writeBytes(form.document.unitFilePath, form.document.image().bytes);
    for (EditEvent e : {EditEvent::Reset, EditEvent::Changed, EditEvent::Leaving,
                        EditEvent::Closing, EditEvent::Confirmed}) {
        form.showingUnit = e == EditEvent::Leaving;  // also while a unit is shown
        form.sendEditEvent(e);
        EXPECT_FALSE(form.pendingConfirm);
        EXPECT_FALSE(form.pendingWrite);
        // The read-only suffix takes the place of the asterisks and stays the same for all five
        // events.
        EXPECT_EQ(form.window().caption, kBase + "（参照専用）");
    }
    // Saving under another name is disabled too, not just writing the open file, while copying,
    // opening and leaving remain available.
    for (const char* item : {"N1", "N2", "SaveAs1", "N4", "N5", "N6"})
        EXPECT_FALSE(form.menu(item).enabled()) << item;
    for (const char* item : {"Copy1", "File1", "Exit1", "N3"})
        EXPECT_TRUE(form.menu(item).enabled()) << item;
    EXPECT_TRUE(platform.questions().empty());
}

// What would change a value takes no input in an editor that may not write; moving between
// units, copying and the pages stay.
TEST(ReadOnly, TheBoxesTakeNoInputAndComeBackWithAFileThatMayBeWritten) {
    // Both modes go through the same checks. The writer's pass shows that the controls are
    // normally enabled, so the read-only pass cannot succeed merely because they are disabled for
    // some other reason.
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writer");
        FormFixture f(readOnly);
        f.form.fillUnitList();
        f.form.sendEditEvent(EditEvent::Reset);
        for (const EditBox& box : f.form.edits()) EXPECT_EQ(box.readOnly(), readOnly) << box.name();
        for (const char* name : {"Uinst_flg1", "Plane_sap", "Unat_1", "Unat_12"})
            EXPECT_EQ(f.form.check(name).enabled(), !readOnly) << name;
        for (const char* name : {"Utype", "Ustyle", "Uride", "Wtype5"})
            EXPECT_EQ(f.form.list(name).enabled(), !readOnly) << name;
        for (const char* name : {"MoveUp", "MoveDown", "GrpUp", "GrpDown"})
            EXPECT_EQ(f.form.button(name).enabled(), !readOnly) << name;
        EXPECT_TRUE(f.form.list("Uno").enabled());
        EXPECT_TRUE(f.form.button("Unit_Fwd").enabled());
        EXPECT_TRUE(f.form.button("Unit_Rev").enabled());
    }
}

TEST(EditState, TypingConfirmingAndWritingFollowTheTitle) {
    EditorOnDisk e;
    // The key event comes before the text, as a key press reaches the form before its character
    // reaches the box. The tests that type a value keep to this order, because the key event is
    // what marks the unit.
    e.form().FormKeyDown();
    e.form().edit("Uname").setText("B");
    EXPECT_EQ(e.form().window().caption, kBase + " **");
    e.form().N4Click();
    EXPECT_EQ(e.form().window().caption, kBase + " *");
    e.platform().answers.push_back(Answer::Yes);
    e.form().N2Click();
    // Only the write question is asked: the edit was confirmed by the command before, so nothing
    // is left to confirm.
    EXPECT_EQ(e.platform().questions(), std::vector<std::string>{kQ2});
    EXPECT_EQ(e.form().window().caption, kBase);
    const auto written = readBytes(e.folder / "Unit.vz4");
    EXPECT_EQ(written[recordOffset(0)], 'B');
    // The file keeps its full length, including the five bytes past the complete size.
    EXPECT_EQ(written.size(), e.onDisk.size());
}

TEST(EditState, ConfirmWithNothingChangedAsksNothingOnClose) {
    EditorOnDisk e;
    e.form().N4Click();
    EXPECT_EQ(e.form().window().caption, kBase + " *");
    // The caption shows " *" but the mark is clear, and closing goes by the mark. No answer is
    // queued, so the test expects closing to get by without one.
    EXPECT_FALSE(e.form().pendingWrite);
    e.form().sendEditEvent(EditEvent::Closing);
    EXPECT_TRUE(e.platform().questions().empty());
}

TEST(EditState, WriteAfterUnconfirmedEditAsksBothAndCommitsOnYes) {
    EditorOnDisk e;
    e.form().FormKeyDown();
    e.form().edit("Uhp").setText("77");
    // Two answers, because the write works from the image and the typed 77 is still only in the
    // box. The confirm question has to come first, or the old value would be written.
    e.platform().answers = {Answer::Yes, Answer::Yes};
    e.form().N2Click();
    EXPECT_EQ(e.platform().questions(), (std::vector<std::string>{kQ1, kQ2}));
    // Byte 367 of a record holds the hit points that the Uhp box shows. The values typed in these
    // tests fit in a byte, so comparing that one byte is enough.
    EXPECT_EQ(readBytes(e.folder / "Unit.vz4")[recordOffset(0) + 367], 77);
}

TEST(EditState, NoToTheFirstQuestionDropsTheEdit) {
    EditorOnDisk e;
    e.form().FormKeyDown();
    e.form().edit("Uhp").setText("77");
    // Copied into a vector of its own, because the image may change while the test runs and the
    // comparison at the end needs the earlier bytes.
    const auto before = std::vector<std::uint8_t>(e.form().document.image().record(0).begin(),
                                                  e.form().document.image().record(0).end());
    e.platform().answers = {Answer::No};
    e.form().list("Uno").userChoose(5);
    EXPECT_EQ(e.form().currentUnit, 5);
    // Typing set both marks and No takes back only the confirm mark. The write mark remains, so
    // the new unit is shown with " *" even though the edit was dropped.
    EXPECT_EQ(e.form().window().caption, kBase + " *");
    EXPECT_TRUE(
        std::equal(before.begin(), before.end(), e.form().document.image().record(0).begin()));
}

TEST(EditState, YesWhenChoosingAnotherUnitCommitsIntoTheShownOne) {
    EditorOnDisk e;
    // Unit 3 is selected and shown in two steps, so that the unit being edited is neither the
    // first one nor the one chosen later.
    e.form().list("Uno").setIndex(3);
    e.form().showUnit(3);
    e.form().FormKeyDown();
    e.form().edit("Uname").setText("Z");
    e.platform().answers = {Answer::Yes};
    e.form().list("Uno").userChoose(7);
    // The edit belongs to the unit that was on show, 3, and not to the newly chosen 7. Committing
    // after the current unit has changed would put the name into the wrong record.
    EXPECT_EQ(e.form().document.image().record(3)[0], 'Z');
    // The label is the index plus one in three digits, so index 3 reads 004. The entry is
    // refreshed by the commit, without the list being filled again.
    EXPECT_EQ(e.form().list("Uno").items()[3], "004 Z");
    EXPECT_EQ(e.form().list("Uno").index(), 7);
    EXPECT_EQ(e.form().currentUnit, 7);
}

TEST(EditState, FailedWriteKeepsTheUnwrittenMark) {
    EditorOnDisk e;
    // No text is typed: the key event alone sets the marks, and the confirm leaves the write mark,
    // which is what this test needs.
    e.form().FormKeyDown();
    e.form().N4Click();
    removeDataFile(e);
    e.platform().answers = {Answer::Yes};
    // A false result means the close must not go on. The user agreed to the write but it failed,
    // so going on would lose the work.
    EXPECT_FALSE(e.form().sendEditEvent(EditEvent::Closing));
    EXPECT_TRUE(e.form().pendingWrite);
    EXPECT_EQ(e.form().window().caption, kBase + " *");
    EXPECT_EQ(e.platform().texts(ScriptedPlatform::Shown::Error).size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(e.folder / "Unit.vz4"));  // never recreated
}

// The commands run in a writer with no image loaded. The caption has to stay bare, even after a
// confirm, which adds " *" when a file is open.
TEST(EditState, WithoutAnImageNothingIsAskedOrMarked) {
    ScriptedPlatform platform;
    UnitDocument formDocument;
    TVarn_Main form(formDocument, platform, false);
    form.FormKeyDown();
    form.N4Click();
    form.N2Click();
    form.Unit_FwdClick();
    form.sendEditEvent(EditEvent::Closing);
    EXPECT_EQ(form.window().caption, kBase);
    // Covers messages as well as questions: nothing at all was shown.
    EXPECT_TRUE(platform.shown.empty());
}

TEST(Navigation, StepsStopAtBothEndsAndShowTheSameUnitAgain) {
    EditorOnDisk e;
    e.form().FormKeyDown();
    e.form().edit("Uhp").setText("5");
    e.platform().answers = {Answer::No};
    // A step back from the first unit has nowhere to go but still counts as leaving: the question
    // is asked, and after No the same unit is shown again from its record.
    e.form().Unit_RevClick();
    EXPECT_EQ(e.form().list("Uno").index(), 0);
    EXPECT_EQ(e.form().edit("Uhp").text(),
              std::to_string(e.form().document.image().record(0)[367]));  // stored value back
    // Only the list is moved to the last entry, while unit 0 is still on show. The step forward
    // ends on 399 and not on 1, so it starts from the list's index and is held at the end.
    e.form().list("Uno").setIndex(399);
    e.form().Unit_FwdClick();
    EXPECT_EQ(e.form().currentUnit, 399);
    e.form().Unit_RevClick();
    EXPECT_EQ(e.form().currentUnit, 398);
}

TEST(Navigation, ListEntriesCarryLabelAndName) {
    EditorOnDisk e;
    auto& uno = e.form().list("Uno");
    ASSERT_EQ(uno.count(), 400);
    EXPECT_EQ(uno.items()[0].substr(0, 4), "001 ");
    EXPECT_EQ(uno.items()[399].substr(0, 4), "400 ");
    // The record is changed behind the form's back, so the list has to be filled again before the
    // entry can show it.
    e.f.document.imageForSetup().record(4)[0] = 0;
    e.form().fillUnitList();
    // List entries hold Shift-JIS bytes while this source is UTF-8, so the entry is decoded before
    // comparing. Index 4 gives the label 005, and the empty name is replaced by the placeholder
    // for a new unit.
    EXPECT_EQ(decodeSjis(uno.items()[4]), "005 新規ユニット");
}

TEST(Navigation, ConfirmingACutOrClearedNameRewritesTheEntry) {
    EditorOnDisk e;
    // No key event is sent, so the unit is not marked as edited; the confirm command takes what
    // the box holds all the same. Of the 45 letters 40 are kept, and both the entry and the box
    // show the shortened name.
    e.form().edit("Uname").setText(std::string(45, 'n'));
    e.form().N4Click();
    EXPECT_EQ(e.form().list("Uno").items()[0], "001 " + std::string(40, 'n'));
    EXPECT_EQ(e.form().edit("Uname").text(), std::string(40, 'n'));  // shown again as stored
    e.form().edit("Uname").setText("");
    e.form().N4Click();
    // After confirming an empty name the entry is the bare label. The placeholder for unnamed
    // units appears when the whole list is filled, not here.
    EXPECT_EQ(e.form().list("Uno").items()[0], "001 ");
}

TEST(NationNames, RenameTakesTheTextAsTypedAndCancelStillMarks) {
    EditorOnDisk e;
    CheckBox& nation3 = e.form().check("Unat_3");
    // Ten characters of two bytes each. The caption keeps all 20 bytes; cutting to the size of the
    // file's slot happens only when the header is written.
    const std::string twenty = "ヴェルダリス連邦共和";  // 20 bytes in Shift-JIS
    e.platform().inputAnswers = {twenty};
    e.form().N7Click(nation3);
    EXPECT_EQ(decodeSjis(nation3.caption()), twenty);
    EXPECT_EQ(e.platform().questions().back(), "国名変更|新しい国名を変更してください。");
    // Clears the marks left by the first rename, so that the " **" checked below can only come
    // from the second one, which changes nothing.
    e.form().sendEditEvent(EditEvent::Reset);
    e.platform().inputAnswers = {twenty};  // Cancel gives back the default
    e.form().N7Click(nation3);
    EXPECT_EQ(e.form().window().caption, kBase + " **");
    // A four-byte UTF-8 character that Shift-JIS cannot express. The rename is turned down with
    // one notice and the caption keeps its earlier name.
    e.platform().inputAnswers = {"\xF0\x9F\x98\x80"};  // no Shift-JIS form
    e.form().N7Click(nation3);
    EXPECT_EQ(decodeSjis(nation3.caption()), twenty);
    EXPECT_EQ(e.platform().texts(ScriptedPlatform::Shown::Notice).size(), 1u);
}

// The header holds twelve names in slots of 16 bytes, so names[i] starts at byte 16 * i. The three
// names chosen cover a short name in the first eight slots, a short name in the last four, and one
// too long for its slot.
TEST(NationNames, WriteStoresFifteenBytesAndKeepsTheSlotRules) {
    EditorOnDisk e;
    NationNames names = e.form().document.nationNames();
    names[0] = "abc";
    names[8] = "xyz";
    names[2] = std::string(20, 'q');
    e.form().document.renameNations(names);
    EXPECT_EQ(e.form().check("Unat_3").caption(), names[2]) << "shown as given";
    // Set directly so that the write command has unwritten work and asks its one question, without
    // a unit being edited.
    e.form().pendingWrite = true;
    e.platform().answers = {Answer::Yes};
    e.form().N2Click();
    const auto d = readBytes(e.folder / "Unit.vz4");
    // The length is given because a string built from the literal alone would end at the NUL that
    // is being checked.
    EXPECT_EQ(std::string(d.begin(), d.begin() + 4), std::string("abc\0", 4));
    for (int b = 4; b < 16; ++b) EXPECT_EQ(d[b], 0) << b;  // slots 1 … 8 zeroed behind the NUL
    // names[2] starts at 2 * 16 = 32. Of its 20 letters 15 are stored and the last byte of the
    // slot is the NUL, so the name cannot run into the next slot.
    EXPECT_EQ(std::string(d.begin() + 32, d.begin() + 48), std::string(15, 'q') + '\0');
    EXPECT_EQ(std::string(d.begin() + 128, d.begin() + 132), std::string("xyz\0", 4));
    // names[8] starts at 8 * 16 = 128, and "xyz" with its NUL takes bytes 128 to 131. The rest of
    // the slot keeps what the file had, for example 156 at byte 132 (132 * 7 modulo 256), where
    // the first eight slots would have zeroes.
    for (int b = 132; b < 144; ++b)
        EXPECT_EQ(d[b], e.onDisk[b]) << b;  // slots 9 … 12 keep the tail
    // The twelve slots end at 12 * 16 = 192. The bytes from there up to 256 are not names and have
    // to survive the write, as do the bytes past the complete size.
    for (int b = 192; b < 256; ++b) EXPECT_EQ(d[b], e.onDisk[b]) << b;
    for (std::size_t b = kCompleteFileSize; b < d.size(); ++b) EXPECT_EQ(d[b], e.onDisk[b]);
}

// The unit's hit points typed (and confirmed), the state every test below starts from.
void typeHitPoints(EditorOnDisk& e, bool confirm) {
    e.form().FormKeyDown();
    e.form().edit("Uhp").setText("1");
    // Without the confirm both marks are set and the 1 is only in the box; with it the 1 is in the
    // image and only the write mark remains.
    if (confirm) e.form().N4Click();
}

// いいえ to the write command is "not now": the work stays unwritten and closing asks again.
TEST(EditState, NoToTheWriteCommandKeepsTheWorkPendingAndClosingAsksAgain) {
    EditorOnDisk e;
    typeHitPoints(e, true);
    e.platform().answers = {Answer::No};
    e.form().N2Click();
    EXPECT_EQ(e.platform().questions(), std::vector<std::string>{kQ2});
    EXPECT_TRUE(e.form().pendingWrite);
    EXPECT_EQ(e.form().window().caption, kBase + " *");
    // Refusing the write undoes nothing in memory: the confirmed value is still in the image while
    // the file keeps its first bytes.
    EXPECT_EQ(e.form().document.image().record(0)[367], 1);
    EXPECT_EQ(readBytes(e.folder / "Unit.vz4"), e.onDisk);
    e.platform().answers = {Answer::Yes};
    EXPECT_TRUE(e.form().FormCloseQuery());
    // The platform's list of questions grows over the whole test, so the same question appears
    // twice, once from the command and once from closing.
    EXPECT_EQ(e.platform().questions(), (std::vector<std::string>{kQ2, kQ2}));
    EXPECT_EQ(readBytes(e.folder / "Unit.vz4")[recordOffset(0) + 367], 1);
}

// The write command's own question offers no キャンセル; closing's do, and キャンセル there keeps
// the window open with nothing lost, at either question.
TEST(EditState, CancelWhileClosingKeepsTheWindowAndEverything) {
    // The middle case shows that the two steps are separate: Yes commits the value into the image,
    // then Cancel stops the write. The commit is not rolled back, so the caption drops to " *" and
    // the next close has one question left instead of two.
    const struct {
        const char* name;
        bool confirmed;
        std::vector<Answer> answers;
        bool committed;  // the typed value reached the image
        const char* suffix;
        std::size_t again;  // questions the next close asks
    } cases[] = {
        {"at the confirm question", false, {Answer::Cancel}, false, " **", 2},
        {"at the write question after a commit",
         false,
         {Answer::Yes, Answer::Cancel},
         true,
         " *",
         1},
        {"at the write question", true, {Answer::Cancel}, true, " *", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorOnDisk e;
        typeHitPoints(e, c.confirmed);
        e.platform().answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_FALSE(e.form().FormCloseQuery());
        // One flag per question asked, each true. The length of the vector also checks that no
        // question follows a Cancel.
        EXPECT_EQ(e.platform().cancellable(), std::vector<bool>(c.answers.size(), true));
        EXPECT_TRUE(e.form().document.loaded());
        // Compares whether the byte is 1 with whether it should be. This works only while the
        // fixture's pattern does not already put a 1 there, so keep that in mind when changing the
        // pattern or the typed value.
        EXPECT_EQ(e.form().document.image().record(0)[367] == 1, c.committed);
        EXPECT_EQ(e.form().edit("Uhp").text(), "1");
        EXPECT_TRUE(e.form().pendingWrite);
        EXPECT_EQ(e.form().window().caption, kBase + c.suffix);
        EXPECT_EQ(readBytes(e.folder / "Unit.vz4"), e.onDisk);
        // Closed again, what is still unfinished is asked for again.
        e.platform().answers.assign(c.again, Answer::No);
        // No to what is left lets the window close, so refusing the work is allowed where Cancel
        // is not taken as a refusal.
        EXPECT_TRUE(e.form().FormCloseQuery());
        EXPECT_EQ(e.platform().questions().size(), c.answers.size() + c.again);
    }
}

// The file is chosen first: a cancelled dialog asks nothing and changes nothing.
TEST(FileCommands, ACancelledOpenAsksNothingAndKeepsTheWork) {
    for (const bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed ? "confirmed" : "typed");
        EditorOnDisk e;
        typeHitPoints(e, confirmed);
        const std::string caption = e.form().window().caption;
        // Remembered rather than fixed, since it may differ between the typed and the confirmed
        // pass; the test only requires that cancelling leaves it as it was.
        const bool canUndo = e.form().document.canUndo();
        // An empty optional stands for a dialog closed without choosing a file.
        e.platform().dialogAnswers = {std::nullopt};
        e.form().File1Click();
        EXPECT_TRUE(e.platform().questions().empty());
        ASSERT_EQ(e.platform().dialogs.size(), 1u);
        EXPECT_EQ(e.platform().dialogs.back().name, "OpenDialog1");
        EXPECT_EQ(e.platform().dialogs.back().initialPath, (e.folder / "Unit.vz4").string());
        EXPECT_EQ(e.form().window().caption, caption);
        EXPECT_EQ(e.form().edit("Uhp").text(), "1");
        EXPECT_EQ(e.form().document.image().record(0)[367] == 1, confirmed);
        EXPECT_EQ(e.form().document.canUndo(), canUndo);
        EXPECT_TRUE(e.form().pendingWrite);
        EXPECT_EQ(e.form().pendingConfirm, !confirmed);
    }
}

// With a file chosen, unfinished work is offered to be confirmed and written, as at closing;
// キャンセル keeps everything and opens nothing.
TEST(FileCommands, OpenAsksForUnfinishedWorkOnceAFileIsChosen) {
    // The flags typed and confirmed exclude each other: typed means the value is still only in the
    // box, so the confirm question comes first. No lets the open go on and the work is dropped,
    // Yes writes it to the old file first, and Cancel stops everything.
    const struct {
        const char* name;
        bool typed, confirmed;
        std::vector<Answer> answers;
        bool written;  // the edit reached the disk
        bool opened;
    } cases[] = {
        {"nothing pending", false, false, {}, false, true},
        {"confirmed, write refused", false, true, {Answer::No}, false, true},
        {"confirmed, written", false, true, {Answer::Yes}, true, true},
        {"confirmed, cancelled", false, true, {Answer::Cancel}, false, false},
        {"typed, confirmed and written", true, false, {Answer::Yes, Answer::Yes}, true, true},
        {"typed, neither confirmed nor written",
         true,
         false,
         {Answer::No, Answer::No},
         false,
         true},
        {"typed, cancelled", true, false, {Answer::Cancel}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorOnDisk e;
        // Zeroes and a single name byte make a file that differs from the open one and is opened
        // without a question about its contents, so the questions counted below concern only the
        // unfinished work.
        std::vector<std::uint8_t> other(kCompleteFileSize, 0);
        other[recordOffset(0)] = 'O';
        writeBytes(e.folder / "Other.vz4", other);
        // With both flags false nothing is typed and the editor stays clean.
        if (c.typed || c.confirmed) typeHitPoints(e, c.confirmed);
        e.platform().answers.assign(c.answers.begin(), c.answers.end());
        e.platform().dialogAnswers = {(e.folder / "Other.vz4").string()};
        e.form().File1Click();

        EXPECT_EQ(e.platform().cancellable(), std::vector<bool>(c.answers.size(), true));
        if (c.typed) {
            EXPECT_EQ(e.platform().questions()[0], kQ1);
        }
        // Looks at the old file, not the chosen one: agreed work has to be saved where it came
        // from before the other file takes its place.
        EXPECT_EQ(readBytes(e.folder / "Unit.vz4")[recordOffset(0) + 367],
                  c.written ? 1 : e.onDisk[recordOffset(0) + 367]);
        EXPECT_EQ(e.form().document.unitFilePath, e.folder / (c.opened ? "Other.vz4" : "Unit.vz4"));
        const std::string folder = " (" + textOfPath(e.folder.path()) + ") - ";
        if (c.opened) {
            EXPECT_EQ(e.form().document.image().bytes, other);
            // The new file starts clean, even after the user refused to write the old work; no
            // mark may carry over to a file that was not edited.
            EXPECT_EQ(e.form().window().caption, kBase);
            EXPECT_EQ(e.form().window().title, "Other.vz4" + folder + kBase);
            EXPECT_FALSE(e.form().pendingWrite);
        } else {
            EXPECT_EQ(e.form().edit("Uhp").text(), "1");
            EXPECT_TRUE(e.form().pendingWrite);
            EXPECT_EQ(e.form().window().caption, kBase + (c.typed ? " **" : " *"));
            EXPECT_EQ(e.form().window().title, "Unit.vz4" + folder + e.form().window().caption);
        }
    }
}

struct KeyCase {
    const char* name;
    KeyPress key;
    bool marks;
    friend void PrintTo(const KeyCase& c, std::ostream* os) { printCaseName(c, os); }
};

// Fills in the fields of a key press in order: kind, letter, Ctrl, Alt, and Shift as false. A
// letter of 0 is used for a character that has no letter or digit to give, as in the sign case
// below.
KeyPress character(char letter, bool control = false, bool alt = false) {
    return {KeyName::Character, letter, control, alt, false};
}

class KeyPreview : public ::testing::TestWithParam<KeyCase> {};

// Only a key that can change a value marks the unit; the keys that move, leave, help, choose a
// menu or modify alone mark nothing.
TEST_P(KeyPreview, MarksTheUnitOnlyForAKeyThatCanChangeAValue) {
    const KeyCase& c = GetParam();
    // The rule is checked by itself first and then through the form, so a failure tells whether
    // the rule or the form's use of it is wrong.
    EXPECT_EQ(keyCanEdit(c.key), c.marks);
    FormFixture f;
    f.form.showUnit(0);
    f.form.sendEditEvent(EditEvent::Reset);
    f.form.FormKeyDown(c.key);
    EXPECT_EQ(f.form.pendingConfirm, c.marks);
    EXPECT_EQ(f.form.window().caption, c.marks ? kBase + " **" : kBase);
}

// The modifiers decide the close cases. Ctrl with Alt is how AltGr arrives and it types a
// character, so it marks, while Alt alone chooses a menu. Ctrl marks with X, V, Z and Y, which
// change the text, but not with C or A. Insert marks only with Shift, which pastes; with Ctrl it
// copies.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyPreview,
    ::testing::Values(KeyCase{"Letter", character('A'), true},
                      KeyCase{"Digit", character('5'), true}, KeyCase{"Sign", character(0), true},
                      KeyCase{"ShiftedLetter", {KeyName::Character, 'A', false, false, true}, true},
                      KeyCase{"AltGrCharacter", character('Q', true, true), true},
                      KeyCase{"Backspace", {KeyName::Backspace}, true},
                      KeyCase{"Delete", {KeyName::Delete}, true},
                      KeyCase{"ShiftDeleteCuts", {KeyName::Delete, 0, false, false, true}, true},
                      KeyCase{"CtrlXCuts", character('X', true), true},
                      KeyCase{"CtrlVPastes", character('V', true), true},
                      KeyCase{"CtrlZUndoesTheBox", character('Z', true), true},
                      KeyCase{"CtrlYRedoesTheBox", character('Y', true), true},
                      KeyCase{"ShiftInsertPastes", {KeyName::Insert, 0, false, false, true}, true},
                      KeyCase{"CtrlInsertCopies", {KeyName::Insert, 0, true, false, false}, false},
                      KeyCase{"InsertAlone", {KeyName::Insert}, false},
                      KeyCase{"CtrlCCopies", character('C', true), false},
                      KeyCase{"CtrlASelects", character('A', true), false},
                      KeyCase{"AltSChoosesTheMenu", character('S', false, true), false},
                      KeyCase{"Tab", {KeyName::Tab}, false},
                      KeyCase{"Enter", {KeyName::Enter}, false},
                      KeyCase{"Escape", {KeyName::Escape}, false},
                      KeyCase{"Arrow", {KeyName::Navigation}, false},
                      KeyCase{"F5", {KeyName::Function}, false},
                      KeyCase{"ModifierAlone", {KeyName::Modifier, 0, false, true, false}, false},
                      KeyCase{"OtherKey", {KeyName::Other}, false}),
    CaseName{});

// What a key edits depends on where it goes as well: a control that holds one of the unit's
// values, or the unit list or a button, where a key edits nothing.
TEST(KeyPreview, AKeyInTheUnitListOrOnAButtonMarksNothing) {
    // Keys that would mark the unit by themselves are sent to controls of both kinds, so only the
    // control makes the difference: the same letter A marks in Uname but not on Unit_Rev.
    const struct {
        const char* control;
        KeyPress key;
        bool marks;
    } cases[] = {
        {"Unit_Fwd", character(0), false},       {"Unit_Rev", character('A'), false},
        {"MoveUp", {KeyName::Backspace}, false}, {"Uno", character('5'), false},
        {"Uname", character('A'), true},         {"Uhp", {KeyName::Delete}, true},
        {"Plane_sap", character(0), true},       {"Utype", character('A'), true},
    };
    FormFixture f;
    f.form.showUnit(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        // Needed in each round, since one form serves all the cases and a mark set by one would
        // make the next look marked too.
        f.form.sendEditEvent(EditEvent::Reset);
        f.form.FormKeyDown(c.key, f.form.find(c.control));
        EXPECT_EQ(f.form.pendingConfirm, c.marks);
    }
}

TEST(KeyPreview, TextThatArrivesMarksTheUnit) {
    FormFixture f;
    f.form.showUnit(0);
    f.form.sendEditEvent(EditEvent::Reset);
    // Called without a key or a control, the handler marks the unit. The other tests use this form
    // to stand for typing.
    f.form.FormKeyDown();
    EXPECT_EQ(f.form.window().caption, kBase + " **");
}

TEST(FileCommands, OpenAfterAFailedWriteOpensNothingAndKeepsTheWork) {
    EditorOnDisk e;
    typeHitPoints(e, true);
    // A valid file to open, so the only thing that can stop the open is the failed write.
    writeBytes(e.folder / "Other.vz4", std::vector<std::uint8_t>(kCompleteFileSize));
    removeDataFile(e);  // a data file that is gone is not recreated
    e.platform().answers = {Answer::Yes};
    e.platform().dialogAnswers = {(e.folder / "Other.vz4").string()};
    e.form().File1Click();
    EXPECT_EQ(e.platform().texts(ScriptedPlatform::Shown::Error).size(), 1u);
    EXPECT_EQ(e.form().document.unitFilePath, e.folder / "Unit.vz4");
    EXPECT_EQ(e.form().document.image().record(0)[367], 1);
    // The failed write must not clear the mark, and the open must stop there: going on would
    // replace the image that holds the only copy of the confirmed value.
    EXPECT_TRUE(e.form().pendingWrite);
    EXPECT_EQ(e.form().window().caption, kBase + " *");
}

// Bytes that are plainly no unit data, of a size the editor would load: text lines, and the
// pixels of a picture.
std::vector<std::uint8_t> textTable() {
    // Whole lines such as "0,Tank 0,300,12" are added until the text is at least 100 bytes longer
    // than a complete file, so its size is no reason to refuse it. The result is the same on each
    // call, which a later test relies on when it compares the opened bytes.
    std::string text;
    for (int i = 0; text.size() < kCompleteFileSize + 100; ++i)
        text += std::to_string(i) + ",Tank " + std::to_string(i) + ",300,12\r\n";
    return {text.begin(), text.end()};
}
std::vector<std::uint8_t> picturePixels() {
    std::vector<std::uint8_t> bytes(kCompleteFileSize + 54);
    // A fixed seed gives the same bytes on each run. The unsigned arithmetic wraps at 32 bits, and
    // the top byte is taken because the low bits of such a generator repeat after a short period.
    std::uint32_t x = 12345;
    for (auto& b : bytes) b = static_cast<std::uint8_t>((x = x * 1103515245 + 12345) >> 24);
    // The two letters that begin a BMP file.
    bytes[0] = 'B';
    bytes[1] = 'M';
    return bytes;
}

// A refused file, or one that is plainly something else and not taken on the question, keeps
// the file that was open whole, with its unwritten work; the settings keep naming it.
TEST(FileCommands, ARefusedOpenKeepsTheOpenFileWhole) {
    // A file that is too short cannot be loaded, so it ends in an error with no choice. The other
    // two are long enough and could be loaded, so the user is asked, and the answer here is No.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool asks;  // refused with a question rather than an error
    } cases[] = {
        {"short.vz4", std::vector<std::uint8_t>(kCompleteFileSize - 1), false},
        {"units.csv", textTable(), true},
        {"picture.bmp", picturePixels(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorOnDisk e;
        // Keeps the settings written by this test inside the temporary folder, where they can be
        // read back at the end.
        e.form().settingsPath = e.folder / "KWCFG.DAT";
        typeHitPoints(e, true);
        // Image and names are copied before the attempt, so a load that replaced either of them
        // before refusing the file would be noticed.
        const auto image = e.form().document.image().bytes;
        const auto names = e.form().document.nationNames();
        writeBytes(e.folder / c.name, c.bytes);
        if (c.asks) e.platform().answers = {Answer::No};
        e.platform().dialogAnswers = {(e.folder / c.name).string()};
        e.form().File1Click();
        const auto& said =
            c.asks ? e.platform().questions() : e.platform().texts(ScriptedPlatform::Shown::Error);
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find(c.name), std::string::npos) << said[0];
        EXPECT_EQ(e.form().document.unitFilePath, e.folder / "Unit.vz4");
        EXPECT_EQ(e.form().document.image().bytes, image);
        EXPECT_EQ(e.form().document.nationNames(), names);
        EXPECT_EQ(e.form().list("Uno").count(), kUnitCount);
        EXPECT_EQ(e.form().window().caption, kBase + " *");
        EXPECT_EQ(e.form().window().title,
                  "Unit.vz4 (" + textOfPath(e.folder.path()) + ") - " + kBase + " *");
        EXPECT_TRUE(e.form().menu("N2").enabled());
        // The work can still be written, and the settings name the file that was open.
        e.platform().answers = {Answer::Yes};
        // One Yes is enough because the value was confirmed earlier. That the write succeeds also
        // shows that the refused open left the editor able to write its own file.
        EXPECT_TRUE(e.form().FormCloseQuery());
        EXPECT_EQ(readBytes(e.folder / "Unit.vz4")[recordOffset(0) + 367], 1);
        const auto line = readBytes(e.form().settingsPath);
        const auto settings = parseSettingsLine(std::string(line.begin(), line.end()));
        ASSERT_TRUE(settings);
        EXPECT_EQ(std::filesystem::path(settings->path).filename(), "Unit.vz4");
    }
}

// はい to the question opens such a file as the editor always could.
TEST(FileCommands, APlainlyForeignFileOpensOnYes) {
    EditorOnDisk e;
    writeBytes(e.folder / "units.csv", textTable());
    // Nothing is pending in this editor, so the single answer goes to the question about the
    // file's contents.
    e.platform().answers = {Answer::Yes};
    e.platform().dialogAnswers = {(e.folder / "units.csv").string()};
    e.form().File1Click();
    EXPECT_EQ(e.form().document.unitFilePath, e.folder / "units.csv");
    // The image holds the whole text, including what lies beyond the complete size.
    EXPECT_EQ(e.form().document.image().bytes, textTable());
}

// 名前を付けて保存 writes the image to the file named, which is the open file from then on: with
// its lock, its own original and journal, named by the settings. The next write goes there; the
// file it was keeps its bytes, and its journal, whose work is written, is cleared.
TEST(FileCommands, SaveAsWritesAnotherFileThatBecomesTheOpenOne) {
    EditorOnDisk e;
    e.form().settingsPath = e.folder / "KWCFG.DAT";
    // The fixture loaded the file before the settings path was set. Loading it again with the path
    // in place gives the copy of the original that is checked next.
    ASSERT_TRUE(e.form().loadUnitFile());
    e.form().startJournal();
    const auto firstOriginal = e.form().backupPath;
    const auto firstJournal = e.form().journalPath;
    ASSERT_TRUE(std::filesystem::exists(firstOriginal));
    typeHitPoints(e, true);
    // After the confirmed 1 a 9 is typed and left unconfirmed, so the command has to ask about
    // confirming; without that commit the new file would receive the 1.
    e.form().FormKeyDown();
    e.form().edit("Uhp").setText("9");
    NationNames names = e.form().document.nationNames();
    names[1] = "abc";
    e.form().document.renameNations(names);
    ASSERT_TRUE(std::filesystem::exists(firstJournal)) << "the work is journalled";
    std::filesystem::create_directory(e.folder / "mod");
    // The same file name in another folder. The original and the journal of the two files must
    // still differ, so they cannot be told apart by file name alone.
    const auto target = e.folder / "mod" / "Unit.vz4";
    e.platform().answers = {Answer::Yes};  // confirm the typed value
    e.platform().dialogAnswers = {textOfPath(target)};
    // Goes through the menu item's own handler, so the connection between the menu and the command
    // is tested as well.
    e.form().menu("SaveAs1").onClick();

    // Only the confirm question is asked. Choosing the target in the dialog takes the place of the
    // write question.
    EXPECT_EQ(e.platform().questions(), std::vector<std::string>{kQ1});
    EXPECT_TRUE(e.platform().texts(ScriptedPlatform::Shown::Error).empty());
    ASSERT_EQ(e.platform().dialogs.size(), 1u);
    EXPECT_EQ(e.platform().dialogs[0].initialPath, textOfPath(e.folder / "Unit.vz4"));
    const auto written = readBytes(target);
    ASSERT_EQ(written.size(), e.onDisk.size());
    EXPECT_EQ(written[recordOffset(0) + 367], 9);
    EXPECT_EQ(nationNamesFromHeader(written)[1], "abc");
    EXPECT_EQ(readBytes(e.folder / "Unit.vz4"), e.onDisk);
    EXPECT_EQ(e.form().document.unitFilePath, target);
    EXPECT_EQ(e.form().window().caption, kBase);
    EXPECT_EQ(e.form().window().title,
              "Unit.vz4 (" + textOfPath(e.folder / "mod") + ") - " + kBase);
    EXPECT_FALSE(e.form().pendingWrite);
    // A second lock taken by the test fails while the editor has the file and succeeds once it is
    // free, so asking for a lock shows who holds it.
    EXPECT_FALSE(FileLock::take(target).held()) << "the editor holds the new file";
    EXPECT_TRUE(FileLock::take(e.folder / "Unit.vz4").held()) << "and has let the old one go";
    const auto line = readBytes(e.form().settingsPath);
    const auto settings = parseSettingsLine(std::string(line.begin(), line.end()));
    ASSERT_TRUE(settings);
    // The settings may name the file by a relative or unfolded path, so both forms are brought to
    // an absolute, normalised one before comparing.
    EXPECT_EQ(std::filesystem::absolute(pathFromText(settings->path)).lexically_normal(), target);
    // Its own original, as it was written; its own journal; the first file's journal cleared.
    EXPECT_NE(e.form().backupPath, firstOriginal);
    EXPECT_EQ(readBytes(e.form().backupPath), written);
    EXPECT_EQ(readBytes(firstOriginal), e.onDisk);
    EXPECT_NE(e.form().journalPath, firstJournal);
    EXPECT_FALSE(std::filesystem::exists(firstJournal));

    // A second round of edit, confirm and write shows that the switch is lasting: the journal
    // appears under the new path, the first one does not come back, and the 8 reaches the new file
    // only.
    e.form().FormKeyDown();
    e.form().edit("Uhp").setText("8");
    e.form().N4Click();
    EXPECT_TRUE(std::filesystem::exists(e.form().journalPath));
    EXPECT_FALSE(std::filesystem::exists(firstJournal));
    e.platform().answers = {Answer::Yes};
    e.form().N2Click();
    EXPECT_EQ(readBytes(target)[recordOffset(0) + 367], 8);
    EXPECT_EQ(readBytes(e.folder / "Unit.vz4"), e.onDisk);
}

// The open file chosen again, under its own name, is written as the write command writes it.
TEST(FileCommands, SaveAsOverTheOpenFileIsItsWrite) {
    EditorOnDisk e;
    typeHitPoints(e, true);
    // The value is already confirmed and the target is the open file, so no question is expected
    // and no answer is queued. The editor's own lock on that file must not make it refuse the
    // write.
    e.platform().dialogAnswers = {textOfPath(e.folder / "Unit.vz4")};
    e.form().SaveAs1Click();
    EXPECT_TRUE(e.platform().questions().empty());
    EXPECT_TRUE(e.platform().texts(ScriptedPlatform::Shown::Error).empty());
    EXPECT_EQ(readBytes(e.folder / "Unit.vz4")[recordOffset(0) + 367], 1);
    EXPECT_EQ(e.form().window().caption, kBase);
}

// The editor's own files, by their names in any folder and any case.
TEST(FileCommands, TheEditorsOwnFilesAreKnownByTheirNames) {
    // The whole name has to fit, not just a part of it: KWCFG.DAT.vz4 has something after it and
    // Unit.vz4.lock lacks the leading dot, so both count as ordinary files. Upper and lower case
    // make no difference.
    const struct {
        const char* name;
        bool own;
    } cases[] = {
        {"KWCFG.DAT", true},
        {"kwcfg.dat", true},
        {"KWTABLE.DAT", true},
        {"UNIT_VZ4.BAK", true},
        {"UNIT_VZ4.JNL", true},
        {"unit_vz4.jnl", true},
        {"UNIT_VZ4.0123456789ABCDEF.BAK", true},
        {"UNIT_VZ4.0123456789ABCDEF.JNL", true},
        {"UNIT_VZ4.0123456789abcdef.INF", true},
        {"UNIT_VZ4.JNL.1", true},
        {".Unit.vz4.lock", true},
        {"Unit.vz4.before-write-1-2-3-aBcDeF", true},
        {"Unit.vz4", false},
        {"UNIT.VZ4", false},
        {"mod.vz4", false},
        {"UNITVZ4.BAK", false},
        {"KWCFG.DAT.vz4", false},
        {"Unit.vz4.lock", false},
    };
    for (const auto& c : cases) {
        // Placed inside a folder to show that only the last part of the path is looked at.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isEditorFileName(std::filesystem::path("game") / c.name), c.own);
    }
}

// A cancelled dialog, a file another editor holds and the editor's own files, under their names
// or another, change nothing and write nothing: the file there keeps its bytes, and the open file
// stays open with its work pending.
TEST(FileCommands, SaveAsCancelledOrRefusedKeepsEverything) {
    // How the target is prepared: an ordinary file or none, a file locked by someone else, or one
    // of two kinds of link that lead to the settings under a harmless name.
    enum class Setup { None, Held, SymbolicLink, HardLink };
    const struct {
        const char* name;
        const char* target;  // nullptr: the dialog is cancelled
        Setup setup;
    } cases[] = {
        {"cancelled", nullptr, Setup::None},
        {"held by another editor", "Other.vz4", Setup::Held},
        {"the settings", "KWCFG.DAT", Setup::None},
        {"the table's settings", "kwtable.dat", Setup::None},
        {"the settings' original", "UNIT_VZ4.BAK", Setup::None},
        {"the settings' journal", "UNIT_VZ4.JNL", Setup::None},
        {"a file's record", "UNIT_VZ4.0123456789ABCDEF.INF", Setup::None},
        {"a data file's lock", ".Unit.vz4.lock", Setup::None},
#ifndef _WIN32
        {"a link to the settings", "link.vz4", Setup::SymbolicLink},
        {"another name of the settings", "other-name.vz4", Setup::HardLink},
#endif
    };
    // Short recognisable contents for the files that must not be overwritten. The settings get the
    // same bytes, so a target that links to them can be checked in the same way.
    const std::vector<std::uint8_t> kept = {'k', 'e', 'p', 't', '\n'};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorOnDisk e;
        e.form().settingsPath = e.folder / "KWCFG.DAT";
        writeBytes(e.form().settingsPath, kept);
        typeHitPoints(e, true);
        const auto target = c.target ? e.folder / c.target : std::filesystem::path();
        // Declared outside the switch so that the lock lasts until after the command; inside its
        // case it would be released before the save is tried.
        FileLock other;
        switch (c.setup) {
            case Setup::None:
                if (c.target) writeBytes(target, kept);
                break;
            case Setup::Held:
                writeBytes(target, kept);
                other = FileLock::take(target);
                ASSERT_TRUE(other.held());
                break;
            case Setup::SymbolicLink:
                // A relative link target is resolved from the folder of the link, so this leads to
                // the settings file beside it.
                std::filesystem::create_symlink("KWCFG.DAT", target);
                break;
            case Setup::HardLink:
                // A hard link is a second name for the same file with no link to follow, so
                // comparing resolved paths would not reveal it; the file itself has to be
                // recognised.
                std::filesystem::create_hard_link(e.form().settingsPath, target);
                break;
        }
        e.platform().dialogAnswers = {c.target ? std::optional(textOfPath(target)) : std::nullopt};
        e.form().SaveAs1Click();
        const auto errors = e.platform().texts(ScriptedPlatform::Shown::Error);
        ASSERT_EQ(errors.size(), c.target ? 1u : 0u);
        // The message has to name the file as the user chose it, which for a link is the link's
        // name and not that of the settings. For the held file only the number of errors is
        // checked.
        if (c.target && c.setup != Setup::Held) {
            EXPECT_NE(errors[0].find(c.target), std::string::npos) << errors[0];
        }
        if (c.target) {
            EXPECT_EQ(readBytes(target), kept);
        }
        // Checked in all cases, because a save through either link would change the settings and
        // not a separate file.
        EXPECT_EQ(readBytes(e.form().settingsPath), kept);
        EXPECT_EQ(readBytes(e.folder / "Unit.vz4"), e.onDisk);
        EXPECT_EQ(e.form().document.unitFilePath, e.folder / "Unit.vz4");
        EXPECT_TRUE(e.form().pendingWrite);
        EXPECT_EQ(e.form().window().caption, kBase + " *");
    }
}

}  // namespace
}  // namespace varn::test
