// The chart window (offscreen) on the demo file with a backup that differs in every price (400
// lines), beside a bare widget that paints 400 circles and the same number of lines: opening it
// to the first paint, the redraw after an edit, one hover of the pointer.
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>

#include "bench_timing.h"
#include "demo/demo_data.h"
#include "document/unit_document.h"
#include "editor/main_form.h"
#include "qt/chart_view.h"
#include "qt/chart_window.h"
#include "qt/qt_platform.h"
#include "unitfile/file_access.h"

namespace {

namespace fs = std::filesystem;
using varn::bench::median;
using varn::bench::timeOnce;

// Runs f, then lets Qt paint what it made dirty, as the event loop would.
double timePainted(const std::function<void()>& f) {
    // The clock stops only after the queue has been worked off, so layout and paint events that f
    // merely posts count in its time.
    return timeOnce([&] {
        f();
        QApplication::processEvents();
    });
}

// 400 circles and 400 lines, painted as the chart paints its own.
class BareChart : public QWidget {
  protected:
    // Fixed strides scatter the marks the same way in every paint: at 960 x 720, i = 30 gives x =
    // 20 + 1110 % 920 = 210 and y = 20 + 1590 % 680 = 250. Width and height must differ from 40,
    // or the remainder divides by zero.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), Qt::white);
        for (int i = 0; i < 400; ++i) {
            const QPointF at(20 + (i * 37) % (width() - 40), 20 + (i * 53) % (height() - 40));
            p.setPen(QPen(Qt::darkGray, 1.2));
            p.drawLine(at, at + QPointF(0, 8));
            p.setPen(QPen(Qt::white, 0.8));
            p.setBrush(QColor(0x1F, 0x77, 0xB4));
            p.drawEllipse(at, 3.5, 3.5);
        }
    }
};

// A time equal to the limit still passes. OVER shows only in the text; the exit status does not
// depend on it.
void line(const char* what, double ms, double limit) {
    std::printf("chart: %-58s %8.3f ms (target <= %.2f ms) %s\n", what, ms, limit,
                ms <= limit ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, whose constructor picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The process id keeps the files of benchmarks running side by side apart.
    const fs::path folder =
        fs::temp_directory_path() / ("varn-chart-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    auto bytes = varn::demo::makeDemoUnitFile();
    (void)varn::writeFileSafely(folder / "Unit.vz4", bytes, varn::Replace::CreateOrReplace);
    const std::uint16_t price = varn::fieldForControl("Uprice")->offset;
    // The unit file is already written, so only the backup gets this change. Flipping one bit
    // makes every price byte differ without overflow: 0x10 becomes 0x14, and 0x14 becomes 0x10.
    for (int unit = 0; unit < varn::kUnitCount; ++unit)
        bytes[varn::recordOffset(unit) + price] ^= 4;
    (void)varn::writeFileSafely(folder / "UNIT_VZ4.BAK", bytes, varn::Replace::CreateOrReplace);
    {
        // This scope destroys the form and document before their folder is removed; the form goes
        // first, as it was built on the other two.
        varn::QtPlatform platform;
        varn::UnitDocument document;
        varn::TVarn_Main form(document, platform, false);
        form.suppressNewUnitWarning = true;
        form.backupPath = folder / "UNIT_VZ4.BAK";
        document.unitFilePath = folder / "Unit.vz4";
        form.loadUnitFile();
        form.fillUnitList();
        form.list("Uno").setIndex(0);
        form.showUnit(0);

        std::vector<double> opens, bares, edits, follows, paints, bareRedraws, hovers;
        // Nine rounds give the median a true middle value, v[4]. Both windows die at the end of
        // each round, so every opening builds new ones.
        for (int round = 0; round < 9; ++round) {
            std::unique_ptr<varn::ChartWindow> chart;
            opens.push_back(timePainted([&] {
                chart = std::make_unique<varn::ChartWindow>(form, platform);
                chart->resize(960, 720);
                chart->open();
            }));
            std::unique_ptr<BareChart> bare;
            bares.push_back(timePainted([&] {
                bare = std::make_unique<BareChart>();
                bare->resize(960, 720);
                bare->show();
            }));
            std::vector<std::uint8_t> record(document.record(round).begin(),
                                             document.record(round).end());
            // Each round edits another unit, 0 to 8. Bit 0 changes while the backup differs in bit
            // 2, so the price still differs from it and the unit keeps its line: stored 0x10,
            // backup 0x14, edited 0x11.
            record[price] ^= 1;
            // The chart follows the change at once; the paint comes with the next events.
            const double follow = timeOnce([&] { document.replaceRecord(round, record); });
            const double paint = timeOnce([] { QApplication::processEvents(); });
            follows.push_back(follow);
            paints.push_back(paint);
            // Summed per round, so the median of the edits need not equal the two partial medians
            // printed below added together.
            edits.push_back(follow + paint);
            bareRedraws.push_back(timePainted([&] { bare->update(); }));
            varn::ChartView* view = chart->view();
            const auto& marks = view->picture().marks;
            // Every fortieth mark is enough: 400 marks give ten hovers a round, at indexes 0 to
            // 360.
            for (std::size_t i = 0; i < marks.size(); i += 40) {
                const QPointF at(marks[i].centre.x, marks[i].centre.y);
                hovers.push_back(timeOnce([&] {
                    QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton,
                                     Qt::NoButton, Qt::NoModifier);
                    // sendEvent runs the handler before it returns, so the time covers the view's
                    // direct response but no paint left in the queue.
                    QCoreApplication::sendEvent(view, &move);
                }));
            }
            // Checks that the pointer really hit something, judged by the last hover of the round
            // alone.
            if (chart->hoverText().isEmpty()) std::printf("chart: the hover found nothing\n");
        }
        const double open = median(opens);
        const double bare = median(bares);
        line("open the chart of 400 units with 400 lines to first paint", open, 50);
        std::printf("chart: %-58s %8.2f x the bare widget's %.2f ms\n", "  the same against",
                    open / bare, bare);
        line("redraw after an edit of one unit", median(edits), 5);
        std::printf("chart: %-58s %8.3f ms + %.3f ms\n",
                    "  the chart and statistics made, then painted", median(follows),
                    median(paints));
        std::printf("chart: %-58s %8.2f x the bare widget's redraw %.2f ms\n", "  the same against",
                    median(edits) / median(bareRedraws), median(bareRedraws));
        line("hover over a point (hit, its text, the tooltip)", median(hovers), 1);
    }
    std::error_code ec;
    // With the error code given, a failed removal is ignored instead of throwing after the results
    // are printed.
    fs::remove_all(folder, ec);
    return 0;
}
