#pragma once

#include <QStyledItemDelegate>

namespace varn {

// The cell editors of the unit table, with the window's rules: a list column picks one of the
// list's items, a number column takes as many digits as its edit box in the window, a text
// column takes any text (checked when it is stored). Flags are toggled by their check box.
class UnitTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
};

}  // namespace varn
