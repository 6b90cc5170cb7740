/*
 * Fills a buffer from a generator local to the call, so that calls share no state.
 */
#include "support/random_bytes.h"

#include <random>

namespace varn::test {

std::vector<std::uint8_t> randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> b(size);
    // Each draw gives 32 bits, of which the low eight are kept.
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
    return b;
}

}  // namespace varn::test
