/*
 * Draws a chart picture shape by shape onto any QPainter, and from that makes an image or the
 * bytes of a PNG. Lines and rectangles are drawn directly, while texts and circles go through
 * caches of laid-out strings and ready-made images that live as long as their ChartPainter. The
 * caches find entries by what a shape looks like, not by where it stands, so a moved point or
 * label reuses its entry. The free functions at the end use a painter for one picture and drop its
 * caches.
 */
#include "qt/chart_painter.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QStaticText>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace varn {
namespace {

QColor colourOf(const ViewColour& c) {
    return QColor(c.red, c.green, c.blue);
}

// A shape without a stroke or a fill gets NoPen or NoBrush explicitly, since the painter would
// otherwise keep the pen or brush of the shape before it.
void setPaint(QPainter& p, const ChartShape& s) {
    if (s.stroke) {
        QPen pen(colourOf(*s.stroke), s.strokeWidth);
        if (s.dashed) pen.setStyle(Qt::DashLine);
        p.setPen(pen);
    } else {
        p.setPen(Qt::NoPen);
    }
    p.setBrush(s.fill ? QBrush(colourOf(*s.fill)) : QBrush(Qt::NoBrush));
}

// The fonts of one painting, one for each size and weight its texts use: making a font's
// metrics for every text would cost more than drawing it.
class Fonts {
  public:
    explicit Fonts(const QFont& base) : base_(base) {}
    // The reference points into a vector that grows, so it holds only until the next call that
    // adds a font; Texts::draw asks once and uses it at once.
    const std::pair<QFont, QFontMetricsF>& of(double size, bool bold) {
        // Sizes round to whole pixels and stay at least 1, as setPixelSize takes no zero: 11.4 and
        // 10.6 share the font of 11, and 0.3 becomes 1.
        const int px = std::max(1, static_cast<int>(std::lround(size)));
        for (const auto& [key, font] : made_)
            if (key.first == px && key.second == bold) return font;
        QFont f = base_;
        f.setPixelSize(px);
        f.setBold(bold);
        made_.emplace_back(std::pair{px, bold}, std::pair{f, QFontMetricsF(f)});
        return made_.back().second;
    }

  private:
    QFont base_;
    std::vector<std::pair<std::pair<int, bool>, std::pair<QFont, QFontMetricsF>>> made_;
};

// The texts laid out once: a chart drawn again after an edit shows mostly the same texts.
class Texts {
  public:
    void draw(QPainter& p, const ChartShape& s, Fonts& fonts) {
        const auto& [font, metrics] = fonts.of(s.size, s.bold);
        // Bounds the memory of a painter kept through many edits: once more than 4000 layouts are
        // held, all are dropped and the texts in use are laid out again as they come.
        if (texts_.size() > 4000) texts_.clear();
        // Colour is no part of the key, because plain static text takes the pen set at each
        // drawing.
        auto [at, made] = texts_.try_emplace({s.text, font.pixelSize(), s.bold});
        if (made) {
            at->second.setText(QString::fromStdString(s.text));
            at->second.setTextFormat(Qt::PlainText);
            at->second.prepare(QTransform(), font);
        }
        const QStaticText& text = at->second;
        p.setFont(font);
        p.setPen(colourOf(s.fill.value_or(ViewColour{0, 0, 0})));
        const double width = text.size().width();
        // With a width of 40, an ascent of 10 and a Middle anchor at (100, 50), the shift is 20
        // and the text's top left corner falls at (80, 40).
        const double shift = s.anchor == TextAnchor::Start    ? 0
                             : s.anchor == TextAnchor::Middle ? width / 2
                                                              : width;
        // A static text stands by its top left corner, the picture's texts by their baseline.
        const QPointF topLeft(-shift, -metrics.ascent());
        if (!s.vertical) {
            p.drawStaticText(topLeft + QPointF(s.at.left, s.at.top), text);
            return;
        }
        p.save();
        // The anchor becomes the origin before the turn, so the same topLeft offset works along
        // the rotated axes and the text reads upwards.
        p.translate(s.at.left, s.at.top);
        p.rotate(-90);
        p.drawStaticText(topLeft, text);
        p.restore();
    }

  private:
    std::map<std::tuple<std::string, int, bool>, QStaticText> texts_;
};

// A chart's points are many circles of few kinds: each kind is drawn once, smoothed, into an
// image of its own, which is then copied to every place it stands.
class CircleImages {
  public:
    explicit CircleImages(qreal pixelRatio) : ratio_(pixelRatio) {}
    void draw(QPainter& p, const ChartShape& s) {
        const double r = (s.at.right - s.at.left) / 2;
        // The image leaves room for the whole stroke and one unit of smoothing at the edge. A
        // radius of 4 with a stroke of 1 gives a reach of 6 and a side of 12.
        const double reach = r + (s.stroke ? s.strokeWidth : 0) + 1;
        const int side = static_cast<int>(std::ceil(2 * reach));
        const double cx = (s.at.left + s.at.right) / 2;
        const double cy = (s.at.top + s.at.bottom) / 2;
        // The corner is rounded to whole units, so a circle can stand up to half a unit off its
        // exact centre: with a side of 12, a centre at x = 50.3 puts the corner at 44 and the
        // drawn centre at 50.
        p.drawImage(QPoint(static_cast<int>(std::lround(cx - side / 2.0)),
                           static_cast<int>(std::lround(cy - side / 2.0))),
                    of(s, r, side));
    }

  private:
    struct Kind {
        QRgb fill, stroke;
        long width, radius;
        QImage image;
    };
    const QImage& of(const ChartShape& s, double r, int side) {
        // 0 means no fill or no stroke; it can't be confused with black, since colourOf gives
        // opaque colours whose alpha is 255.
        const QRgb fill = s.fill ? colourOf(*s.fill).rgba() : 0;
        const QRgb stroke = s.stroke ? colourOf(*s.stroke).rgba() : 0;
        // Lengths are compared in whole hundredths, so tiny differences from the arithmetic above
        // don't make a new image: radii 4.001 and 4.0 both give 400.
        const long width = s.stroke ? std::lround(s.strokeWidth * 100) : 0;
        const long radius = std::lround(r * 100);
        for (const Kind& k : kinds_)
            if (k.fill == fill && k.stroke == stroke && k.width == width && k.radius == radius)
                return k.image;
        // On a screen with ratio 2, a side of 12 becomes 24 pixels; setting the image's ratio lets
        // the drawing below keep to the chart's own units.
        QImage image(QSize(side, side) * ratio_, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio_);
        // A new QImage holds undefined pixels, so it must be cleared before the circle is smoothed
        // onto it.
        image.fill(Qt::transparent);
        QPainter q(&image);
        q.setRenderHint(QPainter::Antialiasing);
        setPaint(q, s);
        q.drawEllipse(QPointF(side / 2.0, side / 2.0), r, r);
        q.end();
        kinds_.push_back({fill, stroke, width, radius, image});
        return kinds_.back().image;
    }

    qreal ratio_;
    std::vector<Kind> kinds_;
};

}  // namespace

struct ChartPainter::Caches {
    explicit Caches(const QFont& font) : fonts(font) {}
    Fonts fonts;
    Texts texts;
    std::vector<std::pair<qreal, CircleImages>> circles;  // by the device's pixel ratio
    CircleImages& circlesFor(qreal ratio) {
        for (auto& [r, images] : circles)
            if (r == ratio) return images;
        // Adding a ratio may move the others, so the reference returned is good only until the
        // next new ratio; paint fetches it once for each picture.
        circles.emplace_back(ratio, CircleImages(ratio));
        return circles.back().second;
    }
};

ChartPainter::ChartPainter(const QFont& font) : caches_(std::make_unique<Caches>(font)) {}
// Defined here because unique_ptr needs the complete Caches type to delete it.
ChartPainter::~ChartPainter() = default;

void ChartPainter::paint(QPainter& p, const ChartPicture& picture) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(QRectF(0, 0, picture.width, picture.height), colourOf(kChartBackground));
    CircleImages& circles = caches_->circlesFor(p.device() ? p.device()->devicePixelRatioF() : 1.0);
    // Later shapes cover earlier ones, so the picture's order is its stacking order.
    for (const ChartShape& s : picture.shapes) {
        switch (s.kind) {
            case ChartShapeKind::Line:
                setPaint(p, s);
                p.drawLine(QLineF(s.at.left, s.at.top, s.at.right, s.at.bottom));
                break;
            case ChartShapeKind::Rect:
                setPaint(p, s);
                p.drawRect(QRectF(QPointF(s.at.left, s.at.top), QPointF(s.at.right, s.at.bottom)));
                break;
            case ChartShapeKind::Circle:
                circles.draw(p, s);
                break;
            case ChartShapeKind::Text:
                caches_->texts.draw(p, s, caches_->fonts);
                break;
        }
    }
}

void paintChart(QPainter& p, const ChartPicture& picture, const QFont& font) {
    ChartPainter(font).paint(p, picture);
}

// The image has no alpha and starts undefined; paint's background fill covers its full size.
QImage chartImage(const ChartPicture& picture, const QFont& font) {
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    QPainter p(&image);
    paintChart(p, picture, font);
    return image;
}

std::vector<std::uint8_t> chartPng(const ChartPicture& picture, const QFont& font) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    chartImage(picture, font).save(&buffer, "PNG");
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace varn
