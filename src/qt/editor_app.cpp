#include "qt/editor_app.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QMessageBox>
#include <QWindow>
#include <cstdio>
#include <exception>

#include "app/instance_lock.h"
#include "app/settings_location.h"
#include "app/start_arguments.h"
#include "document/unit_document.h"
#include "editor/main_form.h"
#include "install_layout.h"
#include "qt/about_window.h"
#include "qt/main_window.h"
#include "qt/program_icon.h"
#include "qt/qt_platform.h"
#include "varn_version.h"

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

// The delivered default settings file of an installed editor; empty in the build tree.
std::filesystem::path installedSettings() {
    const QString path = QDir::cleanPath(QCoreApplication::applicationDirPath() + '/' +
                                         QString::fromUtf8(kInstalledSettingsFromProgram));
    std::error_code ec;
    const std::filesystem::path p(path.toStdString());
    return std::filesystem::is_regular_file(p, ec) ? p : std::filesystem::path();
}

}  // namespace

int runEditor(int argc, char** argv, const std::function<void(QWidget&)>& whenShown) {
    // The command line is read before anything else, so that --help works without a display.
    const StartArguments args = parseStartArguments(
        std::span<const char* const>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0)));
    switch (args.action) {
        case StartArguments::Action::Help:
            std::fputs(startUsage().c_str(), stdout);
            return 0;
        case StartArguments::Action::Version:
            std::printf("varn-editor %s\n", kVersion);
            return 0;
        case StartArguments::Action::Refused:
            std::fprintf(stderr, "varn-editor: %s\n%s（詳しくは --help）\n", args.problem.c_str(),
                         kStartUsageLine);
            return 2;
        case StartArguments::Action::Run:
            break;
    }
    // The lock is taken first and kept until the very end, whatever the window does.
    InstanceLock lock = InstanceLock::acquire();
    if (lock.readOnly())
        std::fprintf(
            stderr, "varn-editor: 読み取り専用で起動しました（%s）\n",
            lock.problem().empty() ? "別のエディターが動作中です" : lock.problem().c_str());
    QApplication app(argc, argv);
    installJapaneseTranslations(app);
    QApplication::setApplicationName(QString::fromUtf8(kAppTitle));
    QApplication::setWindowIcon(programIcon());
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));

    // An error that escapes the window is shown in the standard error box; the program then
    // ends, releasing the lock.
    try {
        QtPlatform platform;
        UnitDocument formDocument;
        TVarn_Main form(formDocument, platform, lock.readOnly());
        MainWindow window(form, platform);
        form.FormCreate({args.target, installedSettings(), userSettingsFolder()});
        if (form.quitAtStart) return 0;
        // Read-only for a reason other than another editor: said once, in the window.
        if (!lock.problem().empty()) platform.notice(lock.problem() + "\n参照専用で起動しました。");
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
