/*
 * Runs a table command for whichever view asked. The view supplies the chosen cells, dialogs and
 * status line, the platform the clipboard and messages, and edits go through the store functions
 * of table_actions. Copy, paste, bulk edit and the patch need a loaded document and a current
 * cell; the other commands go straight to the view. Paste and bulk edit check that editing is
 * allowed before they open a dialog.
 */
#include "editor/table_controller.h"

#include "editor/commands.h"
#include "editor/main_form.h"
#include "editor/table_actions.h"
#include "platform/platform.h"

namespace varn {
namespace {

bool editable(const TVarn_Main& form) {
    return !form.readOnly() && form.document.loaded();
}

// Needs no right to edit, so a read-only editor can copy too.
void copyCells(TVarn_Main& form, Platform& platform, TableView& view) {
    const auto units = view.chosenUnits();
    const auto columns = view.chosenColumns();
    if (units.empty() || columns.empty()) return;
    platform.setClipboardText(copyRange(form.document, units, columns));
    view.showStatus(copyStatus(units.size(), columns.size()));
}

void pasteCells(TVarn_Main& form, Platform& platform, TableView& view) {
    if (!editable(form)) {
        platform.notice(std::string(kTableReadOnlyNote));
        return;
    }
    const auto text = platform.clipboardText();
    if (!text) return;
    // The target is fixed before the preview opens, and the same one is used for storing.
    const PasteTarget target = pasteTarget(*text, view.chosenUnits(), view.chosenColumns(),
                                           view.unitsFromCurrent(), view.columnsFromCurrent());
    // This plan is for the preview; storePaste makes its own from the same text and target.
    const PastePlan plan =
        planPaste(form.document, target.units, target.columns, *text, &form.list("Ustyle").items());
    if (!view.previewPaste(plan)) return;
    const TableEdit stored = storePaste(form, target, *text, plan);
    // An accepted preview had no refusal, so one here comes from planning again over an image
    // changed since.
    if (stored.refusal) platform.error(*stored.refusal);
}

void bulkEditCells(TVarn_Main& form, Platform& platform, TableView& view) {
    const auto columns = view.chosenColumns();
    const auto units = view.chosenUnits();
    // This must pass before columns[0] is read below, as it ensures that exactly one column is
    // chosen.
    if (const auto refusal = bulkEditRefusal(form, columns)) {
        platform.notice(*refusal);
        return;
    }
    const TableColumn& c = unitTableColumns()[static_cast<std::size_t>(columns[0])];
    const auto choice = view.askBulkEdit(c, units.size());
    if (!choice) return;
    const BulkResult bulk = storeBulkEdit(form, columns, units, choice->operation, choice->operand);
    if (bulk.edit.refusal) platform.error(*bulk.edit.refusal);
    // With a single column the number of units is also the number of cells. When neither a refusal
    // nor a store came back, nothing is shown.
    if (bulk.stored) view.showStatus(bulkEditStatus(c, units.size(), bulk.edit.clamped));
}

}  // namespace

void runTableCommand(TVarn_Main& form, Platform& platform, TableView& view, TableCommand command) {
    // unitsFromCurrent is empty when the table has no current cell.
    const bool cells = form.document.loaded() && !view.unitsFromCurrent().empty();
    switch (command) {
        case TableCommand::Copy:
            if (cells) copyCells(form, platform, view);
            break;
        case TableCommand::Paste:
            if (cells) pasteCells(form, platform, view);
            break;
        case TableCommand::BulkEdit:
            if (cells) bulkEditCells(form, platform, view);
            break;
        case TableCommand::SelectColumn:
            view.selectColumn();
            break;
        case TableCommand::WritePatch:
            if (const auto units = view.chosenUnits(); cells && !units.empty())
                exportUnitsPatch(form, platform, platform, units);
            break;
        case TableCommand::SelectAll:
            view.selectAll();
            break;
        case TableCommand::ShowUnit:
            view.showCurrentUnit();
            break;
        case TableCommand::EditCell:
            view.editCurrentCell();
            break;
        case TableCommand::ToggleFlag:
            view.toggleCurrentFlag();
            break;
        case TableCommand::CellMenu:
            view.showCellMenu();
            break;
    }
}

}  // namespace varn
