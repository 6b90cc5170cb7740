#pragma once

#include <QFont>
#include <QImage>
#include <cstdint>
#include <memory>
#include <vector>

#include "editor/chart_picture.h"

class QPainter;

namespace varn {

// Draws a chart's picture with its shapes in order, texts in the font's family at each shape's
// pixel size. A painter kept for the next pictures keeps what it laid out (texts, points).
class ChartPainter {
  public:
    explicit ChartPainter(const QFont& font);
    ~ChartPainter();
    void paint(QPainter& painter, const ChartPicture& picture);

  private:
    struct Caches;
    std::unique_ptr<Caches> caches_;
};
void paintChart(QPainter& painter, const ChartPicture& picture, const QFont& font);
// The picture as an image of its size, and as the bytes of a PNG file.
QImage chartImage(const ChartPicture& picture, const QFont& font);
std::vector<std::uint8_t> chartPng(const ChartPicture& picture, const QFont& font);

}  // namespace varn
