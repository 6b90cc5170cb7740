#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <vector>

#include "editor/change_list.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace varn {

class TVarn_Main;

// The rows of the change list as a table: unit, field, backup value, value now.
class ChangeListModel : public QAbstractTableModel {
  public:
    void setRows(std::vector<ChangeRow> rows);
    const std::vector<ChangeRow>& rows() const { return rows_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    std::vector<ChangeRow> rows_;
};

// 表示 → 変更一覧: every field that differs from the backup, filtered by unit or field, with the
// count; 元に戻す reverts the rows chosen as one step. A double click or Enter on a row shows its
// unit; Enter elsewhere closes the list, never reverting. It follows the document while it is open.
class ChangeListWindow : public QDialog {
  public:
    ChangeListWindow(TVarn_Main& form, QWidget* parent);
    ~ChangeListWindow() override;
    void refresh();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void revertSelected();
    void showUnitOf(const QModelIndex& index);

    TVarn_Main& form_;
    int listener_ = -1;
    QLineEdit* filter_;
    QLabel* count_;
    QTableView* table_;
    QPushButton* revert_;
    ChangeListModel model_;
};

}  // namespace varn
