#pragma once

#include <cstdint>
#include <span>

namespace varn {

// FNV-1a, 64 bits: enough to tell a changed file or a torn record from the one meant, not a guard
// against malice.
inline std::uint64_t contentHash(std::span<const std::uint8_t> bytes,
                                 std::uint64_t h = 14695981039346656037ull) {
    for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

}  // namespace varn
