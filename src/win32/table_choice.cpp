/*
 * Holds a cell selection as two arrays of flags, the cells chosen earlier and the block being
 * chosen now. Where the block lies it overrides the earlier flags, so it can grow and shrink
 * without harm to them until startBlock folds it in.
 */
#include "win32/table_choice.h"

#include <algorithm>

#include "unitfile/record_layout.h"

namespace varn::win32 {

TableChoice::TableChoice(int columns)
    : columns_(columns),
      kept_(static_cast<std::size_t>(kUnitCount * columns), 0),
      block_(kept_.size(), 0) {}

// Each unit has columns_ flags in a row: with 10 columns, unit 2 and column 3 give 23. Both
// numbers must be in range, as neither is tested.
std::size_t TableChoice::at(int unit, int column) const {
    return static_cast<std::size_t>(unit * columns_ + column);
}

void TableChoice::clear() {
    std::fill(kept_.begin(), kept_.end(), 0);
    std::fill(block_.begin(), block_.end(), 0);
    adds_ = true;
}

void TableChoice::startBlock(bool adds) {
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        // The old block folds in with its own direction, so adds_ changes after the loop.
        if (block_[i]) kept_[i] = adds_ ? 1 : 0;
        block_[i] = 0;
    }
    adds_ = adds;
}

void TableChoice::setBlock(const std::vector<int>& units, const std::vector<int>& columns) {
    std::fill(block_.begin(), block_.end(), 0);
    for (int unit : units)
        for (int column : columns) block_[at(unit, column)] = 1;
}

bool TableChoice::chosen(int unit, int column) const {
    const std::size_t i = at(unit, column);
    return block_[i] ? adds_ : kept_[i] != 0;
}

void TableChoice::keepUnits(const std::vector<int>& shown) {
    std::vector<char> keep(static_cast<std::size_t>(kUnitCount), 0);
    for (int unit : shown) keep[static_cast<std::size_t>(unit)] = 1;
    for (int unit = 0; unit < kUnitCount; ++unit) {
        if (keep[static_cast<std::size_t>(unit)]) continue;
        // A unit's flags lie together, so one fill from its column 0 clears them.
        std::fill_n(kept_.begin() + static_cast<std::ptrdiff_t>(at(unit, 0)), columns_, 0);
        std::fill_n(block_.begin() + static_cast<std::ptrdiff_t>(at(unit, 0)), columns_, 0);
    }
}

std::vector<int> TableChoice::units(const std::vector<int>& rows) const {
    std::vector<int> units;
    for (int unit : rows)
        for (int column = 0; column < columns_; ++column)
            if (chosen(unit, column)) {
                units.push_back(unit);
                break;
            }
    return units;
}

std::vector<int> TableChoice::columns(const std::vector<int>& columns) const {
    std::vector<int> chosenColumns;
    for (int column : columns)
        for (int unit = 0; unit < kUnitCount; ++unit)
            if (chosen(unit, column)) {
                chosenColumns.push_back(column);
                break;
            }
    return chosenColumns;
}

}  // namespace varn::win32
