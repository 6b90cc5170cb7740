#include "editor/search_text.h"

#include <array>
#include <cstdint>

#include "unitfile/utf8.h"

namespace varn {
namespace {

// Full-width katakana of the half-width forms U+FF61 … U+FF9F, in order.
constexpr std::array<char32_t, 63> kHalfWidthKana = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x3099, 0x309A};

constexpr char32_t kVoiced = 0x3099;
constexpr char32_t kSemiVoiced = 0x309A;

bool isHaRow(char32_t c) {
    return c >= 0x30CF && c <= 0x30DB && (c - 0x30CF) % 3 == 0;
}

// The kana a voiced or semi-voiced mark makes of c; 0 when it makes none.
char32_t joined(char32_t c, char32_t mark) {
    if (mark == kSemiVoiced) return isHaRow(c) ? c + 2 : 0;
    if ((c >= 0x30AB && c <= 0x30C2 && (c - 0x30AB) % 2 == 0) || c == 0x30C4 || c == 0x30C6 ||
        c == 0x30C8 || isHaRow(c))
        return c + 1;
    if (c == 0x30A6) return 0x30F4;
    if (c == 0x30EF) return 0x30F7;
    if (c == 0x30F2) return 0x30FA;
    return 0;
}

char32_t folded(char32_t c) {
    if (c >= 0xFF01 && c <= 0xFF5E) c = c - 0xFF01 + 0x21;
    if (c == 0x3000) c = 0x20;
    if (c >= 0xFF61 && c <= 0xFF9F) c = kHalfWidthKana[c - 0xFF61];
    if (c >= 0x3041 && c <= 0x3096) c += 0x60;  // hiragana → katakana
    if (c == 0x309D || c == 0x309E) c += 0x60;  // the iteration marks alike
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    return c;
}

// One code point of valid UTF-8 from s at i (advancing i); a stray byte stands for itself.
char32_t next(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (extra == 0 || i + static_cast<std::size_t>(extra) > s.size()) return b;
    char32_t c = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return c;
}

}  // namespace

std::string searchForm(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    char32_t pending = 0;  // the last kana, held back in case a mark follows
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t c = folded(next(utf8, i));
        if (pending != 0 && (c == kVoiced || c == kSemiVoiced)) {
            if (const char32_t j = joined(pending, c)) {
                pending = j;
                continue;
            }
        }
        if (pending != 0) appendUtf8(out, pending);
        pending = c;
    }
    if (pending != 0) appendUtf8(out, pending);
    return out;
}

}  // namespace varn
