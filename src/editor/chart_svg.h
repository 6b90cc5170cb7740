#pragma once

#include <string>

#include "editor/chart_picture.h"

namespace varn {

// The picture as an SVG file (UTF-8): its shapes in order on a white ground, every number with
// at most two places, so that every system writes the same bytes for the same picture.
std::string chartSvg(const ChartPicture& picture);

}  // namespace varn
