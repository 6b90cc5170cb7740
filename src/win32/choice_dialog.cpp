/*
 * Shows groups and their rows as one flat list in a dialog box, with a check box on each group,
 * and returns which groups were checked. The build callback fills the list and records in lines
 * what each item stands for; the command, notify and accept callbacks then look items up there by
 * index, so the two must stay in step. The callbacks capture local variables by reference and are
 * valid only until the function returns.
 */
#include "win32/choice_dialog.h"

#include <commctrl.h>

#include "win32/colours.h"
#include "win32/dialog_box.h"
#include "win32/wide_text.h"

namespace varn::win32 {
namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 420;

// The list's lines: a group's own line (its index) or one of its rows (none).
struct Line {
    // Set on a group's line, where it also tells the callbacks that the line has a check box.
    std::optional<std::size_t> group;
    bool marked = false;
};

// The first cell inserts the item and the others fill its columns. With no cells nothing is
// inserted, and the items after it would no longer match the caller's lines.
void insertLine(HWND list, int at, const std::vector<std::string>& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
        std::wstring text = wideFromUtf8(cells[c]);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = at;
        item.iSubItem = static_cast<int>(c);
        item.pszText = text.data();
        ::SendMessageW(list, c == 0 ? LVM_INSERTITEMW : LVM_SETITEMW, 0,
                       reinterpret_cast<LPARAM>(&item));
    }
}

// The macro shifts the image number into bits 12 to 15, so 2 becomes 0x2000. The mask keeps the
// selection and focus bits as they are.
void setStateImage(HWND list, int at, int image) {
    LVITEMW item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(image);
    ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(at),
                   reinterpret_cast<LPARAM>(&item));
}

// The check box's state image: 1 unchecked, 2 checked; 0 for none.
constexpr int kUnchecked = 1;
constexpr int kChecked = 2;

// Reverses the shift: 0x2000 gives 2, which is kChecked.
int stateImage(HWND list, int at) {
    const auto state =
        ::SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(at), LVIS_STATEIMAGEMASK);
    return static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12);
}

}  // namespace

std::optional<std::vector<bool>> runChoiceDialog(HINSTANCE instance, HWND owner,
                                                 const ChoiceList& choices) {
    std::vector<Line> lines;
    std::vector<bool> kept(choices.groups.size(), false);
    // Stays false while the list is filled, so that the notify callback lets build take the check
    // boxes off the rows.
    bool built = false;
    Dialog d;
    d.title = wideFromUtf8(choices.title);
    d.width = kWidth;
    d.height = kHeight;
    d.build = [&](HWND dialog, HFONT font) {
        addChild(dialog, font, L"STATIC", wideFromUtf8(choices.summary), SS_NOPREFIX,
                 kChoiceSummaryId, 10, 10, kWidth - 20, 34);
        HWND list =
            addChild(dialog, font, WC_LISTVIEWW, L"",
                     WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, kChoiceListId, 10,
                     48, kWidth - 20, kHeight - 48 - 8 - 26 - 8, WS_EX_CLIENTEDGE);
        ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                       LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
        for (std::size_t c = 0; c < choices.heads.size(); ++c) {
            std::wstring head = wideFromUtf8(choices.heads[c]);
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.cx = 100;
            column.pszText = head.data();
            ::SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
        }
        // This index runs on across the groups and never goes back, so the rows must be sorted by
        // group. Rows of groups 0, 0, 1 give five lines: group 0, two rows, group 1, one row. A
        // row out of order stops the walk, and it and those after it are not listed.
        std::size_t row = 0;
        for (std::size_t g = 0; g < choices.groups.size(); ++g) {
            const int at = static_cast<int>(lines.size());
            insertLine(list, at, {choices.groups[g].label});
            setStateImage(list, at, choices.groups[g].chosen ? kChecked : kUnchecked);
            lines.push_back({g, false});
            for (; row < choices.rows.size() && choices.rows[row].group == g; ++row) {
                const int rowAt = static_cast<int>(lines.size());
                insertLine(list, rowAt, choices.rows[row].cells);
                // The check box style gives each new item a box, so a row's has to be taken away
                // again.
                setStateImage(list, rowAt, 0);
                lines.push_back({std::nullopt, choices.rows[row].marked});
            }
        }
        // Each column as wide as its heading or its widest cell, with a margin; the last one
        // takes the rest.
        for (std::size_t c = 0; c < choices.heads.size(); ++c) {
            ::SendMessageW(list, LVM_SETCOLUMNWIDTH, c, LVSCW_AUTOSIZE_USEHEADER);
            // The last column already reaches the list's edge, and a margin would push it past.
            if (c + 1 == choices.heads.size()) break;
            const auto width = ::SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0);
            ::SendMessageW(list, LVM_SETCOLUMNWIDTH, c, MAKELPARAM(width + 12, 0));
        }
        addChild(dialog, font, L"BUTTON", wideFromUtf8(kChooseAllCaption),
                 WS_TABSTOP | BS_PUSHBUTTON, kChooseAllId, 10, kHeight - 8 - 26, 110, 26);
        addChild(dialog, font, L"BUTTON", wideFromUtf8(kChooseNoneCaption),
                 WS_TABSTOP | BS_PUSHBUTTON, kChooseNoneId, 10 + 110 + 6, kHeight - 8 - 26, 110,
                 26);
        addOkCancel(dialog, font, kWidth, kHeight, true);
        if (!lines.empty())
            ListView_SetItemState(list, 0, LVIS_FOCUSED | LVIS_SELECTED,
                                  LVIS_FOCUSED | LVIS_SELECTED);
        ::PostMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
        // From here on a row's check box can't be brought back. The focus message above is posted,
        // so it is handled after build is done.
        built = true;
    };
    d.command = [&](HWND dialog, int id) {
        if (id != kChooseAllId && id != kChooseNoneId) return;
        HWND list = ::GetDlgItem(dialog, kChoiceListId);
        // Rows are passed over, since they have no box to set.
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].group)
                setStateImage(list, static_cast<int>(i),
                              id == kChooseAllId ? kChecked : kUnchecked);
    };
    // Returning nullopt leaves a notification without an answer of its own; TRUE to
    // LVN_ITEMCHANGING forbids the change.
    d.notify = [&](NMHDR& header) -> std::optional<LRESULT> {
        if (header.idFrom != kChoiceListId) return std::nullopt;
        if (header.code == LVN_ITEMCHANGING) {
            // A row under a group has no check box of its own, whatever a key or click asks.
            const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
            // An index of -1 turns into a huge number here and fails the bounds test below.
            const auto line = static_cast<std::size_t>(change.iItem);
            // The exclusive or leaves the bits that differ: from unchecked to checked is 0x1000 ^
            // 0x2000 = 0x3000. Selecting a row changes only lower bits, so it is still allowed.
            const bool stateImageChanges =
                (change.uChanged & LVIF_STATE) &&
                ((change.uNewState ^ change.uOldState) & LVIS_STATEIMAGEMASK);
            if (built && stateImageChanges && line < lines.size() && !lines[line].group)
                return TRUE;
            return std::nullopt;
        }
        if (header.code != NM_CUSTOMDRAW) return std::nullopt;
        auto& draw = reinterpret_cast<NMLVCUSTOMDRAW&>(header);
        switch (draw.nmcd.dwDrawStage) {
            case CDDS_PREPAINT:
                // Without this answer the list would not ask again for each item.
                return CDRF_NOTIFYITEMDRAW;
            case CDDS_ITEMPREPAINT: {
                const std::size_t line = draw.nmcd.dwItemSpec;
                const bool marked = line < lines.size() && lines[line].marked;
                // The colour is set for unmarked lines too, so each line's colour depends on its
                // own mark alone.
                draw.clrText = marked ? colourRef(kRefusedText) : ::GetSysColor(COLOR_WINDOWTEXT);
                return CDRF_NEWFONT;
            }
            default:
                return CDRF_DODEFAULT;
        }
    };
    // Copies the checks into kept while the list can still be asked; rows have no entry there.
    d.accept = [&](HWND dialog) {
        HWND list = ::GetDlgItem(dialog, kChoiceListId);
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].group)
                kept[*lines[i].group] = stateImage(list, static_cast<int>(i)) == kChecked;
        return true;
    };
    // Cancelling gives nullopt, which differs from accepting with nothing checked: that gives a
    // vector of false, one for each group.
    if (!runDialog(instance, owner, d)) return std::nullopt;
    return kept;
}

}  // namespace varn::win32
