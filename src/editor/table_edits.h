#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/unit_document.h"
#include "editor/unit_table.h"

namespace varn {

// What the unit table makes of the image: the new records, as one change of the document, or
// the reason (Japanese) it changes nothing. Cells follow the window's rules (field_cells.h,
// CellLimit::DigitCap).
struct TableEdit {
    std::vector<RecordReplacement> records;
    std::optional<std::string> refusal;
    int clamped = 0;  // bulk edits: cells whose result was brought into the field's range
};

// The battle picture styles the window's list offers (the items of Ustyle: the codes of the
// pictures present). A style cell takes one of them, or the code the unit has already, as the
// window's list lets a unit keep a style whose picture is missing. Without them (nullptr) any
// style code within the box's digits is taken, as varn-unit takes it.
using StyleCodes = std::vector<std::string>;

// One cell typed in the table, UTF-8: a text as typed, a number, a list's item text or number, a
// flag as 0 or 1, a style's code.
TableEdit editCell(const UnitDocument& document, int unit, const FieldDef& def,
                   std::string_view typed, const StyleCodes* styles = nullptr);

// A bulk edit of one column over several units: set a value (any column), add n (n may be
// negative) or multiply by a percentage, rounded half up (number columns). A result outside the
// field's range (0 … cellMaximum) is clamped and counted.
enum class BulkOperation { Set, Add, Percent };
TableEdit bulkEdit(const UnitDocument& document, const FieldDef& def, const std::vector<int>& units,
                   BulkOperation operation, std::string_view operand,
                   const StyleCodes* styles = nullptr);

// Tab-separated text of a range with its headings as the first row, as spreadsheets paste it:
// texts with backslashes doubled and bytes Shift-JIS cannot show as "\xHH" (cell_text.h), codes
// as their item text, flags as 0 or 1.
std::string copyRange(const UnitDocument& document, const std::vector<int>& units,
                      const std::vector<int>& columns);

// A paste of tab-separated text (a spreadsheet's range, quoted cells included) onto the table:
// its rows go to units in the order given, its columns to columns in the order given, from the
// first of each. One value (see pastesOneValue) fills every given cell. A first row that repeats
// the headings (labels or keys) of the columns it lands on is skipped. The text is bounded before
// it is read (kMaxPasteBytes, kMaxPastedCell, the rows and columns given) and every cell is
// checked before anything changes; one refusal refuses the whole paste.
inline constexpr std::size_t kMaxPasteBytes = 8u << 20;
// Longer than any cell the table takes (a name of 40 bytes written as \xHH is 160).
inline constexpr std::size_t kMaxPastedCell = 256;
struct PastedCell {
    int unit = 0;
    int column = 0;
    std::string before;  // as the table shows it
    std::string after;
    std::optional<std::string> refusal;
};
struct PastePlan {
    std::vector<PastedCell> cells;       // the cells that change, and every refused one
    std::optional<std::string> problem;  // the block as a whole (empty, too big)
    TableEdit edit;                      // refused when anything above is
};
PastePlan planPaste(const UnitDocument& document, const std::vector<int>& units,
                    const std::vector<int>& columns, std::string_view text,
                    const StyleCodes* styles = nullptr);

// Whether the text is one value: one cell, or one cell under a heading of any of the table's
// columns (what the table's copy of one cell gives).
bool pastesOneValue(std::string_view text);

// The cells of tab-separated text: rows of cells, without the line break that ends the last row.
// Reading stops once it has passed maxRows rows or maxColumns cells in a row, so that the rows
// read (one row or one cell beyond the bound) tell the caller it was passed.
std::vector<std::vector<std::string>> parseTabSeparated(
    std::string_view text, std::size_t maxRows = static_cast<std::size_t>(-1),
    std::size_t maxColumns = static_cast<std::size_t>(-1));

}  // namespace varn
