#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "editor/chart_picture.h"
#include "qt/chart_painter.h"

namespace varn {

// Paints a chart's picture and reports where the pointer is, clicks and the rectangle a drag
// draws; it decides nothing of what lies there. A picture is asked for at its size.
class ChartView : public QWidget {
    Q_OBJECT
  public:
    explicit ChartView(QWidget* parent = nullptr);

    void setPicture(ChartPicture picture);
    const ChartPicture& picture() const { return picture_; }

    std::function<void(ChartPoint at, QPoint global)> onHover;
    std::function<void(ChartPoint at)> onClick;
    std::function<void(ChartRect dragged)> onDrag;
    std::function<void()> onResize;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    ChartPicture picture_;
    std::unique_ptr<ChartPainter> painter_;
    std::optional<QPoint> pressed_;
    QRect band_;  // the drag's rectangle while it is drawn
};

}  // namespace varn
