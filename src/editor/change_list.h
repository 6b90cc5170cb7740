#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "unitfile/nation_names.h"
#include "unitfile/record_layout.h"

namespace varn {

class TVarn_Main;

// One value that differs from the backup: a field of a unit, or a nation's name.
struct ChangeRow {
    int unit = -1;                  // 0 … 399; -1 for a nation's name
    const FieldDef* def = nullptr;  // the field, for a unit
    int nation = -1;                // 0 … 11, for a nation's name
    std::string label;              // the field's label or "国名 N" (UTF-8)
    std::string before;             // the backup's value as the window shows it (UTF-8)
    std::string after;              // the value now
    std::string unitName;           // the unit's name now (UTF-8), for a unit
};

// Every difference between the backup and the image, field by field through the layout table,
// units in order; the nation names (those the window shows, which a write stores) first.
std::vector<ChangeRow> listChanges(std::span<const std::uint8_t> backup,
                                   std::span<const std::uint8_t> image, const NationNames& names);

// The rows that name the unit ("023", "23" or part of its name) or the field (part of its label
// or key) given; all rows for an empty filter.
bool rowMatches(const ChangeRow& row, const std::string& filterUtf8,
                std::span<const std::uint8_t> image);

// What the change list shows for a filter (blanks around it ignored): the rows that match, the
// line with their count (or why there is nothing to show), and whether 元に戻す may act.
struct ShownChanges {
    std::vector<ChangeRow> rows;
    std::string count;  // UTF-8
    bool canRevert = false;
};
ShownChanges shownChanges(TVarn_Main& form, std::string_view filterUtf8);

// The list's columns: their headings, and the first one's text for a row (the unit's
// three-digit number and its name, or "国名").
inline constexpr const char* kChangeListHeads[4] = {"ユニット", "項目", "元の値", "現在の値"};
std::string changeRowUnit(const ChangeRow& row);

// A row chosen (a double click, Enter on the list) shows its unit in the window, leaving the
// shown one the normal way; a nation's row shows nothing.
void showChangedUnit(TVarn_Main& form, const ChangeRow& row);

// Puts the backup's bytes back into the fields (and names) of the rows, as one step of the
// history; unconfirmed changes in the window are offered first. Writers with a backup only.
void revertChanges(TVarn_Main& form, std::span<const ChangeRow> rows);

}  // namespace varn
