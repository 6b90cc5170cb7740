/*
 * Builds a fixed-size dialog from child widgets placed at absolute positions, then moves it and
 * hands it to runModal. Fonts come from a list of families for each style, and only the title is
 * shrunk to fit. The dialog is a local object that owns its widgets, so they are destroyed with it
 * on return.
 */
#include "qt/about_window.h"

#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>

#include "pictures/picture_geometry.h"
#include "qt/change_tint.h"
#include "qt/fonts.h"
#include "qt/modal_run.h"
#include "qt/program_icon.h"
#include "varn_version.h"

namespace varn {
namespace {

QFont fontOf(const QStringList& families, int pixels) {
    return japaneseFont(families, pixels);
}

// The title in the substitute fonts runs wider than the window at 21 pixels; it steps down until it
// fits, so that it is never cut off.
QFont fittingFont(QFont font, const QString& text, int room) {
    // 12 pixels is the floor: a text still too wide at that size is returned at 12. The font is a
    // copy, so the caller's keeps its size.
    while (font.pixelSize() > 12 && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

// The owner deletes the label. adjustSize has to follow setFont, because no layout sizes the label
// and its extent depends on the font.
QLabel* label(QDialog& owner, const char* name, const QString& text, const QPoint& at,
              const QFont& font) {
    auto* l = new QLabel(text, &owner);
    l->setObjectName(name);
    l->setFont(font);
    l->adjustSize();
    l->move(at);
    return l;
}

}  // namespace

void showAboutWindow(QWidget* parent, const QPoint& topLeft) {
    QDialog about(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint);
    about.setObjectName("About_KWVARN");
    about.setWindowTitle("リアルタイムヴェルダリスユニットエディターについて");
    about.setModal(true);
    about.setFixedSize(kAboutWidth, kAboutHeight);

    auto* image = new QLabel(&about);
    image->setObjectName("Image1");
    image->setGeometry(16, 24, 33, 33);
    image->setAlignment(Qt::AlignCenter);
    image->setPixmap(QPixmap::fromImage(programIconImage(32)));

    auto* ok = new QPushButton("ＯＫ", &about);
    ok->setObjectName("Button1");
    ok->setGeometry(104, 216, 89, 25);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &about, &QDialog::accept);

    const QFont mincho = fontOf({"ＭＳ 明朝", "IPAMincho", "IPA明朝", "Noto Serif CJK JP"}, 21);
    const QString title = "リアルタイム版ヴェルダリス";
    // The title starts at x = 64 and keeps 8 pixels free on the right, so its room is 289 - 64 - 8
    // = 217 pixels.
    label(about, "Label1", title, {64, 16}, fittingFont(mincho, title, kAboutWidth - 64 - 8));
    label(about, "Label2", "ユニットエディター", {88, 40}, mincho);
    const QString version = QStringLiteral("Version ") + QString::fromLatin1(kVersion);
    label(about, "Label3", version, {88, 72}, mincho);
    QLabel* caution = label(about, "Label5", "※注意", {16, 144},
                            fontOf({"ＭＳ Ｐゴシック", "IPAPGothic", "Noto Sans CJK JP"}, 16));
    // palette() gives a palette to copy, so the changed colour takes effect only through
    // setPalette.
    QPalette red = caution->palette();
    red.setColor(QPalette::WindowText, qColour(kCautionText));
    caution->setPalette(red);
    const QFont gothic = fontOf({"ＭＳ ゴシック", "IPAGothic", "Noto Sans Mono CJK JP"}, 13);
    label(about, "Label6", "くれぐれも、このプログラムで改造した", {24, 168}, gothic);
    label(about, "Label7", "データで、ネット対戦なんかしないでね。", {24, 184}, gothic);

    // With the focus on the button, the keyboard can close the window at once.
    ok->setFocus();
    about.move(topLeft);
    runModal(about);
}

}  // namespace varn
