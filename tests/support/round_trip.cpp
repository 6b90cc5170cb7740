/*
 * Predicts a record after a round trip by copying r and changing only the derived bytes. The
 * highest byte read is 468, and no length is checked, so r must hold at least 469 bytes.
 */
#include "support/round_trip.h"

#include <algorithm>

#include "unitfile/code_tables.h"
#include "unitfile/sjis_codec.h"

namespace varn::test {

std::vector<std::uint8_t> expectedAfterRoundTrip(std::span<const std::uint8_t> r) {
    std::vector<std::uint8_t> e(r.begin(), r.end());
    // Bytes 0xD2 0x04 are 1234, little end first; 234 is kept, so bytes 84 and 85 become 0xEA and
    // 0.
    const unsigned styleKept = (r[84] | (r[85] << 8)) % 1000;
    e[84] = static_cast<std::uint8_t>(styleKept & 0xFF);
    e[85] = static_cast<std::uint8_t>(styleKept >> 8);
    e[83] = static_cast<std::uint8_t>(styleKept & 0xFF);
    e[466] = e[467] = r[468];
    e[379] &= 0x7F;
    e[382] &= 0x0F;
    for (int n = 0; n < 5; ++n)
        if (weaponItemForCode(r[296 + n]) == kUnknownWeaponItem) e[296 + n] = 0;
    if (!rideItemForValue(r[380])) e[380] = 0;
    if (r[82] >= 58) e[82] = 255;
    // A text of 41 bytes without a NUL keeps its whole characters within 40 bytes, then a NUL.
    for (int off : {0, 41, 91, 132, 173, 214, 255})
        if (std::find(r.begin() + off, r.begin() + off + 41, 0) == r.begin() + off + 41) {
            const std::string_view text(reinterpret_cast<const char*>(r.data()) + off, 41);
            // Where a two-byte character would straddle the limit, 39 bytes are kept and the NUL
            // lands at 39.
            e[off + firstBytes(text, 40).size()] = 0;
        }
    return e;
}

}  // namespace varn::test
