#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/chart_model.h"
#include "editor/chart_session.h"
#include "editor/unit_statistics.h"
#include "editor/unit_table.h"
#include "win32/main_menu_keys.h"

namespace varn {
class TVarn_Main;
class Platform;
}  // namespace varn

namespace varn::win32 {

class ChartView;

// "グラフ" in Win32: a chart of the units beside the main window, over the units the table's
// filter lets through, painted from the model's picture with GDI and redrawn as the document
// changes. Pointing at a unit names it, a click shows it in the main window (the table's way), a
// drag chooses units, which open in the unit table. The window model and the platform must
// outlive it.
class ChartWindow {
  public:
    ChartWindow(TVarn_Main& form, Platform& platform, HINSTANCE instance, HWND owner);
    ~ChartWindow();
    ChartWindow(const ChartWindow&) = delete;
    ChartWindow& operator=(const ChartWindow&) = delete;

    // The unit table's filter now (the start of the chart's), and the way to open units in it.
    std::function<TableFilter()> tableFilter;
    std::function<void(const TableFilter&, const std::vector<int>&)> openInTable;

    // Shown by 表示 → グラフ, starting from the table's filter.
    void open();
    // Tab, the controls' keys and the main menu's, for the message loop: true when handled.
    bool preview(MSG& msg);

    HWND handle() const { return hwnd_; }
    HWND view() const;
    const ChartPicture& picture() const;
    const ChartRequest& request() const { return request_; }
    const ChartSource& source() const { return snapshot_.source(); }
    const StatisticsTable& statistics() const { return statistics_; }
    // What pointing at the chart says now (UTF-8); "" over nothing.
    const std::string& hoverText() const { return hoverText_; }
    HWND tipWindow() const;

    // The window's commands, for its buttons and the tests.
    void exportPng();
    void exportSvg();
    void copyStatistics();
    void openChosenInTable();
    void clearChoice();

    // The control ids of its children, for a test driver.
    static constexpr int kFindId = 10;
    static constexpr int kTypeId = 11;
    static constexpr int kNationId = 12;
    static constexpr int kKindId = 13;
    static constexpr int kXId = 14;
    static constexpr int kXDivisorId = 15;
    static constexpr int kYId = 16;
    static constexpr int kYDivisorId = 17;
    static constexpr int kColourId = 18;
    static constexpr int kOriginalsId = 19;
    static constexpr int kViewId = 20;
    static constexpr int kStatusId = 21;
    static constexpr int kOpenInTableId = 22;
    static constexpr int kClearChoiceId = 23;
    static constexpr int kExportPngId = 24;
    static constexpr int kExportSvgId = 25;
    static constexpr int kStatisticsTitleId = 26;
    static constexpr int kStatisticsId = 27;
    static constexpr int kCopyStatisticsId = 28;

  private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void command(int id, int code);
    void buildControls(HINSTANCE instance);
    void layOut();
    void fillNationFilter(const NationNames& names);
    TableFilter shownFilter() const;
    void takeFilter(const TableFilter& filter);
    void applyFilter();
    void readControls();
    void enableControls();
    void rebuild();
    void fillStatistics();
    void hover(POINT at);
    void click(POINT at);
    void choose(const RECT& band);

    TVarn_Main& form_;
    Platform& platform_;
    HWND owner_;
    HWND hwnd_ = nullptr;
    std::unique_ptr<ChartView> view_;
    HWND find_ = nullptr;
    HWND type_ = nullptr;
    HWND nation_ = nullptr;
    HWND kind_ = nullptr;
    HWND x_ = nullptr;
    HWND xDivisor_ = nullptr;
    HWND y_ = nullptr;
    HWND yDivisor_ = nullptr;
    HWND colour_ = nullptr;
    HWND originals_ = nullptr;
    HWND status_ = nullptr;
    HWND openInTable_ = nullptr;
    HWND statisticsTitle_ = nullptr;
    HWND statisticsList_ = nullptr;
    // Every child in the order it stands, with the label before its control, for the lay-out.
    struct Placed {
        HWND hwnd;
        int width;  // 0: as wide as its text
    };
    std::vector<std::vector<Placed>> rowsOfControls_;
    std::vector<Placed> commandRow_;
    std::vector<Placed> statisticsRow_;
    HFONT font_ = nullptr;
    MainMenuKeys menuKeys_;
    UnitTableRows rows_;
    ChartRequest request_;
    ChartSnapshot snapshot_;
    StatisticsTable statistics_;
    std::vector<std::vector<std::string>> statisticsShown_;  // the cells as the list has them
    std::string hoverText_;
    bool placed_ = false;
    int listener_ = -1;
};

}  // namespace varn::win32
