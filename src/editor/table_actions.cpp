/*
 * Supplies the table's texts and turns its edits into stored steps. Each store function hands
 * storeTableRecords a callback that computes the new records, so the edit is worked out from the
 * image as it stands once the pending question is answered. The callback also leaves its result in
 * a captured variable, which the store function returns. A refusal makes the callback return
 * nothing, and then nothing is stored. An edit with neither refusal nor records means that the
 * callback did not run or found nothing to change.
 */
#include "editor/table_actions.h"

#include "editor/commands.h"
#include "editor/main_form.h"
#include "unitfile/code_tables.h"

namespace varn {
namespace {

// The caller passes a valid index into unitTableColumns(); nothing here checks it.
const TableColumn& columnAt(int column) {
    return unitTableColumns()[static_cast<std::size_t>(column)];
}

std::string quoted(const TableColumn& column) {
    return "「" + std::string(columnHeading(column)) + "」";
}

}  // namespace

std::string tableTitle(bool readOnly) {
    std::string title(kTableTitle);
    if (readOnly) title += "（参照専用）";
    return title;
}

std::string tableCount(int shownRows) {
    return std::to_string(shownRows) + " / " + std::to_string(kUnitCount);
}

std::string copyStatus(std::size_t rows, std::size_t columns) {
    return std::to_string(rows) + " 行 × " + std::to_string(columns) + " 列をコピーしました。";
}

std::string bulkEditTarget(const TableColumn& column, std::size_t cells) {
    return quoted(column) + "の " + std::to_string(cells) + " 個のセル";
}

std::string bulkEditStatus(const TableColumn& column, std::size_t cells, int clamped) {
    return quoted(column) + "の " + std::to_string(cells) +
           " 個のセルを変更しました。範囲に収めた値: " + std::to_string(clamped) + " 個。";
}

// The index follows kBulkOperationNames; an index other than 1 and 2, -1 included, means Set.
BulkOperation bulkOperationAt(int index) {
    switch (index) {
        case 1:
            return BulkOperation::Add;
        case 2:
            return BulkOperation::Percent;
        default:
            return BulkOperation::Set;
    }
}

std::string pasteSummary(const PastePlan& plan) {
    // The problem is tested first because planPaste copies it into edit.refusal as well, where it
    // would get the ending meant for refused cells.
    if (plan.problem) return *plan.problem;
    if (plan.edit.refusal) return *plan.edit.refusal + "。何も変更しません。";
    if (plan.edit.records.empty()) return "変更されるセルはありません。";
    return std::to_string(plan.edit.records.size()) + " 体のユニットの " +
           std::to_string(plan.cells.size()) + " 個のセルを変更します。";
}

std::array<std::string, 5> pastePreviewRow(const PastedCell& cell) {
    auto shown = [](const std::string& s) { return s.empty() ? std::string("－") : s; };
    // A refused cell keeps its pasted text as it came, so an empty one stays blank here instead of
    // becoming a dash.
    return {threeDigitCode(cell.unit + 1), std::string(columnHeading(columnAt(cell.column))),
            shown(cell.before), cell.refusal ? cell.after : shown(cell.after),
            cell.refusal.value_or(std::string())};
}

bool pasteAcceptable(const PastePlan& plan) {
    // plan.problem needs no test of its own, since planPaste sets the refusal along with it.
    return !plan.edit.refusal && !plan.edit.records.empty();
}

TableEdit storeTableCell(TVarn_Main& form, int unit, int column, std::string_view cell) {
    TableEdit edit;
    const FieldDef* def = columnAt(column).def;
    // The number column has no def; the empty edit returned carries no refusal, so the caller
    // reports nothing.
    if (!def) return edit;
    const std::string step =
        "ユニット " + std::to_string(unit + 1) + " の「" + std::string(def->label) + "」の変更";
    storeTableRecords(form, {unit}, step, [&]() -> std::optional<std::vector<RecordReplacement>> {
        edit = editCell(form.document, unit, *def, cell, &form.list("Ustyle").items());
        if (edit.refusal) return std::nullopt;
        return edit.records;
    });
    return edit;
}

std::optional<std::string> bulkEditRefusal(const TVarn_Main& form,
                                           const std::vector<int>& columns) {
    if (form.readOnly() || !form.document.loaded()) return std::string(kTableReadOnlyNote);
    // The size is tested before columns[0] is read, so an empty choice ends here too.
    if (columns.size() != 1 || !columnAt(columns[0]).def) return std::string(kBulkSelectionNote);
    return std::nullopt;
}

BulkResult storeBulkEdit(TVarn_Main& form, const std::vector<int>& columns,
                         const std::vector<int>& units, BulkOperation operation,
                         std::string_view operand) {
    BulkResult result;
    result.edit.refusal = bulkEditRefusal(form, columns);
    if (result.edit.refusal) return result;
    // bulkEditRefusal has passed, so there is exactly one column and its def is set.
    const TableColumn& c = columnAt(columns[0]);
    result.stored =
        storeTableRecords(form, units, "「" + std::string(c.def->label) + "」の一括変更",
                          [&]() -> std::optional<std::vector<RecordReplacement>> {
                              result.edit = bulkEdit(form.document, *c.def, units, operation,
                                                     operand, &form.list("Ustyle").items());
                              if (result.edit.refusal) return std::nullopt;
                              return result.edit.records;
                          });
    return result;
}

PasteTarget pasteTarget(std::string_view text, const std::vector<int>& chosenUnits,
                        const std::vector<int>& chosenColumns, const std::vector<int>& shownUnits,
                        const std::vector<int>& shownColumns) {
    if (pastesOneValue(text)) return {chosenUnits, chosenColumns};
    return {shownUnits, shownColumns};
}

TableEdit storePaste(TVarn_Main& form, const PasteTarget& target, std::string_view text,
                     const PastePlan& previewed) {
    // The previewed units serve the step's name and the test whether the shown unit is touched.
    // The records stored come from the new plan below, which can differ if the answer to the
    // question changed the image.
    std::vector<int> touched;
    for (const RecordReplacement& r : previewed.edit.records) touched.push_back(r.unit);
    PastePlan stored;
    const std::string step = "一覧への張り付け（" + std::to_string(touched.size()) + " 体）";
    storeTableRecords(form, touched, step, [&]() -> std::optional<std::vector<RecordReplacement>> {
        stored = planPaste(form.document, target.units, target.columns, text,
                           &form.list("Ustyle").items());
        if (stored.edit.refusal) return std::nullopt;
        return stored.edit.records;
    });
    return stored.edit;
}

}  // namespace varn
