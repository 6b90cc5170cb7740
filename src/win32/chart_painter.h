#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "editor/chart_picture.h"

namespace varn::win32 {

// The fonts a chart's texts are drawn in: the window's face at each pixel size, bold or not,
// turned a quarter or not, made when first asked for and kept.
class ChartFonts {
  public:
    ChartFonts() = default;
    ~ChartFonts();
    ChartFonts(const ChartFonts&) = delete;
    ChartFonts& operator=(const ChartFonts&) = delete;
    HFONT font(int pixels, bool bold, bool vertical);

  private:
    std::map<std::tuple<int, bool, bool>, HFONT> fonts_;
};

// A chart's picture painted with GDI on a device context at its origin: the background, then
// every shape in order.
void paintChart(HDC dc, const ChartPicture& picture, ChartFonts& fonts);

// The picture painted into a bitmap of its size; its pixels top row first, each 0x00RRGGBB.
struct ChartPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};
ChartPixels chartPixels(const ChartPicture& picture, ChartFonts& fonts);

// The picture as a PNG file, written by the system's own encoder (the Windows Imaging Component);
// empty when it could not be made.
std::vector<std::uint8_t> chartPng(const ChartPicture& picture, ChartFonts& fonts);

}  // namespace varn::win32
