#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace varn::test {

// size bytes from a Mersenne twister seeded with seed: the same bytes for the same seed on every
// run and every machine.
std::vector<std::uint8_t> randomBytes(std::size_t size, unsigned seed);

}  // namespace varn::test
