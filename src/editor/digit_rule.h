#pragma once

#include <string>
#include <string_view>

namespace varn {

// The ASCII digits among the first cap bytes of text, in order; everything else, and every
// byte after the first cap, is dropped. Counts bytes, so a double-byte character takes two.
std::string keepDigits(std::string_view text, int cap);

// One movement cost stepped by +1 or -1: 0 (and a text that is no number) stays 0, otherwise
// the result is kept within 0 … 99.
std::string stepMovementCost(std::string_view text, int step);

}  // namespace varn
