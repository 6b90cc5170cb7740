/*
 * Holds an edit box to a size in Shift-JIS bytes although its text is UTF-16. limitLineEdit runs
 * at each user edit: sjisByteCount measures, limitTypedText shortens, and a cut text is written
 * back with a tooltip.
 */
#include "qt/typing_limit.h"

#include <QLineEdit>
#include <QToolTip>
#include <algorithm>
#include <memory>

#include "unitfile/sjis_codec.h"

namespace varn {

std::size_t sjisByteCount(const QString& text) {
    std::size_t bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is one character and must be encoded whole, so it takes two steps of
        // the index.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const auto one = encodeSjis(text.mid(i, n).toUtf8().toStdString());
        bytes += one ? one->size() : 2;
        i += n - 1;
    }
    return bytes;
}

LimitedText limitTypedText(const QString& typed, int caret, std::size_t maxBytes,
                           std::size_t allowed) {
    LimitedText out{typed, std::clamp(caret, 0, static_cast<int>(typed.size())), false};
    const std::size_t limit = std::max(maxBytes, allowed);
    std::size_t bytes = sjisByteCount(out.text);
    // With a limit of 4 bytes, "あいう" and the caret at 3, 6 bytes become 4 by removing "う", and the
    // caret moves to 2. Text after the caret is never touched, so the loop also ends at caret 0.
    while (bytes > limit && out.caret > 0) {
        const int n = out.caret >= 2 && out.text.at(out.caret - 1).isLowSurrogate() &&
                              out.text.at(out.caret - 2).isHighSurrogate()
                          ? 2
                          : 1;
        bytes -= sjisByteCount(out.text.mid(out.caret - n, n));
        out.text.remove(out.caret - n, n);
        out.caret -= n;
        out.cut = true;
    }
    return out;
}

QString typingLimitNote(std::size_t maxBytes) {
    return QStringLiteral("%1 バイト（全角 %2 文字）までしか入力できません。")
        .arg(maxBytes)
        .arg(maxBytes / 2);
}

void showNoteBelow(QWidget* widget, const QString& note) {
    QToolTip::showText(widget->mapToGlobal(QPoint(0, widget->height())), note, widget);
}

void limitLineEdit(QLineEdit* edit, std::size_t maxBytes) {
    auto before = std::make_shared<QString>(edit->text());
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, maxBytes, before] {
        const LimitedText limited =
            limitTypedText(edit->text(), edit->cursorPosition(), maxBytes, sjisByteCount(*before));
        if (limited.cut) {
            // setText emits no textEdited, so this handler is not entered again, but it moves the
            // cursor, which is why the caret is restored afterwards.
            edit->setText(limited.text);
            edit->setCursorPosition(limited.caret);
            showNoteBelow(edit, typingLimitNote(maxBytes));
        }
        *before = edit->text();
    });
}

}  // namespace varn
