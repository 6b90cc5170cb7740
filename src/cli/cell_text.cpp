/*
 * Turns Shift-JIS bytes into printable UTF-8 and back. escapeText decodes what survives a decode
 * and encode unchanged and writes the remaining bytes as \xHH, doubling real backslashes so the
 * two cannot be confused. unescapeText reverses both marks and refuses any other use of a
 * backslash.
 */
#include "cli/cell_text.h"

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

// Can scan byte by byte because a Shift-JIS trail byte is never below 0x40 nor 0x7F. The cast
// matters where char is signed: 0x81 would be negative and pass as a control byte.
bool hasControlBytes(std::string_view bytes) {
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) return true;
    }
    return false;
}

bool roundTrips(std::string_view bytes) {
    const auto again = encodeSjis(decodeSjis(bytes));
    return again && *again == bytes;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string escapeText(std::string_view bytes) {
    std::string out;
    // Most texts are valid as a whole: decoded in one step. Control bytes are always escaped, so a
    // cell never holds a tab or a line break.
    if (!hasControlBytes(bytes) && roundTrips(bytes)) {
        appendUtf8Escaped(out, decodeSjis(bytes));
        return out;
    }
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // A lead byte at the very end has no partner and is tried alone.
        const std::size_t width = isSjisLeadByte(b) && i + 1 < bytes.size() ? 2 : 1;
        const std::string_view one = bytes.substr(i, width);
        if (b >= 0x20 && b != 0x7F && roundTrips(one)) {
            appendUtf8Escaped(out, decodeSjis(one));
            i += width;
        } else {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
            // Steps over one byte even when a pair failed, so the second gets its own chance: a
            // failing 81 20 becomes \x81 and a space.
            i += 1;
        }
    }
    return out;
}

std::optional<std::string> unescapeText(std::string_view utf8) {
    std::string bytes;
    std::string plain;  // UTF-8 waiting to be encoded
    // Encodes the waiting run before a raw byte is added, which keeps the order. Runs are gathered
    // because one character may span several UTF-8 bytes.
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
        // Both digits must be present: \x81 gives 8 * 16 + 1 = 129, a trailing \x8 is refused.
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
