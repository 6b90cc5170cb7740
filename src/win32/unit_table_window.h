#pragma once

#include <windows.h>

#include <commctrl.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/table_settings.h"
#include "editor/table_controller.h"
#include "editor/table_keys.h"
#include "editor/table_selection.h"
#include "editor/unit_table.h"
#include "win32/main_menu_keys.h"

namespace varn {
class TVarn_Main;
class Platform;
}  // namespace varn

namespace varn::win32 {

// "ユニット一覧" in Win32: every unit in a virtual report list beside the main window, on the same
// image. The number and the name stand in a list of their own on the left, kept in step
// vertically with the list of the other columns, so that they stay in view while the others
// scroll sideways. Sort by a heading, find by name, filter by type and nation, edit a cell in
// place, bulk edits of one column, copy and a previewed paste; every edit is stored the window's
// way (table_actions.h). The current cell and the chosen cells, which may lie apart from each other
// as in the Qt table, are the window's own, drawn over the lists. The window model and the platform
// must outlive it.
class UnitTableWindow : private TableView {
  public:
    UnitTableWindow(TVarn_Main& form, Platform& platform, HINSTANCE instance, HWND owner);
    ~UnitTableWindow();
    UnitTableWindow(const UnitTableWindow&) = delete;
    UnitTableWindow& operator=(const UnitTableWindow&) = delete;

    HWND handle() const { return hwnd_; }
    // Shown or closed by the menu item "ユニット一覧(&L)", whose check mark follows.
    void toggle();
    void open();
    bool isOpen() const { return open_; }
    // The filter its boxes choose; opened with a filter set in them and the units' rows chosen.
    TableFilter currentFilter() const { return rows_.filter(); }
    void showUnits(const TableFilter& filter, const std::vector<int>& units);

    // The place and whether the user left it open, and the columns' order; written at the end
    // by an editor that writes its settings (settingsPath not empty).
    TableSettings settings() const;
    void applySettings(const TableSettings& settings);
    std::filesystem::path settingsPath;
    void saveSettings() const;

    // The table's keys, Tab and the menu's keys, for the message loop: true when handled.
    bool preview(MSG& msg);

    // What the user does, for the keys and the tests. Rows and columns as shown; a column is an
    // index of unitTableColumns().
    const UnitTableRows& rows() const { return rows_; }
    void clickHeading(int column);
    // How moving the current cell chooses cells (see TableChoose).
    using Choose = TableChoose;
    void setCurrentCell(int row, int column, Choose how = Choose::Only);
    int currentRow() const { return selection_.current().row; }
    int currentColumn() const { return selection_.current().column; }
    void selectColumn() override;  // every shown cell of the current column
    void selectAll() override;     // every shown cell
    bool chosen(int row, int column) const { return selection_.chosen(row, column); }
    void activate();  // the current row's unit shown in the main window
    void beginEdit(wchar_t typed = 0);
    void finishEdit(bool keep);
    HWND cellEditor() const { return editor_; }
    HWND tipWindow() const { return tip_; }

    // The band above the headings: each run of adjacent shown columns of one group, in the band's
    // x (left … right, one past), over the list it lies on (areaLeft … areaRight, where it is
    // drawn), with the group's heading.
    struct BandRun {
        int left = 0;
        int right = 0;
        int areaLeft = 0;
        int areaRight = 0;
        std::string heading;
    };
    std::vector<BandRun> bandRuns() const;
    HWND band() const { return band_; }
    void copySelection();
    void pasteClipboard();
    void bulkEditSelection();

    // Columns hidden and shown again, by the headings' menu (the frozen ones always show); the
    // menus of the headings and of the cells, made for a right click (the caller destroys them)
    // and their commands.
    void setColumnHidden(int column, bool hidden);
    bool columnHidden(int column) const { return selection_.columnHidden(column); }
    HMENU makeColumnMenu() const;
    HMENU makeCellMenu() const;
    void menuCommand(UINT id);
    static constexpr int kColumnCommand = 1000;  // + the column
    static constexpr int kShowAllCommand = 999;
    static constexpr int kCellCommand = 901;  // + the place in kTableMenuCommands
    static constexpr int kCopyCommand = kCellCommand;
    static constexpr int kPatchCommand = kCellCommand + 4;

    // The control ids of its children, for a test driver.
    static constexpr int kFindId = 10;
    static constexpr int kCountId = 11;
    static constexpr int kTypeId = 12;
    static constexpr int kNationId = 13;
    static constexpr int kFrozenId = 14;
    static constexpr int kTableId = 15;
    static constexpr int kStatusId = 16;
    static constexpr int kEditorId = 17;

  private:
    struct Cell {
        int row = 0;
        int column = 0;
    };
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK listProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static inline WNDPROC listViewProc_ = nullptr;  // the lists' own procedure
    static LRESULT CALLBACK numberCellProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static inline WNDPROC editProc_ = nullptr;  // the edit boxes' own procedure
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT listMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
    // The heading under the pointer (at, in the header's client), for the tooltip.
    void followHeading(HWND header, LPARAM at);
    LRESULT notify(NMHDR& header);
    LRESULT customDraw(HWND list, NMLVCUSTOMDRAW& draw);
    void cellColours(int row, int column, COLORREF& back, COLORREF& text) const;
    void drawFlag(HDC dc, const RECT& cell, int row, int column) const;
    void findFlagSpans();
    static RECT flagBox(const RECT& cell);
    void drawNumber(HDC dc, int row) const;
    static LRESULT CALLBACK bandProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void paintBand(HDC dc) const;
    // What the tooltip says of a cell: the backup's value of one that differs from it, else "".
    std::string cellTip(int row, int column) const;
    // The tooltip's question answered with that text (UTF-8), kept until it asks again.
    void answerTip(NMTTDISPINFOW& info, const std::string& text);
    bool tableKey(WPARAM key);
    void command(TableCommand command);
    // What the table's commands ask of the view (TableView).
    std::vector<int> chosenUnits() const override { return selection_.units(); }
    std::vector<int> chosenColumns() const override { return selection_.columns(); }
    std::vector<int> unitsFromCurrent() const override { return selection_.unitsFromCurrent(); }
    std::vector<int> columnsFromCurrent() const override {
        return selection_.columnsFromCurrent();
    }
    void showStatus(const std::string& text) override;
    void showCurrentUnit() override { activate(); }
    void editCurrentCell() override { beginEdit(); }
    void toggleCurrentFlag() override { beginEdit(L' '); }
    void showCellMenu() override { showCellMenu(POINT{-1, -1}); }
    std::optional<BulkChoice> askBulkEdit(const TableColumn& column, std::size_t cells) override;
    bool previewPaste(const PastePlan& plan) override;
    // After the current cell moved from was: the rows drawn again (only its two rows, twoRows).
    void followMove(const TableCell& was, bool twoRows);
    void showColumnMenu(POINT at);
    void showCellMenu(POINT at);  // {-1, -1}: at the current cell
    void trackMenu(HMENU menu, POINT at);
    // The cell under a point of a list's client (either list's), {-1, -1} for none.
    Cell cellUnder(HWND list, POINT at) const;

    // What a cell's editor offers: a list's items, a style the codes of the pictures present (the
    // window's list); nothing for a typed cell.
    std::vector<std::string> editorItems(const TableColumn& column) const;
    void buildColumns();
    void layOut();
    void fillNationFilter();
    void setHeadings();
    void applyFilter();
    // Runs a change of the rows (a filter, the filter followed after an edit), keeping the current
    // cell and the anchor on their units and the choice on the rows left.
    void refilter(const std::function<void()>& change);
    void documentChanged(const DocumentChange& change);
    void refreshOrder();
    void followShownUnit();
    void rowsChanged();
    void redrawRows(int first, int last);
    void syncFrozen();
    void ensureVisible(const TableCell& cell);
    void markOpen(bool open);
    void keepPlace();

    HWND listOf(int column) const;
    int subItemOf(int column) const;
    bool cellRect(int row, int column, RECT& rect) const;
    bool editable() const;

    TVarn_Main& form_;
    Platform& platform_;
    HINSTANCE instance_;
    HWND owner_;
    HWND hwnd_ = nullptr;
    HWND find_ = nullptr;
    HWND count_ = nullptr;
    HWND type_ = nullptr;
    HWND nation_ = nullptr;
    HWND frozenFrame_ = nullptr;  // clips the frozen list's own scroll bar
    HWND frozen_ = nullptr;
    HWND table_ = nullptr;
    HWND frozenHeader_ = nullptr;
    HWND tableHeader_ = nullptr;
    HWND status_ = nullptr;
    HWND band_ = nullptr;
    HWND editor_ = nullptr;
    HWND lastFocus_ = nullptr;
    HWND tip_ = nullptr;
    Cell tipCell_{-1, -1};  // under the pointer
    int tipHeading_ = -1;   // the column whose heading is under the pointer
    std::wstring tipText_;
    MainMenuKeys menuKeys_;
    HFONT font_ = nullptr;
    HFONT bold_ = nullptr;
    HBRUSH tint_ = nullptr;
    std::vector<HWND> labels_;
    std::vector<int> widths_;        // per column
    std::vector<int> sortedWidths_;  // the heading with the sort mark beside it
    bool syncing_ = false;
    UnitTableRows rows_;
    // The current cell, the chosen cells and the columns' order, the lists' as they show them.
    TableSelection selection_;
    NationNames nations_;  // as the headings and the nation filter show them
    Cell pressedFlag_{-1, -1};  // a flag's box the button went down on
    struct FlagSpan {
        int column = 0;
        int left = 0;
        int right = 0;
    };
    std::vector<FlagSpan> flagSpans_;  // the flag columns in view, as the table's list paints
    int editing_ = -1;                 // the unit of the open cell editor
    int editColumn_ = -1;
    int listener_ = -1;
    int unoObserver_ = -1;
    bool open_ = false;
    RECT place_{};
    bool placed_ = false;
    std::wstring dispText_;
};

}  // namespace varn::win32
