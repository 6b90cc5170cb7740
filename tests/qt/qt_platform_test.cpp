// What QtPlatform adds to Qt: the filter strings, the bounded picture reader, the translations.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "qt/qt_platform.h"
#include "support/long_messages.h"
#include "support/temp_folder.h"

namespace varn::test {
namespace {

// Checks the platform layer against real Qt widgets: filter strings, picture sizes, file dialogs,
// message boxes, the input box and the translated button texts. Calls that open a box block until
// it closes, so each such test first hands its steps to whileModal, which runs them once the box's
// own event loop turns; the steps must end by closing the box, or the call never returns. What
// they see is kept in locals of the test and compared after the call. Pictures are made in memory
// by bmp and written to a temporary folder.
TEST(QtNameFilters, EachPairBecomesOneQtFilter) {
    // A description that already ends in its pattern stays as it is; otherwise the patterns are
    // added in brackets, with spaces for semicolons. The (BMP) in the fourth case is no pattern,
    // so (*.bmp *.BMP) still follows it. An empty filter gives an empty list.
    const struct {
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"リアルタイムヴェルダリスユニットデータ (Unit.vz4)|Unit.vz4|全てのファイル (*.*)|*.*",
         {"リアルタイムヴェルダリスユニットデータ (Unit.vz4)", "全てのファイル (*.*)"}},
        {"リアルタイムヴェルダリスユニットエディター差分ファイル|*.dsb",
         {"リアルタイムヴェルダリスユニットエディター差分ファイル (*.dsb)"}},
        {"絵 (BMP)|*.bmp;*.BMP", {"絵 (BMP) (*.bmp *.BMP)"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qtNameFilters(c.filter), c.expected) << c.filter;
    }
}

// A 24-bit BMP of the given size, header and pixels, written byte by byte.
std::vector<std::uint8_t> bmp(std::int32_t width, std::int32_t height) {
    // Rows of a BMP are padded to a multiple of four bytes: a width of 1 needs 3 bytes and takes
    // 4, a width of 160 needs 480 and takes just that.
    const std::uint32_t row = (static_cast<std::uint32_t>(width < 0 ? 0 : width) * 3 + 3) / 4 * 4;
    const std::uint32_t pixels = row * static_cast<std::uint32_t>(height < 0 ? -height : height);
    std::vector<std::uint8_t> out;
    // Writes the low byte first, as BMP wants its numbers: 54 in four bytes becomes 36 00 00 00 in
    // hex.
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    out.push_back('B');
    out.push_back('M');
    // The file's size: 14 bytes of file header and 40 of info header come before the pixels, which
    // is also why the pixel offset below is 54.
    put(54 + pixels, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    // One plane, then 24 bits a pixel, both two bytes wide, unlike the four-byte fields around
    // them.
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(pixels, 4);
    // Pixels per metre across and down, about 72 to the inch.
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    // The pixels are really there, so the 4097 cases are refused for their size and not for being
    // cut short.
    out.resize(out.size() + pixels, 0x80);
    return out;
}

TEST(QtPlatformPictures, ReadsTheSizeAndRefusesWhatIsTooLargeOrNoPicture) {
    TempFolder folder;
    // The limit is 4096 on either side, itself still allowed. A width of 0 and a file that is only
    // text give no size either.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::optional<std::pair<int, int>> size;
    } cases[] = {
        {"small.bmp", bmp(160, 60), std::pair{160, 60}},
        {"edge.bmp", bmp(4096, 1), std::pair{4096, 1}},
        {"wide.bmp", bmp(4097, 1), std::nullopt},
        {"tall.bmp", bmp(1, 4097), std::nullopt},
        {"empty.bmp", bmp(0, 5), std::nullopt},
        {"text.bmp", {'n', 'o', ' ', 'p', 'i', 'c'}, std::nullopt},
    };
    QtPlatform platform;
    for (const auto& c : cases) {
        writeBytes(folder / c.name, c.bytes);
        const auto size = platform.loadPicture((folder / c.name).string());
        // Asserted before the value is read, since a refused picture has no size to compare.
        ASSERT_EQ(size.has_value(), c.size.has_value()) << c.name;
        if (size) {
            EXPECT_EQ(std::pair(size->width, size->height), *c.size) << c.name;
        }
    }
    EXPECT_FALSE(platform.loadPicture((folder / "missing.bmp").string()));
}

// The name of a game folder as an archive from a Japanese system unpacks it: Shift-JIS bytes
// ("ゲーム"), which are not UTF-8.
const std::string kShiftJisFolder = "\x83\x51\x81\x5B\x83\x80";
// "ユニット.vz4" in Shift-JIS.
const std::string kShiftJisFile = "\x83\x86\x83\x6A\x83\x62\x83\x67.vz4";

TEST(QtPlatformPictures, ReadsAPictureInAFolderNamedInShiftJis) {
    TempFolder root;
    // On a system with byte paths the Shift-JIS name reaches the disk unchanged, and string()
    // below hands the same bytes to the reader.
    const std::filesystem::path units = root.path() / kShiftJisFolder / "UNIT";
    std::filesystem::create_directories(units);
    writeBytes(units / "UNIT001.BMP", bmp(80, 30));
    QtPlatform platform;
    const auto size = platform.loadPicture((units / "UNIT001.BMP").string());
    ASSERT_TRUE(size);
    EXPECT_EQ(std::pair(size->width, size->height), std::pair(80, 30));
}

// Runs check on the modal box the call under test opens, from inside its event loop.
void whileModal(std::function<void(QWidget&)> check) {
    // A zero timer fires when an event loop next runs, which is the one of the box opened
    // afterwards; so this must be called before the blocking call. The check is moved into the
    // timer's function because the parameter is gone by then.
    QTimer::singleShot(0, [check = std::move(check)] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        check(*box);
    });
}

// The whole text must match, the shortcut mark included, as in はい(&Y); null when there is no such
// button, which the question test uses to see that キャンセル is absent.
QAbstractButton* buttonWithText(QWidget& box, const QString& text) {
    for (auto* b : box.findChildren<QAbstractButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// The open dialog starts in the folder of the file it is given, whatever that folder's name, or
// else in the working folder; a file whose name is not UTF-8 is listed readably and comes back as
// its own bytes.
TEST(QtPlatformFileDialog, StartsInTheGameFolderAndGivesBackTheChosenFilesBytes) {
    namespace fs = std::filesystem;
    TempFolder root;
    const struct {
        const char* name;
        std::string folder;   // under root; the working folder when empty
        std::string initial;  // the file the dialog is given, in folder; none when empty
        std::string chosen;   // the file chosen, in folder
        QString shownFolder;  // the folder's last name as the dialog shows it
        QString shownChosen;  // the chosen file's name there
    } cases[] = {
        {"Utf8Folder", "ゲーム", "Unit.vz4", "Unit.vz4", "ゲーム", "Unit.vz4"},
        {"ShiftJisFolder", kShiftJisFolder, "Unit.vz4", "Unit.vz4", "ゲーム", "Unit.vz4"},
        {"ShiftJisFile", kShiftJisFolder, "Unit.vz4", kShiftJisFile, "ゲーム", "ユニット.vz4"},
        {"ShiftJisFileInUtf8Folder", "game", kShiftJisFile, kShiftJisFile, "game", "ユニット.vz4"},
        {"NoInitialFile", "", "", "Unit.vz4", QString(), "Unit.vz4"},
    };
    QtPlatform platform;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = c.folder.empty() ? fs::current_path() : root.path() / c.folder;
        fs::create_directories(folder);
        writeBytes(folder / "Unit.vz4", {1});
        // Every folder holds both files, so the dialog has to tell the two apart by the name
        // shown.
        writeBytes(folder / kShiftJisFile, {2});
        QString startedIn;
        QStringList listed;
        whileModal([&](QWidget& box) {
            auto* dialog = qobject_cast<QFileDialog*>(&box);
            ASSERT_NE(dialog, nullptr);
            startedIn = dialog->directory().dirName();
            // Read before the choice is made, while the dialog still exists; the lists are
            // compared after the call.
            listed = dialog->directory().entryList(QDir::Files);
            // Chosen by the readable name, as a user would; the bytes of the real name must come
            // back from openFileDialog.
            dialog->selectFile(c.shownChosen);
            // QFileDialog makes accept protected, while QDialog has it public; being virtual, the
            // call through the base still runs the file dialog's own version.
            static_cast<QDialog*>(dialog)->accept();
            // A dialog that refused the choice is closed all the same, and the test fails below.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog did not take " << c.shownChosen.toStdString() << " in "
                              << dialog->directory().absolutePath().toStdString();
                // Without this the dialog would stay open and openFileDialog would never return.
                dialog->reject();
            }
        });
        const FileDialogOptions options{"OpenDialog1", "全てのファイル (*.*)|*.*", "vz4",
                                        c.initial.empty() ? "" : (folder / c.initial).string()};
        const auto chosen = platform.openFileDialog(options);
        ASSERT_TRUE(chosen);
        // Compared byte for byte, so a name that was decoded for display and encoded again as
        // UTF-8 would not pass.
        EXPECT_EQ(*chosen, (folder / c.chosen).string());
        // An empty shownFolder stands for the working folder, whose name depends on where the
        // tests are run.
        EXPECT_EQ(startedIn, c.shownFolder.isEmpty() ? QDir::current().dirName() : c.shownFolder);
        EXPECT_TRUE(listed.contains(c.shownChosen)) << listed.join(u',').toStdString();
    }
}

// Neither Escape nor the window's close answers a question, with or without キャンセル.
TEST(QtPlatformQuestions, OnlyAnExplicitButtonAnswers) {
    QtPlatform platform;
    const struct {
        bool cancellable;
        const char* button;
        Answer answer;
    } cases[] = {
        {false, "はい(&Y)", Answer::Yes},     {false, "いいえ(&N)", Answer::No},
        {true, "はい(&Y)", Answer::Yes},      {true, "いいえ(&N)", Answer::No},
        {true, "キャンセル", Answer::Cancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        bool checked = false;
        whileModal([&](QWidget& box) {
            // Both ways out are tried before any button, and the box must still be visible after
            // each; only then is the answer given by a click.
            QTest::keyClick(&box, Qt::Key_Escape);
            EXPECT_TRUE(box.isVisible()) << "Escape answered the question";
            box.close();
            EXPECT_TRUE(box.isVisible()) << "closing the window answered the question";
            EXPECT_FALSE(box.windowFlags() & Qt::WindowCloseButtonHint);
            EXPECT_EQ(buttonWithText(box, "キャンセル") != nullptr, c.cancellable);
            QAbstractButton* b = buttonWithText(box, QString::fromUtf8(c.button));
            ASSERT_NE(b, nullptr);
            b->click();
            // Set last, so it also shows that the steps ran to their end.
            checked = true;
        });
        const char* question = "ユニットデータを、ディスクに書きこみますか？";
        EXPECT_EQ(c.cancellable ? platform.askYesNoCancel(question) : platform.askYesNo(question),
                  c.answer);
        EXPECT_TRUE(checked);
    }
}

// A message that fits a comfortable width stands on one line; a longer one is spread evenly,
// never leaving a line of a character or two.
TEST(QtPlatformQuestions, MessagesWrapEvenly) {
    QtPlatform platform;
    const char* messages[] = {
        "「リアルタイムヴェルダリス」のユニットデータファイルを選択してください。",
        "データ修正後に確定をしていませんが、確定しますか？",
        "差分データをメモリ上に読み込みました。\n実際にゲームで使用する場合は、ユニットデータの"
        "書き込みを行ってください。\n（ユニットデータの書き込みを行わずに終了すると、このデータは"
        "反映されません。）",
    };
    for (const char* message : messages) {
        SCOPED_TRACE(message);
        whileModal([&](QWidget& box) {
            // The name QMessageBox itself gives to the label with its text.
            auto* label = box.findChild<QLabel*>("qt_msgbox_label");
            ASSERT_NE(label, nullptr);
            for (const QString& paragraph : label->text().split(u'\n')) {
                // Lays the paragraph out again in the label's font and width, to learn where its
                // lines break, which the label does not tell.
                QTextLayout layout(paragraph, label->font());
                layout.beginLayout();
                int lines = 0;
                qsizetype lastStart = 0;
                for (QTextLine line = layout.createLine(); line.isValid();
                     line = layout.createLine()) {
                    line.setLineWidth(label->contentsRect().width());
                    lastStart = line.textStart();
                    ++lines;
                }
                layout.endLayout();
                // Characters on the last line: in a paragraph of 40 whose last line starts at 34,
                // 6 are left, the fewest allowed.
                const qsizetype lastLength = paragraph.size() - lastStart;
                // Up to 560 pixels a paragraph must stay on one line; a wider one may break, but
                // not with a short rest.
                if (QFontMetrics(label->font()).horizontalAdvance(paragraph) <= 560)
                    EXPECT_EQ(lines, 1) << paragraph.toStdString();
                else
                    EXPECT_GE(lastLength, 6) << paragraph.toStdString();
            }
            // Return presses the default button and lets notice come back.
            QTest::keyClick(&box, Qt::Key_Return);
        });
        platform.notice(message);
    }
}

// Every character of a message stands inside its box, long paths and unbroken runs included.
TEST(QtPlatformQuestions, LongMessagesAreShownWhole) {
    QtPlatform platform;
    const std::vector<std::string> messages = longMessages("/", '/');
    for (const std::string& message : messages) {
        // The same message goes through notice, error and askYesNo in turn, as the kind at the end
        // of the loop selects.
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(message + " #" + std::to_string(kind));
            whileModal([&](QWidget& box) {
                auto* label = box.findChild<QLabel*>("qt_msgbox_label");
                ASSERT_NE(label, nullptr);
                QString shown = label->text();
                QString whole = QString::fromStdString(message);
                // The box may break lines where it needs to, so line breaks and spaces are taken
                // out of both texts; all other characters must be there in the same order.
                for (QString* t : {&shown, &whole}) {
                    t->remove(u'\n');
                    t->remove(u' ');
                }
                EXPECT_EQ(shown.toStdString(), whole.toStdString());
                const QFontMetrics metrics(label->font());
                const QRect room = label->contentsRect();
                const QStringList lines = label->text().split(u'\n');
                // Each line as broken by the box must fit the label, or the label would wrap or
                // cut it.
                for (const QString& line : lines)
                    EXPECT_LE(metrics.horizontalAdvance(line), room.width()) << line.toStdString();
                // The last line needs no leading below it: three lines of height 14 and leading 2
                // need 46 pixels, not 48.
                EXPECT_LE(lines.size() * metrics.lineSpacing(), room.height() + metrics.leading());
                EXPECT_TRUE(box.rect().contains(label->geometry()));
                EXPECT_LE(box.frameGeometry().width(), box.screen()->availableGeometry().width());
                // The question is closed with its いいえ button, the other two boxes with OK; Escape
                // would not do for a question.
                for (auto* b : box.findChildren<QAbstractButton*>())
                    if (b->text().startsWith(u"いいえ") || b->text() == "OK") {
                        b->click();
                        break;
                    }
            });
            if (kind == 0) platform.notice(message);
            if (kind == 1) platform.error(message);
            if (kind == 2) platform.askYesNo(message);
        }
    }
}

TEST(QtPlatformInputBox, TypingStopsAtTheByteCountGiven) {
    QtPlatform platform;
    whileModal([](QWidget& box) {
        auto* edit = box.findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // The old name is selected so that the first character typed replaces it and its bytes do
        // not count.
        edit->selectAll();
        for (int i = 0; i < 8; ++i) {
            // Sent as text with no key of its own, since no key stands for 国.
            QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, QString(QChar(0x56FD)),
                                Qt::NoModifier);
        }
        // 国 takes two bytes in Shift-JIS: seven make 14, and the eighth would make 16, past the 15
        // allowed.
        EXPECT_EQ(edit->text(), QString(7, QChar(0x56FD)));
        EXPECT_EQ(QToolTip::text(), "15 バイト（全角 7 文字）までしか入力できません。");
        // One byte is still free after the seven, so a fits and brings the count to 15; the b
        // after it is refused.
        QTest::keyClicks(edit, "a");
        QTest::keyClicks(edit, "b");
        EXPECT_EQ(edit->text(), QString(7, QChar(0x56FD)) + "a");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(platform.inputBox("国名変更", "新しい国名を変更してください。", "旧名", 15),
              "国国国国国国国a");
}

// An untranslated text would come back as its English source. The question tests find their
// buttons by these same Japanese texts.
TEST(QtTranslations, QtsOwnButtonsReadJapanese) {
    // main() of the tests installs them as the editor does.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "はい(&Y)");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), "いいえ(&N)");
}

}  // namespace
}  // namespace varn::test
