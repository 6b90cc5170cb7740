#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/chart_axes.h"
#include "editor/chart_model.h"

namespace varn {

// What the chart builders share: the colours, the picture's header, the axes and the legend.

// The colour of the n-th group in the legend's order (twenty of them), and of the groups past
// the nineteenth where there are more than twenty.
ViewColour groupColour(std::size_t n);
inline constexpr ViewColour kChartRest{0xB4, 0xB4, 0xB4};
inline constexpr ViewColour kChartInk{0x30, 0x30, 0x30};
inline constexpr ViewColour kChartGrid{0xE4, 0xE4, 0xE4};
inline constexpr ViewColour kChartFrame{0x80, 0x80, 0x80};
inline constexpr ViewColour kChartChosen{0x00, 0x00, 0x00};

// Adds shapes to a picture.
class ChartCanvas {
  public:
    ChartCanvas(ChartPicture& picture, const ChartStyle& style);

    double textSize() const { return style_.textSize; }
    double width(std::string_view text, double size) const;
    double width(std::string_view text) const { return width(text, style_.textSize); }

    void line(ChartPoint from, ChartPoint to, ViewColour colour, double width = 1,
              bool dashed = false);
    void rect(const ChartRect& at, std::optional<ViewColour> fill, std::optional<ViewColour> stroke,
              double strokeWidth = 1);
    void circle(ChartPoint centre, double radius, std::optional<ViewColour> fill,
                std::optional<ViewColour> stroke, double strokeWidth = 1);
    void text(ChartPoint at, std::string text, TextAnchor anchor, double size,
              ViewColour colour = kChartInk, bool vertical = false, bool bold = false);

    // The title and the note line under it, and where the space below them starts.
    void header(const std::string& title, const std::string& note);
    double headerHeight() const;

  private:
    ChartPicture& picture_;
    ChartStyle style_;
};

// A value axis mapped onto pixels from `from` to `to` (for y, from the bottom up).
struct AxisMap {
    AxisScale scale;
    double from = 0;
    double to = 1;
    double at(double v) const {
        const double span = scale.hi - scale.lo;
        return from + (v - scale.lo) / (span > 0 ? span : 1) * (to - from);
    }
};

// The axes' room and scales: the y ticks are chosen for the plot's height, the plot's left edge
// then leaves room for their texts, and the x ticks are as many as the texts leave room for.
struct ValueAxes {
    AxisMap x;
    AxisMap y;
};
// Within the rectangle room (the header and the legend already taken), for x over xMin … xMax
// and y over yMin … yMax (empty ranges when min > max). The plot's edge is left inset so that
// no point lies on the frame.
inline constexpr double kPlotInset = 6;
ValueAxes layOutAxes(ChartCanvas& canvas, ChartPicture& picture, ChartRect room, double xMin,
                     double xMax, bool xWhole, double yMin, double yMax, bool yWhole);
// An x axis across left … right (its plot's edges) with as many ticks as their texts leave room
// for.
AxisMap fitXAxis(const ChartCanvas& canvas, double left, double right, double min, double max,
                 bool whole);
// The room the x axis's ticks and title take below the plot.
double xAxisHeight(const ChartCanvas& canvas);
// Gridlines, frame, ticks and the axes' titles.
void drawValueAxes(ChartCanvas& canvas, const ChartPicture& picture, const ValueAxes& axes,
                   const std::string& xTitle, const std::string& yTitle);
// The same with the x axis alone (y left to its caller).
void drawXAxis(ChartCanvas& canvas, const ChartPicture& picture, const AxisMap& x,
               const std::string& title);

// The legend down the right edge of room: returns the room left of it. Entries that do not fit
// end in one line that counts the rest ("ほか 12 件").
double drawLegend(ChartCanvas& canvas, ChartPicture& picture, const ChartRect& room);

// A text cut to fit a width, ending in "…".
std::string fitText(const ChartCanvas& canvas, std::string text, double width, double size);

// The pictures of each kind, drawn into room (below the header) from the chart's data.
struct ChartInput {
    const ChartSource& source;
    const ChartRequest& request;
    const ChartData& data;
};
// The value a unit is drawn at: the original's when only the originals are shown.
inline std::optional<double> shownX(const UnitValues& u, const ChartRequest& r) {
    return r.originalsOnly ? u.originalX : u.x;
}
inline std::optional<double> shownY(const UnitValues& u, const ChartRequest& r) {
    return r.originalsOnly ? u.originalY : u.y;
}
bool isChosen(const ChartRequest& request, int unit);
// An outline around each area that holds a chosen unit.
void outlineChosenAreas(ChartCanvas& canvas, const ChartPicture& picture,
                        const ChartRequest& request);

// The legend of the groups drawn (their units counted), the largest first, and each group's
// colour by its place in it; past the nineteenth of more than twenty, the rest share one entry.
class GroupColours {
  public:
    GroupColours(ChartPicture& picture, const ChartInput& in,
                 const std::function<bool(const UnitValues&)>& drawn);
    ViewColour of(int group) const;

  private:
    static constexpr int kRestPlace = -2;
    std::vector<int> place_;
};

void drawScatter(ChartCanvas& canvas, ChartPicture& picture, const ChartInput& in, ChartRect room);
void drawHistogram(ChartCanvas& canvas, ChartPicture& picture, const ChartInput& in,
                   ChartRect room);
void drawBoxes(ChartCanvas& canvas, ChartPicture& picture, const ChartInput& in, ChartRect room);

}  // namespace varn
