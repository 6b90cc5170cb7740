// The Windows editor, varn-editor.exe, started on a demo folder and driven through Win32
// messages: what it shows, typing through the digit rules, confirm and write, and the bytes it
// writes, each compared with the window model of the same core run here over the same file.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "demo/demo_data.h"
#include "support/form_fixture.h"
#include "support/temp_folder.h"
#include "support/typing_cases.h"
#include "transfer/clipboard_text.h"
#include "transfer/difference_file.h"
#include "unitfile/field_codec.h"
#include "unitfile/sjis_codec.h"
#include "win32/control_ids.h"
#include "win32/editor_driver.h"
#include "win32/wide_text.h"

namespace varn::test {
namespace {

std::string sj(const char* utf8) {
    return *encodeSjis(utf8);
}

// The demo folder and the window model over its data file, showing the first unit as the
// editor does at start-up: what the Win32 window must show.
class Win32EditorTest : public ::testing::Test {
  protected:
    TempFolder temp;
    std::filesystem::path game = temp / "game";
    std::filesystem::path unitFile = game / "Unit.vz4";
    FormFixture model;

    void SetUp() override {
        demo::writeDemoFolder(game);
        model.document.imageForSetup().bytes = readBytes(unitFile);
        model.document.unitFilePath = unitFile;
        model.form.readNationNames();
        model.form.buildPictureCatalogue();
        model.form.fillUnitList();
        model.form.list("Uno").setIndex(0);
        model.form.showUnit(0);
    }
};

TEST_F(Win32EditorTest, ShowsTheFirstUnitAsTheWindowModelDoes) {
    Win32Editor editor(game);
    ASSERT_NE(editor.waitForMainWindow(), nullptr);
    EXPECT_EQ(editor.title(), kAppTitle);
    for (const EditBox& box : model.form.edits())
        EXPECT_EQ(editor.text(box.name()), decodeSjis(box.text())) << box.name();
    for (const CheckBox& box : model.form.checks()) {
        EXPECT_EQ(editor.checked(box.name()), box.checked()) << box.name();
        EXPECT_EQ(editor.text(box.name()), decodeSjis(box.caption())) << box.name();
    }
    for (const ComboList& list : model.form.lists())
        EXPECT_EQ(editor.listText(list.name()), decodeSjis(list.text())) << list.name();
    for (const PushButton& button : model.form.buttons())
        EXPECT_EQ(editor.text(button.name()), button.caption()) << button.name();
    EXPECT_EQ(editor.close(), 0);
}

TEST_F(Win32EditorTest, TypingObeysTheRulesOfEveryView) {
    Win32Editor editor(game);
    ASSERT_NE(editor.waitForMainWindow(), nullptr);
    for (const TypingCase& c : kTypingCases) {
        SCOPED_TRACE(std::string(c.box) + " <- " + c.typed);
        editor.setText(c.box, c.start);
        ASSERT_EQ(editor.text(c.box), c.start);
        editor.placeCaret(c.box, c.atFront ? 0 : 1 << 20);  // the start, or past the end
        editor.type(c.box, c.typed);
        EXPECT_EQ(editor.text(c.box), c.expected);
        EXPECT_EQ(editor.caret(c.box), c.caret);
    }
}

TEST_F(Win32EditorTest, AKeyMarksTheUnitAndConfirmAndWriteStoreTheTypedName) {
    Win32Editor editor(game);
    ASSERT_NE(editor.waitForMainWindow(), nullptr);
    const std::vector<std::uint8_t> before = readBytes(unitFile);
    editor.pressKey("Uname");
    EXPECT_EQ(editor.title(), std::string(kAppTitle) + " **");
    editor.setText("Uname", "");
    editor.type("Uname", "歩兵A");
    editor.menu("N4");
    editor.settle();
    EXPECT_EQ(editor.title(), std::string(kAppTitle) + " *");
    EXPECT_EQ(readBytes(unitFile), before) << "a confirm writes nothing";

    editor.menu("N2");
    HWND question = editor.waitForMessageBox();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(Win32Editor::messageText(question), "ユニットデータを、ディスクに書きこみますか？");
    Win32Editor::answer(question, IDYES);
    ASSERT_TRUE(editor.waitForNoMessageBox());
    EXPECT_EQ(editor.title(), kAppTitle);

    // The same edit through the window model here: the file holds exactly its bytes.
    model.form.edit("Uname").setText(sj("歩兵A"));
    model.form.commitCurrentUnit();
    const auto expected = model.document.image().bytes;
    const auto written = readBytes(unitFile);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(std::string(written.begin() + 256, written.begin() + 256 + 5), sj("歩兵A"));
    EXPECT_EQ(editor.close(), 0);
}

TEST_F(Win32EditorTest, AConfirmIsUndoneAndRedoneThroughTheEditMenu) {
    Win32Editor editor(game);
    ASSERT_NE(editor.waitForMainWindow(), nullptr);
    const std::string shown = editor.text("Uname");
    editor.pressKey("Uname");
    editor.setText("Uname", "歩兵A");
    editor.menu("N4");
    editor.settle();
    EXPECT_EQ(editor.title(), std::string(kAppTitle) + " *");

    editor.menu("Undo1");
    editor.settle();
    EXPECT_EQ(editor.text("Uname"), shown);
    editor.menu("Undo1");  // nothing more to undo: the command is greyed and does nothing
    editor.settle();
    EXPECT_EQ(editor.text("Uname"), shown);
    editor.menu("Redo1");
    editor.settle();
    EXPECT_EQ(editor.text("Uname"), "歩兵A");
    // Closing asks whether to write the redone change; No leaves the file as it was.
    const std::vector<std::uint8_t> before = readBytes(unitFile);
    ::PostMessageW(editor.main(), WM_CLOSE, 0, 0);
    HWND question = editor.waitForMessageBox();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(Win32Editor::messageText(question), "ユニットデータを、ディスクに書きこみますか？");
    Win32Editor::answer(question, IDNO);
    EXPECT_EQ(editor.close(), 0);
    EXPECT_EQ(readBytes(unitFile), before);
}

void putClipboardText(const std::string& utf8) {
    const std::wstring wide = win32::wideFromUtf8(utf8);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
    std::memcpy(::GlobalLock(memory), wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    ::GlobalUnlock(memory);
    ::SetClipboardData(CF_UNICODETEXT, memory);
    ::CloseClipboard();
}

TEST_F(Win32EditorTest, AUnitPastedFromItsClipboardTextIsConfirmedAndWritten) {
    // The text every editor copies a unit as: unit 6 of the file, pasted over unit 1.
    std::array<std::uint8_t, kUnitTextBytes> record{};
    const auto unit6 = model.document.record(5);
    std::copy(unit6.begin(), unit6.end(), record.begin());
    const std::string text = formatUnitText(record);
    putClipboardText(text);

    Win32Editor editor(game);
    ASSERT_NE(editor.waitForMainWindow(), nullptr);
    editor.menu("N1");
    editor.settle();
    EXPECT_EQ(editor.title(), std::string(kAppTitle) + " *");
    EXPECT_EQ(editor.text("Uname"), decodeSjis(textField(unit6.first(kTextFieldSize))));
    editor.menu("N2");
    HWND question = editor.waitForMessageBox();
    ASSERT_NE(question, nullptr);
    Win32Editor::answer(question, IDYES);
    ASSERT_TRUE(editor.waitForNoMessageBox());

    model.platform.clipboard = text;
    model.form.N1Click();
    EXPECT_EQ(readBytes(unitFile), model.document.image().bytes);
    EXPECT_EQ(editor.close(), 0);
}

TEST_F(Win32EditorTest, AnEditorStartedWhileAnotherRunsIsReadOnlyAndStandsAside) {
    Win32Editor writer(game);
    ASSERT_NE(writer.waitForMainWindow(), nullptr);
    Win32Editor reader(game);
    ASSERT_NE(reader.waitForMainWindow(), nullptr);
    EXPECT_EQ(writer.title(), kAppTitle);
    EXPECT_EQ(reader.title(), std::string(kAppTitle) + "（参照専用）");
    RECT a;
    RECT b;
    ::GetWindowRect(writer.main(), &a);
    ::GetWindowRect(reader.main(), &b);
    EXPECT_GT(b.left, a.left);
    EXPECT_GT(b.top, a.top);
    EXPECT_EQ(b.left - a.left, b.top - a.top);
    // Its writing commands do nothing: no confirm, no question, nothing written.
    reader.pressKey("Uname");
    reader.setText("Uname", "歩兵A");
    reader.menu("N4");
    reader.menu("N2");
    reader.settle();
    EXPECT_EQ(reader.title(), std::string(kAppTitle) + "（参照専用）");
    EXPECT_EQ(reader.waitForMessageBox(std::chrono::seconds(1)), nullptr);
    reader.setText("Uname", writer.text("Uname").c_str());
    EXPECT_EQ(reader.text("Uname"), writer.text("Uname"));
    const std::vector<std::uint8_t> before = readBytes(unitFile);
    EXPECT_EQ(reader.close(), 0);
    EXPECT_EQ(writer.close(), 0);
    EXPECT_EQ(readBytes(unitFile), before);
}

TEST_F(Win32EditorTest,
       ADifferenceFileIsWrittenThroughTheSaveDialogAndReadBackThroughTheOpenDialog) {
    const std::filesystem::path mod = game / "mod.dsb";
    {
        Win32Editor editor(game);
        ASSERT_NE(editor.waitForMainWindow(), nullptr);
        editor.pressKey("Uname");
        editor.setText("Uname", "歩兵A");
        editor.menu("N4");
        editor.menu("N6");
        HWND question = editor.waitForMessageBox();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(Win32Editor::messageText(question), "差分データの出力を行いますか？");
        Win32Editor::answer(question, IDYES);
        HWND save = editor.waitForFileDialog();
        ASSERT_NE(save, nullptr);
        Win32Editor::chooseFile(save, mod);
        ASSERT_TRUE(editor.waitForNoMessageBox());
        // The difference from the backup the editor keeps to the model's image after the same
        // edit.
        model.form.edit("Uname").setText(sj("歩兵A"));
        model.form.commitCurrentUnit();
        const auto backup = readBytes(game / "UNIT_VZ4.BAK");
        ASSERT_EQ(backup, readBytes(unitFile));
        const auto expected = makeDifference(backup, model.document.image().bytes);
        ASSERT_TRUE(expected);
        EXPECT_EQ(readBytes(mod), *expected);
        // Closed without writing: the data file stays as it was.
        ::PostMessageW(editor.main(), WM_CLOSE, 0, 0);
        HWND write = editor.waitForMessageBox();
        ASSERT_NE(write, nullptr);
        Win32Editor::answer(write, IDNO);
        EXPECT_EQ(editor.close(), 0);
        EXPECT_EQ(readBytes(unitFile), backup);
    }
    Win32Editor editor(game);
    ASSERT_NE(editor.waitForMainWindow(), nullptr);
    editor.menu("N5");
    HWND question = editor.waitForMessageBox();
    ASSERT_NE(question, nullptr);
    Win32Editor::answer(question, IDYES);
    HWND open = editor.waitForFileDialog();
    ASSERT_NE(open, nullptr);
    Win32Editor::chooseFile(open, mod);
    HWND imported = editor.waitForMessageBox();
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(Win32Editor::messageText(imported).rfind("差分データをメモリ上に読み込みました。", 0),
              0u);
    Win32Editor::answer(imported, IDOK);
    ASSERT_TRUE(editor.waitForNoMessageBox());
    EXPECT_EQ(editor.text("Uname"), "歩兵A");
    editor.menu("N2");
    HWND write = editor.waitForMessageBox();
    ASSERT_NE(write, nullptr);
    Win32Editor::answer(write, IDYES);
    ASSERT_TRUE(editor.waitForNoMessageBox());
    EXPECT_EQ(readBytes(unitFile), model.document.image().bytes);
    EXPECT_EQ(editor.close(), 0);
}

}  // namespace
}  // namespace varn::test
