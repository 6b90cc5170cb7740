#include "qt/editor_app.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QWindow>
#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include "app/instance_lock.h"
#include "app/settings_location.h"
#include "app/start_arguments.h"
#include "document/unit_document.h"
#include "editor/main_form.h"
#include "install_layout.h"
#include "qt/about_window.h"
#include "qt/chart_window.h"
#include "qt/main_window.h"
#include "qt/program_icon.h"
#include "qt/qt_platform.h"
#include "qt/unit_table_window.h"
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

// SIGTERM (a logout, a shutdown) reaches the event loop through a pipe, the only thing its
// handler may touch; the callback then runs like any other event.
class TerminationWatch : public QObject {
  public:
    explicit TerminationWatch(std::function<void()> callback) : callback_(std::move(callback)) {
        if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
        auto* notifier = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] {
            char c;
            while (::read(pipe_[0], &c, 1) > 0) {
            }
            if (callback_) callback_();
        });
        struct sigaction action = {};
        action.sa_handler = [](int) { (void)!::write(pipe_[1], "T", 1); };
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, nullptr);
    }
    ~TerminationWatch() override {
        std::signal(SIGTERM, SIG_DFL);
        if (pipe_[0] >= 0) {
            ::close(pipe_[0]);
            ::close(pipe_[1]);
        }
    }

  private:
    static inline int pipe_[2] = {-1, -1};
    std::function<void()> callback_;
};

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
    // Another editor running only moves this one's window aside: each data file has its own lock,
    // and only a second editor of the same file is read-only (the window says why).
    InstanceLock lock = InstanceLock::acquire();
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
        TVarn_Main form(formDocument, platform, false);
        form.besideAnotherEditor = lock.readOnly() && lock.problem().empty();
        MainWindow window(form, platform);
        form.FormCreate({args.target, installedSettings(), userSettingsFolder()});
        if (form.quitAtStart) return 0;
        // Ends like a close answered No, asking nothing and keeping the unwritten changes'
        // journal; every event loop, a question's too, stops.
        bool ended = false;
        TerminationWatch termination([&] {
            if (ended) return;
            ended = true;
            form.endSession();
            QCoreApplication::exit(0);
        });
        // The unit table beside the window, as the user left it. It is made when it is first
        // opened (its rows of every unit take a while to build), from the settings read here;
        // they are written when the editor ends, by an editor that writes its settings, and only
        // when the table was opened and they changed.
        const auto tableSettingsPath = form.settingsPath.parent_path() / kTableSettingsName;
        const TableSettings tableSettings = readTableSettings(tableSettingsPath);
        std::optional<UnitTableWindow> table;
        auto madeTable = [&]() -> UnitTableWindow& {
            if (!table) {
                table.emplace(form, platform, &window);
                table->applySettings(tableSettings);
                table->settingsPath = tableSettingsPath;
            }
            return *table;
        };
        form.menu("UnitTable1").onClick = [&madeTable] { madeTable().toggle(); };
        // The chart beside it, made when first opened, over the table's filter.
        std::optional<ChartWindow> chart;
        form.menu("Graph1").onClick = [&] {
            if (!chart) {
                chart.emplace(form, platform, &window);
                chart->tableFilter = [&table] {
                    return table ? table->currentFilter() : TableFilter{};
                };
                chart->openInTable = [&madeTable](const TableFilter& filter,
                                                  const std::vector<int>& units) {
                    madeTable().showUnits(filter, units);
                };
            }
            chart->open();
        };
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [&] {
            // The editor that writes the data file keeps the settings.
            if (table && !form.readOnly()) table->saveSettings();
        });
        FirstExpose probe(window, whenShown);
        if (whenShown) {
            window.winId();
            window.windowHandle()->installEventFilter(&probe);
        }
        window.show();
        if (tableSettings.open) madeTable().open();
        return app.exec();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QString::fromUtf8(kAppTitle), QString::fromUtf8(e.what()));
    }
    return 0;
}

}  // namespace varn
