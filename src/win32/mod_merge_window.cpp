/*
 * Lets the user load and order mods, see each place they change and pick winners, in one modal
 * dialog. The merge passed in holds the data: commands change it, then the controls are filled or
 * repainted from it. A change to the set or order of the mods goes through rebuild, while a change
 * of winner needs just rowsChanged. The grid is a virtual list that asks for its text and colours
 * through notifications as it paints. The callbacks capture locals by reference, so they rely on
 * runDialog not returning before the dialog is done.
 */
#include "win32/mod_merge_window.h"

#include <commctrl.h>

#include <set>

#include "editor/main_form.h"
#include "win32/colours.h"
#include "win32/dialog_box.h"
#include "win32/wide_text.h"
#include "win32/win32_platform.h"

namespace varn::win32 {
namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 580;
constexpr int kButton = 26;

// The grid's rows are drawn from the merge as the list asks for them (a virtual list).
struct GridView {
    ModMerge& merge;
    std::wstring text;  // the cell last asked for, alive while the list copies it

    // Refills the grid's columns, the mod list and the winner box after the mods have changed in
    // number or order. The list's selection is kept by index, so a caller that added or moved a
    // mod selects it afterwards.
    void rebuild(HWND dialog) {
        HWND grid = ::GetDlgItem(dialog, kModGridId);
        ::SendMessageW(grid, WM_SETREDRAW, FALSE, 0);
        // Deleting column 0 moves the next one into its place; the message returns FALSE when none
        // is left.
        while (::SendMessageW(grid, LVM_DELETECOLUMN, 0, 0)) {
        }
        const std::vector<std::string> heads = merge.heads();
        const std::size_t mods = merge.mods().size();
        for (std::size_t c = 0; c < heads.size(); ++c) {
            // Named, because the buffer behind pszText must live until the insert message returns.
            std::wstring head = wideFromUtf8(heads[c]);
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            // The mods' columns start at 3. With two mods they are 3 and 4, and the narrow width
            // of 70 goes to columns 2 and 6.
            column.cx = c == 0 ? 170 : c == 1 ? 90 : c == 2 || c == 4 + mods ? 70 : 100;
            column.pszText = head.data();
            ::SendMessageW(grid, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
        }
        ::SendMessageW(grid, LVM_SETITEMCOUNT, merge.rows().size(), 0);
        ::SendMessageW(grid, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(grid, nullptr, TRUE);

        HWND list = ::GetDlgItem(dialog, kModListId);
        const auto at = ::SendMessageW(list, LB_GETCURSEL, 0, 0);
        ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
        for (std::size_t i = 0; i < mods; ++i)
            ::SendMessageW(list, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(wideFromUtf8(merge.modLabel(i)).c_str()));
        // An index past the new end leaves no mod selected: after the last of three is removed, 2
        // < 2 fails.
        if (at != LB_ERR && at < static_cast<LRESULT>(mods))
            ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);

        HWND winner = ::GetDlgItem(dialog, kModWinnerId);
        // Entry 0 is the original and entry i is mod i - 1, so the last mod sits at index mods. A
        // choice from 1 to mods is put back by index; otherwise the last mod is chosen, or entry 0
        // when there are no mods.
        const auto chosen = ::SendMessageW(winner, CB_GETCURSEL, 0, 0);
        ::SendMessageW(winner, CB_RESETCONTENT, 0, 0);
        for (const std::string& c : merge.winnerChoices())
            ::SendMessageW(winner, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(wideFromUtf8(c).c_str()));
        ::SendMessageW(winner, CB_SETCURSEL,
                       static_cast<WPARAM>(chosen > 0 && chosen <= static_cast<LRESULT>(mods)
                                               ? chosen
                                               : static_cast<LRESULT>(mods)),
                       0);
        rowsChanged(dialog);
    }

    // Enough after a change of winner: the grid stores no cell text, so a repaint makes it ask for
    // the current values. Rows and columns must still be those of the last rebuild.
    void rowsChanged(HWND dialog) {
        ::SetDlgItemTextW(dialog, kModSummaryId, wideFromUtf8(merge.summary()).c_str());
        ::InvalidateRect(::GetDlgItem(dialog, kModGridId), nullptr, FALSE);
    }

    std::vector<std::size_t> selectedRows(HWND dialog) const {
        HWND grid = ::GetDlgItem(dialog, kModGridId);
        std::vector<std::size_t> rows;
        // Each call searches after the row given and returns -1 at the end. With rows 2 and 5
        // selected, i runs -1, 2, 5, -1, so the result is in ascending order.
        for (int i = -1; (i = static_cast<int>(::SendMessageW(grid, LVM_GETNEXTITEM,
                                                               static_cast<WPARAM>(i),
                                                               LVNI_SELECTED))) >= 0;)
            rows.push_back(static_cast<std::size_t>(i));
        return rows;
    }
};

// The list index is also the mod's index in the merge, because rebuild adds the labels in merge
// order.
std::optional<std::size_t> currentMod(HWND dialog) {
    const auto at = ::SendDlgItemMessageW(dialog, kModListId, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR) return std::nullopt;
    return static_cast<std::size_t>(at);
}

}  // namespace

void runModMergeWindow(HINSTANCE instance, HWND owner, TVarn_Main& form, ModMerge& merge,
                       Questions& questions, FileDialogs& dialogs) {
    GridView view{merge, {}};
    // Null when the questions come from another implementation; no owner is set then.
    auto* platform = dynamic_cast<Win32Platform*>(&questions);
    Dialog d;
    d.title = wideFromUtf8(kModMergeTitle);
    d.width = kWidth;
    d.height = kHeight;
    d.build = [&](HWND dialog, HFONT font) {
        const auto button = [&](const char* caption, int id, int x, int y, int w) {
            addChild(dialog, font, L"BUTTON", wideFromUtf8(caption), WS_TABSTOP | BS_PUSHBUTTON,
                     id, x, y, w, kButton);
        };
        addChild(dialog, font, L"STATIC", wideFromUtf8(kModListLabel), 0, -1, 10, 8, 400, 18);
        addChild(dialog, font, L"LISTBOX", L"", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, kModListId,
                 10, 28, kWidth - 20 - 120, 110, WS_EX_CLIENTEDGE);
        // The buttons stand 28 apart and are 26 high, so the fourth ends at 28 + 84 + 26 = 138,
        // level with the list's bottom edge at 28 + 110.
        const int bx = kWidth - 10 - 110;
        button(kModAddCaption, kModAddId, bx, 28, 110);
        button(kModRemoveCaption, kModRemoveId, bx, 28 + 28, 110);
        button(kModUpCaption, kModUpId, bx, 28 + 56, 110);
        button(kModDownCaption, kModDownId, bx, 28 + 84, 110);
        addChild(dialog, font, L"STATIC", L"", SS_NOPREFIX, kModSummaryId, 10, 146, kWidth - 20,
                 34);
        const int gridTop = 184;
        // Two button rows are counted up from the bottom: 580 - 8 - 26 - 8 - 26 = 512. The grid
        // gets the 320 pixels from 184 to 8 above that.
        const int chooseTop = kHeight - 8 - kButton - 8 - kButton;
        // LVS_SHOWSELALWAYS keeps the selected rows visible while the focus is in the winner box
        // or on a button that acts on them.
        HWND grid = addChild(dialog, font, WC_LISTVIEWW, L"",
                             WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS,
                             kModGridId, 10, gridTop, kWidth - 20, chooseTop - 8 - gridTop,
                             WS_EX_CLIENTEDGE);
        ::SendMessageW(grid, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                       LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        addChild(dialog, font, L"STATIC", wideFromUtf8(kModWinnerLabel), 0, -1, 10,
                 chooseTop + 5, 70, 18);
        // The height of 240 covers the dropped list, not the closed box.
        addChild(dialog, font, WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                 kModWinnerId, 82, chooseTop + 1, 200, 240);
        button(kModChooseRowsCaption, kModChooseRowsId, 290, chooseTop, 130);
        button(kModChooseUnitsCaption, kModChooseUnitsId, 426, chooseTop, 200);
        const int bottom = kHeight - 8 - kButton;
        button(kModApplyCaption, kModApplyId, kWidth - 8 - 90 - 6 - 170 - 6 - 100, bottom, 100);
        button(kModSaveCaption, kModSaveId, kWidth - 8 - 90 - 6 - 170, bottom, 170);
        addChild(dialog, font, L"BUTTON", L"閉じる", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL,
                 kWidth - 8 - 90, bottom, 90, kButton);
        // The messages and file dialogs its commands open are its own, modal over it.
        if (platform) platform->setOwner(dialog);
        // Finds the controls by id, so it comes after they are made.
        view.rebuild(dialog);
        ::PostMessageW(dialog, WM_NEXTDLGCTL,
                       reinterpret_cast<WPARAM>(::GetDlgItem(dialog, kModAddId)), TRUE);
    };
    d.command = [&](HWND dialog, int id) {
        const auto mod = currentMod(dialog);
        switch (id) {
            case kModAddId: {
                // When nothing is added the controls are left alone. Otherwise the old count is
                // the index to select: 2 if two mods were there.
                const std::size_t before = merge.mods().size();
                addModFile(merge, questions, dialogs);
                if (merge.mods().size() > before) {
                    view.rebuild(dialog);
                    ::SendDlgItemMessageW(dialog, kModListId, LB_SETCURSEL, before, 0);
                }
                break;
            }
            case kModRemoveId:
                if (mod) {
                    merge.remove(*mod);
                    view.rebuild(dialog);
                }
                break;
            case kModUpId:
            case kModDownId:
                // When the merge refuses the move, nothing is refilled. After a move the selection
                // follows the mod, since rebuild alone would leave it on the neighbour.
                if (mod && (id == kModUpId ? merge.moveUp(*mod) : merge.moveDown(*mod))) {
                    view.rebuild(dialog);
                    ::SendDlgItemMessageW(dialog, kModListId, LB_SETCURSEL,
                                          id == kModUpId ? *mod - 1 : *mod + 1, 0);
                }
                break;
            case kModChooseRowsId:
            case kModChooseUnitsId: {
                const auto choice = ::SendDlgItemMessageW(dialog, kModWinnerId, CB_GETCURSEL, 0, 0);
                if (choice == CB_ERR) break;
                // Entry 0, the original, is passed as no winner; entry 3 gives mod 2.
                const std::optional<std::size_t> winner =
                    choice == 0 ? std::nullopt : std::optional(static_cast<std::size_t>(choice - 1));
                const std::vector<std::size_t> rows = view.selectedRows(dialog);
                if (id == kModChooseRowsId) {
                    for (std::size_t row : rows) merge.choose(row, winner);
                } else {
                    // Selected rows may share a unit; the set leaves one call for each unit.
                    std::set<int> units;
                    for (std::size_t row : rows) units.insert(merge.rows()[row].unit);
                    for (int unit : units) merge.chooseForUnit(unit, winner);
                }
                view.rowsChanged(dialog);
                break;
            }
            case kModApplyId:
                applyModMerge(form, merge, questions);
                break;
            case kModSaveId:
                saveModMerge(form, merge, questions, dialogs);
                break;
            default:
                break;
        }
    };
    d.notify = [&](NMHDR& header) -> std::optional<LRESULT> {
        if (header.idFrom != kModGridId) return std::nullopt;
        switch (header.code) {
            case LVN_GETDISPINFOW: {
                auto& info = reinterpret_cast<NMLVDISPINFOW&>(header);
                const auto row = static_cast<std::size_t>(info.item.iItem);
                // The cast makes a negative item a huge row, so one comparison rejects both ends.
                if ((info.item.mask & LVIF_TEXT) && row < merge.rows().size()) {
                    // The list reads the pointer after this handler has returned, so the text
                    // stays in the view until the next request replaces it.
                    view.text = wideFromUtf8(
                        merge.cell(row, static_cast<std::size_t>(info.item.iSubItem)));
                    info.item.pszText = view.text.data();
                }
                return 0;
            }
            case NM_DBLCLK: {
                // A double click on a mod's value takes it for that row; on the original's, the
                // original.
                const auto& click = reinterpret_cast<const NMITEMACTIVATE&>(header);
                const auto column = static_cast<std::size_t>(click.iSubItem);
                // A click beside the rows has item -1, and a column of -1 becomes huge by the
                // cast. With two mods, columns 2 to 4 pass.
                if (click.iItem < 0 || column < 2 || column >= 3 + merge.mods().size())
                    return std::nullopt;
                merge.choose(static_cast<std::size_t>(click.iItem),
                             column == 2 ? std::nullopt : std::optional(column - 3));
                view.rowsChanged(::GetParent(header.hwndFrom));
                return 0;
            }
            case NM_CUSTOMDRAW: {
                auto& draw = reinterpret_cast<NMLVCUSTOMDRAW&>(header);
                // This answer asks for a notification per row; without it the stage that sets the
                // colours would not come.
                if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
                if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
                const std::size_t row = draw.nmcd.dwItemSpec;
                if (row >= merge.rows().size()) return CDRF_DODEFAULT;
                // The kind is used as an index, so the table must keep its colours in the order of
                // the kinds' values.
                draw.clrTextBk =
                    colourRef(kMergeKindColours[static_cast<std::size_t>(merge.rows()[row].kind)]);
                draw.clrText = RGB(0, 0, 0);
                return CDRF_NEWFONT;
            }
            default:
                return std::nullopt;
        }
    };
    d.accept = [](HWND) { return false; };
    runDialog(instance, owner, d);
    // Later messages belong to the owner again, not to the closed dialog.
    if (platform) platform->setOwner(owner);
}

}  // namespace varn::win32
