// The Windows editor, varn-editor.exe, started on a demo folder and driven through Win32
// messages: what it shows, typing through the digit rules, confirm and write, and the bytes it
// writes, each compared with the window model of the same core run here over the same file.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "app/settings_file.h"
#include "app/start_arguments.h"
#include "app/table_settings.h"
#include "demo/demo_data.h"
#include "editor/window_place.h"
#include "pictures/bmp_header.h"
#include "pictures/picture_geometry.h"
#include "support/form_fixture.h"
#include "support/temp_folder.h"
#include "support/typing_cases.h"
#include "transfer/clipboard_text.h"
#include "transfer/difference_file.h"
#include "unitfile/field_codec.h"
#include "unitfile/path_text.h"
#include "unitfile/sjis_codec.h"
#include "win32/chart_window.h"
#include "win32/control_ids.h"
#include "win32/editor_driver.h"
#include "win32/text_width.h"
#include "win32/unit_table_window.h"
#include "win32/wide_text.h"

namespace varn::test {
namespace {

std::string sj(const char* utf8) {
    return *encodeSjis(utf8);
}

constexpr char kWriteQuestion[] = "ユニットデータを、ディスクに書きこみますか？";

// A question's はい and いいえ buttons, as soon as it can be seen: each wide enough for its
// caption in the font of message boxes with a little room on each side, side by side without
// overlapping, and wholly inside the box.
void expectCaptionsFit(HWND question) {
    const LOGFONTW messageFont = systemFonts().lfMessageFont;
    HFONT font = ::CreateFontIndirectW(&messageFont);
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ before = ::SelectObject(dc, font);
    RECT inBox;
    ::GetClientRect(question, &inBox);
    int rightOfLast = inBox.left;
    for (const auto& [id, caption] :
         {std::pair{IDYES, "はい(&Y)"}, std::pair{IDNO, "いいえ(&N)"}}) {
        HWND button = ::GetDlgItem(question, id);
        ASSERT_NE(button, nullptr) << caption;
        EXPECT_EQ(Win32Editor::windowTitle(button), caption);
        RECT measured{0, 0, 0, 0};
        const std::wstring text = win32::wideFromUtf8(caption);
        ::DrawTextW(dc, text.c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE);
        RECT place;
        ::GetWindowRect(button, &place);
        ::MapWindowPoints(nullptr, question, reinterpret_cast<POINT*>(&place), 2);
        EXPECT_GE(place.right - place.left, measured.right + 8) << caption;
        EXPECT_GE(place.left, rightOfLast) << caption;
        EXPECT_LE(place.right, inBox.right) << caption;
        EXPECT_LE(place.bottom, inBox.bottom) << caption;
        rightOfLast = place.right;
    }
    ::SelectObject(dc, before);
    ::ReleaseDC(nullptr, dc);
    ::DeleteObject(font);
}

// A new name typed over the shown unit's, key by key, and confirmed.
void typeAndConfirmName(Win32Editor& editor, const char* utf8) {
    editor.pressKey("Uname");
    editor.setText("Uname", "");
    editor.type("Uname", utf8);
    editor.menu("N4");
    editor.settle();
}

// The write command with its question answered はい: the question it asked ("" for none).
std::string writeAnsweringYes(Win32Editor& editor) {
    editor.menu("N2");
    HWND question = editor.waitForMessageBox();
    if (!question) return {};
    expectCaptionsFit(question);
    std::string text = Win32Editor::messageText(question);
    Win32Editor::answer(question, IDYES);
    return editor.waitForNoMessageBox() ? text : "(still asking)";
}

// A command that asks first (N6 writes a difference file) with its question answered はい and the
// file chosen in its dialog: the question's text, "" when the question or the dialog did not come.
std::string differenceThroughDialog(Win32Editor& editor, const char* command,
                                    const std::filesystem::path& file) {
    editor.menu(command);
    HWND question = editor.waitForMessageBox();
    if (!question) return {};
    std::string text = Win32Editor::messageText(question);
    Win32Editor::answer(question, IDYES);
    HWND dialog = editor.waitForFileDialog();
    if (!dialog) return {};
    Win32Editor::chooseFile(dialog, file);
    return text;
}

// A difference file read through the open dialog, every unit its list of changes offers kept
// (the list is a dialog box too): whether the list came and went.
bool importedThroughDialogs(Win32Editor& editor, const std::filesystem::path& file) {
    editor.menu("N5");
    HWND dialog = editor.waitForFileDialog();
    if (!dialog) return false;
    Win32Editor::chooseFile(dialog, file);
    HWND list = editor.waitForMessageBox();
    if (!list || Win32Editor::windowTitle(list) != "差分データ読み込み") return false;
    ::PostMessageW(::GetDlgItem(list, IDOK), BM_CLICK, 0, 0);
    for (int i = 0; i < 500 && ::IsWindow(list); ++i) ::Sleep(20);
    return !::IsWindow(list);
}

// The notice of a difference file read, answered OK: whether it came.
bool answeredImportNotice(Win32Editor& editor) {
    HWND imported = editor.waitForMessageBox();
    if (!imported) return false;
    const bool told =
        Win32Editor::messageText(imported).starts_with("差分データをメモリ上に読み込みました。");
    Win32Editor::answer(imported, IDOK);
    return editor.waitForNoMessageBox() && told;
}

// The window closed with every question it asks answered いいえ: its exit code.
int closeAnsweringNo(Win32Editor& editor) {
    ::PostMessageW(editor.main(), WM_CLOSE, 0, 0);
    while (HWND question = editor.waitForMessageBox(std::chrono::seconds(3))) {
        Win32Editor::answer(question, IDNO);
        ::Sleep(200);
    }
    return editor.close();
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
        model.form.showNationNames();  // set up without a load, which would announce them
        model.form.buildPictureCatalogue();
        model.form.fillUnitList();
        model.form.list("Uno").setIndex(0);
        model.form.showUnit(0);
    }
};

TEST_F(Win32EditorTest, ShowsTheFirstUnitAsTheWindowModelDoes) {
    Win32Editor editor(game);
    ASSERT_NE(editor.waitForMainWindow(), nullptr);
    // The open file and its folder, as Windows writes them, before the program's name.
    EXPECT_EQ(editor.title(), "Unit.vz4 (" + textOfPath(game) + ") - " + kAppTitle);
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
        editor.placeCaret(c.box, c.at < 0 ? 1 << 20 : c.at);  // past the end for -1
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
    EXPECT_EQ(editor.title(), editor.titleWith(std::string(kAppTitle) + " **"));
    editor.setText("Uname", "");
    editor.type("Uname", "歩兵A");
    editor.menu("N4");
    editor.settle();
    EXPECT_EQ(editor.title(), editor.titleWith(std::string(kAppTitle) + " *"));
    EXPECT_EQ(readBytes(unitFile), before) << "a confirm writes nothing";

    ASSERT_EQ(writeAnsweringYes(editor), kWriteQuestion);
    EXPECT_EQ(editor.title(), editor.titleWith(kAppTitle));

    // The same edit through the window model here: the file holds exactly its bytes.
    model.form.edit("Uname").setText(sj("歩兵A"));
    model.form.commitCurrentUnit();
    const auto expected = model.document.image().bytes;
    const auto written = readBytes(unitFile);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(std::string(written.begin() + 256, written.begin() + 256 + 5), sj("歩兵A"));
    EXPECT_EQ(editor.close(), 0);
}

// Only a key that can change a value marks the unit; a confirm by its access key Alt+S ends
// confirmed.
TEST_F(Win32EditorTest, OnlyKeysThatCanChangeAValueMarkTheUnitAndAltSConfirms) {
    Win32Editor editor(game);
    ASSERT_NE(editor.waitForMainWindow(), nullptr);
    HWND uhp = editor.control("Uhp");
    for (const WPARAM key : {WPARAM{VK_F5}, WPARAM{VK_LEFT}, WPARAM{VK_HOME}, WPARAM{VK_SHIFT},
                             WPARAM{VK_CONTROL}, WPARAM{VK_F24}}) {
        SCOPED_TRACE(key);
        ::PostMessageW(uhp, WM_KEYDOWN, key, 1);
        ::PostMessageW(uhp, WM_KEYUP, key, 0xC0000001);
        editor.settle();
        EXPECT_EQ(editor.title(), editor.titleWith(kAppTitle));
    }
    editor.focus("Uhp");
    editor.setText("Uhp", "");
    editor.pressKey("Uhp");
    EXPECT_EQ(editor.title(), editor.titleWith(std::string(kAppTitle) + " **"));
    editor.type("Uhp", "12");
    ASSERT_TRUE(editor.pressKeys({VK_MENU, 'S'}));
    editor.settle();
    EXPECT_EQ(editor.title(), editor.titleWith(std::string(kAppTitle) + " *"));
    EXPECT_EQ(closeAnsweringNo(editor), 0);
}

// A value past its field's limit is refused at the confirm, named with the range; the unit stays
// unconfirmed with what was typed, and nothing is stored.
TEST_F(Win32EditorTest, AValuePastItsFieldsLimitIsRefusedAtTheConfirm) {
    Win32Editor editor(game);
    ASSERT_NE(editor.waitForMainWindow(), nullptr);
    const std::vector<std::uint8_t> before = readBytes(unitFile);
    editor.setText("Uprice", "");
    editor.pressKey("Uprice");
    editor.type("Uprice", "99999");
    editor.menu("N4");
    HWND refused = editor.waitForMessageBox();
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(Win32Editor::messageText(refused),
              "「値段」に 99999 は入りません。0～65535 の範囲で入力してください。");
    Win32Editor::answer(refused, IDOK);
    ASSERT_TRUE(editor.waitForNoMessageBox());
    EXPECT_EQ(editor.title(), editor.titleWith(std::string(kAppTitle) + " **"));
    EXPECT_EQ(editor.text("Uprice"), "99999");
    // Closed with every question answered いいえ, the file keeps its bytes.
    EXPECT_EQ(closeAnsweringNo(editor), 0);
    EXPECT_EQ(readBytes(unitFile), before);
}

TEST_F(Win32EditorTest, AConfirmIsUndoneAndRedoneThroughTheEditMenu) {
    Win32Editor editor(game);
    ASSERT_NE(editor.waitForMainWindow(), nullptr);
    const std::string shown = editor.text("Uname");
    editor.pressKey("Uname");
    editor.setText("Uname", "歩兵A");
    editor.menu("N4");
    editor.settle();
    EXPECT_EQ(editor.title(), editor.titleWith(std::string(kAppTitle) + " *"));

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
    EXPECT_EQ(Win32Editor::messageText(question), kWriteQuestion);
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
    EXPECT_EQ(editor.title(), editor.titleWith(std::string(kAppTitle) + " *"));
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

// Ctrl+Shift+S, 名前を付けて保存 of the ファイル menu, writes the work to another file (beside it,
// where its pictures are), which the title then names and the next write writes; the file that
// was open keeps its bytes.
TEST_F(Win32EditorTest, SaveAsWritesAnotherFileThatTheNextWriteWritesToo) {
    Win32Editor editor(game);
    ASSERT_NE(editor.waitForMainWindow(), nullptr);
    const std::vector<std::uint8_t> before = readBytes(unitFile);
    const auto target = game / "mod.vz4";
    typeAndConfirmName(editor, "歩兵C");
    editor.focus("Uname");
    ASSERT_TRUE(editor.pressKeys({VK_CONTROL, VK_SHIFT, 'S'}));
    HWND dialog = editor.waitForFileDialog();
    ASSERT_NE(dialog, nullptr);
    Win32Editor::chooseFile(dialog, target);
    ASSERT_TRUE(editor.waitForNoMessageBox());
    editor.settle();
    EXPECT_EQ(editor.title(), "mod.vz4 (" + textOfPath(game) + ") - " + kAppTitle);
    ASSERT_TRUE(std::filesystem::exists(target));
    auto written = readBytes(target);
    EXPECT_EQ(std::string(written.begin() + 256, written.begin() + 256 + 5), sj("歩兵C"));
    EXPECT_EQ(readBytes(unitFile), before);

    typeAndConfirmName(editor, "歩兵D");
    ASSERT_EQ(writeAnsweringYes(editor), kWriteQuestion);
    written = readBytes(target);
    EXPECT_EQ(std::string(written.begin() + 256, written.begin() + 256 + 5), sj("歩兵D"));
    EXPECT_EQ(readBytes(unitFile), before);
    EXPECT_EQ(editor.close(), 0);
}

// いいえ to the write command keeps the work pending; the questions of closing offer キャンセル,
// which Escape and the close box do not stand for, and which keeps the window and the work.
TEST_F(Win32EditorTest, NoToTheWriteKeepsTheWorkAndCancelKeepsTheWindowOpen) {
    Win32Editor editor(game);
    ASSERT_NE(editor.waitForMainWindow(), nullptr);
    const std::vector<std::uint8_t> before = readBytes(unitFile);
    typeAndConfirmName(editor, "歩兵B");
    editor.menu("N2");
    HWND write = editor.waitForMessageBox();
    ASSERT_NE(write, nullptr);
    EXPECT_EQ(::GetDlgItem(write, IDCANCEL), nullptr) << "the write command's question";
    Win32Editor::answer(write, IDNO);
    ASSERT_TRUE(editor.waitForNoMessageBox());
    EXPECT_EQ(editor.title(), editor.titleWith(std::string(kAppTitle) + " *"));

    ::PostMessageW(editor.main(), WM_CLOSE, 0, 0);
    HWND closing = editor.waitForMessageBox();
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(Win32Editor::messageText(closing), kWriteQuestion);
    HWND cancel = ::GetDlgItem(closing, IDCANCEL);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(Win32Editor::windowTitle(cancel), "キャンセル");
    // Escape, to the box and to its focused button, and the close box answer nothing.
    for (HWND to : {closing, ::GetDlgItem(closing, IDYES), ::GetDlgItem(closing, IDNO)}) {
        ::PostMessageW(to, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        ::PostMessageW(to, WM_KEYUP, VK_ESCAPE, 0xC0010001);
    }
    ::PostMessageW(closing, WM_SYSCOMMAND, SC_CLOSE, 0);
    ::PostMessageW(closing, WM_CLOSE, 0, 0);
    ::Sleep(500);
    EXPECT_TRUE(::IsWindow(closing) && ::IsWindowVisible(closing)) << "the question was answered";
    Win32Editor::answer(closing, IDCANCEL);
    ASSERT_TRUE(editor.waitForNoMessageBox());
    EXPECT_TRUE(::IsWindowVisible(editor.main()));
    EXPECT_EQ(editor.title(), editor.titleWith(std::string(kAppTitle) + " *"));
    EXPECT_EQ(readBytes(unitFile), before);

    ::PostMessageW(editor.main(), WM_CLOSE, 0, 0);
    closing = editor.waitForMessageBox();
    ASSERT_NE(closing, nullptr);
    Win32Editor::answer(closing, IDYES);
    EXPECT_EQ(editor.close(), 0);
    const auto written = readBytes(unitFile);
    EXPECT_EQ(std::string(written.begin() + 256, written.begin() + 256 + 5), sj("歩兵B"));
}

// Each data file has its own lock: a second editor of the same file is read-only, says why and
// stands aside; one of another game folder started meanwhile writes.
TEST_F(Win32EditorTest, ASecondEditorOfTheSameFileIsReadOnlyAndStandsAside) {
    Win32Editor writer(game);
    ASSERT_NE(writer.waitForMainWindow(), nullptr);
    Win32Editor reader(game);
    HWND why = reader.waitForMessageBox();
    ASSERT_NE(why, nullptr) << "the reason it is read-only";
    Win32Editor::answer(why, IDOK);
    ASSERT_NE(reader.waitForMainWindow(), nullptr);
    EXPECT_EQ(writer.title(), writer.titleWith(kAppTitle));
    EXPECT_EQ(reader.title(), reader.titleWith(std::string(kAppTitle) + "（参照専用）"));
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
    EXPECT_EQ(reader.title(), reader.titleWith(std::string(kAppTitle) + "（参照専用）"));
    EXPECT_EQ(reader.waitForMessageBox(std::chrono::seconds(1)), nullptr);
    reader.setText("Uname", writer.text("Uname").c_str());
    EXPECT_EQ(reader.text("Uname"), writer.text("Uname"));
    // Its boxes take no typing at all.
    EXPECT_TRUE(::GetWindowLongW(reader.control("Uname"), GWL_STYLE) & ES_READONLY);
    reader.type("Uname", "xy");
    reader.settle();
    EXPECT_EQ(reader.text("Uname"), writer.text("Uname"));
    EXPECT_FALSE(::IsWindowEnabled(reader.control("Uinst_flg1")));
    EXPECT_TRUE(::IsWindowEnabled(reader.control("Uno")));
    const std::vector<std::uint8_t> before = readBytes(unitFile);

    const std::filesystem::path otherGame = temp / "other";
    demo::writeDemoFolder(otherGame);
    Win32Editor other(otherGame);
    ASSERT_NE(other.waitForMainWindow(), nullptr);
    EXPECT_EQ(other.title(), other.titleWith(kAppTitle));
    EXPECT_EQ(other.waitForMessageBox(std::chrono::seconds(1)), nullptr);
    EXPECT_EQ(other.close(), 0);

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
        EXPECT_EQ(differenceThroughDialog(editor, "N6", mod), "差分データの出力を行いますか？");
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
    ASSERT_TRUE(importedThroughDialogs(editor, mod));
    ASSERT_TRUE(answeredImportNotice(editor));
    EXPECT_EQ(editor.text("Uname"), "歩兵A");
    editor.menu("N2");
    HWND write = editor.waitForMessageBox();
    ASSERT_NE(write, nullptr);
    Win32Editor::answer(write, IDYES);
    ASSERT_TRUE(editor.waitForNoMessageBox());
    EXPECT_EQ(readBytes(unitFile), model.document.image().bytes);
    EXPECT_EQ(editor.close(), 0);
}

// Killed after typing without a confirm: the next start offers the typed name back, unconfirmed
// in its unit, and a confirm and a write then store it.
TEST_F(Win32EditorTest, ValuesTypedButNotConfirmedComeBackAfterAKill) {
    const std::vector<std::uint8_t> data = readBytes(unitFile);
    {
        Win32Editor editor(game);
        ASSERT_NE(editor.waitForMainWindow(), nullptr);
        editor.pressKey("Uname");
        editor.setText("Uname", "歩兵A");
        editor.settle();
        EXPECT_EQ(editor.title(), editor.titleWith(std::string(kAppTitle) + " **"));
    }  // ended as a crash ends it
    EXPECT_EQ(readBytes(unitFile), data);

    Win32Editor editor(game);
    HWND recover = editor.waitForMessageBox();
    ASSERT_NE(recover, nullptr) << "no offer of the typed values";
    EXPECT_EQ(Win32Editor::messageText(recover).rfind(
                  "前回、書き込まれなかった変更があります。復元しますか？", 0),
              0u);
    Win32Editor::answer(recover, IDYES);
    ASSERT_NE(editor.waitForMainWindow(), nullptr);
    ASSERT_TRUE(editor.waitForNoMessageBox());
    EXPECT_EQ(editor.text("Uname"), "歩兵A");
    EXPECT_EQ(editor.title(), editor.titleWith(std::string(kAppTitle) + " **"));
    editor.menu("N4");
    editor.settle();
    EXPECT_EQ(editor.title(), editor.titleWith(std::string(kAppTitle) + " *"));
    ASSERT_EQ(writeAnsweringYes(editor), kWriteQuestion);
    EXPECT_EQ(editor.close(), 0);
    model.form.edit("Uname").setText(sj("歩兵A"));
    model.form.commitCurrentUnit();
    EXPECT_EQ(readBytes(unitFile), model.document.image().bytes);
}

// A game folder named in Japanese and in letters outside its code page: the journal kept there
// is offered back after a crash, a difference file is written there and read back through the
// dialogs, and the picture there opens enlarged.
TEST_F(Win32EditorTest, EverythingWorksInAFolderNamedInAnyLetters) {
    const std::filesystem::path folder = temp / "ゲーム 한글";
    demo::writeDemoFolder(folder);
    const std::filesystem::path mod = folder / "差分 ü.dsb";
    const std::string firstName = decodeSjis(model.form.edit("Uname").text());
    {
        Win32Editor editor(folder);
        ASSERT_NE(editor.waitForMainWindow(), nullptr);
        editor.pressKey("Uname");
        editor.setText("Uname", "歩兵A");
        editor.menu("N4");
        editor.settle();
        EXPECT_TRUE(std::filesystem::exists(folder / "UNIT_VZ4.JNL"));
        ASSERT_FALSE(differenceThroughDialog(editor, "N6", mod).empty());
        ASSERT_TRUE(editor.waitForNoMessageBox());
        model.form.edit("Uname").setText(sj("歩兵A"));
        model.form.commitCurrentUnit();
        const auto expected =
            makeDifference(readBytes(folder / "UNIT_VZ4.BAK"), model.document.image().bytes);
        ASSERT_TRUE(expected);
        EXPECT_EQ(readBytes(mod), *expected);
    }  // ended as a crash ends it
    Win32Editor editor(folder);
    HWND recover = editor.waitForMessageBox();
    ASSERT_NE(recover, nullptr);
    EXPECT_EQ(Win32Editor::messageText(recover).rfind(
                  "前回、書き込まれなかった変更があります。復元しますか？", 0),
              0u);
    Win32Editor::answer(recover, IDNO);
    ASSERT_NE(editor.waitForMainWindow(), nullptr);
    EXPECT_EQ(editor.text("Uname"), firstName);
    ASSERT_TRUE(importedThroughDialogs(editor, mod));
    ASSERT_TRUE(answeredImportNotice(editor));
    EXPECT_EQ(editor.text("Uname"), "歩兵A");

    Win32Editor::click(editor.control("Unit_Image"), POINT{10, 10});
    HWND view = editor.waitForWindow(L"VarnModal");
    ASSERT_NE(view, nullptr);
    Win32Editor::click(::GetWindow(view, GW_CHILD), POINT{5, 5});
    EXPECT_TRUE(editor.waitForNoWindow(L"VarnModal"));
    EXPECT_EQ(closeAnsweringNo(editor), 0);
}

// --help: the help text in a window of its own (the program has no console), naming the user's
// folder as Windows has it; ＯＫ ends the program.
TEST_F(Win32EditorTest, TheHelpShowsInAWindowAndNamesTheWindowsFolder) {
    Win32Editor editor(game, "--help");
    HWND window = editor.waitForWindow(L"VarnModal");
    ASSERT_NE(window, nullptr);
    std::wstring expected;
    for (wchar_t c : win32::wideFromUtf8(startUsage())) {
        if (c == L'\n') expected += L'\r';
        expected += c;
    }
    EXPECT_EQ(Win32Editor::editText(window), win32::utf8FromWide(expected));
    EXPECT_NE(startUsage().find("(%APPDATA%\\varn-editor)"), std::string::npos);
    EXPECT_EQ(startUsage().find("XDG"), std::string::npos);
    ::PostMessageW(::GetDlgItem(window, IDOK), BM_CLICK, 0, 0);
    EXPECT_EQ(editor.waitForEnd(), 0);
}

// A start in a folder without settings, from the build tree (which delivers none): the error
// names the file it looked for, in that folder, and the editor ends without a window.
TEST_F(Win32EditorTest, TheMissingSettingsFileIsNamedWithTheFolderSearched) {
    const std::filesystem::path folder = temp / "設定なし";
    std::filesystem::create_directories(folder);
    Win32Editor editor(folder);
    HWND box = editor.waitForMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Win32Editor::messageText(box),
              "「リアルタイムヴェルダリスユニットエディター」の設定ファイルが見つかりません。\n"
              "実行を終了します。\n探した設定ファイル: " +
                  textOfPath(folder / "KWCFG.DAT"));
    Win32Editor::answer(box, IDOK);
    EXPECT_EQ(editor.close(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "KWCFG.DAT"));
}

// The input box for a nation's new name, from the first item of the pop-up menu of its box;
// nullptr when it did not show.
HWND openNameBox(Win32Editor& editor, std::string_view nation) {
    editor.rightClick(nation);
    HWND popup = editor.waitForWindow(L"#32768");
    if (!popup) return nullptr;
    Win32Editor::chooseMenuItem(popup, 0);
    return editor.waitForWindow(L"VarnModal");
}

// A nation renamed through the pop-up menu of its box and the input box, then written: the file
// holds exactly the bytes the window model gives after the same rename.
TEST_F(Win32EditorTest, ANationRenamedThroughItsPopUpIsWrittenAsTheModelWritesIt) {
    Win32Editor editor(game);
    ASSERT_NE(editor.waitForMainWindow(), nullptr);
    const std::string before = decodeSjis(model.form.check("Unat_3").caption());
    ASSERT_EQ(editor.text("Unat_3"), before);
    HWND box = openNameBox(editor, "Unat_3");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Win32Editor::windowTitle(box), "国名変更");
    EXPECT_EQ(Win32Editor::messageText(box), "新しい国名を変更してください。");
    EXPECT_EQ(Win32Editor::editText(box), before);
    Win32Editor::answerInput(box, "新しい国名");
    ASSERT_TRUE(editor.waitForNoWindow(L"VarnModal"));
    EXPECT_EQ(editor.text("Unat_3"), "新しい国名");
    EXPECT_EQ(editor.title(), editor.titleWith(std::string(kAppTitle) + " **"));

    editor.menu("N4");
    ASSERT_EQ(writeAnsweringYes(editor), kWriteQuestion);

    model.platform.inputAnswers = {"新しい国名"};
    model.form.N7Click(model.form.check("Unat_3"));
    model.form.commitCurrentUnit();
    model.document.setNationNames(model.document.nationNames());
    const auto written = readBytes(unitFile);
    EXPECT_EQ(written, model.document.image().bytes);
    const std::string slot3(written.begin() + 32, written.begin() + 48);
    EXPECT_EQ(slot3.substr(0, slot3.find('\0')), sj("新しい国名"));
    EXPECT_EQ(editor.close(), 0);
}

// The pop-up menu the editor opens next, once shown (nullptr if none), checked to stand right
// under the box, from its left edge: where a pop-up asked for from the keyboard opens.
HWND popUpUnder(Win32Editor& editor, HWND box) {
    HWND popup = editor.waitForWindow(L"#32768");
    if (!popup) return nullptr;
    RECT under;
    RECT shown;
    ::GetWindowRect(box, &under);
    ::GetWindowRect(popup, &shown);
    EXPECT_EQ(shown.top, under.bottom);
    EXPECT_EQ(shown.left, under.left);
    return popup;
}

// The context menu asked for from the keyboard (the system says so with a point of -1, -1, given
// either sign-extended or not) opens a nation box's pop-up under the box; the rename cancelled
// leaves the name, yet counts as an edit.
TEST_F(Win32EditorTest, TheNationPopUpFromTheKeyboardOpensUnderTheBoxAndACancelKeepsTheName) {
    Win32Editor editor(game);
    ASSERT_NE(editor.waitForMainWindow(), nullptr);
    const std::string name = editor.text("Unat_3");
    HWND box = editor.control("Unat_3");
    for (const LPARAM keyboard : {static_cast<LPARAM>(-1), static_cast<LPARAM>(0xFFFFFFFF)}) {
        ::PostMessageW(box, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(box), keyboard);
        HWND popup = popUpUnder(editor, box);
        ASSERT_NE(popup, nullptr);
        ::PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 1);
        ASSERT_TRUE(editor.waitForNoWindow(L"#32768"));
    }
    EXPECT_EQ(editor.title(), editor.titleWith(kAppTitle)) << "a pop-up closed is no edit";

    ::PostMessageW(box, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(box), -1);
    HWND popup = editor.waitForWindow(L"#32768");
    ASSERT_NE(popup, nullptr);
    Win32Editor::chooseMenuItem(popup, 0);
    HWND input = editor.waitForWindow(L"VarnModal");
    ASSERT_NE(input, nullptr);
    ::SendMessageW(::FindWindowExW(input, nullptr, L"Edit", nullptr), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(L"別の名前"));
    Win32Editor::answer(input, IDCANCEL);
    ASSERT_TRUE(editor.waitForNoWindow(L"VarnModal"));
    EXPECT_EQ(editor.text("Unat_3"), name);
    EXPECT_EQ(editor.title(), editor.titleWith(std::string(kAppTitle) + " **"));
    EXPECT_EQ(closeAnsweringNo(editor), 0);
}

// The context-menu key, and Shift+F10, pressed on the keyboard while a nation box has the focus
// open that box's pop-up under it, as a right click opens it at the pointer.
TEST_F(Win32EditorTest, TheContextMenuKeysOpenThePopUpOfTheNationBoxWithTheFocus) {
    Win32Editor editor(game);
    ASSERT_NE(editor.waitForMainWindow(), nullptr);
    const std::string name = editor.text("Unat_2");
    HWND box = editor.control("Unat_2");
    editor.focus("Unat_2");
    ASSERT_EQ(editor.focused(), box);
    ASSERT_EQ(editor.checked("Unat_2"), model.form.check("Unat_2").checked())
        << "a press let go outside the box clicks nothing";
    for (const auto& keys : {std::vector<WORD>{VK_APPS}, std::vector<WORD>{VK_SHIFT, VK_F10}}) {
        SCOPED_TRACE(keys.size() == 1 ? "the context-menu key" : "Shift+F10");
        ASSERT_TRUE(editor.pressKeys(keys));
        ASSERT_NE(popUpUnder(editor, box), nullptr);
        ASSERT_TRUE(editor.pressKeys({VK_ESCAPE}));
        ASSERT_TRUE(editor.waitForNoWindow(L"#32768"));
        EXPECT_EQ(editor.focused(), box);
    }
    // The pop-up is the one of that nation: its command renames it.
    ASSERT_TRUE(editor.pressKeys({VK_APPS}));
    HWND popup = editor.waitForWindow(L"#32768");
    ASSERT_NE(popup, nullptr);
    Win32Editor::chooseMenuItem(popup, 0);
    HWND input = editor.waitForWindow(L"VarnModal");
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(Win32Editor::editText(input), name);
    Win32Editor::answer(input, IDCANCEL);
    ASSERT_TRUE(editor.waitForNoWindow(L"VarnModal"));
    EXPECT_EQ(closeAnsweringNo(editor), 0);
}

// A click on the battle picture opens it at its own size on a teal margin, borderless and
// centred on the pointer; a click on the margin leaves it, one on the picture closes it.
TEST_F(Win32EditorTest, ThePictureOpensEnlargedAroundThePointerAndAClickOnItClosesIt) {
    Win32Editor editor(game);
    ASSERT_NE(editor.waitForMainWindow(), nullptr);
    const POINT pointer{420, 310};
    ASSERT_TRUE(::SetCursorPos(pointer.x, pointer.y));
    Win32Editor::click(editor.control("Unit_Image"), POINT{10, 10});
    HWND view = editor.waitForWindow(L"VarnModal");
    ASSERT_NE(view, nullptr);

    const auto size = readBmpSize(game / "UNIT" / "UNIT001.BMP");
    ASSERT_TRUE(size);
    const Rect expected = enlargedViewGeometry(Point{pointer.x, pointer.y}, size.value());
    RECT r;
    ::GetWindowRect(view, &r);
    EXPECT_EQ(r.left, expected.left);
    EXPECT_EQ(r.top, expected.top);
    EXPECT_EQ(r.right - r.left, expected.width);
    EXPECT_EQ(r.bottom - r.top, expected.height);
    EXPECT_EQ(::GetWindowLongW(view, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME | WS_BORDER), 0);
    HWND picture = ::GetWindow(view, GW_CHILD);
    ASSERT_NE(picture, nullptr);
    RECT inside;
    ::GetWindowRect(picture, &inside);
    EXPECT_EQ(inside.left - r.left, 3);
    EXPECT_EQ(inside.top - r.top, 3);
    EXPECT_EQ(inside.right - inside.left, size.value().width);

    Win32Editor::click(view, POINT{1, 1});
    editor.settle();
    EXPECT_TRUE(::IsWindowVisible(view)) << "a click on the margin closed the window";
    Win32Editor::click(picture, POINT{5, 5});
    EXPECT_TRUE(editor.waitForNoWindow(L"VarnModal"));
    EXPECT_EQ(editor.close(), 0);
}

// An installed editor (the program in bin, the delivered settings in share\varn-editor) started by
// a double click on a data file and from the Start menu: its settings, backup and journal are the
// user's, in %APPDATA%\varn-editor, seeded from the delivered file; the game folder's own
// settings, and the program's folder, are left alone.
TEST_F(Win32EditorTest, AnInstalledEditorKeepsItsSettingsInTheUsersAppData) {
    const std::filesystem::path installed = temp / "プログラム";
    std::filesystem::create_directories(installed / "bin");
    std::filesystem::create_directories(installed / "share" / "varn-editor");
    const std::filesystem::path program = installed / "bin" / "varn-editor.exe";
    std::filesystem::copy_file(editorProgramPath(), program);
    writeText(installed / "share" / "varn-editor" / "KWCFG.DAT", "10,20,480,640,1,1,");
    const std::filesystem::path appData = temp / "ユーザー 한" / "AppData";
    std::filesystem::create_directories(appData);
    const std::filesystem::path user = appData / "varn-editor";
    const Win32Editor::Variable variable{"APPDATA", textOfPath(appData)};
    const std::string gameSettings = readText(game / "KWCFG.DAT");
    const std::string firstName = decodeSjis(model.form.edit("Uname").text());
    {
        // Explorer starts the program in the document's folder with the document as argument.
        const std::string argument =
            std::string(1, '"').append(textOfPath(unitFile)).append(1, '"');
        Win32Editor editor(program, game, argument, variable);
        ASSERT_NE(editor.waitForMainWindow(), nullptr);
        EXPECT_EQ(editor.text("Uname"), firstName);
        EXPECT_EQ(readBytes(user / "UNIT_VZ4.BAK"), readBytes(unitFile));
        const auto saved = parseSettingsLine(readText(user / "KWCFG.DAT"));
        ASSERT_TRUE(saved);
        EXPECT_TRUE(
            std::filesystem::equivalent(expandSettingsPath(saved->path, temp.path()), unitFile));
        editor.pressKey("Uname");
        editor.setText("Uname", "歩兵A");
        editor.menu("N4");
        editor.settle();
        EXPECT_TRUE(std::filesystem::exists(user / "UNIT_VZ4.JNL"));
        EXPECT_EQ(closeAnsweringNo(editor), 0);
    }
    {
        // The Start menu's entry names the program alone.
        Win32Editor editor(program, installed / "bin", "", variable);
        ASSERT_NE(editor.waitForMainWindow(), nullptr);
        EXPECT_EQ(editor.text("Uname"), firstName);
        EXPECT_EQ(editor.close(), 0);
    }
    EXPECT_EQ(readText(game / "KWCFG.DAT"), gameSettings);
    EXPECT_FALSE(std::filesystem::exists(game / "UNIT_VZ4.JNL"));
    EXPECT_FALSE(std::filesystem::exists(installed / "bin" / "KWCFG.DAT"));
    EXPECT_EQ(readText(installed / "share" / "varn-editor" / "KWCFG.DAT"), "10,20,480,640,1,1,");
}

WindowRect frameOf(HWND window) {
    RECT r;
    ::GetWindowRect(window, &r);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

WindowRect workArea() {
    RECT r{};
    EXPECT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0));
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

bool wholly(const WindowRect& frame, const WindowRect& area) {
    return frame.x >= area.x && frame.y >= area.y && frame.x + frame.width <= area.x + area.width &&
           frame.y + frame.height <= area.y + area.height;
}

// A question and the nation's name box stand over the main window, wherever the window is, and
// wholly on the screen.
TEST_F(Win32EditorTest, AQuestionAndTheNameBoxStandOverTheMainWindow) {
    Win32Editor editor(game);
    ASSERT_NE(editor.waitForMainWindow(), nullptr);
    const WindowRect work = workArea();
    for (const POINT at : {POINT{10, 20}, POINT{700, 300}}) {
        ::SetWindowPos(editor.main(), nullptr, at.x, at.y, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        editor.settle();
        editor.menu("N6");
        HWND question = editor.waitForMessageBox();
        ASSERT_NE(question, nullptr);
        const WindowRect main = frameOf(editor.main());
        const WindowRect box = frameOf(question);
        EXPECT_EQ(box, placeOver(main, box.width, box.height, work)) << at.x;
        EXPECT_TRUE(wholly(box, work)) << at.x;
        Win32Editor::answer(question, IDNO);
        ASSERT_TRUE(editor.waitForNoMessageBox());

        HWND nameBox = openNameBox(editor, "Unat_3");
        ASSERT_NE(nameBox, nullptr);
        const WindowRect name = frameOf(nameBox);
        EXPECT_EQ(name, placeOver(main, name.width, name.height, work)) << at.x;
        EXPECT_TRUE(wholly(name, work)) << at.x;
        Win32Editor::answer(nameBox, IDCANCEL);
        ASSERT_TRUE(editor.waitForNoWindow(L"VarnModal"));
    }
    EXPECT_EQ(closeAnsweringNo(editor), 0);
}

// The window opens where the settings file puts it; where the user moved it and its size are
// what the file holds after the close.
TEST_F(Win32EditorTest, TheWindowStandsWhereTheSettingsSayAndLeavesItsPlaceThere) {
    const std::filesystem::path settings = game / "KWCFG.DAT";
    auto record = parseSettingsLine(readText(settings));
    ASSERT_TRUE(record);
    record->left = 123;
    record->top = 77;
    writeText(settings, formatSettingsLine(*record));

    Win32Editor editor(game);
    ASSERT_NE(editor.waitForMainWindow(), nullptr);
    RECT r;
    ::GetWindowRect(editor.main(), &r);
    EXPECT_EQ(r.left, 123);
    EXPECT_EQ(r.top, 77);
    ::SetWindowPos(editor.main(), nullptr, 200, 150, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    editor.settle();
    ::GetWindowRect(editor.main(), &r);
    EXPECT_EQ(editor.close(), 0);
    const auto saved = parseSettingsLine(readText(settings));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->left, 200);
    EXPECT_EQ(saved->top, 150);
    EXPECT_EQ(saved->width, r.right - r.left);
    EXPECT_EQ(saved->height, r.bottom - r.top);
}

// The unit table's window class, as the table registers it.
constexpr wchar_t kUnitTableClass[] = L"VarnUnitTable";

TEST_F(Win32EditorTest, TheUnitTableIsMadeWhenFirstOpenedAndItsSettingsOutliveAStartWithout) {
    const std::filesystem::path tableFile = game / kTableSettingsName;
    TableSettings left;
    left.place = std::array<int, 4>{40, 30, 700, 420};
    left.order = {"Uname"};
    writeText(tableFile, formatTableSettings(left));
    {
        // Started with the table closed: no table until the menu opens it, then every unit.
        Win32Editor editor(game);
        ASSERT_NE(editor.waitForMainWindow(), nullptr);
        EXPECT_FALSE(editor.hasWindow(kUnitTableClass));
        EXPECT_EQ(editor.close(), 0);
    }
    EXPECT_EQ(readText(tableFile), formatTableSettings(left)) << "a start without the table";
    {
        Win32Editor editor(game);
        ASSERT_NE(editor.waitForMainWindow(), nullptr);
        editor.menu("UnitTable1");
        HWND table = editor.waitForWindow(kUnitTableClass);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(::SendMessageW(::GetDlgItem(table, win32::UnitTableWindow::kTableId),
                                 LVM_GETITEMCOUNT, 0, 0),
                  kUnitCount);
        RECT frame;
        ::GetWindowRect(table, &frame);
        EXPECT_EQ(frame.left, 40);
        EXPECT_EQ(frame.top, 30);
        EXPECT_EQ(editor.close(), 0);
    }
    EXPECT_TRUE(readTableSettings(tableFile).open);
    // Left open, it opens with the editor; the menu item closes it.
    Win32Editor editor(game);
    ASSERT_NE(editor.waitForMainWindow(), nullptr);
    ASSERT_NE(editor.waitForWindow(kUnitTableClass), nullptr);
    editor.menu("UnitTable1");
    EXPECT_TRUE(editor.waitForNoWindow(kUnitTableClass));
    EXPECT_EQ(editor.close(), 0);
    EXPECT_FALSE(readTableSettings(tableFile).open);
}

// The unit table, the change list and the chart open beside the main window at their first showing,
// not over it where the screen has room, and wholly on the screen.
TEST_F(Win32EditorTest, TheTableAndTheChangeListOpenBesideTheMainWindow) {
    Win32Editor editor(game);
    ASSERT_NE(editor.waitForMainWindow(), nullptr);
    ::SetWindowPos(editor.main(), nullptr, 10, 20, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    editor.settle();
    const WindowRect work = workArea();
    const WindowRect main = frameOf(editor.main());
    for (const auto& [command, cls] :
         {std::pair{"UnitTable1", kUnitTableClass}, std::pair{"Changes1", L"VarnChangeList"},
          std::pair{"Graph1", L"VarnChart"}}) {
        SCOPED_TRACE(command);
        editor.menu(command);
        HWND window = editor.waitForWindow(cls);
        ASSERT_NE(window, nullptr);
        const WindowRect frame = frameOf(window);
        EXPECT_EQ(frame, placeBeside(main, frame.width, frame.height, work));
        EXPECT_TRUE(wholly(frame, work));
        if (main.x + main.width + frame.width < work.x + work.width) {
            EXPECT_GE(frame.x, main.x + main.width) << "beside, not over the main window";
        }
    }
    EXPECT_EQ(closeAnsweringNo(editor), 0);
}

// 表示 → グラフ and its key Ctrl+G open the chart, made when first asked for.
TEST_F(Win32EditorTest, TheMenuItemAndCtrlGOpenTheChart) {
    Win32Editor editor(game);
    ASSERT_NE(editor.waitForMainWindow(), nullptr);
    EXPECT_FALSE(editor.hasWindow(L"VarnChart"));
    editor.menu("Graph1");
    HWND chart = editor.waitForWindow(L"VarnChart");
    ASSERT_NE(chart, nullptr);
    ::PostMessageW(chart, WM_CLOSE, 0, 0);
    ASSERT_TRUE(editor.waitForNoWindow(L"VarnChart"));
    ASSERT_TRUE(editor.pressKeys({VK_CONTROL, 'G'}));
    ASSERT_EQ(editor.waitForWindow(L"VarnChart"), chart);
    // Its boxes are reached by their keys: Alt+Y, then an arrow, chooses the next 縦軸.
    HWND y = ::GetDlgItem(chart, win32::ChartWindow::kYId);
    const LRESULT before = ::SendMessageW(y, CB_GETCURSEL, 0, 0);
    ASSERT_TRUE(editor.pressKeys({VK_MENU, 'Y'}));
    ASSERT_TRUE(editor.pressKeys({VK_DOWN}));
    editor.settle();
    EXPECT_EQ(::SendMessageW(y, CB_GETCURSEL, 0, 0), before + 1);
    EXPECT_EQ(closeAnsweringNo(editor), 0);
}

}  // namespace
}  // namespace varn::test
