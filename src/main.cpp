#include <QApplication>

#include "app/instance_lock.h"
#include "editor/main_form.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"

int main(int argc, char** argv) {
    // The lock is taken first and kept until the very end, whatever the window does.
    varn::InstanceLock lock = varn::InstanceLock::acquire();
    QApplication app(argc, argv);
    varn::installJapaneseTranslations(app);
    QApplication::setApplicationName(QString::fromUtf8(varn::kAppTitle));

    varn::QtPlatform platform;
    varn::TVarn_Main form(platform, lock.readOnly());
    varn::MainWindow window(form, platform);
    form.FormCreate();
    if (form.quitAtStart) return 0;
    window.show();
    return app.exec();
}
