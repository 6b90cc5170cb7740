#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "unitfile/record_layout.h"

namespace varn {

using NationNames = std::array<std::string, kNationCount>;  // Shift-JIS bytes

// The names in the twelve 16-byte slots of a header: each the bytes before the slot's first NUL,
// all 16 when it has none. A header shorter than 192 bytes reads as if padded with NULs.
NationNames nationNamesFromHeader(std::span<const std::uint8_t> header);

// Writes at most 15 bytes of text (whole characters only) and a NUL to the start of a 16-byte slot;
// the rest of the slot keeps what it held.
void storeNationName(std::span<std::uint8_t, kNationSlotSize> slot, std::string_view text);

// Header rule of a write: bytes 0 … 127 (slots 1 … 8) are zeroed, then every name is stored.
// Slots 9 … 12 keep what follows their new NUL; bytes 192 … 255 are never touched.
void storeNationNames(std::span<std::uint8_t> header, const NationNames& names);

// The twelve names as bytes for a record of changes: for each, its length, then its bytes padded
// with NULs to 16. kPackedNamesSize bytes; unpack takes exactly those.
inline constexpr std::size_t kPackedNamesSize = kNationCount * (kNationSlotSize + 1);
std::vector<std::uint8_t> packNationNames(const NationNames& names);
NationNames unpackNationNames(std::span<const std::uint8_t> packed);

}  // namespace varn
