#pragma once

#include <QAbstractTableModel>
#include <QDialog>

#include "editor/mod_merge.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableView;

namespace varn {

class TVarn_Main;

// The merge's grid as a table: each cell's text, and each row's colour by its kind.
class ModGridModel : public QAbstractTableModel {
  public:
    explicit ModGridModel(const ModMerge& merge) : merge_(merge) {}
    void reset();
    void rowsChanged();
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    const ModMerge& merge_;
};

// ファイル → MOD の組み合わせ: the mods in their order (added, removed, moved), the grid of every
// place they change coloured by its kind, the winner chosen for the rows or the units chosen
// (or by a double click on a mod's value), 適用 as one step and パッチとして保存. Modal.
class ModMergeWindow : public QDialog {
  public:
    ModMergeWindow(TVarn_Main& form, ModMerge merge, Questions& questions, FileDialogs& dialogs,
                   QWidget* parent);
    const ModMerge& merge() const { return merge_; }

  private:
    void refresh();
    void chooseSelected(bool wholeUnits);
    std::vector<std::size_t> selectedRows() const;

    TVarn_Main& form_;
    ModMerge merge_;
    Questions& questions_;
    FileDialogs& dialogs_;
    ModGridModel model_;
    QListWidget* mods_;
    QLabel* summary_;
    QTableView* grid_;
    QComboBox* winner_;
    QPushButton* remove_;
    QPushButton* up_;
    QPushButton* down_;
};

}  // namespace varn
