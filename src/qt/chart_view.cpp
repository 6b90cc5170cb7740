/*
 * Shows the chart picture it was last given and turns raw mouse events into hover, click and drag
 * callbacks. A left press is remembered until its release, and the distance between the two
 * decides between click and drag. In between, the band is painted over the picture without
 * changing it.
 */
#include "qt/chart_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "qt/chart_painter.h"

namespace varn {
namespace {

// A press and release closer than this is a click, not a drag.
constexpr int kDragDistance = 4;

ChartPoint pointOf(const QPointF& p) {
    return {p.x(), p.y()};
}

}  // namespace

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ChartView"));
    // Without tracking, Qt sends move events only while a button is held, and onHover would never
    // run.
    setMouseTracking(true);
    setMinimumSize(320, 220);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartView::setPicture(ChartPicture picture) {
    picture_ = std::move(picture);
    update();
}

void ChartView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Made with the font current at the first paint; changeEvent drops it when the font changes,
    // since its caches hold texts laid out in the old one.
    if (!painter_) painter_ = std::make_unique<ChartPainter>(font());
    painter_->paint(p, picture_);
    if (!band_.isNull()) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(palette().highlight().color(), 1, Qt::DashLine));
        QColor fill = palette().highlight().color();
        fill.setAlpha(40);
        p.setBrush(fill);
        p.drawRect(band_);
    }
}

void ChartView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressed_ = event->position().toPoint();
}

void ChartView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // From (10, 10), a move to (12, 11) is 3 and draws nothing; (12, 12) is 4 and starts the band.
    if (pressed_ && (at - *pressed_).manhattanLength() >= kDragDistance) {
        band_ = QRect(*pressed_, at).normalized();
        update();
        return;
    }
    if (!pressed_ && onHover)
        onHover(pointOf(event->position()), event->globalPosition().toPoint());
}

void ChartView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    const QPoint from = *pressed_;
    const QPoint to = event->position().toPoint();
    // The drag's state is cleared before the callbacks, which may set a new picture.
    pressed_.reset();
    band_ = QRect();
    update();
    // Measured again from the press, so a drag brought back to its start counts as a click.
    if ((to - from).manhattanLength() < kDragDistance) {
        if (onClick) onClick(pointOf(event->position()));
    } else if (onDrag) {
        // The corners go out as pressed and released, not normalized: left may exceed right.
        onDrag({static_cast<double>(from.x()), static_cast<double>(from.y()),
                static_cast<double>(to.x()), static_cast<double>(to.y())});
    }
}

void ChartView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (onResize) onResize();
}

void ChartView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) painter_.reset();
}

}  // namespace varn
