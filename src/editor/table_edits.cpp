/*
 * Works out table edits without touching the document: records are copied, changed and returned as
 * replacements, or a refusal is returned instead. Typed, bulk and pasted values meet in
 * applyTableCell, which applies the field's rules. Typed values and bulk operands pass cellOfTyped
 * first, while pasted text is taken as already in the escaped form that copyRange writes. A
 * refused cell drops the records of the whole edit, so a bulk edit or paste is stored entirely or
 * not at all.
 */
#include "editor/table_edits.h"

#include <algorithm>
#include <charconv>

#include "editor/digit_rule.h"
#include "unitfile/cell_text.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_cells.h"
#include "unitfile/field_codec.h"
#include "unitfile/sjis_codec.h"

namespace varn {
namespace {

using Record = std::vector<std::uint8_t>;

Record copyOf(const UnitDocument& document, int unit) {
    const auto r = document.record(unit);
    return Record(r.begin(), r.end());
}

// A typed cell as the table's cells are written: a text's Shift-JIS bytes escaped; nothing for a
// text Shift-JIS cannot store.
std::optional<std::string> cellOfTyped(const FieldDef& def, std::string_view typed) {
    // Only texts are converted; numbers, codes and flags go on as typed for applyTableCell to
    // read.
    if (def.encoding != FieldEncoding::Text) return std::string(typed);
    const auto bytes = encodeSjis(typed);
    if (!bytes) return std::nullopt;
    return escapeText(*bytes);
}

constexpr const char* kNotShiftJis = "Shift-JIS で表せない文字があります";

// The operand without the spaces typed around it: ASCII spaces and tabs, and the full-width and
// no-break spaces an input method leaves (U+3000, U+00A0).
std::string_view withoutSurroundingSpace(std::string_view s) {
    constexpr std::string_view spaces[] = {" ", "\t", "\xE3\x80\x80", "\xC2\xA0"};
    // Passes repeat until one cuts nothing, because the kinds of space can be mixed: for a tab and
    // a space before 5, the first pass removes the tab and the second the space.
    for (bool cut = true; cut;) {
        cut = false;
        for (const std::string_view space : spaces) {
            if (s.starts_with(space)) s.remove_prefix(space.size()), cut = true;
            if (s.ends_with(space)) s.remove_suffix(space.size()), cut = true;
        }
    }
    return s;
}

// from_chars takes no plus sign, so one is removed first, and the whole text must be used up. "+5"
// gives 5 and "-5" gives -5, while "+", "12a" and a number too large for long long give nothing.
std::optional<long long> signedNumber(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    long long v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::string copyCell(std::span<const std::uint8_t> record, int unit, const TableColumn& column) {
    if (!column.def) return std::to_string(unit + 1);
    const FieldDef& def = *column.def;
    const FieldValue v = decodeField(record, def);
    // A type that matches an entry of its list is copied as the table shows it, and one without an
    // entry by formatCell. An unknown weapon type is marked by an item of its own, not by a
    // negative one.
    const bool listed = (def.encoding == FieldEncoding::UnitType && v.item >= 0) ||
                        (def.encoding == FieldEncoding::RideType && v.item >= 0) ||
                        (def.encoding == FieldEncoding::WeaponType && v.item != kUnknownWeaponItem);
    std::string cell = listed ? shownCell(record, unit, column) : formatCell(record, def);
    // A spreadsheet reads a cell that starts with a quote as quoted.
    if (!cell.empty() && cell.front() == '"') {
        // Quotes inside are doubled, so "a with its leading quote is written as """a" and
        // parseTabSeparated reads it back unchanged. A quote further inside a cell needs none of
        // this, as the parser opens quoting only at a cell's start.
        std::string quoted = "\"";
        for (char c : cell) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        cell = quoted + '"';
    }
    return cell;
}

// A cell by the window's rules: the field's, held to its limit, full-width digits taken as digits,
// and for a style one of the codes offered or the unit's own.
std::optional<std::string> applyTableCell(Record& r, const FieldDef& def, std::string_view typed,
                                          const StyleCodes* styles) {
    // Texts keep their full-width digits. The view taken below points into this string, which
    // therefore has to outlive it.
    const std::string folded =
        def.encoding == FieldEncoding::Text ? std::string(typed) : asciiDigitsOfUtf8(typed);
    const std::string_view cell = folded;
    if (styles && def.encoding == FieldEncoding::StyleCode) {
        // The number as applyCell will read it, "12.0" included.
        if (const auto n = cellNumberValue(cell, CellOptions{CellLimit::DigitCap})) {
            // The unit's own code passes even when it is not among the styles offered, so a copied
            // value can be pasted back onto its unit. Input that is not a number skips this test
            // and is left to applyCell.
            const std::string code = threeDigitCode(static_cast<int>(*n));
            const std::string own = threeDigitCode(static_cast<int>(decodeField(r, def).number));
            if (code != own && std::find(styles->begin(), styles->end(), code) == styles->end())
                return "戦闘表示 " + code +
                       " の絵がありません（UNIT フォルダーにある絵から選んでください）";
        }
    }
    return applyCell(r, def, cell, CellLimit::DigitCap);
}

}  // namespace

TableEdit editCell(const UnitDocument& document, int unit, const FieldDef& def,
                   std::string_view typed, const StyleCodes* styles) {
    TableEdit edit;
    const auto cell = cellOfTyped(def, typed);
    if (!cell) {
        edit.refusal = kNotShiftJis;
        return edit;
    }
    Record r = copyOf(document, unit);
    edit.refusal = applyTableCell(r, def, *cell, styles);
    // The record is returned even when the typed value equals the old one.
    if (!edit.refusal) edit.records.push_back({unit, std::move(r)});
    return edit;
}

// Computes each unit's new value from its own record. Number columns are calculated, held to 0 …
// max and written back as text; other columns can only be set, and get the same cell in every
// unit.
TableEdit bulkEdit(const UnitDocument& document, const FieldDef& def, const std::vector<int>& units,
                   BulkOperation operation, std::string_view operand, const StyleCodes* styles) {
    TableEdit edit;
    operand = withoutSurroundingSpace(operand);
    const bool number = def.encoding == FieldEncoding::Byte || def.encoding == FieldEncoding::Word;
    if (operation != BulkOperation::Set && !number) {
        edit.refusal = "加算と割合は数値の列だけにできます";
        return edit;
    }
    if (operation == BulkOperation::Percent && !operand.empty() && operand.back() == '%')
        operand.remove_suffix(1);
    // From here on n is set for number columns alone. Percent has been refused for the others, so
    // *n below is read only when it holds a value.
    const auto n = number ? signedNumber(asciiDigitsOfUtf8(operand)) : std::nullopt;
    if (number && !n) {
        edit.refusal = "整数を入力してください";
        return edit;
    }
    if (operation == BulkOperation::Percent && *n < 0) {
        edit.refusal = "割合は 0 以上の整数で入力してください";
        return edit;
    }
    const auto typedCell = cellOfTyped(def, operand);
    if (!typedCell) {
        edit.refusal = kNotShiftJis;
        return edit;
    }
    // The largest value under the same digit cap that applyTableCell applies, so a clamped number
    // does not exceed that limit.
    const long long max =
        number ? static_cast<long long>(cellMaximum(def, CellLimit::DigitCap)) : 0;
    // Far beyond any field, yet far from overflowing: the clamp does the rest.
    const long long operandValue = n ? std::clamp(*n, -1'000'000'000LL, 1'000'000'000LL) : 0;
    for (int unit : units) {
        Record r = copyOf(document, unit);
        std::string cell = *typedCell;
        if (number) {
            const long long old = decodeField(r, def).number;
            long long value = operandValue;
            if (operation == BulkOperation::Add) value = old + operandValue;
            // Adding 50 rounds to the nearest whole number, halves upward: 15 at 110 % is (1650 +
            // 50) / 100 = 17. Neither factor is negative here.
            if (operation == BulkOperation::Percent) value = (old * operandValue + 50) / 100;
            const long long kept = std::clamp(value, 0LL, max);
            // Counts the units whose result was out of range: 5 with -10 added gives -5, is stored
            // as 0 and counts once. A value set above max counts for each unit.
            if (kept != value) ++edit.clamped;
            cell = std::to_string(kept);
        }
        // The first refused unit ends the edit and is named by its number, counted from 1; the
        // records already made are dropped.
        if (auto refused = applyTableCell(r, def, cell, styles)) {
            edit.refusal = "ユニット " + threeDigitCode(unit + 1) + ": " + *refused;
            edit.records.clear();
            return edit;
        }
        edit.records.push_back({unit, std::move(r)});
    }
    return edit;
}

// Writes a heading row and then one line per unit, each ended by a line break. planPaste drops
// that heading again when it matches the target columns, so a copied block can be pasted as it is.
std::string copyRange(const UnitDocument& document, const std::vector<int>& units,
                      const std::vector<int>& columns) {
    const auto& all = unitTableColumns();
    std::string out;
    for (std::size_t j = 0; j < columns.size(); ++j) {
        if (j > 0) out += '\t';
        out += columnHeading(all[static_cast<std::size_t>(columns[j])]);
    }
    out += '\n';
    for (int unit : units) {
        const auto r = document.record(unit);
        for (std::size_t j = 0; j < columns.size(); ++j) {
            if (j > 0) out += '\t';
            out += copyCell(r, unit, all[static_cast<std::size_t>(columns[j])]);
        }
        out += '\n';
    }
    return out;
}

// Splits the text into rows of cells, with quoted cells as spreadsheets write them. Reading stops
// soon after a row or a cell past the bounds, which limits the work on a large text and still lets
// the caller see that it does not fit.
std::vector<std::vector<std::string>> parseTabSeparated(std::string_view text, std::size_t maxRows,
                                                        std::size_t maxColumns) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false;
    bool any = false;  // the row holds something, even an empty cell before a tab
    std::size_t i = 0;
    auto endCell = [&] {
        row.push_back(std::move(cell));
        // A moved-from string has no promised content, so it is emptied before the next cell; the
        // row below likewise.
        cell.clear();
    };
    while (i < text.size()) {
        if (rows.size() > maxRows) return rows;
        if (row.size() > maxColumns) {
            rows.push_back(std::move(row));
            return rows;
        }
        const char c = text[i++];
        if (quoted) {
            // Inside quotes a doubled quote stands for one, and tabs and line breaks belong to the
            // cell.
            if (c == '"' && i < text.size() && text[i] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"' && cell.empty()) {
            // Setting any makes a final "" count as a row with one empty cell.
            quoted = any = true;
        } else if (c == '\t') {
            endCell();
            any = true;
        } else if (c == '\r' || c == '\n') {
            // CR LF is one line break, and a lone CR or LF is one too. An empty line becomes a row
            // with one empty cell.
            if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
            endCell();
            rows.push_back(std::move(row));
            row.clear();
            any = false;
        } else {
            cell += c;
            any = true;
        }
    }
    // A last line without a line break still counts, while a text that ends in one gets no extra
    // row. A quote left open keeps what was read.
    if (any || !cell.empty()) {
        endCell();
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

bool namesColumn(const std::string& cell, const TableColumn& c) {
    return cell == columnHeading(c) || cell == columnKey(c);
}

// The row must name the target columns in order from the first one. It may be shorter than the
// target but not longer.
bool isHeadingRow(const std::vector<std::string>& row, const std::vector<int>& columns) {
    const auto& all = unitTableColumns();
    if (row.size() > columns.size()) return false;
    for (std::size_t j = 0; j < row.size(); ++j)
        if (!namesColumn(row[j], all[static_cast<std::size_t>(columns[j])])) return false;
    return true;
}

// The one value of the grid (see pastesOneValue), or nullptr.
const std::string* oneValue(const std::vector<std::vector<std::string>>& grid) {
    // The pointer leads into the grid, so the grid must not change while it is in use.
    if (grid.size() == 1 && grid[0].size() == 1) return &grid[0][0];
    if (grid.size() != 2 || grid[0].size() != 1 || grid[1].size() != 1) return nullptr;
    const auto& all = unitTableColumns();
    // The heading of any table column is accepted here, not just that of the column pasted into.
    const bool heading = std::any_of(
        all.begin(), all.end(), [&](const TableColumn& c) { return namesColumn(grid[0][0], c); });
    return heading ? &grid[1][0] : nullptr;
}

std::string mebibytes(std::size_t bytes) {
    // Rounded up, so 1,048,577 bytes are given as 2 MiB.
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB";
}

}  // namespace

bool pastesOneValue(std::string_view text) {
    // These bounds are enough, since a third row or a second cell already rules out one value.
    return oneValue(parseTabSeparated(text, 2, 1)) != nullptr;
}

// Checks the text's size, its cells' lengths and its shape, then applies it cell by cell to copies
// of the records. What is wrong with the text as a whole sets problem and ends the plan at once. A
// refused cell is noted with its reason and the work goes on, so that the preview can show every
// refusal together.
PastePlan planPaste(const UnitDocument& document, const std::vector<int>& units,
                    const std::vector<int>& columns, std::string_view text,
                    const StyleCodes* styles) {
    PastePlan plan;
    auto refuse = [&plan](std::string problem) {
        plan.problem = std::move(problem);
        plan.edit.refusal = plan.problem;
        return plan;
    };
    // Tested before parsing, so an oversized text is never split into cells.
    if (text.size() > kMaxPasteBytes)
        return refuse("貼り付けるデータが大きすぎます（" + mebibytes(text.size()) + "。" +
                      mebibytes(kMaxPasteBytes) + " まで）");
    // A heading row and one row or one cell past the target are read, to be told.
    auto grid = parseTabSeparated(text, units.size() + 1, columns.size());
    for (const auto& row : grid)
        for (const std::string& cell : row)
            if (cell.size() > kMaxPastedCell)
                return refuse("長すぎるセルがあります（" + std::to_string(cell.size()) +
                              " バイト。1 つのセルは " + std::to_string(kMaxPastedCell) +
                              " バイトまで）");
    const std::string* one = oneValue(grid);
    // A grid holding one value keeps its heading row, because erasing that row would leave the
    // pointer dangling.
    if (!one && !grid.empty() && isHeadingRow(grid.front(), columns)) grid.erase(grid.begin());
    std::size_t width = 0;
    for (const auto& row : grid) width = std::max(width, row.size());
    if (grid.empty() || width == 0) return refuse("貼り付けるデータがありません");
    // One value is exempt, as it is spread over the target whatever its size.
    if (!one && (grid.size() > units.size() || width > columns.size())) {
        // Reading stopped at the bound: there may be more.
        const auto count = [](std::size_t n, std::size_t bound, const char* unit) {
            return std::to_string(n) + (n > bound ? std::string(unit) + "以上" : unit);
        };
        return refuse(count(grid.size(), units.size(), " 行") + " × " +
                      count(width, columns.size(), " 列") + "は、貼り付け先からはみ出します（" +
                      std::to_string(units.size()) + " 行 × " + std::to_string(columns.size()) +
                      " 列まで）");
    }

    const auto& all = unitTableColumns();
    int refused = 0;
    // One value fills every cell given, read in place rather than copied to each.
    const std::size_t rows = one ? units.size() : grid.size();
    for (std::size_t i = 0; i < rows; ++i) {
        const int unit = units[i];
        const auto original = document.record(unit);
        // One copy takes the unit's cells in turn, so each cell is applied on top of those before
        // it.
        Record r(original.begin(), original.end());
        // A row shorter than the target leaves the remaining columns as they are.
        const std::size_t cells = one ? columns.size() : grid[i].size();
        for (std::size_t j = 0; j < cells; ++j) {
            const int column = columns[j];
            const TableColumn& c = all[static_cast<std::size_t>(column)];
            const std::string& cell = one ? *one : grid[i][j];
            // after starts as the pasted text and takes the shown form only once the cell is
            // accepted, so a refused cell shows what was pasted.
            PastedCell pasted{unit, column, shownCell(r, unit, c), cell, std::nullopt};
            if (!c.def) {
                // A unit's own number is let through, so that rows copied with their number column
                // can be pasted back: for unit 0 that is "1".
                if (cell != std::to_string(unit + 1)) pasted.refusal = "番号は変えられません";
            } else {
                pasted.refusal = applyTableCell(r, *c.def, cell, styles);
                if (!pasted.refusal) pasted.after = shownCell(r, unit, c);
            }
            if (pasted.refusal) ++refused;
            // Cells that would look the same afterwards are left out of the preview.
            if (pasted.refusal || pasted.after != pasted.before)
                plan.cells.push_back(std::move(pasted));
        }
        // The bytes decide, so a unit whose record stays the same is neither stored nor counted.
        if (!std::equal(r.begin(), r.end(), original.begin()))
            plan.edit.records.push_back({unit, std::move(r)});
    }
    if (refused > 0) {
        // The cells stay in the plan with their reasons; only the records go, so nothing can be
        // stored from it.
        plan.edit.records.clear();
        plan.edit.refusal = std::to_string(refused) + " 個のセルを受け付けられません";
    }
    return plan;
}

}  // namespace varn
