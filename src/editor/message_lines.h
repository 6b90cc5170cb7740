#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace varn {

// How wide a text stands on the screen, in the unit of the box that shows it (pixels).
using TextWidth = std::function<int(std::string_view utf8)>;

// The widest a line of a question or a notice stands before the message is broken.
inline constexpr int kMessageLineWidth = 560;

// A message (UTF-8) as the lines a box shows whole: each no wider than width, broken where
// Japanese allows (not before 、。」）ー or a small kana, not after 「（, not inside a run of
// Latin letters and digits but after a path's separator or a blank), and anywhere in a run that
// has no such place; spread evenly over as few lines as it needs, so that no last line is left
// with a character or two. The message's own line breaks are kept.
std::string messageLines(std::string_view utf8, int width, const TextWidth& measure);

}  // namespace varn
