#include "qt/editor_app.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QWindow>
#include <cstdio>
#include <exception>

#include "app/instance_lock.h"
#include "document/unit_document.h"
#include "editor/main_form.h"
#include "qt/about_window.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"

namespace varn {
namespace {

// Calls back once, on the first expose of the watched window.
class FirstExpose : public QObject {
  public:
    FirstExpose(QWidget& window, std::function<void(QWidget&)> callback)
        : window_(window), callback_(std::move(callback)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (callback_ && watched == static_cast<QObject*>(window_.windowHandle()) &&
            event->type() == QEvent::Expose) {
            auto callback = std::move(callback_);
            callback_ = nullptr;
            callback(window_);
        }
        return false;
    }

  private:
    QWidget& window_;
    std::function<void(QWidget&)> callback_;
};

}  // namespace

int runEditor(int argc, char** argv, const std::function<void(QWidget&)>& whenShown) {
    // The lock is taken first and kept until the very end, whatever the window does.
    InstanceLock lock = InstanceLock::acquire();
    if (lock.readOnly())
        std::fprintf(stderr,
                     "varn-editor: 読み取り専用で起動しました（別のエディターが動作中です）\n");
    QApplication app(argc, argv);
    installJapaneseTranslations(app);
    QApplication::setApplicationName(QString::fromUtf8(kAppTitle));
    QApplication::setWindowIcon(programIcon());

    // An error that escapes the window is shown in the standard error box; the program then
    // ends, releasing the lock.
    try {
        QtPlatform platform;
        UnitDocument formDocument;
        TVarn_Main form(formDocument, platform, lock.readOnly());
        MainWindow window(form, platform);
        form.FormCreate();
        if (form.quitAtStart) return 0;
        FirstExpose probe(window, whenShown);
        if (whenShown) {
            window.winId();
            window.windowHandle()->installEventFilter(&probe);
        }
        window.show();
        return app.exec();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QString::fromUtf8(kAppTitle), QString::fromUtf8(e.what()));
    }
    return 0;
}

}  // namespace varn
