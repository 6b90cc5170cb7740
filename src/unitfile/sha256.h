#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace varn {

// SHA-256 of some bytes: the fingerprint a patch records of the file it was made on, the same
// digest `sha256sum` prints, so that a modder can check a file by hand.
std::array<std::uint8_t, 32> sha256(std::span<const std::uint8_t> bytes);
// The digest as 64 lower-case hex digits.
std::string sha256Hex(std::span<const std::uint8_t> bytes);

}  // namespace varn
