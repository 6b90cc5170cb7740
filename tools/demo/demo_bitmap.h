#pragma once

#include <cstdint>
#include <vector>

namespace varn::demo {

// A small picture to draw demo battle pictures and test fixtures on; colours are 0xRRGGBB.
class Canvas {
  public:
    Canvas(int width, int height, std::uint32_t background);
    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t pixel(int x, int y) const;

    // Shapes are clipped to the canvas; coordinates may lie outside it.
    void fillRect(int left, int top, int width, int height, std::uint32_t colour);
    void fillEllipse(int left, int top, int width, int height, std::uint32_t colour);
    void fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3, std::uint32_t colour);
    // Decimal digits in a 3 × 5 pixel font, each pixel scale × scale.
    void drawDigits(int left, int top, const char* digits, int scale, std::uint32_t colour);

  private:
    void put(int x, int y, std::uint32_t colour);
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;  // top row first
};

// The canvas as a 24-bit uncompressed Windows bitmap (bottom-up rows, each padded to 4 bytes).
std::vector<std::uint8_t> encodeBmp24(const Canvas& canvas);

}  // namespace varn::demo
