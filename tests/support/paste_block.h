#pragma once

#include <string>
#include <vector>

#include "editor/table_edits.h"
#include "editor/unit_table.h"
#include "support/demo_editor.h"

namespace varn::test {

// A paste of small numbers (1 … 7) onto units 0 … rows-1 and the columns from 移動1 on: a plan of
// thousands of cells for a preview.
inline PastePlan manyCellsPaste(const UnitDocument& document, int rows, int columns) {
    std::vector<int> units;
    for (int u = 0; u < rows; ++u) units.push_back(u);
    std::vector<int> targets;
    for (int c = columnOf("Umove1"); static_cast<int>(targets.size()) < columns; ++c)
        targets.push_back(c);
    std::string text;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            if (j > 0) text += '\t';
            text += std::to_string((i + j) % 7 + 1);
        }
        text += '\n';
    }
    return planPaste(document, units, targets, text);
}

}  // namespace varn::test
