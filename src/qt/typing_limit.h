#pragma once

#include <QString>
#include <cstddef>

class QLineEdit;
class QWidget;

namespace varn {

// A text just typed or pasted, kept within a field's size in Shift-JIS bytes.
struct LimitedText {
    QString text;
    int caret = 0;
    bool cut = false;  // some of what arrived was left out
};

// Leaves out, whole and last first, the characters before the caret (where typing and pasting
// put them) until the text's Shift-JIS form fits maxBytes, or fits the size the text had before
// (allowed) when that was already larger. Characters without a Shift-JIS form count 2 bytes.
LimitedText limitTypedText(const QString& typed, int caret, std::size_t maxBytes,
                           std::size_t allowed);

// Shift-JIS bytes of a text, 2 for each character that has no Shift-JIS form.
std::size_t sjisByteCount(const QString& text);

// The short note shown where the limit stops typing.
QString typingLimitNote(std::size_t maxBytes);

// Keeps what is typed or pasted into an edit box within maxBytes, with the note beside it.
void limitLineEdit(QLineEdit* edit, std::size_t maxBytes);

// Shows a short note just below a widget, as a tooltip.
void showNoteBelow(QWidget* widget, const QString& note);

}  // namespace varn
