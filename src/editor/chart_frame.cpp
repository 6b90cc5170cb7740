/*
 * Draws what surrounds a chart's data: header, axes, legend, outlines and group colours. The
 * shapes are appended through ChartCanvas to one ChartPicture, so later calls lie above earlier
 * ones. The picture also carries state between steps: GroupColours fills the legend before
 * drawLegend reads it, and layOutAxes stores the plot rectangle that drawXAxis and drawValueAxes
 * work from. Layout rests on the canvas's text widths, so ticks, legend and cut texts share one
 * measure.
 */
#include "editor/chart_frame.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "unitfile/utf8.h"

namespace varn {
namespace {

// Twenty colours told apart on white and from the grey of the rest, the strong ten first.
constexpr std::array<ViewColour, 20> kPalette = {{
    {0x1F, 0x77, 0xB4}, {0xFF, 0x7F, 0x0E}, {0x2C, 0xA0, 0x2C}, {0xD6, 0x27, 0x28},
    {0x94, 0x67, 0xBD}, {0x8C, 0x56, 0x4B}, {0xE3, 0x77, 0xC2}, {0x39, 0x3B, 0x79},
    {0xBC, 0xBD, 0x22}, {0x17, 0xBE, 0xCF}, {0xAE, 0xC7, 0xE8}, {0xFF, 0xBB, 0x78},
    {0x98, 0xDF, 0x8A}, {0xFF, 0x98, 0x96}, {0xC5, 0xB0, 0xD5}, {0xC4, 0x9C, 0x94},
    {0xF7, 0xB6, 0xD2}, {0x8C, 0x6D, 0x31}, {0xDB, 0xDB, 0x8D}, {0x9E, 0xDA, 0xE5},
}};

constexpr double kPad = 8;
constexpr double kLineGap = 1.4;  // a line's height in text sizes

}  // namespace

// Walks the UTF-8 by lead bytes and adds a share of the text size for each character. At size 10,
// "Aあ" gives (0.62 + 1.0) * 10 = 16.2.
double estimatedTextWidth(std::string_view utf8, double size) {
    double w = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        char32_t c = b;
        // A sequence cut off by the end of the text is not read past it: c stays the lead byte,
        // counts as one full width, and the step by n ends the loop.
        if (n > 1 && i + n <= utf8.size()) {
            c = b & (0x3F >> (n - 1));
            for (std::size_t k = 1; k < n; ++k)
                c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        i += n;
        if (c < 0x80)
            w += 0.62;
        else if (c >= 0xFF61 && c <= 0xFF9F)
            w += 0.5;  // half-width kana
        else
            w += 1.0;
    }
    return w * size;
}

ViewColour groupColour(std::size_t n) {
    return kPalette[n % kPalette.size()];
}

ChartCanvas::ChartCanvas(ChartPicture& picture, const ChartStyle& style)
    : picture_(picture), style_(style) {}

// The style's own measure is used when it is set, the estimate otherwise.
double ChartCanvas::width(std::string_view text, double size) const {
    return style_.textWidth ? style_.textWidth(text, size) : estimatedTextWidth(text, size);
}

void ChartCanvas::line(ChartPoint from, ChartPoint to, ViewColour colour, double width,
                       bool dashed) {
    ChartShape s;
    s.kind = ChartShapeKind::Line;
    // Holds the two end points, not a normalised rectangle, so right may be less than left and
    // bottom less than top.
    s.at = {from.x, from.y, to.x, to.y};
    s.stroke = colour;
    s.strokeWidth = width;
    s.dashed = dashed;
    picture_.shapes.push_back(std::move(s));
}

void ChartCanvas::rect(const ChartRect& at, std::optional<ViewColour> fill,
                       std::optional<ViewColour> stroke, double strokeWidth) {
    ChartShape s;
    s.kind = ChartShapeKind::Rect;
    s.at = at;
    s.fill = fill;
    s.stroke = stroke;
    s.strokeWidth = strokeWidth;
    picture_.shapes.push_back(std::move(s));
}

void ChartCanvas::circle(ChartPoint c, double r, std::optional<ViewColour> fill,
                         std::optional<ViewColour> stroke, double strokeWidth) {
    ChartShape s;
    s.kind = ChartShapeKind::Circle;
    // Stored as the bounding square: centre (10, 10) with radius 3 becomes 7, 7, 13, 13.
    s.at = {c.x - r, c.y - r, c.x + r, c.y + r};
    s.fill = fill;
    s.stroke = stroke;
    s.strokeWidth = strokeWidth;
    picture_.shapes.push_back(std::move(s));
}

void ChartCanvas::text(ChartPoint at, std::string text, TextAnchor anchor, double size,
                       ViewColour colour, bool vertical, bool bold) {
    ChartShape s;
    s.kind = ChartShapeKind::Text;
    s.at = {at.x, at.y, at.x, at.y};
    s.fill = colour;
    s.text = std::move(text);
    s.size = size;
    s.anchor = anchor;
    s.vertical = vertical;
    s.bold = bold;
    picture_.shapes.push_back(std::move(s));
}

void ChartCanvas::header(const std::string& title, const std::string& note) {
    const double room = picture_.width - 2 * kPad;
    const double y = kPad + style_.titleSize;
    text({kPad, y}, fitText(*this, title, room, style_.titleSize), TextAnchor::Start,
         style_.titleSize, kChartInk, false, true);
    text({kPad, y + style_.textSize * kLineGap}, fitText(*this, note, room, style_.textSize),
         TextAnchor::Start, style_.textSize);
}

// Must follow the positions used in header. With a title size of 16 and a text size of 12 the
// title sits at 24, the note at 24 + 16.8 = 40.8, and the header ends at 50.4, which is 0.8 of a
// text size below the note.
double ChartCanvas::headerHeight() const {
    return kPad + style_.titleSize + style_.textSize * (kLineGap + 0.8);
}

// Measures with the ellipsis included after each character dropped. With estimated widths at size
// 10, "abcdef" in 30 pixels goes through "abcd…" (34.8) to "abc…" (28.6). Where not even one
// character fits, the result is the ellipsis alone, which may be wider than the room.
std::string fitText(const ChartCanvas& canvas, std::string text, double width, double size) {
    if (canvas.width(text, size) <= width) return text;
    const std::string ellipsis = "…";
    while (!text.empty()) {
        // Back by one whole character.
        std::size_t end = text.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        // The cut falls at a lead byte, so no half character is left behind.
        text.resize(end);
        if (canvas.width(text + ellipsis, size) <= width) break;
    }
    return text + ellipsis;
}

namespace {

// Formats with the scale's own decimals, as the drawing does, so that the measured texts are the
// drawn ones.
double widestTick(const ChartCanvas& canvas, const AxisScale& scale) {
    double w = 0;
    for (const double t : scale.ticks)
        w = std::max(w, canvas.width(formatNumber(t, scale.decimals)));
    return w;
}

}  // namespace

// Starts with one tick per two text sizes and asks for fewer until the widest label plus one text
// size fits in a gap. Width 400 at text size 10 starts at 21; labels 25 wide need gaps of 35, so
// 12 ticks with gaps of 36.4 pass.
AxisMap fitXAxis(const ChartCanvas& canvas, double left, double right, double min, double max,
                 bool whole) {
    AxisMap x;
    x.from = left + kPlotInset;
    x.to = right - kPlotInset;
    const double width = std::max(x.to - x.from, 1.0);
    for (int ticks = std::max(2, static_cast<int>(width / (canvas.textSize() * 2)) + 1);; --ticks) {
        x.scale = niceScale(min, max, whole, ticks);
        const auto gaps = static_cast<double>(x.scale.ticks.size() - 1);
        // Asking for two ticks ends the search even if their labels overlap, which bounds the
        // loop.
        if (ticks <= 2 || width / gaps >= widestTick(canvas, x.scale) + canvas.textSize()) break;
    }
    return x;
}

double xAxisHeight(const ChartCanvas& canvas) {
    return canvas.textSize() * kLineGap * 2 + 4;
}

// The order matters: the height fixes the y scale, its labels fix the left edge, and only then is
// the width for the x ticks known. Call it before drawing the axes, as it sets picture.plot.
ValueAxes layOutAxes(ChartCanvas& canvas, ChartPicture& picture, ChartRect room, double xMin,
                     double xMax, bool xWhole, double yMin, double yMax, bool yWhole) {
    const double ts = canvas.textSize();
    ValueAxes axes;
    ChartRect plot = room;
    plot.bottom = room.bottom - xAxisHeight(canvas);
    const double height = std::max(plot.bottom - plot.top - 2 * kPlotInset, 1.0);
    // A tick every two and a half lines at most.
    const int yTicks = std::max(2, static_cast<int>(height / (ts * 2.5)) + 1);
    axes.y.scale = niceScale(yMin, yMax, yWhole, yTicks);
    // Pixels grow downwards, so from is the larger one and higher values land higher up.
    axes.y.from = plot.bottom - kPlotInset;
    axes.y.to = plot.top + kPlotInset;
    // From the left: a line for the vertical title, a gap of 4, the widest label, and 6 to the
    // frame. drawValueAxes places its texts by the same numbers.
    plot.left = room.left + ts * kLineGap + 4 + widestTick(canvas, axes.y.scale) + 6;
    axes.x = fitXAxis(canvas, plot.left, plot.right, xMin, xMax, xWhole);
    picture.plot = plot;
    return axes;
}

void drawXAxis(ChartCanvas& canvas, const ChartPicture& picture, const AxisMap& x,
               const std::string& title) {
    const ChartRect& plot = picture.plot;
    const double ts = canvas.textSize();
    for (const double t : x.scale.ticks) {
        const double px = x.at(t);
        canvas.line({px, plot.top}, {px, plot.bottom}, kChartGrid);
        canvas.line({px, plot.bottom}, {px, plot.bottom + 4}, kChartFrame);
        canvas.text({px, plot.bottom + 4 + ts}, formatNumber(t, x.scale.decimals),
                    TextAnchor::Middle, ts);
    }
    // At text size 10 the title sits 29 below the plot, within the 32 that xAxisHeight reserves.
    canvas.text({(plot.left + plot.right) / 2, plot.bottom + 4 + ts * kLineGap + ts * 1.1},
                fitText(canvas, title, plot.right - plot.left, ts), TextAnchor::Middle, ts);
}

void drawValueAxes(ChartCanvas& canvas, const ChartPicture& picture, const ValueAxes& axes,
                   const std::string& xTitle, const std::string& yTitle) {
    const ChartRect& plot = picture.plot;
    const double ts = canvas.textSize();
    for (const double t : axes.y.scale.ticks) {
        const double py = axes.y.at(t);
        canvas.line({plot.left, py}, {plot.right, py}, kChartGrid);
        canvas.line({plot.left - 4, py}, {plot.left, py}, kChartFrame);
        canvas.text({plot.left - 6, py + ts * 0.35}, formatNumber(t, axes.y.scale.decimals),
                    TextAnchor::End, ts);
    }
    drawXAxis(canvas, picture, axes.x, xTitle);
    canvas.text(
        {plot.left - 6 - widestTick(canvas, axes.y.scale) - 4, (plot.top + plot.bottom) / 2},
        fitText(canvas, yTitle, plot.bottom - plot.top, ts), TextAnchor::Middle, ts, kChartInk,
        true);
    // After the gridlines, so that the frame covers their ends.
    canvas.rect(plot, std::nullopt, kChartFrame);
}

double drawLegend(ChartCanvas& canvas, ChartPicture& picture, const ChartRect& room) {
    if (picture.legend.empty()) return room.right;
    const double ts = canvas.textSize();
    const double swatch = ts * 0.8;
    auto label = [](const LegendEntry& e) {
        return e.label + " (" + std::to_string(e.count) + ")";
    };
    double widest = 0;
    for (const LegendEntry& e : picture.legend) widest = std::max(widest, canvas.width(label(e)));
    const double textRoom = std::min(widest, (room.right - room.left) * 0.3);
    const double left = room.right - textRoom - swatch - 6;
    const double step = ts * kLineGap;
    // At least 1, which also keeps a negative height from being cast to an unsigned count.
    const auto fits = static_cast<std::size_t>(std::max(1.0, (room.bottom - room.top) / step));
    // One row is given up for the counting line. At text size 10 a height of 100 holds 7 rows of
    // 14, so ten entries show 6 and count 4.
    const std::size_t shown = picture.legend.size() <= fits ? picture.legend.size() : fits - 1;
    double y = room.top + ts;
    for (std::size_t i = 0; i < shown; ++i, y += step) {
        const LegendEntry& e = picture.legend[i];
        canvas.rect({left, y - swatch, left + swatch, y}, e.colour, std::nullopt);
        canvas.text({left + swatch + 6, y}, fitText(canvas, label(e), textRoom, ts),
                    TextAnchor::Start, ts);
    }
    if (shown < picture.legend.size())
        canvas.text({left, y}, "ほか " + std::to_string(picture.legend.size() - shown) + " 件",
                    TextAnchor::Start, ts);
    return left - 12;
}

// request.selected must be in ascending order, or the search can miss units.
bool isChosen(const ChartRequest& request, int unit) {
    return std::binary_search(request.selected.begin(), request.selected.end(), unit);
}

// Reads picture.areas, so the areas must be in place first. An area gets one outline however many
// of its units are chosen.
void outlineChosenAreas(ChartCanvas& canvas, const ChartPicture& picture,
                        const ChartRequest& request) {
    for (const ChartArea& a : picture.areas)
        if (std::any_of(a.units.begin(), a.units.end(),
                        [&request](int unit) { return isChosen(request, unit); }))
            canvas.rect(a.at, std::nullopt, kChartChosen, 2);
}

// A drawn unit's group must lie in 0 … kUnknownTypeGroup, as it indexes the counts directly.
// Groups without a drawn unit keep -1 and get no entry.
GroupColours::GroupColours(ChartPicture& picture, const ChartInput& in,
                           const std::function<bool(const UnitValues&)>& drawn)
    : place_(kUnknownTypeGroup + 1, -1) {
    std::vector<int> counts(place_.size(), 0);
    for (const UnitValues& u : in.data.units)
        if (drawn(u)) ++counts[static_cast<std::size_t>(u.group)];
    // The largest groups first, so that they have colours of their own where there are more
    // groups than colours; equal ones in the groups' order.
    std::vector<std::size_t> order;
    for (std::size_t g = 0; g < counts.size(); ++g)
        if (counts[g] > 0) order.push_back(g);
    std::stable_sort(order.begin(), order.end(),
                     [&counts](std::size_t a, std::size_t b) { return counts[a] > counts[b]; });
    const ChartColouring colouring = groupColouring(in.request);
    // Where there are more groups than colours, the smallest share one grey entry.
    const std::size_t coloured =
        order.size() > kPalette.size() ? kPalette.size() - 1 : order.size();
    int rest = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::size_t g = order[i];
        // With 20 groups all have colours; with 21 the first 19 do, and the last two share the
        // grey entry with their units summed.
        if (i >= coloured) {
            place_[g] = kRestPlace;
            rest += counts[g];
            continue;
        }
        // The place is the index the entry is about to get, so of() returns the colour shown in
        // the legend.
        place_[g] = static_cast<int>(picture.legend.size());
        picture.legend.push_back({groupColour(picture.legend.size()),
                                  groupLabel(static_cast<int>(g), colouring, in.source.nationNames),
                                  counts[g]});
    }
    if (coloured < order.size())
        picture.legend.push_back(
            {kChartRest, "ほか " + std::to_string(order.size() - coloured) + " 種", rest});
}

// Both negative places, for no entry and for the shared entry, give the grey, as does a group
// outside the table.
ViewColour GroupColours::of(int group) const {
    const int p = group >= 0 && static_cast<std::size_t>(group) < place_.size()
                      ? place_[static_cast<std::size_t>(group)]
                      : -1;
    return p >= 0 ? groupColour(static_cast<std::size_t>(p)) : kChartRest;
}

}  // namespace varn
