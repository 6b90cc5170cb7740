// The unit table (offscreen) on the demo file, beside a bare QTableView over a plain model of the
// same 400 × columns strings: opening to the first paint, a sort by a number column, one
// keystroke in the find box, a bulk edit of one column over 400 units, and the editor's peak
// memory without and with the table open.
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "demo/demo_data.h"
#include "document/unit_document.h"
#include "editor/commands.h"
#include "editor/main_form.h"
#include "editor/table_edits.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "qt/unit_table_model.h"
#include "qt/unit_table_window.h"

namespace {

using varn::bench::median;
using varn::bench::timeOnce;

// The process's peak resident size so far, in KiB.
long peakKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// The plain model: every cell a ready string, the same strings the table shows.
class PlainModel : public QAbstractTableModel {
  public:
    explicit PlainModel(const varn::UnitDocument& document)
        : columns_(static_cast<int>(varn::unitTableColumns().size())) {
        for (int u = 0; u < varn::kUnitCount; ++u)
            for (const varn::TableColumn& c : varn::unitTableColumns())
                cells_.push_back(QString::fromStdString(varn::shownCell(document.record(u), u, c)));
    }
    int rowCount(const QModelIndex& = {}) const override { return varn::kUnitCount; }
    int columnCount(const QModelIndex& = {}) const override { return columns_; }
    QVariant data(const QModelIndex& i, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return cells_[static_cast<std::size_t>(i.row() * columns_ + i.column())];
    }

  private:
    int columns_;
    std::vector<QString> cells_;
};

// Runs f, then lets Qt paint what it made dirty, as the event loop would.
double timePainted(const std::function<void()>& f) {
    return timeOnce([&] {
        f();
        QApplication::processEvents();
    });
}

void line(const char* what, double ms, double limit, const char* unit = "ms") {
    std::printf("table: %-58s %8.2f %s (target <= %.2f %s) %s\n", what, ms, unit, limit, unit,
                ms <= limit ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    varn::QtPlatform platform;
    varn::UnitDocument document;
    varn::TVarn_Main form(document, platform, false);
    document.replaceImage(varn::UnitFileImage{varn::demo::makeDemoUnitFile()});
    form.suppressNewUnitWarning = true;
    varn::MainWindow window(form, platform);
    form.fillUnitList();
    form.list("Uno").setIndex(0);
    form.showUnit(0);
    window.show();
    window.repaint();
    QApplication::processEvents();
    const long withoutTable = peakKib();

    const int columns = static_cast<int>(varn::unitTableColumns().size());
    long withTable = 0;
    // The bare view gets the table's font, column widths and row height, so that both paint the
    // same cells alike (at its own row height a bare view shows a quarter fewer rows).
    std::vector<int> widths;
    int rowHeight = 0;
    QFont font;
    {
        varn::UnitTableWindow first(form, platform, &window);
        first.resize(1000, 600);
        first.show();
        QApplication::processEvents();
        withTable = peakKib();
        const auto* view = first.findChild<QTableView*>("UnitTableView");
        for (int c = 0; c < columns; ++c) widths.push_back(view->columnWidth(c));
        rowHeight = view->verticalHeader()->defaultSectionSize();
        font = view->font();
    }
    QApplication::processEvents();
    PlainModel plain(document);
    std::vector<double> opens;
    std::vector<double> bares;
    std::unique_ptr<varn::UnitTableWindow> table;
    std::unique_ptr<QTableView> bareView;
    const auto openTable = [&] {
        opens.push_back(timePainted([&] {
            table = std::make_unique<varn::UnitTableWindow>(form, platform, &window);
            table->resize(1000, 600);
            table->show();
        }));
    };
    const auto openBare = [&] {
        bares.push_back(timePainted([&] {
            bareView = std::make_unique<QTableView>();
            bareView->setFont(font);
            bareView->setModel(&plain);
            bareView->verticalHeader()->setDefaultSectionSize(rowHeight);
            for (int c = 0; c < columns; ++c) bareView->setColumnWidth(c, widths[c]);
            bareView->resize(1000, 600);
            bareView->show();
        }));
    };
    constexpr int kRounds = 15;
    for (int round = 0; round < kRounds; ++round) {
        // Each opens first in every other round, so that neither finds caches the other warmed
        // more often; what the closing of both leaves to do is done before the next round.
        if (round % 2 == 0) {
            openTable();
            openBare();
        } else {
            openBare();
            openTable();
        }
        bareView.reset();
        if (round + 1 < kRounds) table.reset();
        QApplication::processEvents();
    }
    QApplication::processEvents();
    const double open = median(opens);
    const double bare = median(bares);

    auto* view = table->findChild<QTableView*>("UnitTableView");
    auto* find = table->findChild<QLineEdit*>("TableFind");
    const int price = varn::columnOfKey("price");
    std::vector<double> sorts;
    for (int round = 0; round < 40; ++round)
        sorts.push_back(timePainted([&] {
            view->sortByColumn(price, round % 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
        }));
    view->sortByColumn(0, Qt::AscendingOrder);

    std::vector<double> keys;
    const QString typed = QStringLiteral("ｾﾝｼｬ");
    for (int round = 0; round < 40; ++round) {
        const qsizetype n = round % (typed.size() + 1);
        keys.push_back(timePainted([&] { find->setText(typed.left(n)); }));
    }
    find->clear();

    std::vector<int> all(varn::kUnitCount);
    for (int u = 0; u < varn::kUnitCount; ++u) all[static_cast<std::size_t>(u)] = u;
    const varn::FieldDef& priceField = *varn::fieldForKey("price");
    // The edited column in view, so that its cells are painted again.
    view->scrollTo(view->model()->index(0, price), QAbstractItemView::PositionAtCenter);
    QApplication::processEvents();
    std::vector<double> bulks;
    for (int round = 0; round < 40; ++round)
        bulks.push_back(timePainted([&] {
            varn::storeTableRecords(form, all, "bench", [&] {
                const auto edit = varn::bulkEdit(document, priceField, all,
                                                 varn::BulkOperation::Add, round % 2 ? "-1" : "1");
                return std::optional(edit.records);
            });
        }));

    std::printf("== unit table (offscreen, demo file, %d columns)\n", columns);
    std::printf("table: open to first paint %.2f ms; bare QTableView of the same strings %.2f ms\n",
                open, bare);
    line("open / bare ratio", open / bare, 1.2, "x");
    line("sort by a number column and repaint, median", median(sorts), 10);
    line("one keystroke in the find box and repaint, median", median(keys), 5);
    line("bulk edit of one column over 400 units and repaint, median", median(bulks), 5);
    std::printf("table: peak memory without the table %ld KiB, with it %ld KiB\n", withoutTable,
                withTable);
    line("peak memory with / without ratio", static_cast<double>(withTable) / withoutTable, 1.15,
         "x");
    return 0;
}
