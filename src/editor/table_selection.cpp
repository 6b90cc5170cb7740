/*
 * Keeps which cells of the unit table are chosen, with the current cell, the anchor and the order
 * and hiding of columns. The choice lies in two maps indexed by unit, not by row, so sorting
 * leaves it valid: kept_ holds what is settled, and block_ the rectangle still being drawn, which
 * overrides kept_ according to adds_. The current cell and the anchor do hold rows, so keepUnits
 * must be called before the rows change and its result handed to rowsSorted or rowsFiltered
 * afterwards.
 */
#include "editor/table_selection.h"

#include <algorithm>
#include <numeric>

namespace varn {

TableSelection::TableSelection(const UnitTableRows& rows)
    : rows_(rows),
      columnCount_(static_cast<int>(unitTableColumns().size())),
      order_(static_cast<std::size_t>(columnCount_)),
      hidden_(static_cast<std::size_t>(columnCount_), false),
      kept_(static_cast<std::size_t>(kUnitCount * columnCount_), 0),
      block_(kept_.size(), 0) {
    std::iota(order_.begin(), order_.end(), 0);
    refreshShown();
    chooseBlock();
}

// ---- the columns ----

void TableSelection::setColumnOrder(const std::vector<int>& order) {
    // The frozen columns lead whatever the caller asks, unknown and repeated entries are dropped,
    // and columns left out follow at the end, so order_ holds each column once. With 2 frozen
    // columns of 5, {4, 1, 4} gives 0, 1, 4, 2, 3.
    order_.clear();
    for (int c = 0; c < kFrozenColumns; ++c) order_.push_back(c);
    for (int c : order)
        if (c >= kFrozenColumns && c < columnCount_ &&
            std::find(order_.begin(), order_.end(), c) == order_.end())
            order_.push_back(c);
    for (int c = kFrozenColumns; c < columnCount_; ++c)
        if (std::find(order_.begin(), order_.end(), c) == order_.end()) order_.push_back(c);
    refreshShown();
}

// False means nothing changed: a frozen column, an index out of range, or a state already set.
// Chosen cells of a hidden column stay in the maps, so showing it again brings them back.
bool TableSelection::setColumnHidden(int column, bool hidden) {
    if (column < kFrozenColumns || column >= columnCount_) return false;
    if (hidden_[static_cast<std::size_t>(column)] == hidden) return false;
    hidden_[static_cast<std::size_t>(column)] = hidden;
    refreshShown();
    // move() starts from the current column's place among the shown ones, so neither cell is left
    // in a column just hidden.
    for (TableCell* cell : {&current_, &anchor_})
        if (hidden_[static_cast<std::size_t>(cell->column)])
            cell->column = nearestShown(cell->column);
    return true;
}

void TableSelection::refreshShown() {
    shown_.clear();
    for (int c : order_)
        if (!hidden_[static_cast<std::size_t>(c)]) shown_.push_back(c);
    // The inverse of shown_, with -1 for a hidden column: order 0, 1, 4, 2, 3 with 2 hidden puts
    // column 4 at place 2 and column 3 at place 3.
    placeOf_.assign(static_cast<std::size_t>(columnCount_), -1);
    for (std::size_t i = 0; i < shown_.size(); ++i)
        placeOf_[static_cast<std::size_t>(shown_[i])] = static_cast<int>(i);
}

// Searches rightwards in display order, the column itself included, and only then leftwards.
int TableSelection::nearestShown(int column) const {
    const auto at = std::find(order_.begin(), order_.end(), column);
    for (auto it = at; it != order_.end(); ++it)
        if (!hidden_[static_cast<std::size_t>(*it)]) return *it;
    // The test steps back before it reads, so end() is never dereferenced.
    for (auto it = at; it != order_.begin();)
        if (!hidden_[static_cast<std::size_t>(*--it)]) return *it;
    return 0;
}

// ---- the cells ----

std::size_t TableSelection::at(int unit, int column) const {
    // Each unit has one unbroken run of columnCount_ cells, which rowsFiltered relies on to clear
    // a unit with one fill. With 10 columns, unit 3 and column 4 give 34.
    return static_cast<std::size_t>(unit * columnCount_ + column);
}

void TableSelection::clear() {
    std::fill(kept_.begin(), kept_.end(), 0);
    std::fill(block_.begin(), block_.end(), 0);
    adds_ = true;
}

// Settles the old block into kept_ before another begins: its cells become 1, or 0 if it was
// taking cells away. That needs the old adds_, so the new value is stored last.
void TableSelection::startBlock(bool adds) {
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        if (block_[i]) kept_[i] = adds_ ? 1 : 0;
        block_[i] = 0;
    }
    adds_ = adds;
}

void TableSelection::setBlock(const std::vector<int>& units, const std::vector<int>& columns) {
    // Emptying the block first lets a shrinking drag uncover what kept_ holds beneath it.
    std::fill(block_.begin(), block_.end(), 0);
    for (int unit : units)
        for (int column : columns) block_[at(unit, column)] = 1;
}

bool TableSelection::chosenCell(int unit, int column) const {
    const std::size_t i = at(unit, column);
    return block_[i] ? adds_ : kept_[i] != 0;
}

void TableSelection::chooseBlock() {
    if (rows_.rowCount() == 0) return;
    const auto& all = rows_.units();
    const auto top = all.begin() + std::min(anchor_.row, current_.row);
    const auto bottom = all.begin() + std::max(anchor_.row, current_.row) + 1;
    // Over the columns in order, hidden ones too, as a Qt view's block takes them.
    const auto a = std::find(order_.begin(), order_.end(), anchor_.column);
    const auto b = std::find(order_.begin(), order_.end(), current_.column);
    // a and b are places in the display order, not column numbers: with order 0, 1, 4, 2, 3, a
    // block from column 1 to column 2 takes 1, 4 and 2.
    setBlock(std::vector<int>(top, bottom), std::vector<int>(std::min(a, b), std::max(a, b) + 1));
}

// Returns true when a lone cell was chosen before and after the call, or when there are no rows.
// Row and column are clamped, so a step past the edge stays on it.
bool TableSelection::setCurrentCell(int row, int column, TableChoose how) {
    if (rows_.rowCount() == 0) return true;
    const bool wasSingle = single_;
    current_ = TableCell{std::clamp(row, 0, rows_.rowCount() - 1),
                         std::clamp(column, 0, columnCount_ - 1)};
    switch (how) {
        case TableChoose::Only:
            clear();
            anchor_ = current_;
            chooseBlock();
            single_ = true;
            break;
        case TableChoose::Extend:
            chooseBlock();
            single_ = false;
            break;
        case TableChoose::Toggle:
            // A drag on from here takes cells away if this one was chosen, else adds them.
            startBlock(!chosen(current_.row, current_.column));
            anchor_ = current_;
            chooseBlock();
            single_ = false;
            break;
        // The chosen cells stay as they are; the moved anchor is where a later Extend starts its
        // rectangle.
        case TableChoose::Keep:
            anchor_ = current_;
            single_ = false;
            break;
    }
    return wasSingle && single_;
}

bool TableSelection::move(TableMove move, bool ctrl, bool shift, int page) {
    const int place = shownPlace(current_.column);
    const int last = static_cast<int>(shown_.size()) - 1;
    const int row = current_.row;
    // Takes a place among the shown columns, so Left and Right pass over hidden ones. Shift wins
    // over Ctrl when both are held.
    auto to = [&](int newRow, int shownAt) {
        shownAt = std::clamp(shownAt, 0, last);
        return setCurrentCell(newRow, shown_[static_cast<std::size_t>(shownAt)],
                              shift  ? TableChoose::Extend
                              : ctrl ? TableChoose::Keep
                                     : TableChoose::Only);
    };
    switch (move) {
        case TableMove::Up:
            return to(row - 1, place);
        case TableMove::Down:
            return to(row + 1, place);
        case TableMove::Left:
            return to(row, place - 1);
        case TableMove::Right:
            return to(row, place + 1);
        case TableMove::PageUp:
            return to(row - page, place);
        case TableMove::PageDown:
            return to(row + page, place);
        case TableMove::Home:
            // With Ctrl, Home and End change the row and keep the column.
            return ctrl ? to(0, place) : to(row, 0);
        case TableMove::End:
            return ctrl ? to(rows_.rowCount() - 1, place) : to(row, last);
    }
    return false;
}

void TableSelection::selectColumn() {
    if (rows_.rowCount() == 0) return;
    clear();
    setBlock(rows_.units(), {current_.column});
    single_ = false;
}

void TableSelection::selectAll() {
    if (rows_.rowCount() == 0) return;
    clear();
    // Using order_ instead of shown_ puts hidden columns into the block as well.
    setBlock(rows_.units(), order_);
    single_ = false;
}

void TableSelection::chooseUnits(const std::vector<int>& units) {
    clear();
    setBlock(units, order_);
    single_ = false;
}

bool TableSelection::chosen(int row, int column) const {
    return column >= 0 && column < columnCount_ && shownPlace(column) >= 0 && row >= 0 &&
           row < rows_.rowCount() && chosenCell(rows_.unitAt(row), column);
}

std::vector<int> TableSelection::units() const {
    std::vector<int> units;
    // Walking the listed rows gives the units in the table's present order.
    for (int unit : rows_.units())
        for (int column = 0; column < columnCount_; ++column)
            if (chosenCell(unit, column)) {
                units.push_back(unit);
                break;
            }
    return units;
}

std::vector<int> TableSelection::columns() const {
    std::vector<int> chosenColumns;
    // Columns come in display order without the hidden ones. Units that aren't listed are scanned
    // too, so rowsFiltered has to clear their cells.
    for (int column : shown_)
        for (int unit = 0; unit < kUnitCount; ++unit)
            if (chosenCell(unit, column)) {
                chosenColumns.push_back(column);
                break;
            }
    return chosenColumns;
}

std::vector<int> TableSelection::unitsFromCurrent() const {
    const auto& all = rows_.units();
    if (all.empty()) return {};
    return std::vector<int>(all.begin() + current_.row, all.end());
}

std::vector<int> TableSelection::columnsFromCurrent() const {
    // If the current column has no place among the shown ones, the list starts at the first shown
    // column.
    const int place = std::max(shownPlace(current_.column), 0);
    return std::vector<int>(shown_.begin() + place, shown_.end());
}

// ---- the rows changing ----

TableSelection::KeptUnits TableSelection::keepUnits() const {
    if (rows_.rowCount() == 0) return {};
    return {rows_.unitAt(current_.row), rows_.unitAt(anchor_.row)};
}

void TableSelection::rowsSorted(const KeptUnits& kept) {
    if (kept.current >= 0) current_.row = std::max(rows_.rowOfUnit(kept.current), 0);
    if (kept.anchor >= 0) anchor_.row = std::max(rows_.rowOfUnit(kept.anchor), 0);
    clampToRows();
}

void TableSelection::rowsFiltered(const KeptUnits& kept) {
    std::vector<char> keep(static_cast<std::size_t>(kUnitCount), 0);
    for (int unit : rows_.units()) keep[static_cast<std::size_t>(unit)] = 1;
    // Units filtered out lose their chosen cells, so lifting the filter doesn't bring the old
    // choice back.
    for (int unit = 0; unit < kUnitCount; ++unit) {
        if (keep[static_cast<std::size_t>(unit)]) continue;
        std::fill_n(kept_.begin() + static_cast<std::ptrdiff_t>(at(unit, 0)), columnCount_, 0);
        std::fill_n(block_.begin() + static_cast<std::ptrdiff_t>(at(unit, 0)), columnCount_, 0);
    }
    const int row = kept.current >= 0 ? rows_.rowOfUnit(kept.current) : -1;
    const int anchorRow = kept.anchor >= 0 ? rows_.rowOfUnit(kept.anchor) : -1;
    current_.row = std::max(row, 0);
    // When the anchor's unit is gone, the anchor joins the current cell, column included.
    if (anchorRow >= 0)
        anchor_.row = anchorRow;
    else
        anchor_ = current_;
    single_ = false;
    clampToRows();
}

void TableSelection::clampToRows() {
    // An empty table gives 0 instead of -1, because std::clamp needs an upper bound no lower than
    // its lower one.
    const int last = std::max(rows_.rowCount() - 1, 0);
    current_.row = std::clamp(current_.row, 0, last);
    anchor_.row = std::clamp(anchor_.row, 0, last);
}

void TableSelection::imageChanged() {
    // Clamping comes first because chooseBlock uses both rows as offsets into the unit list.
    // Afterwards only the current cell is chosen.
    clampToRows();
    clear();
    anchor_ = current_;
    chooseBlock();
    single_ = true;
}

}  // namespace varn
