#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace varn {

// Shift-JIS (code page 932) bytes to UTF-8. A byte sequence that is not valid CP932 becomes
// U+FFFD per offending byte, so every input decodes; the bytes themselves stay with the caller.
std::string decodeSjis(std::string_view bytes);

// UTF-8 to CP932 bytes. Empty when some character has no CP932 form or does not come back
// unchanged when the bytes are decoded again (so nothing is ever replaced silently).
std::optional<std::string> encodeSjis(std::string_view utf8);

// True for the first byte of a double-byte CP932 character.
inline bool isSjisLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// A table slot for each CP932 character, for tables that remember what is known of each: one
// byte at its value, a lead byte with the next from 256 on.
inline constexpr std::size_t kSjisCharacterSlots = 256 + 65536;
inline std::size_t sjisCharacterSlot(std::string_view one) {
    const auto b0 = static_cast<unsigned char>(one[0]);
    return one.size() == 1 ? b0
                           : 256 + (std::size_t{b0} << 8 | static_cast<unsigned char>(one[1]));
}

// Cuts a byte string to at most n bytes without splitting a double-byte character: one that
// would lose its second byte to the cut is left out whole. Bytes are read from the start as
// CP932 pairs and singles, whether or not they are valid text.
inline std::string_view firstBytes(std::string_view s, std::size_t n) {
    if (s.size() <= n) return s;
    std::size_t end = 0;
    while (end < n) {
        const std::size_t width = isSjisLeadByte(static_cast<unsigned char>(s[end])) ? 2 : 1;
        if (end + width > n) break;
        end += width;
    }
    return s.substr(0, end);
}

}  // namespace varn
