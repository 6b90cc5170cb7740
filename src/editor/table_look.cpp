/*
 * Works out the look of one table cell from the form, the rows and the column's definition, and
 * keeps no state. tableCellLook gathers the separate answers, so a view can ask once for each
 * cell.
 */
#include "editor/table_look.h"

#include "editor/main_form.h"

namespace varn {
namespace {

// The index isn't checked: column must lie within unitTableColumns().
const TableColumn& columnAt(int column) {
    return unitTableColumns()[static_cast<std::size_t>(column)];
}

}  // namespace

bool columnAlignsRight(const TableColumn& column) {
    // The null test has to come first, since the last operand reads through column.def.
    return !column.def || isNumberColumn(column) ||
           column.def->encoding == FieldEncoding::StyleCode;
}

CellBackground cellBackground(const TVarn_Main& form, const UnitTableRows& rows, int unit,
                              int column) {
    const TableColumn& c = columnAt(column);
    if (c.def && form.backupValueIfChanged(unit, *c.def)) return CellBackground::Changed;
    if (unit == rows.shownUnit()) return CellBackground::ShownRow;
    return CellBackground::Plain;
}

bool cellBold(const UnitTableRows& rows, int unit, int column) {
    return unit == rows.shownUnit() && column < kFrozenColumns;
}

bool cellEditable(const TVarn_Main& form, int column) {
    return columnAt(column).def && !form.readOnly() && form.document.loaded();
}

TableCellLook tableCellLook(const TVarn_Main& form, const UnitTableRows& rows, int unit,
                            int column) {
    return {columnAlignsRight(columnAt(column)), cellBackground(form, rows, unit, column),
            cellBold(rows, unit, column), !cellEditable(form, column)};
}

}  // namespace varn
