#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/table_edits.h"
#include "editor/unit_table.h"

namespace varn {

class TVarn_Main;

// What the unit table does with the cells the user chose and what it says about it, the same for
// every view: which cells a command takes, the named steps it stores, its texts (UTF-8).

inline constexpr std::string_view kTableTitle = "ユニット一覧";
inline constexpr std::string_view kTableReadOnlyNote = "参照専用のため、一覧からは変更できません。";
inline constexpr std::string_view kBulkSelectionNote =
    "一括変更は、番号以外の 1 つの列のセルを選んでから行ってください。";
// The bulk edit's operations in the order offered; a column of texts, codes or flags offers the
// first only.
inline constexpr std::array<std::string_view, 3> kBulkOperationNames = {
    "値にする", "加える（負の数で引く）", "割合（%）を掛ける"};
inline constexpr std::array<std::string_view, 5> kPastePreviewHeads = {
    "ユニット", "項目", "変更前", "変更後", "受け付けない理由"};
// Their widths in pixels at the window's font: a preview of thousands of cells is shown at once,
// without measuring each row.
inline constexpr std::array<int, 5> kPastePreviewWidths = {70, 150, 110, 110, 170};

// "ユニット一覧", with "（参照専用）" in a read-only editor.
std::string tableTitle(bool readOnly);
// "n / 400".
std::string tableCount(int shownRows);
std::string copyStatus(std::size_t rows, std::size_t columns);
// The bulk edit dialog's line about the cells it changes, and the status after it.
std::string bulkEditTarget(const TableColumn& column, std::size_t cells);
std::string bulkEditStatus(const TableColumn& column, std::size_t cells, int clamped);
BulkOperation bulkOperationAt(int index);
// The paste preview's summary line and one row of its list (kPastePreviewHeads' order). The
// preview's OK stands only for a plan that changes something and refuses nothing.
std::string pasteSummary(const PastePlan& plan);
std::array<std::string, 5> pastePreviewRow(const PastedCell& cell);
bool pasteAcceptable(const PastePlan& plan);

// One cell typed in place, stored as one step ("ユニット N の「label」の変更"); the edit says
// why it was refused, if it was. The number column is no edit.
TableEdit storeTableCell(TVarn_Main& form, int unit, int column, std::string_view cell);

// Why a bulk edit of the chosen columns cannot start: kTableReadOnlyNote in a read-only editor,
// kBulkSelectionNote unless one column other than the number is chosen; nothing when it can.
std::optional<std::string> bulkEditRefusal(const TVarn_Main& form, const std::vector<int>& columns);
// A bulk edit of the chosen cells, refused as above or by the cells' rules. stored is false when
// nothing was stored.
struct BulkResult {
    TableEdit edit;
    bool stored = false;
};
BulkResult storeBulkEdit(TVarn_Main& form, const std::vector<int>& columns,
                         const std::vector<int>& units, BulkOperation operation,
                         std::string_view operand);

// Where pasted text goes: one value (a cell, with or without its heading: pastesOneValue) fills
// the chosen cells, and those alone; a block goes from the current
// cell to the right and down, over the rows and columns as shown (shownUnits from the current
// row on, shownColumns from the current column on).
struct PasteTarget {
    std::vector<int> units;
    std::vector<int> columns;
};
PasteTarget pasteTarget(std::string_view text, const std::vector<int>& chosenUnits,
                        const std::vector<int>& chosenColumns, const std::vector<int>& shownUnits,
                        const std::vector<int>& shownColumns);
// Planned again over the image as it is once question 1 has been answered, stored as one step
// ("一覧への張り付け（n 体）").
TableEdit storePaste(TVarn_Main& form, const PasteTarget& target, std::string_view text,
                     const PastePlan& previewed);

}  // namespace varn
