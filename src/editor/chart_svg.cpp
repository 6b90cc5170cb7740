/*
 * Writes a picture as SVG text by appending one element for each shape. The shapes' order is kept
 * because SVG paints later elements over earlier ones. Numbers, colours and texts pass through the
 * small helpers below, so their format is decided in one place.
 */
#include "editor/chart_svg.h"

#include <cmath>

#include "editor/chart_axes.h"

namespace varn {
namespace {

// A coordinate with two places, without the zeros a reader does not need ("12.5", "3").
std::string n(double v) {
    // 12.504 becomes 12.5, is written "12.50" and cut to "12.5"; 3 goes from "3.00" over "3." to
    // "3". The cutting relies on the two places being written: a bare "10" would end as "1".
    std::string s = formatNumber(std::round(v * 100) / 100, 2);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    // A small negative such as -0.004 rounds to minus zero, which would otherwise leave a sign.
    return s == "-0" ? "0" : s;
}

std::string colour(const ViewColour& c) {
    static const char* hex = "0123456789abcdef";
    std::string s = "#";
    for (const std::uint8_t v : {c.red, c.green, c.blue}) {
        // The high four bits give the first digit and the low four the second: 255, 128, 0 becomes
        // "#ff8000".
        s += hex[v >> 4];
        s += hex[v & 15];
    }
    return s;
}

// Goes through the text once, so the "&" of an entity just written is not escaped again: "a<b&c"
// gives "a&lt;b&amp;c". The bytes of a multi-byte UTF-8 character never equal these ASCII signs
// and pass unchanged.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string paint(const ChartShape& s) {
    // "none" has to be written out, since SVG fills a shape without the attribute in black. A
    // missing stroke can be left out, as none is SVG's default.
    std::string a = " fill=\"" + (s.fill ? colour(*s.fill) : std::string("none")) + "\"";
    if (s.stroke) {
        a += " stroke=\"" + colour(*s.stroke) + "\" stroke-width=\"" + n(s.strokeWidth) + "\"";
        if (s.dashed) a += " stroke-dasharray=\"4 3\"";
    }
    return a;
}

}  // namespace

std::string chartSvg(const ChartPicture& picture) {
    const std::string w = std::to_string(picture.width);
    const std::string h = std::to_string(picture.height);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The viewBox equals the size, so one unit is one pixel of the picture, and a viewer can still
    // scale the whole.
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\" font-family=\"sans-serif\">\n";
    svg += "<title>" + escaped(picture.title) + "</title>\n";
    svg += "<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"" +
           colour(kChartBackground) + "\"/>\n";
    for (const ChartShape& s : picture.shapes) {
        const ChartRect& r = s.at;
        switch (s.kind) {
            case ChartShapeKind::Line:
                svg += "<line x1=\"" + n(r.left) + "\" y1=\"" + n(r.top) + "\" x2=\"" + n(r.right) +
                       "\" y2=\"" + n(r.bottom) + "\"" + paint(s) + "/>\n";
                break;
            case ChartShapeKind::Rect:
                svg += "<rect x=\"" + n(r.left) + "\" y=\"" + n(r.top) + "\" width=\"" +
                       n(r.right - r.left) + "\" height=\"" + n(r.bottom - r.top) + "\"" +
                       paint(s) + "/>\n";
                break;
            case ChartShapeKind::Circle:
                // Centre and radius come back from the bounding square: left 10 and right 17 give
                // cx 13.5 and r 3.5. The radius uses the width alone.
                svg += "<circle cx=\"" + n((r.left + r.right) / 2) + "\" cy=\"" +
                       n((r.top + r.bottom) / 2) + "\" r=\"" + n((r.right - r.left) / 2) + "\"" +
                       paint(s) + "/>\n";
                break;
            case ChartShapeKind::Text: {
                // Indexed by TextAnchor's value, so the order here must follow the enum's.
                static const char* anchors[] = {"start", "middle", "end"};
                svg += "<text x=\"" + n(r.left) + "\" y=\"" + n(r.top) + "\" font-size=\"" +
                       n(s.size) + "\" fill=\"" + colour(s.fill.value_or(ViewColour{0, 0, 0})) +
                       "\"";
                if (s.anchor != TextAnchor::Start)
                    svg +=
                        std::string(" text-anchor=\"") + anchors[static_cast<int>(s.anchor)] + "\"";
                if (s.bold) svg += " font-weight=\"bold\"";
                // Turned about the text's own point; without the two coordinates SVG would rotate
                // about the picture's origin and carry the text away.
                if (s.vertical)
                    svg += " transform=\"rotate(-90 " + n(r.left) + " " + n(r.top) + ")\"";
                svg += '>';
                svg += escaped(s.text);
                svg += "</text>\n";
                break;
            }
        }
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace varn
