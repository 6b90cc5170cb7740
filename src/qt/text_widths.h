#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QStringView>
#include <cstdint>
#include <unordered_map>

namespace varn {

// Widths of one-line texts in a font, as the sum of their characters' advances, each looked up
// once. It costs a look-up per new character where laying out a text costs its shaping: the
// unit table measures its 160 headings each time it is made. A character of no script of its
// own (a space, a bracket, a digit) is set in the font of the script before it, as a laid-out
// text sets it: after kana or kanji that is the Japanese font, whose space is wider. Texts of
// kana, kanji, digits and letters come out as wide as laid out, to the rounding.
class TextWidths {
  public:
    explicit TextWidths(const QFont& font) : metrics_(font) {}
    int of(QStringView text);

  private:
    QFontMetricsF metrics_;
    std::unordered_map<std::uint32_t, qreal> advances_;  // by script and character
};

}  // namespace varn
