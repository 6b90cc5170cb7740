/*
 * Runs the unit table's two modal dialogs: one asks for an operation and a value for a bulk edit,
 * the other lists what a paste would do. Each function fills a Dialog with callbacks and hands it
 * to runDialog, which blocks until the dialog closes. The callbacks capture locals of the function
 * by reference, so those locals must live until runDialog returns.
 */
#include "win32/table_dialogs.h"

#include <commctrl.h>

#include <functional>
#include <optional>
#include <vector>

#include "editor/table_actions.h"
#include "win32/colours.h"
#include "win32/dialog_box.h"
#include "win32/wide_text.h"

namespace varn::win32 {
namespace {

// The paste preview's column of the reasons (kPastePreviewHeads' last).
constexpr int kReasonColumn = static_cast<int>(kPastePreviewHeads.size()) - 1;

}  // namespace

std::optional<TableDialogs::BulkChoice> runBulkEditDialog(HINSTANCE instance, HWND owner,
                                                          const TableColumn& column,
                                                          std::size_t cells) {
    // Filled by accept while the dialog still exists, and returned once runDialog reports that it
    // was accepted.
    TableDialogs::BulkChoice choice;
    Dialog d;
    d.title = kBulkEditTitle;
    d.width = 360;
    d.height = 130;
    d.build = [&](HWND dialog, HFONT font) {
        addChild(dialog, font, L"STATIC", wideFromUtf8(bulkEditTarget(column, cells)), SS_NOPREFIX,
                 0, 10, 10, 340, 20);
        addChild(dialog, font, L"STATIC", L"操作(&O)", 0, 0, 10, 40, 70, 20);
        HWND operation =
            addChild(dialog, font, WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                     kBulkOperationId, 84, 37, 266, 200);
        for (std::string_view name : kBulkOperationNames) {
            ::SendMessageW(operation, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(wideFromUtf8(name).c_str()));
            // The test stands after the item is added, so a column that holds no numbers still
            // gets the first operation and no other, while a number column gets the whole list.
            if (!isNumberColumn(column)) break;
        }
        ::SendMessageW(operation, CB_SETCURSEL, 0, 0);
        addChild(dialog, font, L"STATIC", L"値(&V)", 0, 0, 10, 70, 70, 20);
        HWND operand = addChild(dialog, font, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL,
                                kBulkOperandId, 84, 67, 266, 22, WS_EX_CLIENTEDGE);
        // The request that moves the keys to the value box is posted, not sent, so it is handled
        // once messages are being pumped again, after build has returned.
        addOkCancel(dialog, font, d.width, d.height, true);
        ::PostMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(operand), TRUE);
    };
    d.accept = [&](HWND dialog) {
        // The operation is known by its place in the list. This works because the items were added
        // in the order of kBulkOperationNames and the box has no sorting style.
        choice.operation = bulkOperationAt(
            static_cast<int>(::SendDlgItemMessageW(dialog, kBulkOperationId, CB_GETCURSEL, 0, 0)));
        choice.operand = utf8FromWide(windowText(::GetDlgItem(dialog, kBulkOperandId)));
        return true;
    };
    // A cancelled dialog gives no choice at all, which callers can tell from an accepted one with
    // an empty value.
    if (!runDialog(instance, owner, d)) return std::nullopt;
    return choice;
}

bool runPastePreview(HINSTANCE instance, HWND owner, const PastePlan& plan) {
    Dialog d;
    d.title = kPastePreviewTitle;
    d.width = 640;
    d.height = 360;
    d.build = [&](HWND dialog, HFONT font) {
        addChild(dialog, font, L"STATIC", wideFromUtf8(pasteSummary(plan)), SS_NOPREFIX,
                 kPasteSummaryId, 10, 10, 620, 20);
        // A virtual list: each row's texts are asked for as it is drawn, so that thousands of
        // cells show at once.
        HWND cells =
            addChild(dialog, font, WC_LISTVIEWW, L"",
                     WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDATA,
                     kPasteCellsId, 10, 36, 620, 360 - 36 - 8 - 26 - 8, WS_EX_CLIENTEDGE);
        ::SendMessageW(cells, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                       LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        for (int c = 0; c < 5; ++c) {
            std::wstring head = wideFromUtf8(kPastePreviewHeads[static_cast<std::size_t>(c)]);
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.cx = kPastePreviewWidths[static_cast<std::size_t>(c)];
            // The column structure wants a writable pointer, so the text is a local string, alive
            // until the column has been inserted just below.
            column.pszText = head.data();
            ::SendMessageW(cells, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c),
                           reinterpret_cast<LPARAM>(&column));
        }
        ::SendMessageW(cells, LVM_SETITEMCOUNT, plan.cells.size(), 0);
        addOkCancel(dialog, font, d.width, d.height, pasteAcceptable(plan));
    };
    // It stands outside the callback because the list reads the pointer it is given after notify
    // has returned; a string local to notify would be gone by then.
    std::wstring asked;  // the text of the cell the list last asked for
    d.notify = [&plan, &asked](NMHDR& header) -> std::optional<LRESULT> {
        if (header.idFrom != kPasteCellsId) return std::nullopt;
        if (header.code == LVN_GETDISPINFOW) {
            auto& info = reinterpret_cast<NMLVDISPINFOW&>(header).item;
            const auto row = static_cast<std::size_t>(info.iItem);
            // A request without the text flag, or for a row or column outside the plan, is
            // answered without touching the item, so neither the plan nor the row's texts are read
            // out of range.
            if (!(info.mask & LVIF_TEXT) || row >= plan.cells.size() || info.iSubItem < 0 ||
                info.iSubItem >= kReasonColumn + 1)
                return 0;
            asked = wideFromUtf8(
                pastePreviewRow(plan.cells[row])[static_cast<std::size_t>(info.iSubItem)]);
            info.pszText = asked.data();
            return 0;
        }
        // A refused cell's reason in red.
        if (header.code != NM_CUSTOMDRAW) return std::nullopt;
        auto& draw = reinterpret_cast<NMLVCUSTOMDRAW&>(header);
        switch (draw.nmcd.dwDrawStage) {
            case CDDS_PREPAINT:
                // Each stage has to ask for the next finer one: the whole list asks for its items,
                // an item for its cells. Without both answers the cell stage below is not reached
                // and no reason turns red.
                return CDRF_NOTIFYITEMDRAW;
            case CDDS_ITEMPREPAINT:
                return CDRF_NOTIFYSUBITEMDRAW;
            case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
                const std::size_t row = draw.nmcd.dwItemSpec;
                const bool refused = draw.iSubItem == kReasonColumn && row < plan.cells.size() &&
                                     plan.cells[row].refusal;
                // The colour is set for the other cells too, since the list carries a colour over
                // from one cell of a row to the next.
                draw.clrText = refused ? colourRef(kRefusedText) : ::GetSysColor(COLOR_WINDOWTEXT);
                return CDRF_NEWFONT;
            }
            default:
                return CDRF_DODEFAULT;
        }
    };
    // The preview holds nothing to read back; accepting it is the whole answer.
    d.accept = [](HWND) { return true; };
    return runDialog(instance, owner, d);
}

}  // namespace varn::win32
