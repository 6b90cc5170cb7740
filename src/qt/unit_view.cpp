#include "qt/unit_view.h"

#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>

#include <functional>

#include "qt/change_tint.h"
#include "qt/modal_run.h"
#include "qt/picture_reader.h"
#include "qt/qt_platform.h"

namespace varn {
namespace {

// The picture closes its window when clicked: the left button released over it.
class ClickablePicture : public QLabel {
  public:
    ClickablePicture(QWidget* parent, std::function<void()> onClick)
        : QLabel(parent), onClick_(std::move(onClick)) {}

  protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onClick_();
    }

  private:
    std::function<void()> onClick_;
};

}  // namespace

void showUnitView(QWidget* parent, const std::string& path, const QRect& geometry) {
    // The file may have changed since its header was checked; a picture that now claims an
    // absurd size is not decoded.
    const QPixmap picture = QPixmap::fromImage(readBoundedPicture(path));
    if (picture.isNull()) return;

    QDialog view(parent, Qt::Dialog | Qt::FramelessWindowHint);
    view.setObjectName("Unit_View");
    view.setWindowTitle("拡大表示");
    view.setModal(true);
    QPalette teal = view.palette();
    teal.setColor(QPalette::Window, qColour(kPictureMargin));
    view.setPalette(teal);
    view.setAutoFillBackground(true);

    auto* image = new ClickablePicture(&view, [&view] { view.accept(); });
    image->setObjectName("Image1");
    image->setPixmap(picture);
    image->setGeometry(3, 3, picture.width(), picture.height());

    view.setGeometry(geometry);
    runModal(view);
}

}  // namespace varn
