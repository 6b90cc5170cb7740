/*
 * Makes a byte-by-byte difference between a backup and an image, and rebuilds the image from that
 * backup and the difference. Both functions check the lengths first, then share xorNot, which
 * undoes itself when run again with the same backup.
 */
#include "transfer/difference_file.h"

namespace varn {
namespace {

// Both directions are the same operation: a XOR NOT b.
std::vector<std::uint8_t> xorNot(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                                 std::size_t n) {
    std::vector<std::uint8_t> out(n);
    // Backup 0x12 and image 0x10 give 0xFD; 0x12 and 0xFD give 0x10 again.
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(~(a[i] ^ b[i]));
    return out;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> makeDifference(std::span<const std::uint8_t> backup,
                                                        std::span<const std::uint8_t> image) {
    // xorNot indexes both spans up to n without checking, so a short backup must stop here.
    if (backup.size() < image.size()) return std::nullopt;
    return xorNot(backup, image, image.size());
}

std::optional<std::vector<std::uint8_t>> applyDifference(std::span<const std::uint8_t> backup,
                                                         std::span<const std::uint8_t> difference,
                                                         std::size_t n) {
    if (backup.size() < n || difference.size() < n) return std::nullopt;
    return xorNot(backup, difference, n);
}

}  // namespace varn
