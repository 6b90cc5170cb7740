#pragma once

#include <optional>
#include <string>
#include <vector>

#include "editor/view_colours.h"

namespace varn {

// What a chart draws, in the pixels of a picture width × height with the origin at the top left,
// and what lies where for pointing at it. A painter draws the shapes in order and needs to know
// nothing of charts: lines, rectangles, circles and texts, each with its own colours.

struct ChartPoint {
    double x = 0;
    double y = 0;
};
struct ChartRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool contains(ChartPoint p) const {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
    bool meets(const ChartRect& o) const {
        return o.left <= right && o.right >= left && o.top <= bottom && o.bottom >= top;
    }
};

enum class ChartShapeKind { Line, Rect, Circle, Text };
// Where a text stands against its point: its start, middle or end there, on its baseline.
enum class TextAnchor { Start, Middle, End };

struct ChartShape {
    ChartShapeKind kind = ChartShapeKind::Line;
    // Line: from (left, top) to (right, bottom). Rect: the rectangle. Circle: its bounding square.
    // Text: its point is (left, top).
    ChartRect at;
    std::optional<ViewColour> fill;    // Rect, Circle; a Text's colour
    std::optional<ViewColour> stroke;  // Line, Rect, Circle
    double strokeWidth = 1;
    bool dashed = false;
    // Text only (UTF-8); size is the font's pixel height; vertical turns it a quarter to the left
    // about its point (an axis's title read from the bottom up).
    std::string text;
    double size = 12;
    TextAnchor anchor = TextAnchor::Start;
    bool vertical = false;
    bool bold = false;
};

// A unit drawn as a point (a scatter's point, a box's outlier): its place and its values.
struct ChartMark {
    int unit = -1;
    ChartPoint centre;
    double radius = 0;
    double x = 0;  // the values it stands for (y alone for an outlier)
    double y = 0;
};
// A unit's move from its original place to its place now, drawn as a line.
struct ChartMove {
    int unit = -1;
    ChartPoint from;
    ChartPoint to;
};
// A bar of a histogram or a type's box: the units it counts.
struct ChartArea {
    ChartRect at;
    std::vector<int> units;
    std::string label;  // what pointing at it says (UTF-8)
};
struct LegendEntry {
    ViewColour colour;
    std::string label;  // UTF-8
    int count = 0;
};

struct ChartPicture {
    int width = 0;
    int height = 0;
    ChartRect plot;  // the area inside the axes
    std::vector<ChartShape> shapes;
    std::vector<ChartMark> marks;
    std::vector<ChartMove> moves;
    std::vector<ChartArea> areas;
    std::vector<LegendEntry> legend;
    std::string title;  // UTF-8, drawn among the shapes as well
};

// The background every painter fills the picture with first.
inline constexpr ViewColour kChartBackground{0xFF, 0xFF, 0xFF};

// What lies under a point of the picture: the nearest unit whose point is within reach (its mark,
// a few pixels around it), else the area there. unit is -1 for an area.
struct ChartHit {
    int unit = -1;
    const ChartArea* area = nullptr;
};
std::optional<ChartHit> hitTest(const ChartPicture& picture, ChartPoint at);

// The units a rectangle dragged over the picture takes: those whose points lie in it and those
// of the areas it meets, each once, in ascending order.
std::vector<int> unitsInRect(const ChartPicture& picture, ChartRect rect);

}  // namespace varn
