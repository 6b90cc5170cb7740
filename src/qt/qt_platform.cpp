/*
 * Carries out the editor's platform calls with Qt: message boxes, file and input dialogs, the
 * clipboard, pictures and the mouse position. Questions, notices and errors meet in runBox(), both
 * file dialogs in fileDialog(), and these as well as the input box run through runModal() with
 * dialogParent() as their owner. Text is converted between UTF-8 and QString at this border, while
 * chosen file paths come back through FolderAlias as the file system's own bytes.
 */
#include "qt/qt_platform.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTranslator>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "editor/message_lines.h"
#include "qt/about_window.h"
#include "qt/choice_dialog.h"
#include "qt/folder_alias.h"
#include "qt/modal_run.h"
#include "qt/picture_reader.h"
#include "qt/typing_limit.h"
#include "qt/unit_view.h"

namespace varn {
namespace {

QString fromUtf8(std::string_view s) {
    // The size is passed along because a string_view need not end in a zero byte.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string toUtf8(const QString& s) {
    return s.toUtf8().toStdString();
}

// A question box that only an explicit はい or いいえ answers: Escape, the window's close and
// Alt+F4 do nothing, so no key press can stand for an answer.
class AnswerOnlyBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Left to Qt, Escape would press the box's escape button, which is Cancel or, in a box
        // with only Yes and No, No. Accepting the event also stops it from travelling on to a
        // parent.
        if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// The message broken into lines by the editor's rule, in the label's font, and the label made
// as wide as the widest of them, so that every character shows and Qt breaks nothing again.
void fitMessage(QMessageBox& box, std::string_view text) {
    // This is the name Qt itself gives the text label inside a message box. If no such label is
    // found, the box keeps the text it was built with and Qt's own line breaking.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label) return;
    const QFontMetrics metrics(label->font());
    auto measure = [&metrics](std::string_view line) {
        return metrics.horizontalAdvance(fromUtf8(line));
    };
    // Set before the text, so that characters such as < are shown and not read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(fromUtf8(messageLines(text, kMessageLineWidth, measure)));
    // The text is read back after the breaking, so the width fits the final lines: lines of 180
    // and 240 pixels give a minimum of 242.
    int width = 0;
    for (const QString& line : box.text().split(u'\n'))
        width = std::max(width, metrics.horizontalAdvance(line));
    label->setMinimumWidth(width + 2);
}

// One modal box with the application's title; returns the button pressed, or nullptr.
QAbstractButton* runBox(QWidget* parent, QMessageBox::Icon icon, const char* title,
                        std::string_view text, QMessageBox::StandardButtons buttons,
                        QMessageBox::StandardButton* pressed) {
    // A Yes button is what makes a box a question, not its icon: notice() uses the question icon
    // with only OK and gets an ordinary box that Escape can close.
    const bool question = buttons.testFlag(QMessageBox::Yes);
    std::unique_ptr<QMessageBox> box =
        question ? std::make_unique<AnswerOnlyBox>(icon, QString::fromUtf8(title), fromUtf8(text),
                                                   buttons, parent)
                 : std::make_unique<QMessageBox>(icon, QString::fromUtf8(title), fromUtf8(text),
                                                 buttons, parent);
    // Qt lets the close button be taken out of the title bar only when CustomizeWindowHint is set,
    // and the title then has to be asked for explicitly.
    if (question)
        box->setWindowFlags((box->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                            ~Qt::WindowCloseButtonHint);
    fitMessage(*box, text);
    runModal(*box);
    // The box and its buttons are destroyed on return, so the returned pointer serves only for a
    // test against nullptr, as in ask(). The choice itself leaves through pressed, which may be
    // nullptr when the caller does not need it.
    if (pressed) *pressed = box->standardButton(box->clickedButton());
    return box->clickedButton();
}

}  // namespace

// Without a parent_ the window active at the moment owns the dialog; that may be nullptr too, and
// the dialog then has no owner.
QWidget* QtPlatform::dialogParent() const {
    if (parent_) return parent_.data();
    return QApplication::activeWindow();
}

namespace {

// Turns the pressed button into an Answer. Closed covers both a box that ended without a click and
// a button outside the three cases.
Answer ask(QWidget* parent, std::string_view question, QMessageBox::StandardButtons buttons) {
    QMessageBox::StandardButton pressed = QMessageBox::NoButton;
    const QAbstractButton* clicked =
        runBox(parent, QMessageBox::Question, "確認", question, buttons, &pressed);
    if (!clicked) return Answer::Closed;
    switch (pressed) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        default:
            return Answer::Closed;
    }
}

}  // namespace

Answer QtPlatform::askYesNo(std::string_view question) {
    return ask(dialogParent(), question, QMessageBox::Yes | QMessageBox::No);
}

Answer QtPlatform::askYesNoCancel(std::string_view question) {
    return ask(dialogParent(), question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

void QtPlatform::notice(std::string_view text) {
    runBox(dialogParent(), QMessageBox::Question, "確認", text, QMessageBox::Ok, nullptr);
}

void QtPlatform::error(std::string_view text) {
    runBox(dialogParent(), QMessageBox::Critical, "エラー", text, QMessageBox::Ok, nullptr);
}

// The filter is a list of description and pattern pairs split by bars: "Text|*.txt;*.csv" becomes
// "Text (*.txt *.csv)", and "Text (*.txt)|*.txt" stays "Text (*.txt)". A last part without a
// partner is dropped, and an empty filter gives an empty list.
QStringList qtNameFilters(std::string_view filter) {
    const QStringList parts = fromUtf8(filter).split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        // Qt separates patterns with blanks where the filter strings use semicolons.
        const QString patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ').trimmed();
        // Qt reads the last parenthesised group as the patterns, so one that already names them
        // stays as it is and any other description gets the patterns appended.
        if (description.endsWith(QStringLiteral("(%1)").arg(patterns)))
            out << description;
        else
            out << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return out;
}

// Shared by opening and saving: opening demands an existing file, saving accepts a new name.
// Cancelling, or an empty selection, gives nullopt.
std::optional<std::string> QtPlatform::fileDialog(const FileDialogOptions& options, bool save) {
    QFileDialog dialog(dialogParent());
    dialog.setObjectName(QString::fromStdString(options.name));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(qtNameFilters(options.filter));
    if (!options.defaultExt.empty())
        dialog.setDefaultSuffix(QString::fromStdString(options.defaultExt));
    // The dialog starts in the folder of the initial path, or else in the working folder, so
    // that it never opens in a folder remembered from another game.
    namespace fs = std::filesystem;
    // The error_code overloads report a path that cannot be examined as no directory instead of
    // throwing, so the dialog still opens.
    std::error_code ec;
    const fs::path initial = options.initialPath;
    fs::path folder = initial;
    fs::path file;
    // A path that is no directory is split: "/game/a.dat" starts in "/game" with "a.dat" selected.
    // A bare "a.dat" leaves the folder empty, which the next check replaces with the working
    // folder.
    if (!initial.empty() && !fs::is_directory(initial, ec)) {
        folder = initial.parent_path();
        file = initial.filename();
    }
    if (folder.empty() || !fs::is_directory(folder, ec)) folder = fs::current_path(ec);
    // The dialog works on the alias's form of the folder, and the same alias turns the choice back
    // into the real path, so it has to live until the return.
    const FolderAlias alias(fs::absolute(folder, ec));
    dialog.setDirectory(alias.shown());
    if (!file.empty()) dialog.selectFile(alias.shownName(file));
    if (runModal(dialog) != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return alias.real(chosen.first()).native();
}

std::optional<std::string> QtPlatform::openFileDialog(const FileDialogOptions& options) {
    return fileDialog(options, false);
}

std::optional<std::string> QtPlatform::saveFileDialog(const FileDialogOptions& options) {
    return fileDialog(options, true);
}

// Cancelling returns defaultText, so the caller cannot tell it from accepting the text unchanged.
// A maxBytes of 0 means no limit.
std::string QtPlatform::inputBox(std::string_view caption, std::string_view prompt,
                                 std::string_view defaultText, std::size_t maxBytes) {
    QInputDialog dialog(dialogParent());
    dialog.setWindowTitle(fromUtf8(caption));
    dialog.setLabelText(fromUtf8(prompt));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(fromUtf8(defaultText));
    auto* edit = dialog.findChild<QLineEdit*>();
    if (edit && maxBytes > 0) limitLineEdit(edit, maxBytes);
    if (runModal(dialog) != QDialog::Accepted) return std::string(defaultText);
    // The box's own text: the dialog's copy may miss a cut made while the text was typed.
    return toUtf8(edit ? edit->text() : dialog.textValue());
}

std::optional<std::string> QtPlatform::clipboardText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Having no text at all is nullopt, distinct from a text that is empty.
    if (!data || !data->hasText()) return std::nullopt;
    return toUtf8(data->text());
}

void QtPlatform::setClipboardText(std::string_view text) {
    QGuiApplication::clipboard()->setText(fromUtf8(text));
}

std::optional<PictureSize> QtPlatform::loadPicture(const std::string& path) {
    // Only the size goes back to the caller; the decoded image stays with readBoundedPicture(),
    // ready for the next request for the same file.
    const QImage image = readBoundedPicture(path);
    if (image.isNull()) return std::nullopt;
    return PictureSize{image.width(), image.height()};
}

Point QtPlatform::mousePosition() {
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

void QtPlatform::showEnlargedPicture(const std::string& path, const Rect& geometry) {
    showUnitView(dialogParent(), path,
                 QRect(geometry.left, geometry.top, geometry.width, geometry.height));
}

void QtPlatform::showAbout(const Point& topLeft) {
    showAboutWindow(dialogParent(), QPoint(topLeft.x, topLeft.y));
}

std::optional<std::vector<bool>> QtPlatform::chooseGroups(const ChoiceList& list) {
    return runChoiceDialog(list, dialogParent());
}

void installJapaneseTranslations(QApplication& app) {
    // Installing a translator does not hand over ownership, and it must live as long as it is in
    // use, so the application is its parent.
    auto* translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The lookup by locale is tried first and the plain file name second. If both fail, the
    // translator is deleted at once and Qt's own texts stay untranslated.
    if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), folder) ||
        translator->load(QStringLiteral("qtbase_ja"), folder)) {
        QApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

}  // namespace varn
