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
    // The cells' editors, of each view its own: a view hears only of the editors it opened.
    void setItemDelegates(QAbstractItemDelegate* scrolling, QAbstractItemDelegate* frozen);
    QTableView* frozenView() const { return frozen_; }
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    using QTableView::edit;

  protected:
    // A cell of the frozen columns is edited in the view that shows it, above this one.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // So is an edit started by typing through an input method: the keys stay with this view
    // while the first composition goes on (a move of the focus would end it), and the editor of
    // the frozen view shows it, answers the input method's questions and takes the commit.
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

  private:
    void placeFrozen();
    void keepFrozenInFront(int logical, int oldVisual, int newVisual);
    int frozenWidth() const;
    bool frozenEditing() const;

    int frozenColumns_;
    QTableView* frozen_;
};

}  // namespace varn
