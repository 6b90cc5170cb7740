/*
 * Lets the user arrange a set of mods and pick a winner for each place they change, with the
 * window's own merge_ as the single source of what is shown. Changes to the list of mods go
 * through refresh(), which rebuilds the list, the winner choices and the grid; changes of winner
 * only go through rowsChanged() and the summary text. ModGridModel reads the same merge_ by
 * reference, so the grid shows a change only after the model has been told of it. Applying and
 * saving hand merge_ to applyModMerge and saveModMerge and leave the window open.
 */
#include "qt/mod_merge_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <set>

#include "editor/main_form.h"
#include "editor/view_colours.h"

namespace varn {
namespace {

QString q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

}  // namespace

// Needed whenever the number of rows or columns may have changed: the views drop their selection
// and ask for everything again.
void ModGridModel::reset() {
    beginResetModel();
    endResetModel();
}

// Repaints the cells without a reset, so selection and scroll position survive. It holds only
// while the grid's shape is unchanged; an empty grid has no corner indexes to name and emits
// nothing.
void ModGridModel::rowsChanged() {
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// The table is flat: a valid parent is a cell, and cells have no children.
int ModGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(merge_.rows().size());
}

int ModGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(merge_.heads().size());
}

QVariant ModGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    if (role == Qt::DisplayRole)
        return q(merge_.cell(row, static_cast<std::size_t>(index.column())));
    if (role == Qt::BackgroundRole) {
        // The row's kind is used directly as an index, so kMergeKindColours must keep the order of
        // the kind's values and have an entry for each.
        const ViewColour c = kMergeKindColours[static_cast<std::size_t>(merge_.rows()[row].kind)];
        return QColor(c.red, c.green, c.blue);
    }
    // The backgrounds are fixed colours, so the text colour is fixed too and does not follow the
    // desktop's palette.
    if (role == Qt::ForegroundRole) return QColor(Qt::black);
    return {};
}

QVariant ModGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return q(merge_.heads().at(static_cast<std::size_t>(section)));
}

// The model is bound to the member merge_, not to the parameter merge, which has been moved from
// by then. The signals are connected before the closing refresh(), which needs all the widgets to
// exist.
ModMergeWindow::ModMergeWindow(TVarn_Main& form, ModMerge merge, Questions& questions,
                               FileDialogs& dialogs, QWidget* parent)
    : QDialog(parent),
      form_(form),
      merge_(std::move(merge)),
      questions_(questions),
      dialogs_(dialogs),
      model_(merge_) {
    setObjectName(QStringLiteral("ModMerge"));
    if (parent) setFont(parent->font());
    setWindowTitle(q(kModMergeTitle));
    const auto button = [this](const char* caption, const char* name) {
        auto* b = new QPushButton(q(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Buttons in a dialog are otherwise auto-default and would take Enter when focused; this
        // leaves Enter to the close button, the default one.
        b->setAutoDefault(false);
        return b;
    };
    auto* listLabel = new QLabel(q(kModListLabel), this);
    mods_ = new QListWidget(this);
    mods_->setObjectName(QStringLiteral("ModList"));
    mods_->setAccessibleName(q(kModListLabel));
    listLabel->setBuddy(mods_);
    // Room for about five lines: a font height of 16 gives at most 88 pixels, and the grid gets
    // the rest.
    mods_->setMaximumHeight(fontMetrics().height() * 5 + 8);
    auto* add = button(kModAddCaption, "ModAdd");
    remove_ = button(kModRemoveCaption, "ModRemove");
    up_ = button(kModUpCaption, "ModUp");
    down_ = button(kModDownCaption, "ModDown");
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("ModSummary"));
    summary_->setWordWrap(true);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("ModGrid"));
    grid_->setModel(&model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    grid_->horizontalHeader()->setStretchLastSection(true);
    auto* winnerLabel = new QLabel(q(kModWinnerLabel), this);
    winner_ = new QComboBox(this);
    winner_->setObjectName(QStringLiteral("ModWinner"));
    winner_->setMinimumContentsLength(16);
    winnerLabel->setBuddy(winner_);
    auto* chooseRows = button(kModChooseRowsCaption, "ModChooseRows");
    auto* chooseUnits = button(kModChooseUnitsCaption, "ModChooseUnits");
    auto* apply = button(kModApplyCaption, "ModApply");
    auto* save = button(kModSaveCaption, "ModSave");
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("ModClose"));
    close->setDefault(true);

    auto* listButtons = new QVBoxLayout;
    for (QPushButton* b : {add, remove_, up_, down_}) listButtons->addWidget(b);
    listButtons->addStretch(1);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(mods_, 1);
    listRow->addLayout(listButtons);
    auto* chooseRow = new QHBoxLayout;
    chooseRow->addWidget(winnerLabel);
    chooseRow->addWidget(winner_);
    chooseRow->addWidget(chooseRows);
    chooseRow->addWidget(chooseUnits);
    chooseRow->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    for (QPushButton* b : {apply, save, close}) bottom->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listLabel);
    layout->addLayout(listRow);
    layout->addWidget(summary_);
    layout->addWidget(grid_, 1);
    layout->addLayout(chooseRow);
    layout->addLayout(bottom);
    resize(900, 560);

    // The list reports -1 when no row is current; it must be caught before the cast, which would
    // turn it into a huge index.
    const auto current = [this]() -> std::optional<std::size_t> {
        const int row = mods_->currentRow();
        if (row < 0) return std::nullopt;
        return static_cast<std::size_t>(row);
    };
    connect(add, &QPushButton::clicked, this, [this] {
        // The old count is also the index of the first mod added: with two mods before, row 2
        // becomes current. If the count did not grow, no row is chosen here.
        const std::size_t before = merge_.mods().size();
        addModFile(merge_, questions_, dialogs_);
        refresh();
        if (merge_.mods().size() > before) mods_->setCurrentRow(static_cast<int>(before));
    });
    connect(remove_, &QPushButton::clicked, this, [this, current] {
        const auto at = current();
        if (!at) return;
        merge_.remove(*at);
        refresh();
        // The row that moved into the gap becomes current, or the new last one: removing row 2 of
        // three selects row 1. Removing the only mod gives -1, no current row.
        mods_->setCurrentRow(std::min(static_cast<int>(*at), mods_->count() - 1));
    });
    connect(up_, &QPushButton::clicked, this, [this, current] {
        const auto at = current();
        // A refused move leaves the list as it is. After a successful one the current row follows
        // the moved mod, so repeated clicks carry it further.
        if (!at || !merge_.moveUp(*at)) return;
        refresh();
        mods_->setCurrentRow(static_cast<int>(*at) - 1);
    });
    connect(down_, &QPushButton::clicked, this, [this, current] {
        const auto at = current();
        if (!at || !merge_.moveDown(*at)) return;
        refresh();
        mods_->setCurrentRow(static_cast<int>(*at) + 1);
    });
    connect(chooseRows, &QPushButton::clicked, this, [this] { chooseSelected(false); });
    connect(chooseUnits, &QPushButton::clicked, this, [this] { chooseSelected(true); });
    // A double click on a mod's value takes it for that row; on the original's, the original.
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        const auto column = static_cast<std::size_t>(index.column());
        // Column 2 is the original and the mods start at column 3. With two mods, columns 3 and 4
        // choose mods 0 and 1, while columns 0, 1 and 5 onwards do nothing.
        if (column < 2 || column >= 3 + merge_.mods().size()) return;
        merge_.choose(static_cast<std::size_t>(index.row()),
                      column == 2 ? std::nullopt : std::optional(column - 3));
        model_.rowsChanged();
        summary_->setText(q(merge_.summary()));
    });
    connect(apply, &QPushButton::clicked, this,
            [this] { applyModMerge(form_, merge_, questions_); });
    connect(save, &QPushButton::clicked, this,
            [this] { saveModMerge(form_, merge_, questions_, dialogs_); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(mods_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The ends of the list cannot move outwards: with three mods, row 0 has no up and row 2
        // has no down, since 2 + 1 is not below 3.
        remove_->setEnabled(row >= 0);
        up_->setEnabled(row > 0);
        down_->setEnabled(row >= 0 && row + 1 < mods_->count());
    });
    refresh();
}

void ModMergeWindow::refresh() {
    mods_->clear();
    for (std::size_t i = 0; i < merge_.mods().size(); ++i) mods_->addItem(q(merge_.modLabel(i)));
    // Read before clear() loses it. An index above 0 that still exists is kept by position;
    // otherwise, as at the first call, the last choice is taken.
    const int chosen = winner_->currentIndex();
    winner_->clear();
    for (const std::string& c : merge_.winnerChoices()) winner_->addItem(q(c));
    winner_->setCurrentIndex(chosen > 0 && chosen < winner_->count() ? chosen : winner_->count() - 1);
    summary_->setText(q(merge_.summary()));
    model_.reset();
    grid_->resizeColumnsToContents();
    // Twelve pixels of air, capped at 240: a fitted width of 100 becomes 112, one of 300 becomes
    // 240.
    for (int c = 0; c < model_.columnCount(); ++c)
        grid_->setColumnWidth(c, std::min(grid_->columnWidth(c) + 12, 240));
    // Clearing the list resets it without a currentRowChanged, so the buttons are switched off by
    // hand. A caller's later setCurrentRow switches the right ones on through that signal.
    remove_->setEnabled(false);
    up_->setEnabled(false);
    down_->setEnabled(false);
}

std::vector<std::size_t> ModMergeWindow::selectedRows() const {
    std::vector<std::size_t> rows;
    for (const QModelIndex& i : grid_->selectionModel()->selectedRows())
        rows.push_back(static_cast<std::size_t>(i.row()));
    // The selection comes in no promised order; sorting makes the choices run from the top row
    // down.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ModMergeWindow::chooseSelected(bool wholeUnits) {
    const int choice = winner_->currentIndex();
    if (choice < 0) return;
    // Entry 0 stands for the original, passed as nullopt, and entry n for mod n - 1, so entry 2
    // chooses mod 1.
    const std::optional<std::size_t> mod =
        choice == 0 ? std::nullopt : std::optional(static_cast<std::size_t>(choice - 1));
    if (wholeUnits) {
        // The set names each unit once however many of its rows are selected: rows of units 7, 7
        // and 12 lead to two calls.
        std::set<int> units;
        for (std::size_t row : selectedRows()) units.insert(merge_.rows()[row].unit);
        for (int unit : units) merge_.chooseForUnit(unit, mod);
    } else {
        for (std::size_t row : selectedRows()) merge_.choose(row, mod);
    }
    model_.rowsChanged();
    summary_->setText(q(merge_.summary()));
}

}  // namespace varn
