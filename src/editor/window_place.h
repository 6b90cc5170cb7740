#pragma once

#include <span>

namespace varn {

// A window's frame on the desktop, in pixels.
struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// Where a window of the size given goes beside the main window: to its right, else to its left,
// when the screen's free area has room there; else as far right as the area lets it, over the
// main window. Its top is the main window's, moved up where it would reach below the area. A
// window larger than the area is made as large as the area. The frame given is returned whole
// on the area.
WindowRect placeBeside(const WindowRect& main, int width, int height, const WindowRect& area);

// Where a question or a notice of the size given goes: centred over the main window, moved where
// it must be to lie wholly on the area, and no larger than it.
WindowRect placeOver(const WindowRect& main, int width, int height, const WindowRect& area);

// A remembered frame on the screens' free areas: on the area it overlaps most, moved (and made
// smaller where it must be) to lie wholly there. A frame that no area shows any more is placed
// beside the main window on the main window's area instead (the first area when the main window
// lies on none either).
WindowRect keepOnScreens(const WindowRect& place, const WindowRect& main,
                         std::span<const WindowRect> areas);

}  // namespace varn
