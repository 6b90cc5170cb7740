#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varn {

// The ASCII digits among the first cap bytes of text, in order; everything else, and every
// byte after the first cap, is dropped. Counts bytes, so a double-byte character takes two.
std::string keepDigits(std::string_view text, int cap);

// What typing or pasting brings into a number box (Shift-JIS bytes of the whole new text): the
// text with its full-width digits (０ … ９) as ASCII digits, for the box's own rule to cut to its
// cap; nothing when it holds any other character, which refuses the input whole: the box keeps
// the text it had, as if the key had not been pressed.
std::optional<std::string> typedDigits(std::string_view sjis);

// The same for UTF-8 text typed or pasted where a number is asked for (a table's cell, a dialog):
// full-width digits as ASCII, every other character as it is, for the caller's own check.
std::string asciiDigitsOfUtf8(std::string_view utf8);

// One movement cost stepped by +1 or -1: 0 (and a text that is no number) stays 0, otherwise
// the result is kept within 0 … 99.
std::string stepMovementCost(std::string_view text, int step);

}  // namespace varn
