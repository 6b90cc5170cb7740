#pragma once

#include <QAbstractTableModel>
#include <QBrush>
#include <QFont>
#include <QString>
#include <functional>
#include <vector>

#include "editor/main_form.h"
#include "editor/table_edits.h"
#include "editor/unit_table.h"
#include "unitfile/nation_names.h"

namespace varn {

// The unit table as a Qt model: one row per unit the filter lets through, one column per
// unitTableColumns() entry. It follows the document (every change is shown at once) and the unit
// list of the window (the shown unit's row is marked). An edit typed into a cell goes to onEdit,
// which stores it through the window's way (storeTableRecords).
class UnitTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit UnitTableModel(TVarn_Main& form, QObject* parent = nullptr);
    ~UnitTableModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void sort(int column, Qt::SortOrder order) override;

    const UnitTableRows& rows() const { return rows_; }
    int unitAt(int row) const { return rows_.unitAt(row); }
    void setFilter(TableFilter filter);
    bool editable() const { return !form_.readOnly() && form_.document.loaded(); }
    // The battle picture styles the window's list offers (see StyleCodes).
    const StyleCodes& styleCodes() const { return form_.list("Ustyle").items(); }
    // The nations' names as the window shows them, also those waiting for the next write.
    const NationNames& nationNames() const { return nations_; }

    // A cell typed (UTF-8 as the table's cells take it, see editCell): unit, column, text.
    std::function<void(int, int, const std::string&)> onEdit;

    // Role of EditRole's companion: the item index a list cell shows, for its editor.
    static constexpr int kItemRole = Qt::UserRole + 1;

  signals:
    void nationNamesChanged();

  private:
    void documentChanged(const DocumentChange& change);
    void unitChanged(int unit);
    void followShownUnit();
    // Re-orders the rows keeping the selection on its units.
    void relayout(const std::function<void()>& change);
    QVariant cellData(int unit, int column, int role) const;
    const QString& shownText(int unit, int column) const;
    void dropCells(int unit);
    void takeNationNames(const NationNames& names);

    TVarn_Main& form_;
    UnitTableRows rows_;
    int listener_ = -1;
    int unoObserver_ = -1;
    // What each cell shows, per unit and column: made when first painted, dropped when the unit
    // changes (a null string is one not made yet).
    mutable std::vector<std::vector<QString>> cells_;
    std::vector<QString> headings_;  // as shown: columnShownHeading
    std::vector<QString> groups_;
    NationNames nations_;
    QBrush changedBrush_;
    QBrush shownBrush_;
    QBrush uneditableBrush_;
    QFont shownFont_;
};

}  // namespace varn
