/*
 * Draws filled shapes and digits into a row-major array of 0xRRGGBB values and turns the result
 * into the bytes of a bitmap file. Each shape tests the pixels of its bounding box and sends the
 * hits to put(), which drops those outside the canvas, so the shape code needs no clipping of its
 * own. Digits are built from fillRect squares. The encoder only reads the canvas.
 */
#include "demo/demo_bitmap.h"

#include <algorithm>
#include <array>

namespace varn::demo {

Canvas::Canvas(int width, int height, std::uint32_t background)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * height, background) {}

// Reads without a bounds check, unlike put(): x and y must lie inside the canvas.
std::uint32_t Canvas::pixel(int x, int y) const {
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Canvas::put(int x, int y, std::uint32_t colour) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_)
        pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
}

void Canvas::fillRect(int left, int top, int width, int height, std::uint32_t colour) {
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) put(x, y, colour);
}

void Canvas::fillEllipse(int left, int top, int width, int height, std::uint32_t colour) {
    // Inside when ((2x - 2cx) / w)² + ((2y - 2cy) / h)² ≤ 1, in integers on pixel centres.
    const long long w = width, h = height;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            // Doubling keeps pixel centres in whole numbers: w = 4 gives dx = -3, -1, 1, 3,
            // symmetric about the middle.
            const long long dx = 2 * (x - left) + 1 - w, dy = 2 * (y - top) + 1 - h;
            // The inequality is multiplied by w²h² to avoid division, hence long long. For w = h =
            // 4, dx = dy = -3 gives 288 > 256, so the corner stays empty.
            if (dx * dx * h * h + dy * dy * w * w <= w * w * h * h) put(x, y, colour);
        }
}

void Canvas::fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3, std::uint32_t colour) {
    auto edge = [](long long ax, long long ay, long long bx, long long by, long long px,
                   long long py) { return (bx - ax) * (py - ay) - (by - ay) * (px - ax); };
    const int minX = std::min({x1, x2, x3}), maxX = std::max({x1, x2, x3});
    const int minY = std::min({y1, y2, y3}), maxY = std::max({y1, y2, y3});
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x) {
            const long long a = edge(x1, y1, x2, y2, x, y), b = edge(x2, y2, x3, y3, x, y),
                            c = edge(x3, y3, x1, y1, x, y);
            // The three signs agree inside the triangle, positive or negative depending on the
            // order of the corners; zero lies on an edge line, and edges are filled too.
            if ((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0)) put(x, y, colour);
        }
}

void Canvas::drawDigits(int left, int top, const char* digits, int scale, std::uint32_t colour) {
    // Rows of each digit, three bits a row, the highest bit leftmost.
    static constexpr std::array<std::array<std::uint8_t, 5>, 10> kFont = {{
        {7, 5, 5, 5, 7},
        {2, 6, 2, 2, 7},
        {7, 1, 7, 4, 7},
        {7, 1, 7, 1, 7},
        {5, 5, 7, 1, 1},
        {7, 4, 7, 1, 7},
        {7, 4, 7, 5, 7},
        {7, 1, 1, 1, 1},
        {7, 5, 7, 5, 7},
        {7, 5, 7, 1, 7},
    }};
    for (int i = 0; digits[i] != '\0'; ++i) {
        // A skipped character still advances i, so it leaves a blank cell.
        if (digits[i] < '0' || digits[i] > '9') continue;
        const auto& glyph = kFont[static_cast<std::size_t>(digits[i] - '0')];
        // 4 >> col tests bits 4, 2, 1 from left to right; a cell is 4 columns wide, the fourth
        // being the gap.
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (glyph[static_cast<std::size_t>(row)] & (4 >> col))
                    fillRect(left + (i * 4 + col) * scale, top + row * scale, scale, scale, colour);
    }
}

std::vector<std::uint8_t> encodeBmp24(const Canvas& canvas) {
    // Rounds up to a multiple of 4: width 5 needs 15 bytes, (15 + 3) / 4 * 4 = 16.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(canvas.width()) * 3 + 3) / 4 * 4;
    const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(canvas.height());
    const std::uint32_t offset = 14 + 40;
    std::vector<std::uint8_t> out;
    out.reserve(offset + pixelBytes);
    auto u16 = [&](std::uint32_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    out.push_back('B');
    out.push_back('M');
    u32(offset + pixelBytes);
    u32(0);
    u32(offset);
    u32(40);
    u32(static_cast<std::uint32_t>(canvas.width()));
    // A positive height marks the rows as bottom-up, which the loop below must match.
    u32(static_cast<std::uint32_t>(canvas.height()));
    u16(1);   // planes
    u16(24);  // bits per pixel
    u32(0);   // uncompressed
    u32(pixelBytes);
    u32(2835);  // 72 dpi
    u32(2835);
    u32(0);
    u32(0);
    for (int y = canvas.height() - 1; y >= 0; --y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const std::uint32_t c = canvas.pixel(x, y);
            out.push_back(static_cast<std::uint8_t>(c));        // blue
            out.push_back(static_cast<std::uint8_t>(c >> 8));   // green
            out.push_back(static_cast<std::uint8_t>(c >> 16));  // red
        }
        out.resize(out.size() + (rowBytes - static_cast<std::uint32_t>(canvas.width()) * 3), 0);
    }
    return out;
}

}  // namespace varn::demo
