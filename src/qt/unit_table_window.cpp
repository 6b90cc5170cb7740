/*
 * Builds the unit table window and carries out the view's part of the table commands. The filter
 * boxes lead through applyFilter to the model, and the shown row count is then refreshed. Cell
 * edits come back from the model through onEdit to storeCell, while menu items and shortcuts go to
 * runTableCommand, which asks this window, as its TableView, for the chosen units and columns.
 * Rows and columns on screen differ from unit numbers and logical columns once the user sorts,
 * filters or moves headings, so the methods translate between them. open_, place_ and the header's
 * state are what the settings save and restore.
 */
#include "qt/unit_table_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "editor/commands.h"
#include "editor/form_arrangement.h"
#include "editor/table_actions.h"
#include "editor/table_controller.h"
#include "editor/table_keys.h"
#include "editor/window_place.h"
#include "qt/filter_boxes.h"
#include "qt/frozen_table_view.h"
#include "qt/modal_run.h"
#include "qt/table_dialogs.h"
#include "qt/text_widths.h"
#include "qt/unit_table_delegate.h"
#include "qt/unit_table_model.h"
#include "unitfile/code_tables.h"
#include "unitfile/nation_names.h"

namespace varn {

namespace {

// The length is passed along, so the view need not end in a null character.
QString q(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

WindowRect rectOf(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

// Takes a logical column, not a position on screen, and does not check its range.
const TableColumn& columnAt(int column) {
    return unitTableColumns()[static_cast<std::size_t>(column)];
}

// The table's texts measured in its font, with the room the delegate and the header leave.
ColumnMetrics metricsOf(TextWidths& text) {
    // The lambda holds text by reference, so the TextWidths must live as long as the metrics made
    // from it.
    return {[&text](std::string_view utf8) { return text.of(q(utf8)); }, 12, 14, 14};
}

}  // namespace

UnitTableWindow::UnitTableWindow(TVarn_Main& form, Platform& platform, QWidget* parent)
    : QWidget(parent, Qt::Window),
      form_(form),
      platform_(platform),
      model_(new UnitTableModel(form, this)) {
    setObjectName(QStringLiteral("UnitTable"));
    // The main window's font, as the Windows table has it (a window does not take its parent's
    // font by itself): set before the widgets are made, so that none is laid out twice.
    if (parent) setFont(parent->font());
    view_ = new FrozenTableView(kFrozenColumns, this);
    setWindowTitle(q(kTableTitle));
    view_->setObjectName(QStringLiteral("UnitTableView"));
    view_->setItemDelegates(new UnitTableDelegate(view_), new UnitTableDelegate(view_));
    view_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    view_->setSortingEnabled(true);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    view_->setWordWrap(false);
    view_->setModel(model_);
    // Sorted once the model is set, so the table starts in ascending order of column 0 whatever
    // mark the header began with.
    view_->sortByColumn(0, Qt::AscendingOrder);
    QHeaderView* header = view_->horizontalHeader();
    header->setSectionsMovable(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    header->setDefaultAlignment(Qt::AlignCenter);
    TextWidths text(font());
    const ColumnMetrics metrics = metricsOf(text);
    for (int c = 0; c < model_->columnCount(); ++c)
        view_->setColumnWidth(c, columnWidth(columnAt(c), model_->nationNames(), metrics));
    // The sort mark of the frozen columns and of the others is one mark.
    QHeaderView* frozenHeader = view_->frozenView()->horizontalHeader();
    frozenHeader->setDefaultAlignment(Qt::AlignCenter);
    connect(header, &QHeaderView::sortIndicatorChanged, this,
            [frozenHeader](int s, Qt::SortOrder o) {
                // With its signals blocked the frozen header does not report this change back, so
                // the two connections cannot go on answering each other. The repaint is therefore
                // asked for directly.
                const QSignalBlocker block(frozenHeader);
                frozenHeader->setSortIndicator(s, o);
                frozenHeader->viewport()->update();
            });
    connect(frozenHeader, &QHeaderView::sortIndicatorChanged, this,
            [header](int s, Qt::SortOrder o) {
                const QSignalBlocker block(header);
                header->setSortIndicator(s, o);
                header->viewport()->update();
            });
    connect(header, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showColumnMenu(at); });
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showCellMenu(at); });
    // Sorting and filtering move rows about, so the row is turned into its unit before the main
    // window is told to show it.
    connect(view_, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        if (index.isValid()) showUnitFromTable(form_, model_->unitAt(index.row()));
    });
    model_->onEdit = [this](int unit, int column, const std::string& cell) {
        storeCell(unit, column, cell);
    };

    // Must run before the labels and the bar below, which use find_, type_, nation_ and count_.
    buildFilters();
    auto* status = new QLabel(this);
    // showStatus finds the label by this name, as no member points to it; the two strings must
    // stay the same.
    status->setObjectName(QStringLiteral("TableStatus"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* bar = new QHBoxLayout;
    auto* findLabel = new QLabel(QStringLiteral("検索(&F)"), this);
    findLabel->setBuddy(find_);
    auto* typeLabel = new QLabel(QStringLiteral("種別(&T)"), this);
    typeLabel->setBuddy(type_);
    auto* nationLabel = new QLabel(QStringLiteral("所属国(&N)"), this);
    nationLabel->setBuddy(nation_);
    bar->addWidget(findLabel);
    bar->addWidget(find_, 2);
    bar->addWidget(count_);
    bar->addSpacing(12);
    bar->addWidget(typeLabel);
    bar->addWidget(type_, 1);
    bar->addWidget(nationLabel);
    bar->addWidget(nation_, 1);
    layout->addLayout(bar);
    layout->addWidget(view_, 1);
    layout->addWidget(status);

    // The actions belong to the window itself: that makes their shortcuts work anywhere in it, and
    // showCellMenu lists the same actions, so keys and menu cannot drift apart.
    for (const TableMenuCommand& c : kTableMenuCommands) {
        auto* action = new QAction(q(c.text), this);
        action->setObjectName(q(c.name));
        action->setShortcut(QKeySequence(q(tableKeyText(c)), QKeySequence::PortableText));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, command = c.command] {
            form_.finishComposition();
            runTableCommand(form_, platform_, *this, command);
        });
        addAction(action);
    }

    connect(model_, &UnitTableModel::nationNamesChanged, this, [this] {
        fillNationFilter();
        fitNationColumns();
    });
    // The listener captures this, and the number returned is what the destructor needs to take it
    // off again.
    listener_ = form_.document.addListener([this](const DocumentChange&) { showCount(); });
    // The signal above tells only of later changes, so the nation box is filled once by hand.
    fillNationFilter();
    showCount();
    // The size used on first opening. It is not taken for a remembered place, because resizeEvent
    // records nothing while the window is hidden.
    resize(900, 520);
}

UnitTableWindow::~UnitTableWindow() {
    // The document outlives this window; a listener left behind would call showCount on a
    // destroyed object.
    form_.document.removeListener(listener_);
}

// The type box is filled before its signal is connected, so filling it does not run applyFilter
// while nation_ is still null.
void UnitTableWindow::buildFilters() {
    find_ = new FindBox(this);
    find_->setObjectName(QStringLiteral("TableFind"));
    find_->setPlaceholderText(QStringLiteral("名前・略称"));
    find_->setClearButtonEnabled(true);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("TableCount"));
    type_ = new FilterBox(this);
    type_->setObjectName(QStringLiteral("TableType"));
    fillTypeFilter(*type_);
    nation_ = new FilterBox(this);
    nation_->setObjectName(QStringLiteral("TableNation"));
    connect(find_, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    // Text still being composed in an input method does not reach textChanged, so this second hook
    // keeps the filter in step with it.
    find_->onComposing = [this] { applyFilter(); };
    connect(type_, &QComboBox::currentIndexChanged, this, [this] { applyFilter(); });
    connect(nation_, &QComboBox::currentIndexChanged, this, [this] { applyFilter(); });
}

void UnitTableWindow::fillNationFilter() {
    // The member of the same name hides the free function, hence the varn:: in front.
    varn::fillNationFilter(*nation_, model_->nationNames());
}

void UnitTableWindow::fitNationColumns() {
    // A column the new name does not fit is widened; none is narrowed, the user may have set it.
    TextWidths text(font());
    const ColumnMetrics metrics = metricsOf(text);
    QHeaderView* header = view_->horizontalHeader();
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (columnNation(columnAt(c)) < 0) continue;
        const int need = columnWidth(columnAt(c), model_->nationNames(), metrics);
        // A hidden section reports size 0, so its width cannot be compared; it is given the needed
        // width outright and has it when shown again.
        if (header->isSectionHidden(c) || header->sectionSize(c) < need)
            view_->setColumnWidth(c, need);
    }
}

void UnitTableWindow::applyFilter() {
    model_->setFilter(filterOf(*find_, *type_, *nation_));
    showCount();
}

// Counts the rows the filter leaves, not all units. It also renews the title, which depends on
// whether the form is read-only, and so runs on each document change and each opening.
void UnitTableWindow::showCount() {
    count_->setText(q(tableCount(model_->rowCount())));
    setWindowTitle(q(tableTitle(form_.readOnly())));
}

void UnitTableWindow::report(const TableEdit& edit) {
    if (edit.refusal) platform_.error(*edit.refusal);
}

void UnitTableWindow::storeCell(int unit, int column, const std::string& cell) {
    report(storeTableCell(form_, unit, column, cell));
}

// The selection holds one index per cell, so the set both drops repeated rows and puts them in
// screen order. Cells in rows 5, 2 and 2 give the units of rows 2 and 5.
std::vector<int> UnitTableWindow::selectedUnits() const {
    std::set<int> rows;
    for (const QModelIndex& i : view_->selectionModel()->selectedIndexes()) rows.insert(i.row());
    std::vector<int> units;
    for (int row : rows) units.push_back(model_->unitAt(row));
    return units;
}

// Keyed by position on screen, so the result follows the headings as the user arranged them:
// logical column 7 at position 3 comes before logical column 4 at position 5. Hidden columns are
// dropped because a selected range can run across them.
std::vector<int> UnitTableWindow::selectedColumns() const {
    std::map<int, int> byVisual;
    QHeaderView* header = view_->horizontalHeader();
    for (const QModelIndex& i : view_->selectionModel()->selectedIndexes())
        if (!header->isSectionHidden(i.column()))
            byVisual[header->visualIndex(i.column())] = i.column();
    std::vector<int> columns;
    for (const auto& [visual, logical] : byVisual) columns.push_back(logical);
    return columns;
}

// Steps through screen positions up to the last one, not through logical numbers, so moved columns
// come in the order seen.
std::vector<int> UnitTableWindow::columnsShownFrom(int logical) const {
    QHeaderView* header = view_->horizontalHeader();
    std::vector<int> columns;
    for (int v = header->visualIndex(logical); v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (!header->isSectionHidden(c)) columns.push_back(c);
    }
    return columns;
}

// Runs the command directly, without the finishComposition call that the menu action makes first;
// the next two methods do likewise.
void UnitTableWindow::copySelection() {
    runTableCommand(form_, platform_, *this, TableCommand::Copy);
}

void UnitTableWindow::pasteClipboard() {
    runTableCommand(form_, platform_, *this, TableCommand::Paste);
}

void UnitTableWindow::bulkEditSelection() {
    runTableCommand(form_, platform_, *this, TableCommand::BulkEdit);
}

// The model's units stand in row order, so the current row is also the index to start from: with
// 10 rows and row 7 current, the units of rows 7, 8 and 9 are returned. Without a current cell the
// result is empty.
std::vector<int> UnitTableWindow::unitsFromCurrent() const {
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid()) return {};
    const auto& all = model_->rows().units();
    return std::vector<int>(all.begin() + current.row(), all.end());
}

std::vector<int> UnitTableWindow::columnsFromCurrent() const {
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? columnsShownFrom(current.column()) : std::vector<int>();
}

void UnitTableWindow::showStatus(const std::string& text) {
    findChild<QLabel*>(QStringLiteral("TableStatus"))->setText(q(text));
}

// A cancelled dialog gives nullopt. The choice is read after the dialog has closed but while the
// object still exists.
std::optional<TableDialogs::BulkChoice> UnitTableWindow::askBulkEdit(const TableColumn& column,
                                                                     std::size_t cells) {
    BulkEditDialog dialog(column, static_cast<int>(cells), this);
    if (runModal(dialog) != QDialog::Accepted) return std::nullopt;
    return BulkChoice{dialog.operation(), dialog.operand()};
}

bool UnitTableWindow::previewPaste(const PastePlan& plan) {
    PastePreviewDialog preview(plan, this);
    return runModal(preview) == QDialog::Accepted;
}

void UnitTableWindow::selectAll() {
    view_->selectAll();
}

void UnitTableWindow::showCurrentUnit() {
    const QModelIndex current = view_->currentIndex();
    if (current.isValid()) showUnitFromTable(form_, model_->unitAt(current.row()));
}

void UnitTableWindow::editCurrentCell() {
    const QModelIndex current = view_->currentIndex();
    if (current.isValid()) view_->edit(current);
}

// Does nothing on a cell that is not checkable. The new state goes through the model's setData;
// any state other than Checked becomes Checked.
void UnitTableWindow::toggleCurrentFlag() {
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid() || !(model_->flags(current) & Qt::ItemIsUserCheckable)) return;
    const bool set = current.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    model_->setData(current, set ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

// Opens the menu without a mouse position, below the current cell. visualRect is in viewport
// coordinates, which is what the overload expects.
void UnitTableWindow::showCellMenu() {
    const QModelIndex current = view_->currentIndex();
    if (current.isValid()) showCellMenu(view_->visualRect(current).bottomLeft());
}

void UnitTableWindow::selectColumn() {
    const QModelIndex current = view_->currentIndex();
    // With no rows the last index below would be row -1, which is no valid end for a range.
    if (!current.isValid() || model_->rowCount() == 0) return;
    const QItemSelection column(model_->index(0, current.column()),
                                model_->index(model_->rowCount() - 1, current.column()));
    view_->selectionModel()->select(column, QItemSelectionModel::ClearAndSelect);
}

// The point is in the viewport's coordinates, not the window's. The menu only borrows the actions,
// which the window goes on owning after the menu is gone.
void UnitTableWindow::showCellMenu(const QPoint& at) {
    QMenu menu(this);
    for (QAction* a : actions()) menu.addAction(a);
    menu.exec(view_->viewport()->mapToGlobal(at));
}

void UnitTableWindow::showColumnMenu(const QPoint& at) {
    // The columns by group, each with its check mark; the frozen ones always show.
    QMenu menu(this);
    QHeaderView* header = view_->horizontalHeader();
    std::map<int, QMenu*> groups;
    for (int c = kFrozenColumns; c < model_->columnCount(); ++c) {
        const TableColumn& column = columnAt(c);
        const int g = static_cast<int>(column.def->group);
        // A group's submenu is made when its first column is met, so the groups stand in the order
        // of the columns.
        if (!groups.count(g)) groups[g] = menu.addMenu(q(columnGroupHeading(column)));
        QAction* a = groups[g]->addAction(q(columnShortHeading(column)));
        a->setCheckable(true);
        a->setChecked(!header->isSectionHidden(c));
        // Connected after setChecked, so that setting the first mark does not itself count as a
        // toggle; c is captured by value because the loop goes on.
        connect(a, &QAction::toggled, this, [this, c](bool on) { view_->setColumnHidden(c, !on); });
    }
    menu.addSeparator();
    QAction* all = menu.addAction(QStringLiteral("すべての列を表示(&A)"));
    connect(all, &QAction::triggered, this, [this] {
        for (int c = 0; c < model_->columnCount(); ++c) view_->setColumnHidden(c, false);
    });
    menu.exec(header->mapToGlobal(at));
}

// The one place that sets open_ together with the menu's check mark, so that the two agree.
void UnitTableWindow::markOpen(bool open) {
    open_ = open;
    form_.menu("UnitTable1").setChecked(open);
}

// The calculation is done on the outer frame, while place_ holds the frame's corner with the inner
// size, so the edges are added first and taken off at the end. With edges of 8 left, right and
// below and 31 above, 900 x 520 becomes a frame of 916 x 559 and then 900 x 520 again. Without any
// screen the window stays where it is.
void UnitTableWindow::placeOnScreen() {
    std::vector<WindowRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.push_back(rectOf(screen->availableGeometry()));
    if (areas.empty()) return;
    const QWidget* main = parentWidget();
    const QRect mainFrame = main ? main->frameGeometry() : QRect();
    // The frame's edges are taken to be the main window's (none before it has one).
    const QMargins edges = main ? QMargins(main->geometry().left() - mainFrame.left(),
                                           main->geometry().top() - mainFrame.top(),
                                           mainFrame.right() - main->geometry().right(),
                                           mainFrame.bottom() - main->geometry().bottom())
                                : QMargins();
    WindowRect frame;
    if (place_.isValid()) {
        frame = keepOnScreens(rectOf(QRect(place_.topLeft(), place_.size().grownBy(edges))),
                              rectOf(mainFrame), areas);
    } else {
        const QScreen* screen = main ? main->screen() : QGuiApplication::primaryScreen();
        const QSize size = this->size().grownBy(edges);
        frame = placeBeside(rectOf(mainFrame), size.width(), size.height(),
                            rectOf(screen->availableGeometry()));
    }
    // move takes the frame's corner but resize takes the size without the frame, so only the size
    // is shrunk.
    move(frame.x, frame.y);
    resize(QSize(frame.width, frame.height).shrunkBy(edges));
}

// Placed before it is shown, so that it does not appear elsewhere first; called on a window
// already open, it brings it to the front.
void UnitTableWindow::open() {
    placeOnScreen();
    markOpen(true);
    showCount();
    show();
    raise();
    activateWindow();
}

TableFilter UnitTableWindow::currentFilter() const {
    return filterOf(*find_, *type_, *nation_);
}

// The filter is set first, because rows are looked up in the filtered table; units it leaves out
// have a negative row and are skipped. If none is found, the last call still clears the old
// selection.
void UnitTableWindow::showUnits(const TableFilter& filter, const std::vector<int>& units) {
    setFilterBoxes(*find_, *type_, *nation_, filter);
    applyFilter();
    open();
    QItemSelection rows;
    for (const int unit : units) {
        const int row = model_->rows().rowOfUnit(unit);
        if (row >= 0)
            rows.select(model_->index(row, 0), model_->index(row, model_->columnCount() - 1));
    }
    if (!rows.isEmpty()) {
        // The current cell moves without touching the selection, which is set in one step below.
        // The first range belongs to the first unit found in the caller's order, not necessarily
        // to the topmost row.
        view_->selectionModel()->setCurrentIndex(rows.first().topLeft(),
                                                 QItemSelectionModel::NoUpdate);
        view_->scrollTo(rows.first().topLeft());
    }
    view_->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
}

void UnitTableWindow::toggle() {
    if (!isVisible()) return open();
    // Marked here because closeEvent leaves the mark alone when the close comes from code.
    markOpen(false);
    close();
}

void UnitTableWindow::closeEvent(QCloseEvent* event) {
    // Closed by the user; a close that comes with the main window's keeps it open for next time.
    if (event->spontaneous()) markOpen(false);
    QWidget::closeEvent(event);
}

void UnitTableWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Stores the frame's corner with the size inside the frame, the mix placeOnScreen expects.
    // While hidden nothing is recorded, so moves made before showing do not overwrite the
    // remembered place.
    if (isVisible()) place_ = QRect(frameGeometry().topLeft(), size());
}

void UnitTableWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isVisible()) place_ = QRect(frameGeometry().topLeft(), size());
}

// Lists all columns by screen position, hidden and frozen ones included, under their keys and not
// their numbers. The place is left out until there is a valid one.
TableSettings UnitTableWindow::settings() const {
    TableSettings s;
    s.open = open_;
    if (place_.isValid())
        s.place = std::array<int, 4>{place_.x(), place_.y(), place_.width(), place_.height()};
    QHeaderView* header = view_->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        s.order.emplace_back(columnKey(columnAt(c)));
        if (header->isSectionHidden(c)) s.hidden.emplace_back(columnKey(columnAt(c)));
    }
    return s;
}

// Each listed column moves to the next position after the frozen ones, the first to
// kFrozenColumns, the second to one further. Columns the list does not name end up behind the
// named ones in their former order. Keys that give a column below kFrozenColumns are skipped.
// Columns are only hidden here, never shown again.
void UnitTableWindow::applySettings(const TableSettings& s) {
    QHeaderView* header = view_->horizontalHeader();
    int visual = kFrozenColumns;
    for (const std::string& key : s.order) {
        const int c = columnOfKey(key);
        if (c < kFrozenColumns) continue;
        header->moveSection(header->visualIndex(c), visual++);
    }
    for (const std::string& key : s.hidden) {
        const int c = columnOfKey(key);
        if (c >= kFrozenColumns) view_->setColumnHidden(c, true);
    }
    // Put on a screen when the window opens.
    if (s.place) {
        const auto& p = *s.place;
        if (p[2] > 0 && p[3] > 0) place_ = QRect(p[0], p[1], p[2], p[3]);
    }
    // Only remembered here; this does not show the window.
    open_ = s.open;
}

void UnitTableWindow::saveSettings() const {
    // The path serves only as a switch here: empty means nothing is written.
    if (settingsPath.empty()) return;
    form_.saveTableSettings(settings());
}

}  // namespace varn
