/*
 * Plain integer aggregates for positions, rectangles and picture sizes, with members defaulting to
 * zero.
 */
#pragma once

namespace varn {

struct Point {
    int x = 0;
    int y = 0;
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct PictureSize {
    int width = 0;
    int height = 0;
};

}  // namespace varn
