/*
 * Moves the twelve nation names between three forms: strings in memory, fixed 16-byte header
 * slots, and a length-prefixed packed block. Reading and packing keep up to 16 bytes of a name,
 * while storing into a header keeps at most 15 so that a NUL fits.
 */
#include "unitfile/nation_names.h"

#include <algorithm>
#include <cassert>

#include "unitfile/sjis_codec.h"

namespace varn {

NationNames nationNamesFromHeader(std::span<const std::uint8_t> header) {
    NationNames names;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::size_t start = kNationSlotSize * k;
        if (start >= header.size()) break;
        // The last slot may be clipped: a 100-byte header gives k = 6 four bytes from 96, and k =
        // 7, starting at 112, ends the loop with the remaining names empty.
        const auto slot = header.subspan(start, std::min(kNationSlotSize, header.size() - start));
        names[k] = std::string(textField(slot));
    }
    return names;
}

std::vector<std::uint8_t> packNationNames(const NationNames& names) {
    std::vector<std::uint8_t> out(kPackedNamesSize, 0);
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string_view name = std::string_view(names[k]).substr(0, kNationSlotSize);
        // Each entry takes 17 bytes, so k = 2 has its length at 34 and its text from 35.
        const std::size_t at = k * (kNationSlotSize + 1);
        out[at] = static_cast<std::uint8_t>(name.size());
        std::copy(name.begin(), name.end(), out.begin() + static_cast<std::ptrdiff_t>(at + 1));
    }
    return out;
}

NationNames unpackNationNames(std::span<const std::uint8_t> packed) {
    assert(packed.size() == kPackedNamesSize);
    NationNames names;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::size_t at = k * (kNationSlotSize + 1);
        // Clamping a length byte above 16 keeps the read inside this entry.
        const std::size_t n = std::min<std::size_t>(packed[at], kNationSlotSize);
        names[k].assign(packed.begin() + static_cast<std::ptrdiff_t>(at + 1),
                        packed.begin() + static_cast<std::ptrdiff_t>(at + 1 + n));
    }
    return names;
}

void storeNationName(std::span<std::uint8_t, kNationSlotSize> slot, std::string_view text) {
    const std::string_view cut = firstBytes(text, kNationSlotSize - 1);
    std::copy(cut.begin(), cut.end(), slot.begin());
    slot[cut.size()] = 0;
}

void storeNationNames(std::span<std::uint8_t> header, const NationNames& names) {
    assert(header.size() >= kHeaderSize);
    // Must precede the stores, or it would wipe names 1 … 8.
    std::fill_n(header.begin(), 8 * kNationSlotSize, std::uint8_t{0});
    for (std::size_t k = 0; k < names.size(); ++k)
        storeNationName(header.subspan(k * kNationSlotSize).first<kNationSlotSize>(), names[k]);
}

}  // namespace varn
