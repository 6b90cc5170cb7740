#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace varn::test {

// The record a show of r followed by a commit into the same record gives: r with only the bytes
// the commit derives changed (the style's low byte copied to byte 83 and the style cut to three
// digits, bytes 466 and 467 from 468, the bits no box shows in 379 and 382 cleared, unknown
// weapon codes and ride values to 0, an unknown unit type to 255, a NUL at byte 40 of each text
// field that holds none).
std::vector<std::uint8_t> expectedAfterRoundTrip(std::span<const std::uint8_t> r);

}  // namespace varn::test
