/*
 * A dialog that lists the document's changes, shows a chosen row's unit and reverts selected rows.
 * Typing in the filter, a change of the document and a revert all lead to refresh, which takes
 * rows, count text and the button's state from one shownChanges result. The model keeps those
 * rows, and view indexes are turned back into changes by their row number, so an index is only
 * good until the next refresh. The form's document must outlive the window, since the destructor
 * still calls it.
 */
#include "qt/change_list_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "editor/main_form.h"
#include "unitfile/code_tables.h"
#include "unitfile/sjis_codec.h"

namespace varn {

// The reset tells the view that every index is void, so the selection and the current row are lost
// each time the list is filled.
void ChangeListModel::setRows(std::vector<ChangeRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int ChangeListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ChangeListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 4;
}

QVariant ChangeListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const ChangeRow& r = rows_[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
        case 0:
            return QString::fromStdString(changeRowUnit(r));
        case 1:
            return QString::fromStdString(r.label);
        case 2:
            return QString::fromStdString(r.before);
        default:
            return QString::fromStdString(r.after);
    }
}

QVariant ChangeListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return QString::fromUtf8(kChangeListHeads[section]);
}

ChangeListWindow::ChangeListWindow(TVarn_Main& form, QWidget* parent)
    : QDialog(parent), form_(form) {
    setObjectName(QStringLiteral("ChangeList"));
    setWindowTitle(QStringLiteral("変更一覧"));
    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("ChangeFilter"));
    filter_->setPlaceholderText(QStringLiteral("ユニット（番号・名前）または項目で絞り込み"));
    filter_->setAccessibleName(QStringLiteral("絞り込み"));
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("ChangeCount"));
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("ChangeTable"));
    // The model is set before the column widths because the header has no sections to size until
    // then. The view does not take ownership of it.
    table_->setModel(&model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(0, 200);
    table_->setColumnWidth(1, 160);
    table_->setColumnWidth(2, 130);
    // The table's key presses pass through eventFilter first; otherwise Enter in the list could
    // reach the dialog's default button and close the window.
    table_->installEventFilter(this);
    revert_ = new QPushButton(QStringLiteral("元に戻す"), this);
    revert_->setObjectName(QStringLiteral("ChangeRevert"));
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("ChangeClose"));
    // Enter away from the list closes it: 元に戻す takes a click or Space, never Enter.
    revert_->setAutoDefault(false);
    close->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(filter_, 1);
    top->addWidget(count_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(revert_);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    resize(740, 420);

    connect(filter_, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(revert_, &QPushButton::clicked, this, [this] { revertSelected(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(table_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { showUnitOf(index); });
    // While the window is hidden a change of the document costs nothing here, and the rows stay as
    // they were until refresh runs again.
    listener_ = form_.document.addListener([this](const DocumentChange&) {
        if (isVisible()) refresh();
    });
    // The window is not visible yet, so the listener would not do this first fill.
    refresh();
}

ChangeListWindow::~ChangeListWindow() {
    // The listener captures this window; left registered, it would be called on a destroyed object
    // at the next change.
    form_.document.removeListener(listener_);
}

void ChangeListWindow::refresh() {
    ShownChanges shown = shownChanges(form_, filter_->text().toStdString());
    count_->setText(QString::fromStdString(shown.count));
    model_.setRows(std::move(shown.rows));
    // The button follows what shownChanges reports for the filtered list, not the selection, so it
    // can be pressed with no row selected.
    revert_->setEnabled(shown.canRevert);
}

void ChangeListWindow::showUnitOf(const QModelIndex& index) {
    if (index.isValid())
        showChangedUnit(form_, model_.rows()[static_cast<std::size_t>(index.row())]);
}

bool ChangeListWindow::eventFilter(QObject* watched, QEvent* event) {
    // Enter on the list shows the current row's unit, as a double click does.
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad's Enter carries KeypadModifier, which is masked out so that both keys count
        // as plain Enter. With Ctrl, Shift or Alt held, the key goes on to the normal handling.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            showUnitOf(table_->currentIndex());
            // The key is consumed even when there is no current row, so Enter in an empty list
            // does not close the window.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ChangeListWindow::revertSelected() {
    // The rows are copied out first: a change of the document during revertChanges can run the
    // listener, which replaces the model's rows and voids the selected indexes.
    std::vector<ChangeRow> chosen;
    for (const QModelIndex& i : table_->selectionModel()->selectedRows())
        chosen.push_back(model_.rows()[static_cast<std::size_t>(i.row())]);
    revertChanges(form_, chosen);
    refresh();
}

}  // namespace varn
