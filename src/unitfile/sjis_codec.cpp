#include "unitfile/sjis_codec.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

#include "unitfile/sjis_conversion.h"

namespace varn {
namespace {

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Texts are converted character by character through two tables filled as characters are first
// met, instead of a call into the system's converter for every text: CP932 has no shift states,
// so a text converts as its characters do one by one. An entry is 0 while unknown; else its low
// two bits are kOk or kNo, bits 2-3 the length of the converted form and the bytes above it. A
// text with any character that is not kOk (or not in the tables' reach) takes the whole-text
// conversion, which has the last word. Threads that race compute the same entry.
constexpr std::uint32_t kOk = 1, kNo = 2;

std::uint32_t entryOf(std::string_view converted) {
    std::uint32_t entry = kOk | static_cast<std::uint32_t>(converted.size()) << 2;
    for (std::size_t k = 0; k < converted.size(); ++k)
        entry |= std::uint32_t{static_cast<unsigned char>(converted[k])} << (8 * (k + 1));
    return entry;
}

void appendEntry(std::string& out, std::uint32_t entry) {
    const std::size_t length = (entry >> 2) & 3;
    for (std::size_t k = 0; k < length; ++k)
        out += static_cast<char>((entry >> (8 * (k + 1))) & 0xFF);
}

// A single byte or a lead byte with the next: its UTF-8, where it is one whole character of at
// most three bytes.
std::uint32_t decodedCharacter(std::string_view one) {
    static std::array<std::atomic<std::uint32_t>, kSjisCharacterSlots> known{};
    const std::size_t slot = sjisCharacterSlot(one);
    std::uint32_t entry = known[slot].load(std::memory_order_relaxed);
    if (entry == 0) {
        std::string utf8;
        std::size_t consumed = 0;
        const bool whole = detail::sjisToUtf8(one, utf8, consumed) && consumed == one.size();
        entry = whole && !utf8.empty() && utf8.size() <= 3 ? entryOf(utf8) : kNo;
        known[slot].store(entry, std::memory_order_relaxed);
    }
    return entry;
}

// A code point of the Basic Multilingual Plane: its CP932 bytes, where it has a form that decodes
// back to it.
std::uint32_t encodedCharacter(char32_t cp, std::string_view utf8) {
    static std::array<std::atomic<std::uint32_t>, 65536> known{};
    std::uint32_t entry = known[cp].load(std::memory_order_relaxed);
    if (entry == 0) {
        std::string bytes;
        std::string back;
        std::size_t consumed = 0;
        const bool ok = detail::utf8ToSjis(utf8, bytes) && !bytes.empty() && bytes.size() <= 2 &&
                        detail::sjisToUtf8(bytes, back, consumed) && back == utf8;
        entry = ok ? entryOf(bytes) : kNo;
        known[cp].store(entry, std::memory_order_relaxed);
    }
    return entry;
}

// The length of the well-formed UTF-8 sequence of a BMP character at i, and its code point; 0
// for anything else (a four-byte sequence included, which CP932 has no form for).
std::size_t bmpCharacterAt(std::string_view s, std::size_t i, char32_t& cp) {
    const auto byte = [&s](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const auto trail = [&](std::size_t k) { return k < s.size() && (byte(k) & 0xC0) == 0x80; };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF && trail(i + 1)) {
        cp = static_cast<char32_t>((b0 & 0x1Fu) << 6 | (byte(i + 1) & 0x3Fu));
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF && trail(i + 1) && trail(i + 2)) {
        cp = static_cast<char32_t>((b0 & 0x0Fu) << 12 | (byte(i + 1) & 0x3Fu) << 6 |
                                   (byte(i + 2) & 0x3Fu));
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
        return 3;
    }
    return 0;
}

bool decodeByCharacters(std::string_view bytes, std::string& out) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t width =
            isSjisLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
        const std::uint32_t entry = decodedCharacter(bytes.substr(i, width));
        if ((entry & 3) != kOk) return false;
        appendEntry(out, entry);
        i += width;
    }
    return true;
}

bool encodeByCharacters(std::string_view utf8, std::string& out) {
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const std::size_t length = bmpCharacterAt(utf8, i, cp);
        if (length == 0) return false;
        const std::uint32_t entry = encodedCharacter(cp, utf8.substr(i, length));
        if ((entry & 3) != kOk) return false;
        appendEntry(out, entry);
        i += length;
    }
    return true;
}

}  // namespace

std::string decodeSjis(std::string_view bytes) {
    if (isAscii(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    if (decodeByCharacters(bytes, out)) return out;
    out.clear();
    while (!bytes.empty()) {
        std::size_t consumed = 0;
        if (detail::sjisToUtf8(bytes, out, consumed)) break;
        out += "\xEF\xBF\xBD";
        bytes.remove_prefix(std::min(bytes.size(), consumed + 1));
    }
    return out;
}

std::optional<std::string> encodeSjis(std::string_view utf8) {
    if (isAscii(utf8)) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    if (encodeByCharacters(utf8, out)) return out;
    out.clear();
    if (!detail::utf8ToSjis(utf8, out)) return std::nullopt;
    if (decodeSjis(out) != utf8) return std::nullopt;
    return out;
}

}  // namespace varn
