#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "editor/table_selection.h"
#include "support/demo_editor.h"

namespace varn::test {

// How the unit table's cells are chosen by the mouse and the keys, as Qt's extended selection
// chooses them: Ctrl adds a cell or takes it away and a drag with it a block, Shift chooses from
// the anchor, Ctrl with an arrow only moves; a plain click or arrow starts over. The choice goes
// with its units through a sort. Over the demo units in the order of their numbers; the core
// tests run the cases on the table's choice itself, the Windows tests through the mouse and keys.
struct ChoiceStep {
    enum Kind { Press, Key, SelectColumn, SortByPrice } kind = Press;
    int row = 0;
    int column = 0;
    bool ctrl = false;
    bool shift = false;
    std::vector<std::pair<int, int>> through;  // a press moved over these cells before let go
    TableMove move = TableMove::Down;
};
using ChosenCells = std::vector<std::pair<int, int>>;  // unit, column, sorted
struct ChoiceCase {
    const char* name;
    std::vector<ChoiceStep> steps;
    ChosenCells chosen;
    std::pair<int, int> current;  // row (-1: any), column
};

inline std::vector<ChoiceCase> tableChoiceCases() {
    const int orgno = columnOf("Uorgno");
    const int hp = columnOf("Uhp");
    const int price = columnOf("Uprice");
    const auto click = [](int row, int column, bool ctrl = false, bool shift = false) {
        return ChoiceStep{ChoiceStep::Press, row, column, ctrl, shift, {}, {}};
    };
    const auto drag = [](int row, int column, std::vector<std::pair<int, int>> through) {
        return ChoiceStep{ChoiceStep::Press, row, column, true, false, std::move(through), {}};
    };
    const auto key = [](TableMove move, bool ctrl, bool shift) {
        return ChoiceStep{ChoiceStep::Key, 0, 0, ctrl, shift, {}, move};
    };
    const auto step = [](ChoiceStep::Kind kind) {
        ChoiceStep s;
        s.kind = kind;
        return s;
    };
    ChosenCells priceColumn;
    for (int unit = 0; unit < kUnitCount; ++unit) priceColumn.emplace_back(unit, price);
    std::vector<ChoiceCase> cases = {
        {"Shift+click: the block from the anchor",
         {click(1, hp), click(3, price, false, true)},
         {{1, hp}, {1, price}, {2, hp}, {2, price}, {3, hp}, {3, price}},
         {3, price}},
        {"Ctrl+click adds a cell apart, Shift+click goes on from it",
         {click(1, hp), click(4, price, true), click(5, hp, false, true)},
         {{1, hp}, {4, hp}, {4, price}, {5, hp}, {5, price}},
         {5, hp}},
        {"Ctrl+click on a chosen cell takes it away",
         {click(1, hp), click(3, price, true), click(1, hp, true)},
         {{3, price}},
         {1, hp}},
        {"Ctrl+drag adds a block",
         {click(0, orgno), drag(2, hp, {{3, hp}, {4, price}})},
         {{0, orgno}, {2, hp}, {2, price}, {3, hp}, {3, price}, {4, hp}, {4, price}},
         {4, price}},
        {"Ctrl+drag from a chosen cell takes a block away",
         {click(1, orgno), click(4, price, false, true), drag(2, orgno, {{3, hp}})},
         {{1, orgno}, {1, hp}, {1, price}, {2, price}, {3, price}, {4, orgno}, {4, hp}, {4, price}},
         {3, hp}},
        {"Shift+arrows from the anchor; a plain click starts over",
         {click(1, hp), key(TableMove::Down, false, true), key(TableMove::Right, false, true),
          click(5, orgno)},
         {{5, orgno}},
         {5, orgno}},
        {"Shift+arrows choose the block they reach",
         {click(1, hp), key(TableMove::Down, false, true), key(TableMove::Right, false, true)},
         {{1, hp}, {1, price}, {2, hp}, {2, price}},
         {2, price}},
        {"a plain arrow starts over",
         {click(1, hp), click(3, price, true), key(TableMove::Down, false, false)},
         {{4, price}},
         {4, price}},
        {"Ctrl+arrows move without choosing; Shift goes on from there",
         {click(1, hp), click(6, orgno, true), key(TableMove::Up, true, false),
          key(TableMove::Up, true, false), key(TableMove::Right, false, true)},
         {{1, hp}, {4, orgno}, {4, hp}},
         {4, hp}},
        {"Ctrl+Space: the current cell's column",
         {click(1, hp), click(2, price, true), step(ChoiceStep::SelectColumn)},
         priceColumn,
         {2, price}},
        {"sorted, the cells go with their units",
         {click(1, hp), click(3, price, true), step(ChoiceStep::SortByPrice)},
         {{1, hp}, {3, price}},
         {-1, price}},
    };
    for (ChoiceCase& c : cases) std::sort(c.chosen.begin(), c.chosen.end());
    return cases;
}

}  // namespace varn::test
