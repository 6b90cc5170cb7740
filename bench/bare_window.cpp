// The yardstick for start-up: a minimal Qt program that shows one empty window (or, with an
// argument, one label), then reports the moment it was first exposed, as the editor's probe does.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>
#include <QWindow>

#include "startup_report.h"

namespace {
class Reporter : public QObject {
  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose) {
            varn::bench::reportShownAndQuit();
        }
        return false;
    }
};
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(640, 480);
    // With an argument, one line of Japanese text: the fonts' share of any start-up.
    if (argc > 1) new QLabel(QString::fromUtf8("リアルタイムヴェルダリス"), &window);
    Reporter reporter;
    window.winId();
    window.windowHandle()->installEventFilter(&reporter);
    window.show();
    return app.exec();
}
