#pragma once

#include <QTableView>

namespace varn {

// A table view whose first columns stay in view while the others scroll sideways: a second view
// over the same model and selection lies on top of them, showing those columns alone. The frozen
// columns cannot be moved or hidden; the others can. Both views head their columns with a
// GroupHeader.
class FrozenTableView : public QTableView {
    Q_OBJECT
  public:
    FrozenTableView(int frozenColumns, QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    QTableView* frozenView() const { return frozen_; }
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    using QTableView::edit;

  protected:
    // A cell of the frozen columns is edited in the view that shows it, above this one.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

  private:
    void placeFrozen();
    void keepFrozenInFront(int logical, int oldVisual, int newVisual);
    int frozenWidth() const;

    int frozenColumns_;
    QTableView* frozen_;
};

}  // namespace varn
