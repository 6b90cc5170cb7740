/*
 * Paints the icon from one list of flat shapes laid out on a 32-unit grid. Painting follows list
 * order, so later shapes cover earlier ones. Other sizes reuse the same drawing, either directly
 * or by scaling its 256-pixel result.
 */
#include "qt/program_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <vector>

namespace varn {
namespace {

QPolygonF box(double x, double y, double w, double h) {
    return QPolygonF(QRectF(x, y, w, h));
}

std::vector<IconShape> makeShapes() {
    const QColor tank(128, 128, 0);
    std::vector<IconShape> shapes = {
        {QColor(0, 96, 64), box(0, 0, 32, 32)},
        {QColor(0, 128, 128), box(0, 0, 32, 2)},
        // The "V" of the game's name.
        {QColor(255, 255, 0),
         QPolygonF({{4, 3}, {10, 3}, {16, 15}, {22, 3}, {28, 3}, {18, 21}, {14, 21}})},
        // A small tank below it: turret, barrel, hull, tracks and their wheels.
        {tank, box(11, 20, 10, 4)},
        {tank, box(20, 21, 9, 2)},
        {tank, box(4, 24, 24, 4)},
        {QColor(0, 0, 0), box(3, 28, 26, 3)},
    };
    // Wheels at x = 5, 10, 15, 20 and 25; they come after the black tracks, which would otherwise
    // cover them.
    for (int x = 5; x < 28; x += 5) shapes.push_back({QColor(192, 192, 192), box(x, 29, 2, 1)});
    return shapes;
}

QImage drawnAt(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    // A size of 64 gives a factor of 2, so grid edges fall on whole pixels.
    p.scale(size / 32.0, size / 32.0);
    for (const IconShape& shape : programIconShapes()) {
        QPainterPath path;
        path.addPolygon(shape.outline);
        path.closeSubpath();
        p.setBrush(shape.color);
        p.drawPath(path);
    }
    return image;
}

}  // namespace

std::span<const IconShape> programIconShapes() {
    // Built at the first call and kept, so the returned span stays valid after the function
    // returns.
    static const std::vector<IconShape> shapes = makeShapes();
    return shapes;
}

QImage programIconImage(int size) {
    if (size % 32 == 0) return drawnAt(size);
    return drawnAt(256).scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QIcon programIcon() {
    return QIcon(QPixmap::fromImage(programIconImage(32)));
}

}  // namespace varn
