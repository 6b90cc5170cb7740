#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "editor/chart_model.h"
#include "editor/chart_session.h"
#include "editor/main_form.h"
#include "editor/unit_statistics.h"
#include "editor/unit_table.h"
#include "platform/platform.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace varn {

class ChartView;
class FindBox;

// "グラフ": a chart of the units beside the main window, over the units the table's filter lets
// through, redrawn as the document changes. A click shows a unit in the main window (the table's
// way), a drag chooses units, which open in the unit table. The window model and platform must
// outlive it.
class ChartWindow : public QWidget {
    Q_OBJECT
  public:
    ChartWindow(TVarn_Main& form, Platform& platform, QWidget* parent = nullptr);
    ~ChartWindow() override;

    // The unit table's filter now (the start of the chart's), and the way to open units in it.
    std::function<TableFilter()> tableFilter;
    std::function<void(const TableFilter&, const std::vector<int>&)> openInTable;

    // Shown by 表示 → グラフ, starting from the table's filter.
    void open();

    ChartView* view() const { return view_; }
    const ChartRequest& request() const { return request_; }
    const ChartSource& source() const { return snapshot_.source(); }
    const StatisticsTable& statistics() const { return statistics_; }
    // What pointing at the chart says now; "" over nothing.
    const QString& hoverText() const { return hoverText_; }

    // The window's commands, for its buttons and the tests.
    void exportPng();
    void exportSvg();
    void copyStatistics();
    void openChosenInTable();
    void clearChoice();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void buildControls();
    void takeFilter(const TableFilter& filter);
    void applyFilter();
    void readControls();
    void enableControls();
    void rebuild();
    void rebuildLater();
    void fillStatistics();
    void hover(ChartPoint at, QPoint global);
    void click(ChartPoint at);
    void choose(ChartRect rect);

    TVarn_Main& form_;
    Platform& platform_;
    UnitTableRows rows_;
    ChartRequest request_;
    ChartSnapshot snapshot_;
    StatisticsTable statistics_;
    QString hoverText_;
    bool rebuildPending_ = false;
    bool placed_ = false;

    ChartView* view_ = nullptr;
    FindBox* find_ = nullptr;
    QComboBox* type_ = nullptr;
    QComboBox* nation_ = nullptr;
    QComboBox* kind_ = nullptr;
    QComboBox* x_ = nullptr;
    QComboBox* xDivisor_ = nullptr;
    QComboBox* y_ = nullptr;
    QComboBox* yDivisor_ = nullptr;
    QComboBox* colour_ = nullptr;
    QCheckBox* originals_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* statisticsTitle_ = nullptr;
    QTableWidget* statisticsTable_ = nullptr;
    QPushButton* openInTable_ = nullptr;
    int listener_ = -1;
};

}  // namespace varn
