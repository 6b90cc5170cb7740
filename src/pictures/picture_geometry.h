#pragma once

#include "platform/geometry.h"

namespace varn {

// The preview is drawn stretched to its fixed width and a height that keeps the picture's
// proportions within 33 … 88 pixels.
inline constexpr int kPreviewWidth = 125;
inline constexpr int kPreviewMinHeight = 33;
inline constexpr int kPreviewMaxHeight = 88;

// The About window's size; its view is built to exactly this size.
inline constexpr int kAboutWidth = 289;
inline constexpr int kAboutHeight = 243;

// h × 125 ÷ w with the remainder dropped, then held within 33 … 88. picture.width > 0.
constexpr int previewHeight(PictureSize picture) {
    const long long h = static_cast<long long>(picture.height) * kPreviewWidth / picture.width;
    return h > kPreviewMaxHeight   ? kPreviewMaxHeight
           : h < kPreviewMinHeight ? kPreviewMinHeight
                                   : static_cast<int>(h);
}

// The enlarged view: the picture at its own size with a teal margin of 3 pixels on the left, top
// and right and 4 below, centred on the mouse pointer (halves rounded down, never moved back onto
// the screen).
constexpr Rect enlargedViewGeometry(Point mouse, PictureSize picture) {
    const int width = picture.width + 6;
    const int height = picture.height + 7;
    return Rect{mouse.x - width / 2, mouse.y - height / 2, width, height};
}

// The About window's top-left corner, centred over the main window's bounds (halves truncated
// toward zero, so a main window smaller than the About window still centres it).
constexpr Point aboutTopLeft(const Rect& mainWindow) {
    return Point{mainWindow.left + (mainWindow.width - kAboutWidth) / 2,
                 mainWindow.top + (mainWindow.height - kAboutHeight) / 2};
}

}  // namespace varn
