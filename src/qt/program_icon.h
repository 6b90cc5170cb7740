#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPolygonF>
#include <span>

namespace varn {

// One filled shape of the program's icon, on a grid of 32 × 32 pixels.
struct IconShape {
    QColor color;
    QPolygonF outline;
};

// The program's icon as shapes drawn in order: a tank under a large "V" on a dark green tile.
// The drawing below, the icon files that are installed and their SVG all come from this list.
std::span<const IconShape> programIconShapes();

// The icon drawn at size × size pixels. Sizes that are a multiple of 32 keep the hard pixel
// edges of the grid; others are scaled down smoothly from 256 pixels.
QImage programIconImage(int size);

// The icon for the windows, at 32 pixels.
QIcon programIcon();

}  // namespace varn
