#include "qt/frozen_table_view.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "qt/group_header.h"

namespace varn {
namespace {

// The view of the frozen columns, which edits their cells for the view it lies on.
class FrozenPart : public QTableView {
  public:
    using QTableView::QTableView;
    bool editCell(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
        return QTableView::edit(index, trigger, event);
    }

    using QTableView::inputMethodEvent;
    using QTableView::state;

  protected:
    // A line along its right edge parts it from the columns that scroll under it.
    void paintEvent(QPaintEvent* event) override {
        QTableView::paintEvent(event);
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::Mid));
        const int x = viewport()->width() - 1;
        painter.drawLine(x, 0, x, viewport()->height());
    }
};

// Paints nothing: the cells it serves lie under the frozen view and are never seen.
class CoveredCells : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const override {}
};

}  // namespace

FrozenTableView::FrozenTableView(int frozenColumns, QWidget* parent)
    : QTableView(parent), frozenColumns_(frozenColumns), frozen_(new FrozenPart(this)) {
    setHorizontalHeader(new GroupHeader(this));
    frozen_->setHorizontalHeader(new GroupHeader(frozen_));
    frozen_->setObjectName(QStringLiteral("FrozenColumns"));
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->verticalHeader()->hide();
    frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollMode(ScrollPerPixel);
    frozen_->setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    // The frozen view lies above this view's cells and its heading, whose sections it covers.
    viewport()->stackUnder(frozen_);
    horizontalHeader()->stackUnder(frozen_);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) {
                if (logical < frozenColumns_) {
                    frozen_->setColumnWidth(logical, size);
                    placeFrozen();
                }
            });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this](int logical, int from, int to) { keepFrozenInFront(logical, from, to); });
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // What the frozen view is asked to do (a click, a double click, editing) is this view's too.
    connect(frozen_, &QAbstractItemView::activated, this, &QAbstractItemView::activated);
}

void FrozenTableView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    frozen_->setModel(model);
    frozen_->setSelectionModel(selectionModel());
    auto* covered = new CoveredCells(this);
    for (int c = 0; c < frozenColumns_; ++c) setItemDelegateForColumn(c, covered);
    frozen_->setEditTriggers(editTriggers());
    frozen_->setSelectionBehavior(selectionBehavior());
    frozen_->setSelectionMode(selectionMode());
    frozen_->setSortingEnabled(isSortingEnabled());
    for (int c = frozenColumns_; c < model->columnCount(); ++c) frozen_->setColumnHidden(c, true);
    for (int c = 0; c < frozenColumns_; ++c) frozen_->setColumnWidth(c, columnWidth(c));
    connect(model, &QAbstractItemModel::columnsInserted, this, [this] {
        for (int c = frozenColumns_; c < this->model()->columnCount(); ++c)
            frozen_->setColumnHidden(c, true);
    });
    frozen_->show();
    placeFrozen();
}

void FrozenTableView::setItemDelegates(QAbstractItemDelegate* scrolling,
                                       QAbstractItemDelegate* frozen) {
    setItemDelegate(scrolling);
    frozen_->setItemDelegate(frozen);
    // After an edit there, the keys come back to this view.
    connect(
        frozen, &QAbstractItemDelegate::closeEditor, this, [this] { setFocus(); },
        Qt::QueuedConnection);
}

int FrozenTableView::frozenWidth() const {
    int width = 0;
    for (int c = 0; c < frozenColumns_; ++c) width += columnWidth(c);
    return width;
}

void FrozenTableView::placeFrozen() {
    static_cast<GroupHeader*>(horizontalHeader())->setCoveredWidth(frozenWidth());
    frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    frozen_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), frozenWidth(),
                         viewport()->height() + horizontalHeader()->height());
}

void FrozenTableView::keepFrozenInFront(int logical, int from, int to) {
    // The frozen columns stay first: a column moved among them, or one of them moved away, goes
    // back.
    if (logical < frozenColumns_ || to < frozenColumns_) {
        const QSignalBlocker block(horizontalHeader());
        horizontalHeader()->moveSection(to, from);
    }
}

bool FrozenTableView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (index.isValid() && index.column() < frozenColumns_)
        return static_cast<FrozenPart*>(frozen_)->editCell(index, trigger, event);
    return QTableView::edit(index, trigger, event);
}

bool FrozenTableView::frozenEditing() const {
    return static_cast<FrozenPart*>(frozen_)->state() == EditingState ||
           (currentIndex().isValid() && currentIndex().column() < frozenColumns_ &&
            state() != EditingState);
}

void FrozenTableView::inputMethodEvent(QInputMethodEvent* event) {
    // The frozen view opens its editor, or hands the event on to it, as this view does its own.
    if (frozenEditing()) {
        static_cast<FrozenPart*>(frozen_)->inputMethodEvent(event);
        return;
    }
    QTableView::inputMethodEvent(event);
}

QVariant FrozenTableView::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (!frozenEditing() || static_cast<FrozenPart*>(frozen_)->state() != EditingState)
        return QTableView::inputMethodQuery(query);
    QVariant answer = frozen_->inputMethodQuery(query);
    // Places are this view's.
    if (answer.typeId() == QMetaType::QRect) return answer.toRect().translated(frozen_->pos());
    if (answer.typeId() == QMetaType::QRectF)
        return answer.toRectF().translated(QPointF(frozen_->pos()));
    return answer;
}

void FrozenTableView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    placeFrozen();
}

QModelIndex FrozenTableView::moveCursor(CursorAction cursorAction,
                                        Qt::KeyboardModifiers modifiers) {
    QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // A cell reached by the keys that lies under the frozen columns is scrolled out from under
    // them.
    if (cursorAction == MoveLeft && current.column() >= frozenColumns_ &&
        visualRect(current).topLeft().x() < frozenWidth()) {
        const int shift = visualRect(current).topLeft().x() - frozenWidth();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + shift);
    }
    return current;
}

void FrozenTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // The frozen columns are always in view: scrolling sideways to reach them would only hide
    // the others.
    if (index.column() >= frozenColumns_) {
        QTableView::scrollTo(index, hint);
    } else {
        const int x = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        horizontalScrollBar()->setValue(x);
    }
}

}  // namespace varn
