/*
 * Turns table bytes in UTF-8, CP932 or UTF-16 into checked UTF-8 text and back, and maps encodings
 * to names and byte order marks. Decoding first drops a mark that belongs to the requested
 * encoding, then refuses malformed bytes with their position. Encoding takes UTF-8 and puts a mark
 * only before UTF-16. One UTF-8 parser serves both the validity check and the UTF-16 writer, so
 * the two accept exactly the same forms. No state is kept between calls.
 */
#include "cli/table_encoding.h"

#include <algorithm>

#include "unitfile/sjis_codec.h"
#include "unitfile/utf8.h"

namespace varn::cli {
namespace {

// Folds only A to Z, so the result does not depend on the locale and bytes of 0x80 and above pass
// unchanged.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Plain char may be signed: without the cast a byte such as 0xE3 would turn negative and fail the
// range tests and shifts below.
unsigned char byteAt(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s[i]);
}

// One UTF-8 character at i: its code point and length, or nothing for an invalid form.
struct Utf8Char {
    char32_t cp;
    std::size_t length;
};
// The caller must pass i < s.size(); the trail bytes are bounds-checked here. For E3 81 82 the
// length is 3, the lead byte leaves 3, and the trail bytes make it 0xC1 and then 0x3042.
std::optional<Utf8Char> utf8CharAt(std::string_view s, std::size_t i) {
    const unsigned char c = byteAt(s, i);
    if (c < 0x80) return Utf8Char{c, 1};
    // The leading one bits give the length: 110 is 2, 1110 is 3, 11110 is 4. A trail byte in first
    // place, or 0xF8 and above, gives 0 and is refused.
    const std::size_t n = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return std::nullopt;
    char32_t cp = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char t = byteAt(s, i + k);
        if ((t & 0xC0) != 0x80) return std::nullopt;
        cp = cp << 6 | (t & 0x3F);
    }
    // The least code point that needs each length, indexed by n. C0 80 decodes to 0, which is
    // below 0x80, so this overlong form is refused.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return std::nullopt;
    return Utf8Char{cp, n};
}

std::string place(std::size_t offset) {
    return std::to_string(offset + 1) + " バイト目";
}

// The size must be even, so that unitAt() can read two bytes at every even i without a check of
// its own.
Result<std::string> decodeUtf16(std::string_view bytes, bool little) {
    if (bytes.size() % 2 != 0)
        return Error{ErrorCode::InvalidContent,
                     "表を UTF-16 として読めません: バイト数が奇数です"};
    std::string out;
    out.reserve(bytes.size());
    const auto unitAt = [&](std::size_t i) -> char32_t {
        const unsigned a = byteAt(bytes, i), b = byteAt(bytes, i + 1);
        return little ? (b << 8 | a) : (a << 8 | b);
    };
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t u = unitAt(i);
        // A high surrogate counts only if a whole second unit follows. D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, and the extra step of 2 passes over the low half.
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // What arrives here is a high surrogate without its partner or a low one on its own;
        // neither has a UTF-8 form.
        if (u >= 0xD800 && u < 0xE000)
            return Error{ErrorCode::InvalidContent,
                         "表を UTF-16 として読めません: 対になっていないサロゲートがあります（" +
                             place(i) + "）"};
        appendUtf8(out, u);
    }
    return out;
}

// The reverse of the pairing in decodeUtf16(): 0x1F600 less 0x10000 is 0xF600, whose upper bits
// give D83D and whose lower ten give DE00. It relies on u being a valid code point, which
// utf8CharAt() ensures.
void appendUtf16(std::string& out, char32_t u, bool little) {
    const auto unit = [&](char32_t v) {
        const char hi = static_cast<char>(v >> 8), lo = static_cast<char>(v & 0xFF);
        out += little ? lo : hi;
        out += little ? hi : lo;
    };
    if (u >= 0x10000) {
        unit(0xD800 + ((u - 0x10000) >> 10));
        unit(0xDC00 + ((u - 0x10000) & 0x3FF));
    } else {
        unit(u);
    }
}

}  // namespace

std::optional<TableEncoding> tableEncodingNamed(std::string_view name) {
    const std::string n = lower(name);
    if (n == "utf-8" || n == "utf8") return TableEncoding::Utf8;
    if (n == "cp932" || n == "shift-jis" || n == "shift_jis" || n == "sjis")
        return TableEncoding::Cp932;
    if (n == "utf-16" || n == "utf16" || n == "utf-16le") return TableEncoding::Utf16Le;
    if (n == "utf-16be") return TableEncoding::Utf16Be;
    return std::nullopt;
}

std::string_view tableEncodingName(TableEncoding encoding) {
    switch (encoding) {
        case TableEncoding::Utf8:
            return "UTF-8";
        case TableEncoding::Cp932:
            return "Shift-JIS (CP932)";
        case TableEncoding::Utf16Le:
            return "UTF-16 LE";
        case TableEncoding::Utf16Be:
            return "UTF-16 BE";
    }
    return {};
}

// substr() clamps to the text's length, so input shorter than a mark compares unequal and gives
// nothing.
std::optional<ByteOrderMark> byteOrderMarkOf(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return ByteOrderMark{TableEncoding::Utf8, 3};
    if (bytes.substr(0, 2) == "\xFF\xFE") return ByteOrderMark{TableEncoding::Utf16Le, 2};
    if (bytes.substr(0, 2) == "\xFE\xFF") return ByteOrderMark{TableEncoding::Utf16Be, 2};
    return std::nullopt;
}

bool isAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The index returned is that of the broken character's first byte, even when a later byte of it is
// at fault: "a" followed by E3 41 gives 1.
std::optional<std::size_t> firstInvalidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const auto c = utf8CharAt(bytes, i);
        if (!c) return i;
        i += c->length;
    }
    return std::nullopt;
}

// Checks byte structure only, not whether a pair has a character assigned.
std::optional<std::size_t> firstInvalidCp932(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char b = byteAt(bytes, i);
        if (isSjisLeadByte(b)) {
            if (i + 1 >= bytes.size()) return i;
            const unsigned char t = byteAt(bytes, i + 1);
            // A trail byte lies in 0x40 to 0xFC without 0x7F. A bad one is reported at its lead
            // byte's index.
            if (t < 0x40 || t == 0x7F || t > 0xFC) return i;
            // With the loop's own step this passes over the pair; a trail byte may look like a
            // lead byte and must not be tested as one.
            ++i;
        } else if (b == 0x80 || b == 0xA0 || b >= 0xFD) {
            return i;
        }
    }
    return std::nullopt;
}

Result<std::string> decodeTable(std::string_view bytes, TableEncoding encoding) {
    // The mark of another encoding stays in and is judged as content: FF FE read as UTF-8 fails at
    // its first byte.
    if (const auto mark = byteOrderMarkOf(bytes); mark && mark->encoding == encoding)
        bytes.remove_prefix(mark->size);
    switch (encoding) {
        case TableEncoding::Utf8:
            if (const auto bad = firstInvalidUtf8(bytes))
                return Error{ErrorCode::InvalidContent,
                             "表を UTF-8 として読めません（" + place(*bad) + "）"};
            return std::string(bytes);
        case TableEncoding::Cp932: {
            if (const auto bad = firstInvalidCp932(bytes))
                return Error{ErrorCode::InvalidContent,
                             "表を Shift-JIS (CP932) として読めません（" + place(*bad) + "）"};
            // A pair that has its place but no character becomes U+FFFD, which no text cell can
            // store: refused there, never written.
            return decodeSjis(bytes);
        }
        case TableEncoding::Utf16Le:
            return decodeUtf16(bytes, true);
        case TableEncoding::Utf16Be:
            return decodeUtf16(bytes, false);
    }
    return std::string(bytes);
}

Result<std::string> encodeTable(std::string_view utf8, TableEncoding encoding) {
    switch (encoding) {
        case TableEncoding::Utf8:
            // Handed back byte for byte, neither checked nor given a mark.
            return std::string(utf8);
        case TableEncoding::Cp932: {
            if (auto bytes = encodeSjis(utf8)) return std::move(*bytes);
            return Error{ErrorCode::NotEncodable,
                         "表に Shift-JIS (CP932) で表せない文字があります"};
        }
        case TableEncoding::Utf16Le:
        case TableEncoding::Utf16Be: {
            const bool little = encoding == TableEncoding::Utf16Le;
            std::string out;
            // An upper bound: one to three UTF-8 bytes become two, four stay four, and the mark
            // takes two more.
            out.reserve(utf8.size() * 2 + 2);
            // U+FEFF written in the chosen order gives FF FE or FE FF, the marks byteOrderMarkOf()
            // recognises.
            appendUtf16(out, 0xFEFF, little);
            for (std::size_t i = 0; i < utf8.size();) {
                const auto c = utf8CharAt(utf8, i);
                if (!c) return Error{ErrorCode::NotEncodable, "表が UTF-8 ではありません"};
                appendUtf16(out, c->cp, little);
                i += c->length;
            }
            return out;
        }
    }
    return std::string(utf8);
}

}  // namespace varn::cli
