#include "win32/table_dialogs.h"

#include <commctrl.h>

#include <functional>
#include <optional>
#include <vector>

#include "editor/table_actions.h"
#include "win32/colours.h"
#include "win32/fonts.h"
#include "win32/wide_text.h"

namespace varn::win32 {
namespace {

// The paste preview's column of the reasons (kPastePreviewHeads' last).
constexpr int kReasonColumn = static_cast<int>(kPastePreviewHeads.size()) - 1;

// A dialog of the system's dialog manager (Enter is OK, Escape is キャンセル, Tab goes round)
// whose children are made when it starts; OK runs accept, which may keep it open.
struct Dialog {
    std::wstring title;
    int width = 0;
    int height = 0;
    std::function<void(HWND dialog, HFONT font)> build;
    std::function<bool(HWND dialog)> accept;
    // What a child tells it (WM_NOTIFY), answered; nothing for the default answer.
    std::function<std::optional<LRESULT>(NMHDR& header)> notify;
    HFONT font = nullptr;
};

HWND add(HWND dialog, HFONT font, const wchar_t* cls, const std::wstring& text, DWORD style, int id,
         int x, int y, int w, int h, DWORD exStyle = 0) {
    HWND child = ::CreateWindowExW(
        exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, dialog,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(dialog, GWLP_HINSTANCE)), nullptr);
    ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

void addButtons(HWND dialog, HFONT font, int width, int height, bool okEnabled) {
    HWND ok = add(dialog, font, L"BUTTON", L"ＯＫ", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK,
                  width - 8 - 90 - 6 - 90, height - 8 - 26, 90, 26);
    add(dialog, font, L"BUTTON", L"キャンセル", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL,
        width - 8 - 90, height - 8 - 26, 90, 26);
    ::EnableWindow(ok, okEnabled);
}

INT_PTR CALLBACK dialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* d = reinterpret_cast<Dialog*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            d = reinterpret_cast<Dialog*>(lParam);
            ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
            ::SetWindowTextW(hwnd, d->title.c_str());
            d->font = createWindowFont(12);
            RECT frame{0, 0, d->width, d->height};
            ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongW(hwnd, GWL_STYLE)),
                                 FALSE, static_cast<DWORD>(::GetWindowLongW(hwnd, GWL_EXSTYLE)));
            RECT over;
            if (HWND owner = ::GetWindow(hwnd, GW_OWNER))
                ::GetWindowRect(owner, &over);
            else
                ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &over, 0);
            const int w = frame.right - frame.left;
            const int h = frame.bottom - frame.top;
            ::SetWindowPos(hwnd, nullptr, over.left + (over.right - over.left - w) / 2,
                           over.top + (over.bottom - over.top - h) / 2, w, h, SWP_NOZORDER);
            d->build(hwnd, d->font);
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK && d && ::IsWindowEnabled(::GetDlgItem(hwnd, IDOK))) {
                if (d->accept(hwnd)) ::EndDialog(hwnd, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                ::EndDialog(hwnd, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        case WM_NOTIFY:
            if (d && d->notify)
                if (const auto answer = d->notify(*reinterpret_cast<NMHDR*>(lParam))) {
                    ::SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, *answer);
                    return TRUE;
                }
            return FALSE;
        case WM_DESTROY:
            if (d && d->font) ::DeleteObject(d->font);
            return FALSE;
        default:
            return FALSE;
    }
}

bool run(HINSTANCE instance, HWND owner, Dialog& dialog) {
    // An empty template: no controls, no menu, the default class; its children come from build.
    struct alignas(DWORD) Template {
        DLGTEMPLATE head;
        WORD menu, cls, title;
    } t{};
    t.head.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.head.dwExtendedStyle = WS_EX_CONTROLPARENT;
    return ::DialogBoxIndirectParamW(instance, &t.head, owner, dialogProc,
                                     reinterpret_cast<LPARAM>(&dialog)) == IDOK;
}

std::wstring windowText(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace

std::optional<BulkChoice> runBulkEditDialog(HINSTANCE instance, HWND owner,
                                            const TableColumn& column, std::size_t cells) {
    BulkChoice choice;
    Dialog d;
    d.title = kBulkEditTitle;
    d.width = 360;
    d.height = 130;
    d.build = [&](HWND dialog, HFONT font) {
        add(dialog, font, L"STATIC", wideFromUtf8(bulkEditTarget(column, cells)), SS_NOPREFIX, 0,
            10, 10, 340, 20);
        add(dialog, font, L"STATIC", L"操作(&O)", 0, 0, 10, 40, 70, 20);
        HWND operation =
            add(dialog, font, WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                kBulkOperationId, 84, 37, 266, 200);
        for (std::string_view name : kBulkOperationNames) {
            ::SendMessageW(operation, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(wideFromUtf8(name).c_str()));
            if (!isNumberColumn(column)) break;
        }
        ::SendMessageW(operation, CB_SETCURSEL, 0, 0);
        add(dialog, font, L"STATIC", L"値(&V)", 0, 0, 10, 70, 70, 20);
        HWND operand = add(dialog, font, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, kBulkOperandId,
                           84, 67, 266, 22, WS_EX_CLIENTEDGE);
        addButtons(dialog, font, d.width, d.height, true);
        ::PostMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(operand), TRUE);
    };
    d.accept = [&](HWND dialog) {
        choice.operation = bulkOperationAt(
            static_cast<int>(::SendDlgItemMessageW(dialog, kBulkOperationId, CB_GETCURSEL, 0, 0)));
        choice.operand = utf8FromWide(windowText(::GetDlgItem(dialog, kBulkOperandId)));
        return true;
    };
    if (!run(instance, owner, d)) return std::nullopt;
    return choice;
}

bool runPastePreview(HINSTANCE instance, HWND owner, const PastePlan& plan) {
    Dialog d;
    d.title = kPastePreviewTitle;
    d.width = 640;
    d.height = 360;
    d.build = [&](HWND dialog, HFONT font) {
        add(dialog, font, L"STATIC", wideFromUtf8(pasteSummary(plan)), SS_NOPREFIX, kPasteSummaryId,
            10, 10, 620, 20);
        HWND cells = add(dialog, font, WC_LISTVIEWW, L"",
                         WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, kPasteCellsId,
                         10, 36, 620, 360 - 36 - 8 - 26 - 8, WS_EX_CLIENTEDGE);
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
        addButtons(dialog, font, d.width, d.height, pasteAcceptable(plan));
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
    return run(instance, owner, d);
}

}  // namespace varn::win32
