#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/chart_picture.h"
#include "editor/chart_values.h"
#include "unitfile/nation_names.h"

namespace varn {

// The charts of the units' values, decided here for every view: a view asks for a picture of a
// size and paints its shapes (chart_picture.h), and asks it what lies under the pointer.

enum class ChartKind { Scatter, Histogram, Boxes };
inline constexpr std::array<std::string_view, 3> kChartKindNames = {"散布図", "ヒストグラム",
                                                                    "種別ごとの箱ひげ図"};
inline constexpr std::array<std::string_view, 2> kColouringNames = {"種別", "所属国"};

// What the user chose. A histogram and the boxes show y alone (across), as the statistics do.
struct ChartRequest {
    ChartKind kind = ChartKind::Scatter;
    ChartField x;
    ChartField y;
    ChartColouring colouring = ChartColouring::ByType;
    // The original's places alone, as before any change; otherwise a changed unit is drawn at its
    // place now with a line from its original place.
    bool originalsOnly = false;
    std::vector<int> selected;  // units drawn as chosen (ascending)
};

// What the chart is drawn from: the image now, the original it is compared with (the one the
// change marks use; empty for none), the units the table's filter lets through (ascending,
// filteredUnits) and the filter, the nations' names the window shows.
struct ChartSource {
    std::span<const std::uint8_t> image;
    std::span<const std::uint8_t> original;
    std::vector<int> units;
    TableFilter filter;
    NationNames nationNames;
};

// A text's width in pixels at a font's pixel height; the model's own estimate unless a painter
// gives its font's.
using TextWidth = std::function<double(std::string_view utf8, double size)>;
double estimatedTextWidth(std::string_view utf8, double size);

struct ChartStyle {
    double textSize = 12;
    double titleSize = 14;
    TextWidth textWidth;  // estimatedTextWidth when empty
};

// What the units are grouped and coloured by: the boxes are always a type's.
ChartColouring groupColouring(const ChartRequest& request);

// The picture of the chart at width × height pixels.
ChartPicture buildChart(const ChartSource& source, const ChartRequest& request, int width,
                        int height, const ChartStyle& style = {});

// The values behind the picture, unit by unit (the source's units, their order), with the units
// left out: those without a value now (a divisor of 0).
struct ChartData {
    std::vector<UnitValues> units;
    int leftOut = 0;
};
ChartData chartData(const ChartSource& source, const ChartRequest& request);

// What pointing at a hit says (UTF-8): a unit's number, name and type, and its values (with the
// original's where they changed); an area's own label.
std::string hitText(const ChartSource& source, const ChartRequest& request, const ChartHit& hit);

// The title of the picture and of the exported files (UTF-8).
std::string chartTitle(const ChartRequest& request);

}  // namespace varn
