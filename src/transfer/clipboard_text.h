#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace varn {

// The text of one unit on the clipboard: the marker, then each byte of a 472-byte record as two
// upper-case hexadecimal digits, with no separators.
inline constexpr std::string_view kUnitTextMarker = "KW_VARN_DAT";
inline constexpr std::size_t kUnitTextBytes = 472;
inline constexpr std::size_t kUnitTextLength = kUnitTextMarker.size() + 2 * kUnitTextBytes;  // 955

using UnitTextRecord = std::span<std::uint8_t, kUnitTextBytes>;

std::string formatUnitText(std::span<const std::uint8_t, kUnitTextBytes> record);

enum class UnitTextParse {
    NotUnitText,  // no marker: not meant for this editor
    Damaged,      // the marker, but not a unit text this editor writes or can read whole
    Decoded,
};

// Decodes the pairs after the marker into the first bytes of record; bytes beyond the pairs
// present keep what they held. The pair count follows from the length: (L - 12) / 2 + 1, the
// last pair a single digit when L is even. Blanks, tabs and line breaks at the end are ignored.
// Every pair must be hexadecimal digits (either case) and at most 472 pairs may follow the
// marker; otherwise the text is Damaged. record changes only when the result is Decoded.
UnitTextParse parseUnitText(std::string_view text, UnitTextRecord record);

}  // namespace varn
