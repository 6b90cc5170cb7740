#pragma once

#include <QWidget>
#include <filesystem>

#include "app/table_settings.h"
#include "editor/main_form.h"
#include "editor/table_edits.h"
#include "editor/table_controller.h"
#include "platform/platform.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace varn {

class FindBox;
class FrozenTableView;
class UnitTableModel;

// "ユニット一覧": every unit in a table beside the main window, on the same image. Sort by a
// heading, find by name, filter by type and nation, edit cells, bulk edits of one column, copy
// and paste with spreadsheets. Every edit is stored through the window's way
// (storeTableRecords), one change of the document each. The window model and platform must
// outlive it.
class UnitTableWindow : public QWidget, private TableView {
    Q_OBJECT
  public:
    UnitTableWindow(TVarn_Main& form, Platform& platform, QWidget* parent = nullptr);
    ~UnitTableWindow() override;

    FrozenTableView* view() const { return view_; }
    UnitTableModel* model() const { return model_; }

    // Shown or closed by the menu item "ユニット一覧(&L)", whose check mark follows.
    void toggle();
    void open();
    // The filter its boxes choose; opened with a filter set in them and the units' rows chosen.
    TableFilter currentFilter() const;
    void showUnits(const TableFilter& filter, const std::vector<int>& units);

    // Columns' order and visibility, the place and whether the user left it open.
    TableSettings settings() const;
    void applySettings(const TableSettings& settings);
    // Where the settings live, "" for an editor that writes none (read-only); written at close.
    std::filesystem::path settingsPath;
    void saveSettings() const;

    // The commands of the table, for its keys, its context menu and the tests.
    void copySelection();
    void pasteClipboard();
    void bulkEditSelection();
    void selectColumn() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void buildFilters();
    void applyFilter();
    void fillNationFilter();
    // The nations' columns as wide as the names that head them.
    void fitNationColumns();
    void storeCell(int unit, int column, const std::string& cell);
    void showCount();
    void showColumnMenu(const QPoint& at);
    void showCellMenu(const QPoint& at);
    void markOpen(bool open);
    // Moves and sizes the window to lie wholly on a screen: at its remembered place, else beside
    // the main window (see placeBeside and keepOnScreens).
    void placeOnScreen();
    // The visible columns and rows of the selection, in the order shown.
    std::vector<int> selectedUnits() const;
    std::vector<int> selectedColumns() const;
    std::vector<int> columnsShownFrom(int logical) const;
    void report(const TableEdit& edit);

    // What the table's commands ask of the view (TableView).
    std::vector<int> chosenUnits() const override { return selectedUnits(); }
    std::vector<int> chosenColumns() const override { return selectedColumns(); }
    std::vector<int> unitsFromCurrent() const override;
    std::vector<int> columnsFromCurrent() const override;
    void showStatus(const std::string& text) override;
    void selectAll() override;
    void showCurrentUnit() override;
    void editCurrentCell() override;
    void toggleCurrentFlag() override;
    void showCellMenu() override;
    std::optional<BulkChoice> askBulkEdit(const TableColumn& column, std::size_t cells) override;
    bool previewPaste(const PastePlan& plan) override;

    TVarn_Main& form_;
    Platform& platform_;
    UnitTableModel* model_;
    FrozenTableView* view_ = nullptr;
    FindBox* find_ = nullptr;
    QComboBox* type_ = nullptr;
    QComboBox* nation_ = nullptr;
    QLabel* count_ = nullptr;
    bool open_ = false;
    QRect place_;
    int listener_ = -1;
};

}  // namespace varn
