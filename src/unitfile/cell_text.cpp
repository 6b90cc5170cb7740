#include "unitfile/cell_text.h"

#include <array>
#include <atomic>
#include <cstdint>

#include "unitfile/sjis_codec.h"

namespace varn {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void appendUtf8Escaped(std::string& out, std::string_view utf8) {
    for (char c : utf8) {
        if (c == '\\') out += '\\';
        out += c;
    }
}

bool roundTrips(std::string_view bytes) {
    const auto again = encodeSjis(decodeSjis(bytes));
    return again && *again == bytes;
}

// Whether one character (one byte, or a lead byte and the next) round-trips and is no control
// byte: 0 not known yet, 1 yes, 2 no. Threads that race compute the same answer.
bool plainCharacter(std::string_view one) {
    static std::array<std::atomic<std::uint8_t>, kSjisCharacterSlots> known{};
    const std::size_t slot = sjisCharacterSlot(one);
    std::uint8_t state = known[slot].load(std::memory_order_relaxed);
    if (state == 0) {
        const auto b0 = static_cast<unsigned char>(one[0]);
        state = b0 >= 0x20 && b0 != 0x7F && roundTrips(one) ? 1 : 2;
        known[slot].store(state, std::memory_order_relaxed);
    }
    return state == 1;
}

// The next character as escapeText reads it: a lead byte with the byte after it, else one byte.
std::size_t characterWidth(std::string_view bytes, std::size_t i) {
    return isSjisLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool isPlainText(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t width = characterWidth(bytes, i);
        if (!plainCharacter(bytes.substr(i, width))) return false;
        i += width;
    }
    return true;
}

std::string escapeText(std::string_view bytes) {
    std::string out;
    // Most texts are valid as a whole: decoded in one step. Control bytes are always escaped, so a
    // cell never holds a tab or a line break.
    if (isPlainText(bytes)) {
        std::string utf8 = decodeSjis(bytes);
        if (utf8.find('\\') == std::string::npos) return utf8;  // nothing to escape: as it is
        appendUtf8Escaped(out, utf8);
        return out;
    }
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const std::size_t width = characterWidth(bytes, i);
        const std::string_view one = bytes.substr(i, width);
        if (plainCharacter(one)) {
            appendUtf8Escaped(out, decodeSjis(one));
            i += width;
        } else {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
            i += 1;
        }
    }
    return out;
}

std::optional<std::string> unescapeText(std::string_view utf8) {
    std::string bytes;
    std::string plain;  // UTF-8 waiting to be encoded
    auto flush = [&]() -> bool {
        if (plain.empty()) return true;
        const auto encoded = encodeSjis(plain);
        if (!encoded) return false;
        bytes += *encoded;
        plain.clear();
        return true;
    };
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '\\') {
            plain += utf8[i];
            continue;
        }
        if (i + 1 < utf8.size() && utf8[i + 1] == '\\') {
            plain += '\\';
            ++i;
            continue;
        }
        if (i + 3 < utf8.size() && utf8[i + 1] == 'x' && hexDigit(utf8[i + 2]) >= 0 &&
            hexDigit(utf8[i + 3]) >= 0) {
            if (!flush()) return std::nullopt;
            bytes += static_cast<char>(hexDigit(utf8[i + 2]) * 16 + hexDigit(utf8[i + 3]));
            i += 3;
            continue;
        }
        return std::nullopt;
    }
    if (!flush()) return std::nullopt;
    return bytes;
}

}  // namespace varn

namespace varn {
namespace {

// Full-width ASCII forms ("１２３", "／") as the half-width ones a spreadsheet reads them as.
std::string halfWidth(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        if (b0 == 0xEF && i + 2 < utf8.size()) {
            const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
            const auto b2 = static_cast<unsigned char>(utf8[i + 2]);
            const unsigned cp = (b0 & 0x0Fu) << 12 | (b1 & 0x3Fu) << 6 | (b2 & 0x3Fu);
            if (cp >= 0xFF01 && cp <= 0xFF5E) {
                out += static_cast<char>(cp - 0xFF01 + 0x21);
                i += 2;
                continue;
            }
        }
        out += utf8[i];
    }
    return out;
}

std::string asciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A number, date, time, truth value or error as a spreadsheet shows one.
bool valueForm(std::string_view utf8) {
    const std::string s = halfWidth(utf8);
    if (s.empty()) return false;
    const std::string low = asciiLower(s);
    if (low == "true" || low == "false" || s[0] == '#') return true;
    constexpr std::string_view kDateWords[] = {"年", "月", "日", "時", "分", "秒"};
    bool digit = false;
    int exponents = 0;
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == 'e' || c == 'E') {
            ++exponents;
        } else if (std::string_view(".,+-/:% ").find(c) == std::string_view::npos) {
            bool word = false;
            for (std::string_view w : kDateWords)
                if (s.compare(i, w.size(), w) == 0) {
                    i += w.size();
                    word = true;
                    break;
                }
            if (!word) return false;
            continue;
        }
        ++i;
    }
    return digit && exponents <= 1;
}

}  // namespace

bool looksRetyped(std::string_view storedCell, std::string_view newCell) {
    if (storedCell == newCell) return false;
    const bool formula = !storedCell.empty() && (storedCell[0] == '=' || storedCell[0] == '+');
    if (!formula && !valueForm(storedCell)) return false;
    return newCell.empty() || valueForm(newCell);
}

}  // namespace varn
