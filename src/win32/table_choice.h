#pragma once

#include <vector>

namespace varn::win32 {

// The cells chosen in the Windows unit table, by unit and column, so that they stay chosen as the
// rows are sorted and the columns move. As in a Qt item selection: the cells chosen earlier, and
// the block being chosen now (from the anchor to the current cell), which either adds its cells to
// them or, started on a chosen cell with Ctrl, takes its cells away.
class TableChoice {
  public:
    explicit TableChoice(int columns);

    void clear();
    // What is chosen now is kept; a new, empty block starts, which adds or takes away.
    void startBlock(bool adds);
    // The block holds every cell of these units in these columns, and nothing else.
    void setBlock(const std::vector<int>& units, const std::vector<int>& columns);
    bool chosen(int unit, int column) const;
    bool adds() const { return adds_; }
    // The cells of the units not in shown are no longer chosen (the rows filtered away).
    void keepUnits(const std::vector<int>& shown);

    // The units with a chosen cell, in the order of rows; the columns with a chosen cell, in
    // the order of columns (the columns left out of it are not asked).
    std::vector<int> units(const std::vector<int>& rows) const;
    std::vector<int> columns(const std::vector<int>& columns) const;

  private:
    std::size_t at(int unit, int column) const;

    int columns_;
    std::vector<char> kept_;   // per unit and column
    std::vector<char> block_;  // per unit and column
    bool adds_ = true;
};

}  // namespace varn::win32
