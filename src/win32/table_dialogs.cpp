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

std::optional<BulkChoice> runBulkEditDialog(HINSTANCE instance, HWND owner,
                                            const TableColumn& column, std::size_t cells) {
    BulkChoice choice;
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
            if (!isNumberColumn(column)) break;
        }
        ::SendMessageW(operation, CB_SETCURSEL, 0, 0);
        addChild(dialog, font, L"STATIC", L"値(&V)", 0, 0, 10, 70, 70, 20);
        HWND operand = addChild(dialog, font, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL,
                                kBulkOperandId, 84, 67, 266, 22, WS_EX_CLIENTEDGE);
        addOkCancel(dialog, font, d.width, d.height, true);
        ::PostMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(operand), TRUE);
    };
    d.accept = [&](HWND dialog) {
        choice.operation = bulkOperationAt(
            static_cast<int>(::SendDlgItemMessageW(dialog, kBulkOperationId, CB_GETCURSEL, 0, 0)));
        choice.operand = utf8FromWide(windowText(::GetDlgItem(dialog, kBulkOperandId)));
        return true;
    };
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
        HWND cells = addChild(dialog, font, WC_LISTVIEWW, L"",
                              WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                              kPasteCellsId, 10, 36, 620, 360 - 36 - 8 - 26 - 8, WS_EX_CLIENTEDGE);
        ::SendMessageW(cells, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                       LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        const int widths[] = {70, 150, 110, 110, 170};
        for (int c = 0; c < 5; ++c) {
            std::wstring head = wideFromUtf8(kPastePreviewHeads[static_cast<std::size_t>(c)]);
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.cx = widths[c];
            column.pszText = head.data();
            ::SendMessageW(cells, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c),
                           reinterpret_cast<LPARAM>(&column));
        }
        for (std::size_t i = 0; i < plan.cells.size(); ++i) {
            const auto texts = pastePreviewRow(plan.cells[i]);
            for (int c = 0; c < 5; ++c) {
                std::wstring text = wideFromUtf8(texts[static_cast<std::size_t>(c)]);
                LVITEMW item{};
                item.mask = LVIF_TEXT;
                item.iItem = static_cast<int>(i);
                item.iSubItem = c;
                item.pszText = text.data();
                ::SendMessageW(cells, c == 0 ? LVM_INSERTITEMW : LVM_SETITEMW, 0,
                               reinterpret_cast<LPARAM>(&item));
            }
        }
        addOkCancel(dialog, font, d.width, d.height, pasteAcceptable(plan));
    };
    // A refused cell's reason in red.
    d.notify = [&plan](NMHDR& header) -> std::optional<LRESULT> {
        if (header.idFrom != kPasteCellsId || header.code != NM_CUSTOMDRAW) return std::nullopt;
        auto& draw = reinterpret_cast<NMLVCUSTOMDRAW&>(header);
        switch (draw.nmcd.dwDrawStage) {
            case CDDS_PREPAINT:
                return CDRF_NOTIFYITEMDRAW;
            case CDDS_ITEMPREPAINT:
                return CDRF_NOTIFYSUBITEMDRAW;
            case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
                const std::size_t row = draw.nmcd.dwItemSpec;
                const bool refused = draw.iSubItem == kReasonColumn && row < plan.cells.size() &&
                                     plan.cells[row].refusal;
                draw.clrText = refused ? colourRef(kRefusedText) : ::GetSysColor(COLOR_WINDOWTEXT);
                return CDRF_NEWFONT;
            }
            default:
                return CDRF_DODEFAULT;
        }
    };
    d.accept = [](HWND) { return true; };
    return runDialog(instance, owner, d);
}

}  // namespace varn::win32
