// The document's one door: every change to the image is announced with what it was, and the
// window's commands all go through it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/file_lock.h"
#include "support/form_fixture.h"
#include "support/temp_folder.h"
#include "transfer/clipboard_text.h"

namespace varn::test {
namespace {

// A form with unit 0 shown and its edit state reset, plus a record of what its document announces.
// The listener holds the address of this object, so a Watched must stay where it was built.
struct Watched {
    FormFixture f;
    std::vector<DocumentChange> changes;
    Watched() {
        f.form.fillUnitList();
        f.form.list("Uno").setIndex(0);
        f.form.showUnit(0);
        f.form.sendEditEvent(EditEvent::Reset);
        // The listener goes on last, so changes holds nothing of the set-up and a test can count
        // its entries from zero.
        f.document.addListener([this](const DocumentChange& c) { changes.push_back(c); });
    }
};

TEST(UnitDocument, AConfirmIsOneRecordChangeWithItsBytesBeforeAndAfter) {
    Watched w;
    const std::vector<std::uint8_t> before(w.f.record(0).begin(), w.f.record(0).end());
    // The key press marks the unit as being edited, as typing in the window would, before the text
    // is put in.
    w.f.form.FormKeyDown();
    w.f.form.edit("Uhp").setText("77");
    w.f.form.N4Click();
    ASSERT_EQ(w.changes.size(), 1u);
    const DocumentChange& c = w.changes[0];
    EXPECT_EQ(c.kind, DocumentChange::Kind::Record);
    EXPECT_EQ(c.unit, 0);
    EXPECT_EQ(c.before, before);
    EXPECT_EQ(c.after, std::vector<std::uint8_t>(w.f.record(0).begin(), w.f.record(0).end()));
    // The confirm turns the text of "Uhp" into one byte at offset 367 of the record, so "77" comes
    // back as the number 77.
    EXPECT_EQ(c.after[367], 77);

    // Confirming again with nothing changed alters no byte and announces nothing.
    w.f.form.N4Click();
    EXPECT_EQ(w.changes.size(), 1u);
}

TEST(UnitDocument, APasteIsARecordChangeOfTheSelectedUnit) {
    Watched w;
    std::array<std::uint8_t, kUnitTextBytes> pasted{};
    pasted[0] = 'Q';
    w.f.platform.clipboard = formatUnitText(pasted);
    w.f.form.list("Uno").setIndex(5);
    w.f.form.N1Click();
    // The test must stop here on an empty list, because the lines below index changes[0]. The
    // number of changes is left open; the loop at the end only asks that each one names unit 5.
    ASSERT_FALSE(w.changes.empty());
    EXPECT_EQ(w.changes[0].kind, DocumentChange::Kind::Record);
    EXPECT_EQ(w.changes[0].unit, 5);
    EXPECT_EQ(w.changes[0].after[0], 'Q');
    for (const DocumentChange& c : w.changes) EXPECT_EQ(c.unit, 5);
}

TEST(UnitDocument, SeveralRecordsAreOneChangeOfTheUnitsThatDiffer) {
    Watched w;
    // Copies the record as the document holds it now and alters byte 367 alone. A copy equals its
    // record when hp is the value already there: changedCopy(4, 0) counts as unchanged because
    // that byte of unit 4 is 0 in the fixture. Were it not, unit 4 would join the expected units.
    auto changedCopy = [&w](int unit, std::uint8_t hp) {
        std::vector<std::uint8_t> r(w.f.record(unit).begin(), w.f.record(unit).end());
        r[367] = hp;
        return RecordReplacement{unit, r};
    };
    // Copied before the replacement, since afterwards the document holds only the new bytes of
    // unit 7.
    const std::vector<std::uint8_t> before7(w.f.record(7).begin(), w.f.record(7).end());
    // Given out of order, unit 4 unchanged: one change of units 2 and 7, in ascending order.
    const std::vector<RecordReplacement> records = {changedCopy(7, 70), changedCopy(4, 0),
                                                    changedCopy(2, 20)};
    w.f.document.replaceRecords(records);
    ASSERT_EQ(w.changes.size(), 1u);
    const DocumentChange& c = w.changes[0];
    EXPECT_EQ(c.kind, DocumentChange::Kind::Records);
    EXPECT_EQ(c.units, (std::vector<int>{2, 7}));
    // before and after hold whole records end to end in the order of units, so unit 2 starts at 0
    // and unit 7 at kRecordSize. The sizes are asserted first because the comparison below reads
    // to the end of the second record.
    ASSERT_EQ(c.before.size(), 2 * kRecordSize);
    ASSERT_EQ(c.after.size(), 2 * kRecordSize);
    EXPECT_TRUE(std::equal(before7.begin(), before7.end(), c.before.begin() + kRecordSize));
    EXPECT_EQ(c.after[367], 20);
    EXPECT_EQ(c.after[kRecordSize + 367], 70);
    EXPECT_EQ(w.f.record(7)[367], 70);
    EXPECT_EQ(w.f.record(2)[367], 20);

    w.f.document.replaceRecords(records);  // the same bytes again: nothing
    EXPECT_EQ(w.changes.size(), 1u);
}

TEST(UnitDocument, ImagesAndNamesAreAnnouncedOnlyWhenTheyChangeSomething) {
    UnitDocument d;
    std::vector<DocumentChange::Kind> seen;
    const int id = d.addListener([&](const DocumentChange& c) { seen.push_back(c.kind); });
    UnitFileImage blank{std::vector<std::uint8_t>(kCompleteFileSize)};
    d.replaceImage(blank);
    d.replaceImage(blank);  // the same bytes: nothing changes
    NationNames names;
    names[2] = "abc";
    d.setNationNames(names);
    d.setNationNames(names);
    // Each name has a slot of 16 bytes from the start of the file, so names[2] begins at 2 * 16 =
    // 32.
    EXPECT_EQ(d.image().bytes[32], 'a');
    d.replaceImage(std::nullopt);
    EXPECT_FALSE(d.loaded());
    d.removeListener(id);
    d.replaceImage(blank);
    using K = DocumentChange::Kind;
    // Six calls leave three entries: the first blank image, the first setting of the names and the
    // drop of the image. The two repeats change nothing, and the last replaceImage does change the
    // document but comes after removeListener.
    EXPECT_EQ(seen, (std::vector<K>{K::Image, K::NationNames, K::Image}));
}

// A write never replaces, without asking, a file another program changed after the load.
TEST(UnitDocument, AFileChangedOnDiskIsOverwrittenOnlyAfterAYes) {
    const std::string kAskOverwrite =
        "ユニットデータのファイルが、読み込んだ後に他のプログラムによって変更されています。上書きしますか？";
    const struct {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> otherProgram;  // nullptr: nobody
        std::vector<Answer> answers;  // to the write question, then to the overwrite question
        bool written;
    } cases[] = {
        {"nobody changed it", nullptr, {Answer::Yes}, true},
        {"a tail appended, kept",
         [](auto& b) { b.resize(b.size() + 5000, 0x42); },
         {Answer::Yes, Answer::No},
         false},
        {"a unit changed, overwritten",
         [](auto& b) { b[recordOffset(9) + 367] ^= 0xFF; },
         {Answer::Yes, Answer::Yes},
         true},
        {"touched with the same bytes", [](auto&) {}, {Answer::Yes}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        FormFixture f;
        std::vector<std::uint8_t> original(kCompleteFileSize, 0x11);
        writeBytes(folder / "Unit.vz4", original);
        f.document.unitFilePath = folder / "Unit.vz4";
        ASSERT_TRUE(f.form.loadUnitFile());
        f.form.fillUnitList();
        f.form.list("Uno").setIndex(0);
        f.form.showUnit(0);
        f.form.sendEditEvent(EditEvent::Reset);
        f.form.FormKeyDown();
        f.form.edit("Uhp").setText("7");
        f.form.N4Click();

        // Follows what the file holds after the other program's turn, so a refused overwrite can
        // be compared byte for byte.
        std::vector<std::uint8_t> onDisk = original;
        // An empty std::function means nobody touched the file. The last case has a function that
        // alters nothing, but the file is still written again, so it shows that different content
        // raises the question and a mere rewrite does not.
        if (c.otherProgram) {
            c.otherProgram(onDisk);
            writeBytes(folder / "Unit.vz4", onDisk);
        }
        f.platform.answers.assign(c.answers.begin(), c.answers.end());
        f.form.N2Click();
        const auto questions = f.platform.questions();
        // Each case lists one answer per question it expects, so a single Yes also checks that the
        // overwrite question is not asked.
        EXPECT_EQ(questions.size(), c.answers.size());
        if (questions.size() > 1) {
            EXPECT_EQ(questions[1], kAskOverwrite);
        }
        const auto now = readBytes(folder / "Unit.vz4");
        if (c.written) {
            // Compared with the document's image and not with the original plus one byte, because
            // a write may also cut and end the nation names in the header.
            EXPECT_EQ(now, f.document.image().bytes);
            EXPECT_EQ(now[recordOffset(0) + 367], 7);
            EXPECT_EQ(f.form.window().caption, kAppTitle);
        } else {
            EXPECT_EQ(now, onDisk) << "the other program's change was overwritten";
            // A No leaves the confirmed change in memory only, so the work must still count as
            // unwritten and the title keeps its star.
            EXPECT_TRUE(f.form.pendingWrite);
            EXPECT_EQ(f.form.window().caption, std::string(kAppTitle) + " *");
        }
    }

    // After its own write the editor writes again without asking.
    TempFolder folder;
    FormFixture f;
    writeBytes(folder / "Unit.vz4", std::vector<std::uint8_t>(kCompleteFileSize, 0x11));
    f.document.unitFilePath = folder / "Unit.vz4";
    ASSERT_TRUE(f.document.load());
    ASSERT_TRUE(f.document.write());
    EXPECT_FALSE(f.document.changedOnDisk());
    // Gives the second write bytes that differ from the loaded file. changedOnDisk must therefore
    // compare with what the editor last wrote; measured against the first load, its own 0x33
    // record would look like another program's change.
    f.document.replaceRecord(2, std::vector<std::uint8_t>(kRecordSize, 0x33));
    ASSERT_TRUE(f.document.write());
    EXPECT_FALSE(f.document.changedOnDisk());
}

// One editor may write a data file: a second one of the same file, whatever started it, is
// read-only and says why once; the right moves with the file an editor opens.
struct EditorOf {
    FormFixture f;
    explicit EditorOf(const std::filesystem::path& file) {
        // Drops the image the fixture comes with, so that loaded() below speaks of this file
        // alone.
        f.document.replaceImage(std::nullopt);
        f.document.unitFilePath = file;
        f.form.loadUnitFile();
        if (f.document.loaded()) {
            f.form.fillUnitList();
            f.form.list("Uno").setIndex(0);
            f.form.showUnit(0);
        }
        // Sent whether or not the load succeeded, and after it, because the reset brings the title
        // in line with the right to write.
        f.form.sendEditEvent(EditEvent::Reset);
    }
};

TEST(UnitDocument, OnlyOneEditorOfAFileMayWriteIt) {
    TempFolder folder;
    const auto file = folder / "Unit.vz4";
    writeBytes(file, std::vector<std::uint8_t>(kCompleteFileSize, 0x11));

    auto first = std::make_unique<EditorOf>(file);
    EXPECT_TRUE(first->f.document.writable());
    EXPECT_TRUE(first->f.platform.texts(ScriptedPlatform::Shown::Notice).empty());
    EXPECT_EQ(first->f.form.window().caption, kAppTitle);

    EditorOf second(file);
    EXPECT_FALSE(second.f.document.writable());
    EXPECT_EQ(
        second.f.platform.texts(ScriptedPlatform::Shown::Notice),
        std::vector<std::string>{
            "このユニットデータは、別のエディターが書き込み用に開いています。\n参照専用で開きました。"});
    EXPECT_EQ(second.f.form.window().caption, std::string(kAppTitle) + "（参照専用）");
    for (const char* item : {"N1", "N2", "SaveAs1", "N4", "N5", "N6"})
        EXPECT_FALSE(second.f.form.menu(item).enabled()) << item;
    EXPECT_TRUE(second.f.form.edit("Uhp").readOnly());
    second.f.form.edit("Uhp").setText("9");
    second.f.form.N4Click();
    second.f.form.N2Click();
    EXPECT_FALSE(second.f.document.write());
    EXPECT_EQ(readBytes(file), std::vector<std::uint8_t>(kCompleteFileSize, 0x11));

    // The writer ends; opening the file again gives the right to the second editor.
    first.reset();
    second.f.platform.dialogAnswers = {file.string()};
    second.f.platform.answers = {Answer::Yes};  // bytes of 0x11 are plainly no unit data
    second.f.form.File1Click();
    EXPECT_TRUE(second.f.document.writable());
    EXPECT_EQ(second.f.form.window().caption, kAppTitle);
    for (const char* item : {"N1", "N2", "SaveAs1", "N4", "N5", "N6"})
        EXPECT_TRUE(second.f.form.menu(item).enabled()) << item;
    EXPECT_FALSE(second.f.form.edit("Uhp").readOnly());
    EXPECT_TRUE(second.f.form.check("Unat_1").enabled());
}

TEST(UnitDocument, ALockThatCannotBeMadeMakesTheEditorReadOnlyWithTheReason) {
    TempFolder folder;
    const auto file = folder / "Unit.vz4";
    writeBytes(file, std::vector<std::uint8_t>(kCompleteFileSize, 0x11));
    // A folder cannot be opened as the lock file, so the lock fails although no other editor
    // exists, while the data file itself stays readable.
    std::filesystem::create_directory(FileLock::lockFileFor(file));  // in the lock file's place
    EditorOf editor(file);
    EXPECT_TRUE(editor.f.document.loaded());
    EXPECT_FALSE(editor.f.document.writable());
    const auto notices = editor.f.platform.texts(ScriptedPlatform::Shown::Notice);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(".Unit.vz4.lock"), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find("参照専用"), std::string::npos);
    EXPECT_EQ(editor.f.form.window().caption, std::string(kAppTitle) + "（参照専用）");
}

// A write that cannot have the lock (its folder is gone) fails like any failed write: the editor
// stays a writer with its work marked unwritten, so every command that could still save it works.
TEST(UnitDocument, AWriteWithoutTheLockFailsButLeavesTheEditorAWriter) {
    FormFixture f;
    f.document.unitFilePath = "/nonexistent/varn-test/Unit.vz4";
    f.form.fillUnitList();
    f.form.list("Uno").setIndex(0);
    f.form.showUnit(0);
    f.form.sendEditEvent(EditEvent::Reset);
    f.form.FormKeyDown();
    f.form.N4Click();
    f.platform.answers = {Answer::Yes};
    f.form.N2Click();
    EXPECT_EQ(f.platform.texts(ScriptedPlatform::Shown::Error).size(), 1u);
    EXPECT_TRUE(f.document.writable());
    EXPECT_TRUE(f.form.pendingWrite);
    EXPECT_EQ(f.form.window().caption, std::string(kAppTitle) + " *");
    f.form.FormKeyDown();
    EXPECT_EQ(f.form.window().caption, std::string(kAppTitle) + " **");
    for (const char* item : {"N1", "N2", "SaveAs1", "N4", "N5", "N6"})
        EXPECT_TRUE(f.form.menu(item).enabled()) << item;
}

}  // namespace
}  // namespace varn::test
