#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace varn {

// A difference file holds, for every byte of an image, NOT (backup XOR image): 0xFF where the
// two agree. Raw bytes, exactly the image's size, no header.

// The difference of image against the first image.size() bytes of backup; nothing when the
// backup is shorter than the image.
std::optional<std::vector<std::uint8_t>> makeDifference(std::span<const std::uint8_t> backup,
                                                        std::span<const std::uint8_t> image);

// The image of n bytes that difference was made from against backup: backup XOR NOT difference;
// nothing when either holds fewer than n bytes. Bytes past n are ignored.
std::optional<std::vector<std::uint8_t>> applyDifference(std::span<const std::uint8_t> backup,
                                                         std::span<const std::uint8_t> difference,
                                                         std::size_t n);

}  // namespace varn
