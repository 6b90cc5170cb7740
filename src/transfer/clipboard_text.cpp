/*
 * Writes a unit record as marked hexadecimal text and reads such text back. Both directions put
 * the high digit first, so text from formatUnitText decodes to the same bytes. parseUnitText
 * decodes into a local buffer and copies it out at the end, which leaves the caller's record
 * unchanged when a later digit is bad.
 */
#include "transfer/clipboard_text.h"

#include <algorithm>
#include <array>
#include <optional>

namespace varn {
namespace {

std::optional<std::uint8_t> hexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
    return std::nullopt;
}

bool isTrailingBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string formatUnitText(std::span<const std::uint8_t, kUnitTextBytes> record) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(kUnitTextMarker);
    text.reserve(kUnitTextLength);
    for (const std::uint8_t b : record) {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 0x0F]);
    }
    return text;
}

UnitTextParse parseUnitText(std::string_view text, UnitTextRecord record) {
    if (!text.starts_with(kUnitTextMarker)) return UnitTextParse::NotUnitText;
    while (text.size() > kUnitTextMarker.size() && isTrailingBlank(text.back()))
        text.remove_suffix(1);
    std::string_view digits = text.substr(kUnitTextMarker.size());
    // The marker alone leaves one empty pair, which is no number.
    if (digits.empty()) return UnitTextParse::Damaged;
    // Rounds up, so that a lone last digit counts as a pair: 5 digits give (5 + 1) / 2 = 3.
    const std::size_t pairs = (digits.size() + 1) / 2;
    if (pairs > kUnitTextBytes) return UnitTextParse::Damaged;

    std::array<std::uint8_t, kUnitTextBytes> decoded;
    for (std::size_t i = 0; i < pairs; ++i) {
        // substr stops at the end of the text, so a lone last digit A gives 0x0A, not 0xA0.
        const std::string_view pair = digits.substr(2 * i, 2);
        std::uint8_t value = 0;
        for (const char c : pair) {
            const auto d = hexDigit(c);
            if (!d) return UnitTextParse::Damaged;
            value = static_cast<std::uint8_t>(value << 4 | *d);
        }
        decoded[i] = value;
    }
    std::copy_n(decoded.begin(), pairs, record.begin());
    return UnitTextParse::Decoded;
}

}  // namespace varn
