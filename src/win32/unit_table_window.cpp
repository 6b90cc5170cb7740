/*
 * Runs the unit table as two virtual list views side by side: one holds the first kFrozenColumns
 * columns, the other scrolls sideways. Texts, colours and choice are kept outside the lists, in
 * rows_, selection_ and the form's document, and are asked for while painting. Keys come in
 * through preview, which the message loop must call before dispatching, and the mouse through
 * listProc. Edits leave by storeTableCell or runTableCommand, and documentChanged brings document
 * changes back to the screen. Column numbers run over both lists; listOf and subItemOf translate
 * them.
 */
#include "win32/unit_table_window.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>

#include "editor/commands.h"
#include "editor/digit_rule.h"
#include "editor/main_form.h"
#include "editor/table_actions.h"
#include "editor/table_controller.h"
#include "editor/table_keys.h"
#include "editor/table_look.h"
#include "editor/window_place.h"
#include "platform/platform.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_codec.h"
#include "unitfile/nation_names.h"
#include "unitfile/sjis_codec.h"
#include "win32/colours.h"
#include "win32/fonts.h"
#include "win32/main_menu_keys.h"
#include "win32/picture_view.h"
#include "win32/screen_places.h"
#include "win32/table_dialogs.h"
#include "win32/wide_text.h"

namespace varn::win32 {
namespace {

// A drop-down list's items a little higher than their text: a list spaces them by the font's
// height alone, and the Japanese letters of the window's faces fill it, so that one item's
// letters touched the next one's.
void spaceItems(HWND combo, HFONT font) {
    // The text height is measured with the box's own font selected into a borrowed DC. The old
    // font is put back before the DC is released.
    HDC dc = ::GetDC(combo);
    HGDIOBJ was = ::SelectObject(dc, font);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, was);
    ::ReleaseDC(combo, dc);
    // Three pixels of air per item: a font 16 pixels high gives items of 19.
    const int height = static_cast<int>(metrics.tmHeight) + 3;
    // Told to the list itself: Wine's box passes the items' height on only for lists of items
    // of varying heights.
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    // The height is raised where it is too small and left alone where the list already has more.
    if (::GetComboBoxInfo(combo, &info) && info.hwndList &&
        ::SendMessageW(info.hwndList, LB_GETITEMHEIGHT, 0, 0) < height)
        ::SendMessageW(info.hwndList, LB_SETITEMHEIGHT, 0, height);
}

constexpr wchar_t kTableClass[] = L"VarnUnitTable";
constexpr wchar_t kFrameClass[] = L"VarnUnitTableFrame";
constexpr wchar_t kBandClass[] = L"VarnUnitTableBand";
const COLORREF kTint = colourRef(kChangedTint);
const COLORREF kShownRow = colourRef(kShownUnitRow);
const COLORREF kUneditable = colourRef(kUneditableText);
constexpr COLORREF kChosen = RGB(0xCC, 0xE0, 0xF4);  // the chosen block of cells
constexpr int kBarHeight = 24;

const TableColumn& columnAt(int column) {
    return unitTableColumns()[static_cast<std::size_t>(column)];
}
// The columns of both lists together, hidden ones included.
int columnCount() {
    return static_cast<int>(unitTableColumns().size());
}

std::wstring windowText(HWND hwnd) {
    // One character more than the reported length, for the terminator that GetWindowTextW writes.
    // The string is then cut to the count really copied, which may be less than the length
    // announced.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The width depends on the font selected into dc, so callers select the table's font first.
int textWidth(HDC dc, std::wstring_view text) {
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// A column's width (see columnWidth) and the width its heading needs beside the sort mark, in
// the font selected into dc.
struct ColumnWidths {
    int shown;
    int sorted;
};
ColumnWidths columnWidthsFor(const TableColumn& c, const NationNames& names, HDC dc) {
    const ColumnMetrics metrics{
        [dc](std::string_view utf8) { return textWidth(dc, wideFromUtf8(utf8)); }, 14, 16, 36};
    // The second width is the plain heading plus 36 pixels: a heading 50 pixels wide asks for 86
    // when its column is sorted.
    return {columnWidth(c, names, metrics), metrics.width(columnShownHeading(c, names)) + 36};
}

bool isStyleColumn(const TableColumn& c) {
    return c.def && c.def->encoding == FieldEncoding::StyleCode;
}

// The frame of the frozen list passes what its list tells it on to the table window.
LRESULT CALLBACK frameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The answer is handed back as well, not just the message passed on: the list's custom drawing
    // depends on the value returned for each stage.
    if (message == WM_NOTIFY || message == WM_COMMAND)
        return ::SendMessageW(::GetParent(hwnd), message, wParam, lParam);
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// A cell menu item's text, with its key after a tab where it has one.
std::string menuText(const TableMenuCommand& command) {
    const std::string key = tableKeyText(command);
    return std::string(command.text) + (key.empty() ? "" : "\t" + key);
}

}  // namespace

// The steps depend on each other. The window comes first, then its children, then the columns,
// whose widths need the nation names. The document and list observers are added once the controls
// they refresh exist. The last calls fill the table from the document's present state, since no
// change will be reported for it.
UnitTableWindow::UnitTableWindow(TVarn_Main& form, Platform& platform, HINSTANCE instance,
                                 HWND owner)
    : form_(form),
      platform_(platform),
      instance_(instance),
      owner_(owner),
      rows_(form.document),
      selection_(rows_) {
    registerWindowClass(instance, kTableClass, windowProc);
    registerWindowClass(instance, kFrameClass, frameProc);
    registerWindowClass(instance, kBandClass, bandProc);
    // windowProc has already stored the handle in hwnd_ by the time this call returns, because
    // messages arrive during creation.
    hwnd_ =
        ::CreateWindowExW(WS_EX_CONTROLPARENT, kTableClass,
                          wideFromUtf8(tableTitle(form_.readOnly())).c_str(), WS_OVERLAPPEDWINDOW,
                          CW_USEDEFAULT, CW_USEDEFAULT, 900, 520, owner, nullptr, instance, this);
    font_ = createWindowFont(12);
    bold_ = createWindowFont(12, true);
    tint_ = ::CreateSolidBrush(kTint);
    // Children are made at a token size of 10 by 10; layOut gives them their real places at the
    // end of the constructor and at each later change of size.
    auto make = [&](HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, DWORD ex,
                    int id) {
        HWND w =
            ::CreateWindowExW(ex, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        ::SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        return w;
    };
    labels_.push_back(make(hwnd_, L"STATIC", L"検索(&F)", SS_CENTERIMAGE, 0, 0));
    find_ = make(hwnd_, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, kFindId);
    ::SendMessageW(find_, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(L"名前・略称"));
    count_ = make(hwnd_, L"STATIC", L"", SS_CENTERIMAGE | SS_NOPREFIX, 0, kCountId);
    labels_.push_back(make(hwnd_, L"STATIC", L"種別(&T)", SS_CENTERIMAGE, 0, 0));
    // Item 0 stands for all types, so a type's item is its number plus one; applyFilter and
    // showUnits rely on this shift.
    type_ = make(hwnd_, WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, kTypeId);
    ::SendMessageW(type_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"すべて"));
    for (std::string_view item : kUnitTypeItems)
        ::SendMessageW(type_, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(wideFromUtf8(item).c_str()));
    ::SendMessageW(type_, CB_SETCURSEL, 0, 0);
    spaceItems(type_, font_);
    labels_.push_back(make(hwnd_, L"STATIC", L"所属国(&N)", SS_CENTERIMAGE, 0, 0));
    nation_ =
        make(hwnd_, WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, kNationId);
    spaceItems(nation_, font_);
    band_ = make(hwnd_, kBandClass, L"", 0, 0, 0);
    // The frozen list is a child of this frame, not of the table window, so that the frame can cut
    // off the list's own scroll bar (see layOut).
    frozenFrame_ = make(hwnd_, kFrameClass, L"", WS_CLIPCHILDREN, 0, 0);
    // With LVS_OWNERDATA the lists store just a row count and ask for each text through
    // LVN_GETDISPINFOW. Both lists must therefore always be told the same count, which rowsChanged
    // does.
    const DWORD listStyle = LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
    frozen_ = make(frozenFrame_, WC_LISTVIEWW, L"", listStyle, WS_EX_CLIENTEDGE, kFrozenId);
    // This list alone is a tab stop; the frozen one passes the focus on to it whenever it gets it.
    table_ = make(hwnd_, WC_LISTVIEWW, L"", WS_TABSTOP | listStyle, WS_EX_CLIENTEDGE, kTableId);
    ::SendMessageW(table_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                   LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP);
    ::SendMessageW(frozen_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES);
    status_ =
        make(hwnd_, L"STATIC", L"", SS_CENTERIMAGE | SS_NOPREFIX | SS_ENDELLIPSIS, 0, kStatusId);
    // The lists have the table's procedure before their own, and the headers none: a window
    // subclassed the common controls' way looks its chain up in the window server at every
    // message under Wine, and the lists ask their headers a question per column as they paint.
    // What the table needs of the headers it hears from the lists and the message loop.
    for (HWND list : {frozen_, table_}) {
        ::SetWindowLongPtrW(list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // Both lists are of the same window class, so one saved procedure serves the two. The user
        // data is set before the procedure is swapped, so that listProc finds its window from the
        // first message on.
        listViewProc_ = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listProc)));
    }
    frozenHeader_ = ListView_GetHeader(frozen_);
    tableHeader_ = ListView_GetHeader(table_);
    // Needed before buildColumns, which measures headings that may hold a nation's name.
    nations_ = form_.document.nationNames();
    buildColumns();
    // The backup's value of a tinted cell, under the pointer: one tool over each list, whose
    // text is asked for the cell the pointer is on; over each heading, its field's label and
    // hint.
    tip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance, nullptr);
    ::SendMessageW(tip_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    ::SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, 400);  // the hint on a line of its own
    // Each tool is a window, told of the mouse by the message loop (preview); a list asks its
    // cell's text itself, the table a heading's.
    for (HWND over : {frozen_, table_, frozenHeader_, tableHeader_}) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND;
        // This window is the one the tooltip asks for the text. For a list it is the list itself,
        // answered in listMessage; for a heading it is the table window, answered in notify.
        tool.hwnd = over == frozen_ || over == table_ ? over : hwnd_;
        tool.uId = reinterpret_cast<UINT_PTR>(over);
        // The text is not stored in the tooltip but asked for when it is about to show, so it can
        // differ from cell to cell.
        tool.lpszText = LPSTR_TEXTCALLBACKW;
        ::SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }

    // The returned number and the one below are kept for the destructor, since both callbacks
    // capture this window.
    listener_ = form_.document.addListener([this](const DocumentChange& c) { documentChanged(c); });
    unoObserver_ = form_.list("Uno").observe([this](Aspect a, int) {
        if (a == Aspect::Index || a == Aspect::Items) followShownUnit();
    });
    // The observer reports changes alone, so the unit shown at this moment is taken over by hand.
    rows_.followShownUnit(form_.list("Uno").index());
    form_.menu("UnitTable1").onClick = [this] { toggle(); };
    // The selection learns the order of the columns before rows and cells are set up on it.
    refreshOrder();
    fillNationFilter();
    setHeadings();
    rowsChanged();
    selection_.imageChanged();
    layOut();
}

// Everything outside that can call back is disconnected first: the document, the unit list and the
// menu item hold callbacks to this object. Then the windows go, and the fonts and the brush last,
// when no control uses them any more.
UnitTableWindow::~UnitTableWindow() {
    form_.document.removeListener(listener_);
    form_.list("Uno").unobserve(unoObserver_);
    form_.menu("UnitTable1").onClick = nullptr;
    // The window may be gone already, for example destroyed together with its owner.
    if (::IsWindow(hwnd_)) {
        ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        // With the user data cleared, messages sent during destruction go to the default
        // procedures instead of into an object half taken apart.
        for (HWND list : {frozen_, table_}) ::SetWindowLongPtrW(list, GWLP_USERDATA, 0);
        ::DestroyWindow(hwnd_);
    }
    for (HGDIOBJ o :
         {static_cast<HGDIOBJ>(font_), static_cast<HGDIOBJ>(bold_), static_cast<HGDIOBJ>(tint_)})
        ::DeleteObject(o);
}

// ---- columns, headings, rows ----

void UnitTableWindow::buildColumns() {
    // Works in two passes: every width is measured with the table's font first, then the columns
    // are inserted. widths_ and sortedWidths_ are indexed by the column number over both lists.
    HDC dc = ::GetDC(hwnd_);
    HGDIOBJ was = ::SelectObject(dc, font_);
    for (int c = 0; c < columnCount(); ++c) {
        const ColumnWidths w = columnWidthsFor(columnAt(c), nations_, dc);
        widths_.push_back(w.shown);
        sortedWidths_.push_back(w.sorted);
    }
    ::SelectObject(dc, was);
    ::ReleaseDC(hwnd_, dc);
    for (int c = 0; c < columnCount(); ++c) {
        LVCOLUMNW column{};
        column.mask = LVCF_WIDTH | LVCF_FMT | LVCF_TEXT;
        // A list view draws its first column at the left whatever its format says, so right
        // alignment is asked for from subitem 1 on. drawNumber makes up for this in the unit's
        // number column.
        column.fmt = columnAlignsRight(columnAt(c)) && subItemOf(c) > 0 ? LVCFMT_RIGHT : LVCFMT_LEFT;
        column.cx = widths_[static_cast<std::size_t>(c)];
        // Inserted without a text; setHeadings fills in the headings, so that there is one place
        // that knows them.
        column.pszText = const_cast<wchar_t*>(L"");
        ::SendMessageW(listOf(c), LVM_INSERTCOLUMNW, static_cast<WPARAM>(subItemOf(c)),
                       reinterpret_cast<LPARAM>(&column));
    }
}

void UnitTableWindow::setHeadings() {
    for (int c = 0; c < columnCount(); ++c) {
        std::wstring text = wideFromUtf8(columnShownHeading(columnAt(c), nations_));
        // Each list has a header of its own, in which the item's index equals the subitem's.
        HWND header = ListView_GetHeader(listOf(c));
        HDITEMW item{};
        item.mask = HDI_TEXT | HDI_FORMAT;
        ::SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(subItemOf(c)),
                       reinterpret_cast<LPARAM>(&item));
        item.mask = HDI_TEXT | HDI_FORMAT;
        // The format is read first and just its sort flags are changed, so that the alignment and
        // the other flags of the heading survive. Clearing both flags takes the mark off the
        // column sorted before.
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (rows_.sortColumn() == c) item.fmt |= rows_.sortDescending() ? HDF_SORTDOWN : HDF_SORTUP;
        item.pszText = text.data();
        ::SendMessageW(header, HDM_SETITEMW, static_cast<WPARAM>(subItemOf(c)),
                       reinterpret_cast<LPARAM>(&item));
    }
}

// Rebuilds the list under the present names and keeps the choice by its index, which holds because
// the number and order of the items stay the same. On the first call nothing is chosen yet and the
// box reports -1, which becomes 0, the item for all nations.
void UnitTableWindow::fillNationFilter() {
    const int chosen = static_cast<int>(::SendMessageW(nation_, CB_GETCURSEL, 0, 0));
    ::SendMessageW(nation_, CB_RESETCONTENT, 0, 0);
    ::SendMessageW(nation_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"すべて"));
    for (int n = 0; n < kNationCount; ++n)
        ::SendMessageW(
            nation_, CB_ADDSTRING, 0,
            reinterpret_cast<LPARAM>(wideFromUtf8(nationFilterItem(nations_, n)).c_str()));
    ::SendMessageW(nation_, CB_SETCURSEL, static_cast<WPARAM>(std::max(chosen, 0)), 0);
}

void UnitTableWindow::applyFilter() {
    TableFilter filter;
    filter.text = utf8FromWide(windowText(find_));
    // Item 0 means no restriction, so the filter gets -1 for it; item 1 becomes type 0. With
    // nothing chosen the box reports -1, which arrives as -2.
    filter.unitType = static_cast<int>(::SendMessageW(type_, CB_GETCURSEL, 0, 0)) - 1;
    filter.nation = static_cast<int>(::SendMessageW(nation_, CB_GETCURSEL, 0, 0)) - 1;
    refilter([&] { rows_.setFilter(std::move(filter)); });
}

// The order matters: the choice is noted by unit before the change, while row numbers still mean
// the old rows, and put back on the new rows after it. Just then are the lists told their new
// count and drawn again.
void UnitTableWindow::refilter(const std::function<void()>& change) {
    const TableSelection::KeptUnits kept = selection_.keepUnits();
    change();
    selection_.rowsFiltered(kept);
    rowsChanged();
}

// After the rows changed their number or order: the lists' counts, the count text, a repaint.
void UnitTableWindow::rowsChanged() {
    // An open editor is dropped without storing, since the cell under it may now belong to another
    // unit. Callers that want the value kept call finishEdit(true) before they change the rows.
    finishEdit(false);
    const int count = rows_.rowCount();
    // The current cell is brought back inside the rows before the lists repaint and ask about it.
    selection_.clampToRows();
    for (HWND list : {frozen_, table_}) {
        ::SendMessageW(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(count), LVSICF_NOSCROLL);
        ::InvalidateRect(list, nullptr, FALSE);
    }
    ::SetWindowTextW(count_, wideFromUtf8(tableCount(count)).c_str());
    // Both lists may have moved their top row on getting a new count.
    syncFrozen();
}

void UnitTableWindow::redrawRows(int first, int last) {
    // Both ends are included. A negative row is ignored, so callers can pass what rowOfUnit gives
    // for a unit the filter leaves out.
    if (first > last || first < 0) return;
    for (HWND list : {frozen_, table_})
        ::SendMessageW(list, LVM_REDRAWITEMS, static_cast<WPARAM>(first),
                       static_cast<LPARAM>(last));
}

// The document's changes arrive here, those made from this table among them, so an edit needs no
// repaint of its own. Changed records redraw their rows, a new file resets the choice, and any
// kind of change may bring new nation names and a new title.
void UnitTableWindow::documentChanged(const DocumentChange& change) {
    switch (change.kind) {
        case DocumentChange::Kind::Record:
        case DocumentChange::Kind::Records: {
            // The rows keep their place, and follow the filter; those of the changed units are
            // drawn again.
            if (rows_.documentChanged(change)) refilter([this] { rows_.followFilter(); });
            const std::vector<int> units = change.kind == DocumentChange::Kind::Record
                                               ? std::vector<int>{change.unit}
                                               : change.units;
            for (int unit : units) {
                const int row = rows_.rowOfUnit(unit);
                redrawRows(row, row);
            }
            break;
        }
        case DocumentChange::Kind::Image:
            // Another file: the current cell alone is chosen.
            rows_.documentChanged(change);
            rowsChanged();
            // After rowsChanged, so that the choice is set up on the new file's rows.
            selection_.imageChanged();
            break;
        case DocumentChange::Kind::NationNames:
        case DocumentChange::Kind::PendingNames:
            break;
    }
    // A nation renamed for the next write heads its column and names its filter item at once.
    if (auto names = tableNationNames(form_.document, change); names && *names != nations_) {
        nations_ = std::move(*names);
        fillNationFilter();
        setHeadings();
        // A nation's column the new name does not fit is widened (none is narrowed).
        HDC dc = ::GetDC(hwnd_);
        HGDIOBJ was = ::SelectObject(dc, font_);
        // Starts behind the frozen columns, and columns tied to no nation are passed over.
        for (int c = kFrozenColumns; c < columnCount(); ++c) {
            if (columnNation(columnAt(c)) < 0) continue;
            const auto i = static_cast<std::size_t>(c);
            const ColumnWidths w = columnWidthsFor(columnAt(c), nations_, dc);
            // Taken over even when the column is wide enough now, because clickHeading compares
            // against it later.
            sortedWidths_[i] = w.sorted;
            const auto sub = static_cast<WPARAM>(subItemOf(c));
            // A hidden column has width 0 in the list and must stay so. The wider width goes into
            // widths_, from which it is restored when the column is shown again.
            if (selection_.columnHidden(c))
                widths_[i] = std::max(widths_[i], w.shown);
            else if (::SendMessageW(table_, LVM_GETCOLUMNWIDTH, sub, 0) < w.shown)
                ::SendMessageW(table_, LVM_SETCOLUMNWIDTH, sub, w.shown);
        }
        ::SelectObject(dc, was);
        ::ReleaseDC(hwnd_, dc);
    }
    ::SetWindowTextW(hwnd_, wideFromUtf8(tableTitle(form_.readOnly())).c_str());
}

void UnitTableWindow::followShownUnit() {
    // followShownUnit gives the rows whose look changes, so just those are drawn again.
    for (int row : rows_.followShownUnit(form_.list("Uno").index())) redrawRows(row, row);
}

void UnitTableWindow::clickHeading(int column) {
    if (column < 0 || column >= columnCount()) return;
    // A first click on a heading sorts ascending, a second on the same heading descending, a third
    // ascending again. A click on another heading starts ascending.
    const bool descending = rows_.sortColumn() == column && !rows_.sortDescending();
    // Noted by unit before sorting, so that the choice travels with its units to their new rows.
    const TableSelection::KeptUnits kept = selection_.keepUnits();
    rows_.sortBy(column, descending);
    // The sorted heading shows its label beside the sort mark.
    HWND list = listOf(column);
    const auto sub = static_cast<WPARAM>(subItemOf(column));
    const int need = sortedWidths_[static_cast<std::size_t>(column)];
    // The column is widened where needed and not narrowed again afterwards. Frozen columns are
    // left as they are, since layOut computes the frozen frame from their widths.
    if (column >= kFrozenColumns && ::SendMessageW(list, LVM_GETCOLUMNWIDTH, sub, 0) < need)
        ::SendMessageW(list, LVM_SETCOLUMNWIDTH, sub, need);
    selection_.rowsSorted(kept);
    setHeadings();
    rowsChanged();
}

// ---- the columns as shown, cells ----

HWND UnitTableWindow::listOf(int column) const {
    // The first kFrozenColumns columns belong to the frozen list, all others to the scrolling one.
    return column < kFrozenColumns ? frozen_ : table_;
}

int UnitTableWindow::subItemOf(int column) const {
    // Each list counts its own columns from 0, so column kFrozenColumns + 2 is subitem 2 of
    // table_. The reverse, adding the offset, is needed wherever a list reports a subitem.
    return column < kFrozenColumns ? column : column - kFrozenColumns;
}

// Reads the order in which the scrolling list shows its columns, from left to right, and gives it
// to the selection. A list order of 2, 0, 1 becomes kFrozenColumns + 2, + 0, + 1.
void UnitTableWindow::refreshOrder() {
    std::vector<int> order(static_cast<std::size_t>(columnCount() - kFrozenColumns));
    ::SendMessageW(table_, LVM_GETCOLUMNORDERARRAY, order.size(),
                   reinterpret_cast<LPARAM>(order.data()));
    for (int& sub : order) sub += kFrozenColumns;
    selection_.setColumnOrder(order);
    if (band_) ::InvalidateRect(band_, nullptr, TRUE);
}

// The rectangle is in the client coordinates of listOf(column), not of the table window. False
// means the list could not tell, and callers then leave the cell alone.
bool UnitTableWindow::cellRect(int row, int column, RECT& rect) const {
    HWND list = listOf(column);
    const int sub = subItemOf(column);
    rect = RECT{};
    // The message reads its question from the rectangle it will fill: the subitem's index in top,
    // the wanted part in left.
    rect.top = sub;
    // The first column's bounds are the whole row's; its label is the cell.
    rect.left = sub == 0 ? LVIR_LABEL : LVIR_BOUNDS;
    return ::SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                          reinterpret_cast<LPARAM>(&rect)) != 0;
}


bool UnitTableWindow::editable() const {
    return !form_.readOnly() && form_.document.loaded();
}

void UnitTableWindow::setCurrentCell(int row, int column, Choose how) {
    if (rows_.rowCount() == 0) return;
    // Done before the current cell is read: storing the edit can refilter the rows and so move the
    // current cell.
    finishEdit(true);
    const TableCell was = selection_.current();
    followMove(was, selection_.setCurrentCell(row, column, how));
}

// twoRows is the selection's word that one lone chosen cell moved to another. For a move from row
// 3 to row 7 just rows 3 and 7 are drawn again.
void UnitTableWindow::followMove(const TableCell& was, bool twoRows) {
    // One chosen cell moving to another draws their two rows again; anything else, everything
    // shown.
    if (twoRows) {
        redrawRows(was.row, was.row);
        redrawRows(selection_.current().row, selection_.current().row);
    } else {
        for (HWND list : {frozen_, table_}) ::InvalidateRect(list, nullptr, FALSE);
    }
    // Last, so that scrolling works on the new current cell.
    ensureVisible(selection_.current());
}

void UnitTableWindow::selectColumn() {
    selection_.selectColumn();
    for (HWND list : {frozen_, table_}) ::InvalidateRect(list, nullptr, FALSE);
}

void UnitTableWindow::selectAll() {
    selection_.selectAll();
    for (HWND list : {frozen_, table_}) ::InvalidateRect(list, nullptr, FALSE);
}

// Scrolls down or up through the list view and sideways by hand, because the list has no message
// that brings a column into view.
void UnitTableWindow::ensureVisible(const TableCell& cell) {
    ::SendMessageW(table_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(cell.row), FALSE);
    // Also covers the case in which the list did not have to scroll but the frozen one is still
    // behind.
    syncFrozen();
    // Frozen columns are in view whatever the sideways scrolling.
    if (cell.column < kFrozenColumns) return;
    RECT r;
    RECT client;
    if (!cellRect(cell.row, cell.column, r)) return;
    ::GetClientRect(table_, &client);
    // A cell cut off at the left scrolls back by its negative left edge. One cut off at the right
    // scrolls on by the missing part, but no further than its own left edge: a cell from 300 to
    // 900 in a view of 500 gives min(400, 300) = 300, so its beginning shows.
    int dx = 0;
    if (r.left < 0)
        dx = r.left;
    else if (r.right > client.right)
        dx = std::min(r.right - client.right, r.left);
    if (dx) {
        ::SendMessageW(table_, LVM_SCROLL, static_cast<WPARAM>(dx), 0);
        ::InvalidateRect(table_, nullptr, FALSE);
    }
}

// The frozen list shows the rows the other list shows.
void UnitTableWindow::syncFrozen() {
    // Keeps a call made from within the scrolling below from starting another round.
    if (syncing_) return;
    syncing_ = true;
    const int top = static_cast<int>(::SendMessageW(table_, LVM_GETTOPINDEX, 0, 0));
    const int frozenTop = static_cast<int>(::SendMessageW(frozen_, LVM_GETTOPINDEX, 0, 0));
    // With no rows there is no item whose height could be measured.
    if (top != frozenTop && rows_.rowCount() > 0) {
        RECT item{};
        item.left = LVIR_BOUNDS;
        ::SendMessageW(frozen_, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
        // The scroll message counts in pixels, so the difference in rows is multiplied by a row's
        // height: top rows 12 and 10 at 17 pixels a row scroll by 34. A frozen list ahead of the
        // other gives a negative distance.
        const int height = item.bottom - item.top;
        if (height > 0)
            ::SendMessageW(frozen_, LVM_SCROLL, 0, static_cast<LPARAM>((top - frozenTop) * height));
    }
    syncing_ = false;
}

// ---- hidden columns, menus ----

void UnitTableWindow::setColumnHidden(int column, bool hidden) {
    // Frozen columns cannot be hidden, and a number outside the table, as a saved key may give, is
    // ignored.
    if (column < kFrozenColumns || column >= columnCount()) return;
    const auto c = static_cast<std::size_t>(column);
    // Hiding a column twice would store the width 0 as its remembered width; the early return
    // prevents this.
    if (selection_.columnHidden(column) == hidden) return;
    finishEdit(true);
    const auto sub = static_cast<WPARAM>(subItemOf(column));
    // A hidden column is one of no width; shown again, it has the width it had.
    if (hidden) widths_[c] = static_cast<int>(::SendMessageW(table_, LVM_GETCOLUMNWIDTH, sub, 0));
    // The selection learns of the change before the list is resized, since resizing redraws the
    // band at once and that asks for the shown columns.
    selection_.setColumnHidden(column, hidden);
    ::SendMessageW(table_, LVM_SETCOLUMNWIDTH, sub, hidden ? 0 : widths_[c]);
    ::InvalidateRect(band_, nullptr, TRUE);
    for (HWND list : {frozen_, table_}) ::InvalidateRect(list, nullptr, FALSE);
}

// Gives the cell for a point in from's client coordinates, or row and column -1. While a button is
// held, the list pressed first gets the mouse wherever it goes, so the point is taken through
// screen coordinates to the list it really lies over.
UnitTableWindow::Cell UnitTableWindow::cellUnder(HWND from, POINT at) const {
    // The pointer is over the other list, the frozen one where its frame shows it; above or
    // below the rows, over the row just beyond the ones in view, so that a block grows on.
    POINT screen = at;
    ::ClientToScreen(from, &screen);
    RECT area;
    ::GetClientRect(table_, &area);
    ::MapWindowPoints(table_, nullptr, reinterpret_cast<POINT*>(&area), 2);
    HWND list = table_;
    // Left of the scrolling list counts as over the frozen one. Its area is taken from the frame,
    // which is narrower than the list itself.
    if (screen.x < area.left) {
        list = frozen_;
        ::GetClientRect(frozenFrame_, &area);
        ::MapWindowPoints(frozenFrame_, nullptr, reinterpret_cast<POINT*>(&area), 2);
    }
    const int top = static_cast<int>(::SendMessageW(table_, LVM_GETTOPINDEX, 0, 0));
    const int page = static_cast<int>(::SendMessageW(table_, LVM_GETCOUNTPERPAGE, 0, 0));
    POINT in = screen;
    ::ScreenToClient(list, &in);
    LVHITTESTINFO hit{};
    // The height is clamped into the visible area so that, with the pointer above or below, a row
    // in view can still tell the column.
    hit.pt = POINT{in.x, std::clamp<LONG>(in.y, 0, std::max<LONG>(area.bottom - area.top - 1, 0))};
    if (screen.y >= area.top && screen.y < area.bottom)
        ::SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    else
        hit.iItem = -1;
    // With top row 10 and 20 rows to a page, a pointer above the area gives row 9 and one below it
    // row 30. Each step makes that row current and scrolls it into view, so the next move goes one
    // further.
    if (screen.y < area.top) hit.iItem = top - 1;
    if (screen.y >= area.bottom) hit.iItem = top + page;
    // Covers the space under the last row, and the row before the first or after the last.
    if (hit.iItem < 0 || hit.iItem >= rows_.rowCount()) return Cell{-1, -1};
    if (screen.y < area.top || screen.y >= area.bottom) {
        // The column under the pointer's x, found on the row in view.
        LVHITTESTINFO column{};
        column.pt = POINT{in.x, hit.pt.y};
        ::SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&column));
        hit.iSubItem = column.iSubItem;
    }
    if (hit.iSubItem < 0) return Cell{-1, -1};
    const int c = hit.iSubItem + (list == frozen_ ? 0 : kFrozenColumns);
    // A hidden column has no width but can still be the answer at an edge, and is not one to
    // choose.
    if (c >= columnCount() || selection_.columnHidden(c)) return Cell{-1, -1};
    return Cell{hit.iItem, c};
}

HMENU UnitTableWindow::makeColumnMenu() const {
    // The columns by group, each with its check mark; the frozen ones always show.
    HMENU menu = ::CreatePopupMenu();
    HMENU group = nullptr;
    std::string_view groupHeading;
    for (int c = kFrozenColumns; c < columnCount(); ++c) {
        const TableColumn& column = columnAt(c);
        // A new submenu starts whenever the group heading changes, so columns of one group must
        // follow each other in the table's column list. The submenus belong to the menu and are
        // destroyed with it.
        if (!group || columnGroupHeading(column) != groupHeading) {
            groupHeading = columnGroupHeading(column);
            group = ::CreatePopupMenu();
            ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(group),
                          wideFromUtf8(groupHeading).c_str());
        }
        // The command's number carries the column, which menuCommand takes out again.
        const UINT checked = selection_.columnHidden(c) ? MF_UNCHECKED : MF_CHECKED;
        ::AppendMenuW(group, MF_STRING | checked, static_cast<UINT_PTR>(kColumnCommand + c),
                      wideFromUtf8(columnShortHeading(column)).c_str());
    }
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu, MF_STRING, kShowAllCommand, L"すべての列を表示(&A)");
    return menu;
}

HMENU UnitTableWindow::makeCellMenu() const {
    HMENU menu = ::CreatePopupMenu();
    for (std::size_t i = 0; i < kTableMenuCommands.size(); ++i) {
        // The command's number is the entry's index above kCellCommand, so that the menu and
        // menuCommand both follow kTableMenuCommands.
        const TableMenuCommand& c = kTableMenuCommands[i];
        ::AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(kCellCommand + static_cast<int>(i)),
                      wideFromUtf8(menuText(c)).c_str());
    }
    return menu;
}

// Sorts a menu's command number by its range: a column to hide or show, the command that shows all
// columns, or an entry of the cell menu. Other numbers do nothing.
void UnitTableWindow::menuCommand(UINT id) {
    const int command = static_cast<int>(id);
    if (command >= kColumnCommand && command < kColumnCommand + columnCount()) {
        const int column = command - kColumnCommand;
        setColumnHidden(column, !selection_.columnHidden(column));
        return;
    }
    if (command == kShowAllCommand) {
        // Columns that are shown already return at once from setColumnHidden.
        for (int c = kFrozenColumns; c < columnCount(); ++c) setColumnHidden(c, false);
        return;
    }
    const int item = command - kCellCommand;
    if (item >= 0 && item < static_cast<int>(kTableMenuCommands.size()))
        this->command(kTableMenuCommands[static_cast<std::size_t>(item)].command);
}

void UnitTableWindow::trackMenu(HMENU menu, POINT at) {
    // TPM_RETURNCMD makes the call wait and give back the chosen number instead of sending
    // WM_COMMAND, whose numbers here belong to the child controls. 0 means that nothing was
    // chosen.
    const UINT id = static_cast<UINT>(
        ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd_, nullptr));
    ::DestroyMenu(menu);
    if (id) menuCommand(id);
}

void UnitTableWindow::showColumnMenu(POINT at) {
    finishEdit(true);
    trackMenu(makeColumnMenu(), at);
}

void UnitTableWindow::showCellMenu(POINT at) {
    // Before the cell's place is asked for, because storing can move rows.
    finishEdit(true);
    // From the keyboard: at the current cell.
    if (at.x == -1 && at.y == -1) {
        RECT cell;
        HWND list = listOf(selection_.current().column);
        // A current cell the list cannot place, such as in an empty table, opens no menu.
        if (!cellRect(selection_.current().row, selection_.current().column, cell)) return;
        at = POINT{cell.left, cell.bottom};
        ::ClientToScreen(list, &at);
    }
    trackMenu(makeCellMenu(), at);
}

// ---- activation, editing ----

std::vector<std::string> UnitTableWindow::editorItems(const TableColumn& c) const {
    // A style is picked from the pictures present, as in the window's list.
    if (isStyleColumn(c)) return form_.list("Ustyle").items();
    return columnItems(c);
}

void UnitTableWindow::activate() {
    if (rows_.rowCount() == 0) return;
    finishEdit(true);
    // The row is turned into a unit after the edit is stored, as the store may have moved the
    // rows.
    showUnitFromTable(form_, rows_.unitAt(selection_.current().row));
}

// Opens an editor over the current cell, or flips a flag at once without one. typed is the
// character that started the edit, or 0 when none did; it replaces an edit box's text, while with
// 0 the present text is selected.
void UnitTableWindow::beginEdit(wchar_t typed) {
    if (rows_.rowCount() == 0 || editor_) return;
    const TableColumn& c = columnAt(selection_.current().column);
    // A column without a field definition has nothing that could be stored.
    if (!c.def) return;
    if (!editable()) {
        showStatus(std::string(kTableReadOnlyNote));
        return;
    }
    const int unit = rows_.unitAt(selection_.current().row);
    const auto record = form_.document.record(unit);
    if (isFlagColumn(c)) {
        // A flag answers to the space, which a click on its box also passes, and to an edit
        // started without a character. Other typed characters leave it alone.
        if (typed && typed != L' ') return;
        const TableEdit edit =
            storeTableCell(form_, unit, selection_.current().column, cellFlag(record, c) ? "0" : "1");
        if (edit.refusal) platform_.error(*edit.refusal);
        return;
    }
    // The cell's place is measured after it has been scrolled into view, as the editor is put
    // there once.
    ensureVisible(selection_.current());
    RECT r;
    if (!cellRect(selection_.current().row, selection_.current().column, r)) return;
    HWND list = listOf(selection_.current().column);
    // Asked for once here, and the result also decides below how the editor is focused and filled.
    const auto items = editorItems(c);
    if (!items.empty()) {
        // The box is at least 120 pixels wide, even over a narrow column. For a drop-down box the
        // height of 320 counts the opened list as well, not just the closed box.
        editor_ = ::CreateWindowExW(
            0, WC_COMBOBOXW, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, r.left,
            r.top - 2, std::max<int>(r.right - r.left, 120), 320, list,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditorId)), instance_, nullptr);
        for (const std::string& item : items)
            ::SendMessageW(editor_, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(wideFromUtf8(item).c_str()));
        // A style is chosen by its code, none for a unit whose picture is missing.
        const int chosen =
            isStyleColumn(c)
                ? static_cast<int>(::SendMessageW(
                      editor_, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>(wideFromUtf8(shownCell(record, unit, c)).c_str())))
                : cellItem(record, c);
        ::SendMessageW(editor_, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
        ::SendMessageW(editor_, CB_SETMINVISIBLE, 20, 0);
    } else {
        DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;
        // Fields that hold no text take digits only and stand at the right, like the numbers in
        // the table.
        if (c.def->encoding != FieldEncoding::Text) style |= ES_NUMBER | ES_RIGHT;
        editor_ = ::CreateWindowExW(0, L"EDIT", wideFromUtf8(shownCell(record, unit, c)).c_str(),
                                    style, r.left, r.top, r.right - r.left, r.bottom - r.top, list,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditorId)),
                                    instance_, nullptr);
        // The length is limited to the field's cap, or to 3 characters where the field names none.
        // A text field gets no limit here.
        if (c.def->encoding != FieldEncoding::Text) {
            ::SendMessageW(editor_, EM_LIMITTEXT,
                           static_cast<WPARAM>(c.def->cap > 0 ? c.def->cap : 3), 0);
            // The edit class's own procedure, which numberCellProc calls after it has looked at a
            // character. It is the same for each such box, so one variable is enough.
            editProc_ = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
                editor_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(numberCellProc)));
        }
    }
    ::SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (!items.empty()) spaceItems(editor_, font_);
    // The unit is remembered, not the row, so that the value reaches the right record even if the
    // rows have moved by the time it is stored.
    editing_ = unit;
    editColumn_ = selection_.current().column;
    ::SetFocus(editor_);
    if (items.empty()) {
        if (typed) {
            // The typed character becomes the whole text, and the caret is put behind it so that
            // typing goes on from there.
            const wchar_t text[2] = {typed, 0};
            ::SetWindowTextW(editor_, text);
            ::SendMessageW(editor_, EM_SETSEL, 1, 1);
        } else {
            ::SendMessageW(editor_, EM_SETSEL, 0, -1);
        }
    } else {
        ::SendMessageW(editor_, CB_SHOWDROPDOWN, TRUE, 0);
    }
}

// Closes the open editor and, with keep, stores its value if it differs from what the cell shows.
// Safe to call with no editor open, which lets other methods call it before anything that moves
// rows or cells.
void UnitTableWindow::finishEdit(bool keep) {
    if (!editor_) return;
    HWND editor = editor_;
    editor_ = nullptr;  // the focus leaving it below ends nothing more
    const int unit = editing_;
    const int column = editColumn_;
    const TableColumn& c = columnAt(column);
    // Stays empty when there is nothing to store: the edit is dropped, the value is unchanged or
    // no item is chosen.
    std::optional<std::string> cell;
    // Editing may have become impossible since the editor opened, so it is checked again.
    if (keep && unit >= 0 && editable()) {
        const auto record = form_.document.record(unit);
        const auto items = editorItems(c);
        const int item = static_cast<int>(::SendMessageW(editor, CB_GETCURSEL, 0, 0));
        if (isStyleColumn(c) && !items.empty()) {
            // A style is compared by its text, since the list holds just the pictures present and
            // an item's index is not its code. The branch below compares by index.
            if (item >= 0 && items[static_cast<std::size_t>(item)] != shownCell(record, unit, c))
                cell = items[static_cast<std::size_t>(item)];
        } else if (!items.empty()) {
            if (item >= 0 && item != cellItem(record, c)) cell = itemCell(c, item);
        } else {
            const std::string typed = utf8FromWide(windowText(editor));
            if (typed != shownCell(record, unit, c)) cell = typed;
        }
    }
    // Asked before the editor is destroyed, as afterwards the focus is no longer on it. The keys
    // go back to the table just when the editor had them, so that a click elsewhere keeps the
    // focus where it went.
    const bool hadFocus = ::GetFocus() == editor;
    ::DestroyWindow(editor);
    if (hadFocus) ::SetFocus(table_);
    if (!cell) return;
    // Stored when the editor is already gone: the store calls documentChanged, which may rebuild
    // the rows, and a refusal opens a message, neither of which should meet a half-closed editor.
    const TableEdit edit = storeTableCell(form_, unit, column, *cell);
    if (edit.refusal) platform_.error(*edit.refusal);
}

// ---- bulk edits, copy and paste ----

void UnitTableWindow::showStatus(const std::string& text) {
    ::SetWindowTextW(status_, wideFromUtf8(text).c_str());
}

void UnitTableWindow::copySelection() {
    command(TableCommand::Copy);
}

void UnitTableWindow::pasteClipboard() {
    command(TableCommand::Paste);
}

void UnitTableWindow::bulkEditSelection() {
    command(TableCommand::BulkEdit);
}

std::optional<TableDialogs::BulkChoice> UnitTableWindow::askBulkEdit(const TableColumn& column,
                                                                     std::size_t cells) {
    return runBulkEditDialog(instance_, hwnd_, column, cells);
}

bool UnitTableWindow::previewPaste(const PastePlan& plan) {
    return runPastePreview(instance_, hwnd_, plan);
}

// ---- showing, place, settings ----

void UnitTableWindow::markOpen(bool open) {
    // The menu's check mark and the state saved for the next start change together here.
    open_ = open;
    form_.menu("UnitTable1").setChecked(open);
}

void UnitTableWindow::open() {
    // The default place is used once, when neither the settings nor an earlier opening gave one.
    // Later openings leave the window where the user put it.
    if (!placed_) placeBesideOwner(hwnd_, owner_);
    markOpen(true);
    ::SetWindowTextW(hwnd_, wideFromUtf8(tableTitle(form_.readOnly())).c_str());
    ::ShowWindow(hwnd_, SW_SHOW);
    ::SetForegroundWindow(hwnd_);
    ::SetFocus(table_);
    placed_ = true;
    // After the window is shown, because keepPlace ignores a hidden one.
    keepPlace();
}

// Sets the filter controls, filters and chooses. A unit the filter leaves out has no row and
// cannot become current.
void UnitTableWindow::showUnits(const TableFilter& filter, const std::vector<int>& units) {
    finishEdit(true);
    ::SetWindowTextW(find_, wideFromUtf8(filter.text).c_str());
    ::SendMessageW(type_, CB_SETCURSEL, static_cast<WPARAM>(filter.unitType + 1), 0);
    ::SendMessageW(nation_, CB_SETCURSEL, static_cast<WPARAM>(filter.nation + 1), 0);
    // Called by hand because setting a drop-down list's choice by message sends no notification.
    applyFilter();
    open();
    // The units' whole rows chosen, the first of them current and in view.
    int first = -1;
    for (const int unit : units)
        if (const int row = rows_.rowOfUnit(unit); row >= 0 && (first < 0 || row < first))
            first = row;
    // None of the units is shown: the filter stays applied and the window open, but the choice is
    // not touched.
    if (first < 0) return;
    setCurrentCell(first, selection_.current().column, Choose::Keep);
    selection_.chooseUnits(units);
    ensureVisible(selection_.current());
    for (HWND list : {frozen_, table_}) ::InvalidateRect(list, nullptr, FALSE);
}

void UnitTableWindow::toggle() {
    // Hidden becomes shown and shown becomes hidden. The menu item and the window's close button
    // both lead here.
    if (!::IsWindowVisible(hwnd_)) return open();
    finishEdit(true);
    markOpen(false);
    ::ShowWindow(hwnd_, SW_HIDE);
    if (owner_) ::SetForegroundWindow(owner_);
}

void UnitTableWindow::keepPlace() {
    // A minimized or maximized window has a frame that is not its normal place, so the last normal
    // one is kept for the settings.
    if (!::IsWindowVisible(hwnd_) || ::IsIconic(hwnd_) || ::IsZoomed(hwnd_)) return;
    ::GetWindowRect(hwnd_, &place_);
}

TableSettings UnitTableWindow::settings() const {
    TableSettings s;
    s.open = open_;
    // Without a known place none is saved, and the next start falls back on the place beside the
    // owner.
    if (placed_)
        s.place = std::array<int, 4>{place_.left, place_.top, place_.right - place_.left,
                                     place_.bottom - place_.top};
    for (int c : selection_.columnOrder()) {
        // Columns are saved by key, not by number, so that settings still fit if the numbers
        // change.
        s.order.emplace_back(columnKey(columnAt(c)));
        if (selection_.columnHidden(c)) s.hidden.emplace_back(columnKey(columnAt(c)));
    }
    return s;
}

void UnitTableWindow::applySettings(const TableSettings& s) {
    std::vector<int> order;
    // Keys that lead to no scrolling column are dropped, and so is one that repeats.
    for (const std::string& key : s.order) {
        const int c = columnOfKey(key);
        if (c >= kFrozenColumns &&
            std::find(order.begin(), order.end(), c - kFrozenColumns) == order.end())
            order.push_back(c - kFrozenColumns);
    }
    // The list needs the complete order, each column once, so those not named are added at the
    // end. With five scrolling columns, the saved order 3, 1, 3 becomes 3, 1, 0, 2, 4.
    for (int sub = 0; sub < columnCount() - kFrozenColumns; ++sub)
        if (std::find(order.begin(), order.end(), sub) == order.end()) order.push_back(sub);
    ::SendMessageW(table_, LVM_SETCOLUMNORDERARRAY, order.size(),
                   reinterpret_cast<LPARAM>(order.data()));
    refreshOrder();
    // setColumnHidden ignores numbers outside its range, so keys need no check here.
    for (const std::string& key : s.hidden) setColumnHidden(columnOfKey(key), true);
    if (s.place) {
        const auto& p = *s.place;
        // The saved four numbers are left, top, width and height; the RECT wants edges.
        const RECT frame{p[0], p[1], p[0] + p[2], p[1] + p[3]};
        // A place no monitor shows is left to the default, beside the main window; one a
        // monitor shows in part is moved to lie wholly on it.
        if (p[2] > 0 && p[3] > 0 && ::MonitorFromRect(&frame, MONITOR_DEFAULTTONULL)) {
            // The owner's frame is what the rule goes by; without an owner the saved frame stands
            // in for it.
            RECT main = frame;
            if (owner_) ::GetWindowRect(owner_, &main);
            const std::vector<WindowRect> areas = workAreas();
            const WindowRect at = keepOnScreens(rectOf(frame), rectOf(main), areas);
            ::SetWindowPos(hwnd_, nullptr, at.x, at.y, at.width, at.height,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            // Noted by hand, because the window may still be hidden and keepPlace would then not
            // record it.
            place_ = RECT{at.x, at.y, at.x + at.width, at.y + at.height};
            placed_ = true;
        }
    }
    // Just the wish is taken over; the window is not shown here.
    open_ = s.open;
}

void UnitTableWindow::saveSettings() const {
    // No path means that settings are not kept.
    if (settingsPath.empty()) return;
    form_.saveTableSettings(settings());
}

// Places the filter bar, the band of groups, the two lists and the status line for the present
// client size. The scrolling list is placed before the frozen one, whose height depends on whether
// the first has a sideways scroll bar.
void UnitTableWindow::layOut() {
    RECT r;
    ::GetClientRect(hwnd_, &r);
    const int w = r.right;
    const int h = r.bottom;
    const int y = 6;
    int x = 6;
    // Puts a control at x and moves x past it with a gap of 4. With the widths below, the label
    // ends at 62 and the search box starts at 66; the last box ends at 834.
    auto place = [&](HWND hwnd, int width, int height = kBarHeight) {
        ::MoveWindow(hwnd, x, y, width, height, TRUE);
        x += width + 4;
    };
    place(labels_[0], 56);
    place(find_, 220);
    place(count_, 90);
    x += 12;
    place(labels_[1], 56);
    // 300 is the height with the list dropped down; the closed box takes the height its font gives
    // it.
    place(type_, 150, 300);
    place(labels_[2], 70);
    place(nation_, 150, 300);

    // The band of the groups above the headings, as high as they are.
    RECT heading{};
    ::GetWindowRect(ListView_GetHeader(table_), &heading);
    // At least 18 pixels, in case the header has no height yet.
    const int bandHeight = std::max<int>(heading.bottom - heading.top, 18);
    ::MoveWindow(band_, 6, y + kBarHeight + 6, std::max(w - 12, 40), bandHeight, TRUE);
    const int top = y + kBarHeight + 6 + bandHeight;
    const int bottom = h - 22 - 4;
    // Starts at 4 for the list's sunken edges, two pixels on each side.
    int frozenWidth = 4;
    for (int c = 0; c < kFrozenColumns; ++c) frozenWidth += widths_[static_cast<std::size_t>(c)];
    const int tableLeft = 6 + frozenWidth;
    ::MoveWindow(table_, tableLeft, top, std::max(w - tableLeft - 6, 40), bottom - top, TRUE);
    // The frozen list ends where the other's rows end, above its sideways scroll bar; its own
    // scroll bar lies outside its frame.
    RECT client;
    ::GetClientRect(table_, &client);
    RECT outer;
    ::GetWindowRect(table_, &outer);
    // What remains of the list's height after its client area and its edges is the sideways scroll
    // bar: 400 - 379 - 4 = 17. Without a bar this is 0, and both lists are equally high.
    const int below = (outer.bottom - outer.top) - client.bottom - 4;
    const int frozenHeight = bottom - top - std::max(below, 0);
    ::MoveWindow(frozenFrame_, 6, top, frozenWidth, frozenHeight, TRUE);
    ::MoveWindow(frozen_, 0, 0, frozenWidth + ::GetSystemMetrics(SM_CXVSCROLL) + 4, frozenHeight,
                 TRUE);
    ::MoveWindow(status_, 6, h - 22, w - 12, 20, TRUE);
    syncFrozen();
}

// ---- messages ----

namespace {

TableKey tableKeyOf(WPARAM key) {
    // The key codes of the letters are their capital ASCII letters, whatever the state of Shift,
    // which tableKey reads apart.
    if (key >= 'A' && key <= 'Z') return {TableKeyCode::Letter, static_cast<char>(key)};
    switch (key) {
        case VK_SPACE:
            return {TableKeyCode::Space};
        case VK_UP:
            return {TableKeyCode::Up};
        case VK_DOWN:
            return {TableKeyCode::Down};
        case VK_LEFT:
            return {TableKeyCode::Left};
        case VK_RIGHT:
            return {TableKeyCode::Right};
        case VK_PRIOR:
            return {TableKeyCode::PageUp};
        case VK_NEXT:
            return {TableKeyCode::PageDown};
        case VK_HOME:
            return {TableKeyCode::Home};
        case VK_END:
            return {TableKeyCode::End};
        case VK_RETURN:
            return {TableKeyCode::Return};
        case VK_F2:
            return {TableKeyCode::F2};
        case VK_APPS:
            return {TableKeyCode::Menu};
        default:
            return {};
    }
}

}  // namespace

// True means that the key is used up. tableKeyAction decides what a key does from the key, Ctrl,
// Shift and whether the current column is a flag; here the result is just carried out.
bool UnitTableWindow::tableKey(WPARAM key) {
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    const TableKeyAction action = tableKeyAction(
        tableKeyOf(key), ctrl, shift, isFlagColumn(columnAt(selection_.current().column)));
    if (action.move) {
        // A moving key in an empty table is still used up, so that the list does not act on it by
        // itself.
        if (rows_.rowCount() == 0) return true;
        finishEdit(true);
        // One row less than fits, so that a page step keeps one row of the old view: 20 visible
        // rows move by 19. At least one row is moved even in a very low window.
        const int page =
            std::max(1, static_cast<int>(::SendMessageW(table_, LVM_GETCOUNTPERPAGE, 0, 0)) - 1);
        // Read after finishEdit, which can move the current cell.
        const TableCell was = selection_.current();
        followMove(was, selection_.move(*action.move, ctrl, shift, page));
        return true;
    }
    if (!action.command) return false;
    command(*action.command);
    return true;
}

// The keys, the cell menu and the three methods for copying, pasting and bulk editing all end
// here, so a command acts the same however it was given.
void UnitTableWindow::command(TableCommand command) {
    runTableCommand(form_, platform_, *this, command);
}

bool UnitTableWindow::preview(MSG& msg) {
    // Messages for other windows are refused at once and stay with the caller's loop.
    if (!::IsWindow(hwnd_) || (msg.hwnd != hwnd_ && !::IsChild(hwnd_, msg.hwnd))) return false;
    // The tooltip follows the mouse over the lists and the headings from here.
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
        const bool heading = msg.hwnd == frozenHeader_ || msg.hwnd == tableHeader_;
        // Before the relay, so that the tooltip asks about the heading the pointer is on now.
        if (heading && msg.message == WM_MOUSEMOVE) followHeading(msg.hwnd, msg.lParam);
        if (heading || msg.hwnd == frozen_ || msg.hwnd == table_)
            ::SendMessageW(tip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    // A drop-down editor may have the keys in a child window of its own, hence the second test.
    if (down && editor_ && (msg.hwnd == editor_ || ::IsChild(editor_, msg.hwnd))) {
        if (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE) {
            // Return stores, Escape drops. Taken here because the dialog handling below would use
            // both keys itself.
            finishEdit(msg.wParam == VK_RETURN);
            return true;
        }
        if (msg.wParam == VK_TAB) {  // stored, and on to the next cell
            finishEdit(true);
            return tableKey(VK_RIGHT);
        }
    } else if (down && msg.message == WM_KEYDOWN && (msg.hwnd == table_ || msg.hwnd == frozen_)) {
        if (tableKey(msg.wParam)) return true;
    }
    // Tried after the table's own keys, so that a key both know belongs to the table while a list
    // has the focus.
    if (menuKeys_.translate(owner_, msg)) return true;  // undo, the lists, … for the main window
    // The other keys of an open editor must reach it undisturbed; the dialog handling would take
    // some of them to move the focus.
    if (editor_ && (msg.hwnd == editor_ || ::IsChild(editor_, msg.hwnd))) return false;
    return ::IsDialogMessageW(hwnd_, &msg);
}

LRESULT CALLBACK UnitTableWindow::windowProc(HWND hwnd, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    // The first message that carries the object's pointer, given as the last argument of
    // CreateWindowExW. hwnd_ is set here because handle needs it for messages that arrive before
    // that call returns.
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<UnitTableWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<UnitTableWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Messages before WM_NCCREATE, and those after the destructor has cleared the pointer.
    if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

LRESULT UnitTableWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            // The first sizes arrive before the children exist.
            if (table_) layOut();
            keepPlace();
            return 0;
        case WM_MOVE:
            keepPlace();
            return 0;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            // The search box filters at each change of its text, with no key to confirm it.
            if (id == kFindId && code == EN_CHANGE) applyFilter();
            if ((id == kTypeId || id == kNationId) && code == CBN_SELCHANGE) applyFilter();
            return 0;
        }
        case WM_NOTIFY:
            return notify(*reinterpret_cast<NMHDR*>(lParam));
        // Posted by listMessage at the end of a drag, so that the list has taken over the new
        // order by the time it is read.
        case WM_APP:  // the headings' order after a drag
            refreshOrder();
            ::InvalidateRect(table_, nullptr, FALSE);
            return 0;
        case WM_ACTIVATE:
            // The keys go back where they were when the window was left.
            if (LOWORD(wParam) == WA_INACTIVE) {
                // At this point the focus is still on the child that had it. The handle is checked
                // again on return, since a cell editor may have been destroyed meanwhile.
                lastFocus_ = ::GetFocus();
            } else if (table_) {
                ::SetFocus(lastFocus_ && ::IsWindow(lastFocus_) && ::IsChild(hwnd_, lastFocus_)
                               ? lastFocus_
                               : table_);
            }
            return 0;
        // Not passed on, since the default handling would destroy the window; this object goes on
        // using it.
        case WM_CLOSE:  // closed by the user: hidden, and closed for the next start
            toggle();
            return 0;
        default:
            return ::DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

LRESULT UnitTableWindow::notify(NMHDR& header) {
    if (header.hwndFrom == tip_ && header.code == TTN_GETDISPINFOW) {  // a heading's
        answerTip(reinterpret_cast<NMTTDISPINFOW&>(header),
                  tipHeading_ >= 0 && tipHeading_ < columnCount() ? columnTip(columnAt(tipHeading_))
                                                                  : std::string());
        return 0;
    }
    // Other controls' notifications have no use here; the tooltip's cells are answered in
    // listMessage.
    if (header.hwndFrom != table_ && header.hwndFrom != frozen_) return 0;
    const int offset = header.hwndFrom == frozen_ ? 0 : kFrozenColumns;
    switch (header.code) {
        case LVN_GETDISPINFOW: {
            auto& info = reinterpret_cast<NMLVDISPINFOW&>(header);
            // Guards the row and the buffer: a list may still ask for a row that is gone, and a
            // buffer of no size has no room even for the terminator.
            if (!(info.item.mask & LVIF_TEXT) || info.item.iItem < 0 ||
                info.item.iItem >= rows_.rowCount() || info.item.cchTextMax <= 0)
                return 0;
            const int column = info.item.iSubItem + offset;
            const int unit = rows_.unitAt(info.item.iItem);
            const TableColumn& c = columnAt(column);
            // Flags get an empty text because drawFlag paints a box over the cell.
            dispText_ = isFlagColumn(c)
                            ? std::wstring()
                            : wideFromUtf8(shownCell(form_.document.record(unit), unit, c));
            // Cut to the list's buffer with one place kept for the terminator: a buffer of 260
            // takes at most 259 characters.
            const std::size_t n =
                std::min(dispText_.size(), static_cast<std::size_t>(info.item.cchTextMax - 1));
            std::copy_n(dispText_.begin(), n, info.item.pszText);
            info.item.pszText[n] = L'\0';
            return 0;
        }
        case LVN_COLUMNCLICK:
            clickHeading(reinterpret_cast<NMLISTVIEW&>(header).iSubItem + offset);
            return 0;
        case NM_CUSTOMDRAW:
            return customDraw(header.hwndFrom, reinterpret_cast<NMLVCUSTOMDRAW&>(header));
        default:
            return 0;
    }
}

void UnitTableWindow::answerTip(NMTTDISPINFOW& info, const std::string& text) {
    // Kept in a member because the tooltip reads the pointer after this call. An empty text shows
    // no tip.
    tipText_ = wideFromUtf8(text);
    info.lpszText = tipText_.data();
    info.szText[0] = L'\0';
    info.hinst = nullptr;
}

std::string UnitTableWindow::cellTip(int row, int column) const {
    if (row < 0 || row >= rows_.rowCount() || column < 0 || column >= columnCount()) return {};
    const TableColumn& c = columnAt(column);
    // A column without a field definition has no original value to tell.
    return c.def ? form_.originalValueNote(rows_.unitAt(row), *c.def) : std::string();
}

// Three layers, each over the one before: the cell's own background, the colour of a chosen cell,
// and the system's highlight for the current cell while the table has the keys. A current cell
// that is not chosen keeps its own colours and gets just the frame drawn in customDraw.
void UnitTableWindow::cellColours(int row, int column, COLORREF& back, COLORREF& text) const {
    const int unit = rows_.unitAt(row);
    switch (cellBackground(form_, rows_, unit, column)) {
        case CellBackground::Changed:
            back = kTint;
            break;
        case CellBackground::ShownRow:
            back = kShownRow;
            break;
        case CellBackground::Plain:
            back = ::GetSysColor(COLOR_WINDOW);
            break;
    }
    text = cellEditable(form_, column) ? ::GetSysColor(COLOR_WINDOWTEXT) : kUneditable;
    if (!chosen(row, column)) return;
    back = kChosen;
    if (row == selection_.current().row && column == selection_.current().column && ::GetFocus() == table_) {
        back = ::GetSysColor(COLOR_HIGHLIGHT);
        text = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
}

// The flag columns in view, found once as the list starts to paint: the rows' cells are drawn
// over them without asking the list for each cell's place (a round of questions per cell took
// most of a paint under Wine).
void UnitTableWindow::findFlagSpans() {
    flagSpans_.clear();
    if (rows_.rowCount() == 0) return;
    // The columns' edges are the same in each row, so the top row can stand for all.
    const int top = static_cast<int>(::SendMessageW(table_, LVM_GETTOPINDEX, 0, 0));
    RECT client;
    ::GetClientRect(table_, &client);
    for (int column = kFrozenColumns; column < columnCount(); ++column) {
        RECT cell;
        // Hidden columns and those scrolled out of view are left out; one partly in view counts.
        if (isFlagColumn(columnAt(column)) && !selection_.columnHidden(column) &&
            cellRect(top, column, cell) && cell.right > client.left && cell.left < client.right)
            flagSpans_.push_back({column, cell.left, cell.right});
    }
}

// Where a flag's box lies in its cell.
RECT UnitTableWindow::flagBox(const RECT& cell) {
    // 13 pixels, or less in a low row so that a pixel stays free above and below. In a cell 40
    // wide and 20 high the box begins at (40 - 13) / 2 = 13 across and (20 - 13) / 2 = 3 down.
    // listMessage uses the same box to test clicks.
    const int side = std::min<int>(13, cell.bottom - cell.top - 2);
    const int x = (cell.left + cell.right - side) / 2;
    const int y = (cell.top + cell.bottom - side) / 2;
    return RECT{x, y, x + side, y + side};
}

// A flag is a check box of the table's own drawing, over its cell.
void UnitTableWindow::drawFlag(HDC dc, const RECT& cell, int row, int column) const {
    COLORREF back;
    COLORREF text;
    cellColours(row, column, back, text);
    ::SetDCBrushColor(dc, back);
    // A pixel is left at the right and below for the grid lines, which this fill would otherwise
    // cover.
    RECT inner{cell.left + 1, cell.top, cell.right - 1, cell.bottom - 1};
    ::FillRect(dc, &inner, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH)));
    const RECT box = flagBox(cell);
    ::FrameRect(dc, &box, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
    const int side = box.right - box.left;
    const int x = box.left;
    const int y = box.top;
    const int unit = rows_.unitAt(row);
    // An unset flag is done with its empty box.
    if (!form_.document.loaded() || !cellFlag(form_.document.record(unit), columnAt(column)))
        return;
    HPEN pen = ::CreatePen(PS_SOLID, 2, text);
    HGDIOBJ was = ::SelectObject(dc, pen);
    // The tick's three corners are measured from the box's side: for 13 pixels they lie at (3, 6),
    // (5, 9) and (10, 3).
    const POINT mark[] = {
        {x + 3, y + side / 2}, {x + side / 2 - 1, y + side - 4}, {x + side - 3, y + 3}};
    ::Polyline(dc, mark, 3);
    ::SelectObject(dc, was);
    ::DeleteObject(pen);
}

// The unit's number stands at the right of its cell, as numbers do (a list's first column is
// always drawn at the left).
void UnitTableWindow::drawNumber(HDC dc, int row) const {
    RECT cell;
    if (!cellRect(row, 0, cell)) return;
    COLORREF back;
    COLORREF text;
    cellColours(row, 0, back, text);
    HBRUSH brush = ::CreateSolidBrush(back);
    // The list has drawn the number at the left already; this fill removes it, sparing the grid
    // lines.
    RECT inner{cell.left, cell.top, cell.right - 1, cell.bottom - 1};
    ::FillRect(dc, &inner, brush);
    ::DeleteObject(brush);
    // Units are counted from 0 inside and from 1 on the screen.
    const std::wstring number = std::to_wstring(rows_.unitAt(row) + 1);
    RECT at{cell.left, cell.top, cell.right - 6, cell.bottom};
    // The DC belongs to the list, so mode, colour and font are all put back after drawing.
    const int was = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF wasText = ::SetTextColor(dc, text);
    HGDIOBJ wasFont = ::SelectObject(dc, cellBold(rows_, rows_.unitAt(row), 0) ? bold_ : font_);
    ::DrawTextW(dc, number.c_str(), static_cast<int>(number.size()), &at,
                DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(dc, wasFont);
    ::SetTextColor(dc, wasText);
    ::SetBkMode(dc, was);
}

// Gives one entry for each run of neighbouring columns of the same group, with the run's edges and
// the edges of the list's visible area, all in the band's coordinates. The edges come from the
// headers, so they follow scrolling, dragging and resizing.
std::vector<UnitTableWindow::BandRun> UnitTableWindow::bandRuns() const {
    std::vector<BandRun> runs;
    // The area is passed apart from the list because the frozen list is wider than the frame that
    // shows it.
    auto over = [&](HWND list, HWND area, std::vector<int> columns) {
        RECT shown;
        ::GetClientRect(area, &shown);
        ::MapWindowPoints(area, band_, reinterpret_cast<POINT*>(&shown), 2);
        HWND header = ListView_GetHeader(list);
        auto edges = [&](int column) {
            RECT r{};
            ::SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(subItemOf(column)),
                           reinterpret_cast<LPARAM>(&r));
            ::MapWindowPoints(header, band_, reinterpret_cast<POINT*>(&r), 2);
            return r;
        };
        // A run's first and last are places in the given vector, not column numbers, so they go
        // through columns. The run reaches from the first column's left edge to the last one's
        // right edge.
        for (const ColumnRun& run : columnGroupRuns(columns))
            runs.push_back({edges(columns[run.first]).left, edges(columns[run.last]).right,
                            shown.left, shown.right, std::string(run.heading)});
    };
    const std::vector<int>& shown = selection_.shownColumns();
    // This split relies on shownColumns naming the frozen columns first, before those of the
    // scrolling list.
    over(frozen_, frozenFrame_, std::vector<int>(shown.begin(), shown.begin() + kFrozenColumns));
    over(table_, table_, std::vector<int>(shown.begin() + kFrozenColumns, shown.end()));
    return runs;
}

// Each run drawn as a heading over its columns, its name in the middle of the part in view.
void UnitTableWindow::paintBand(HDC dc) const {
    RECT client;
    ::GetClientRect(band_, &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ was = ::SelectObject(dc, font_);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    for (const BandRun& run : bandRuns()) {
        // The part in view: a run from 100 to 700 in an area from 200 to 500 gives 200 to 500, and
        // its name stands around 350.
        RECT shown{std::max(run.left, run.areaLeft), 0, std::min(run.right, run.areaRight),
                   client.bottom};
        if (shown.right <= shown.left) continue;
        // The edge is drawn around the whole run but clipped to the list's area. A run scrolled
        // halfway out then shows no false border at the cut, and does not paint over the frozen
        // columns' part of the band.
        const int saved = ::SaveDC(dc);
        ::IntersectClipRect(dc, shown.left, shown.top, shown.right, shown.bottom);
        RECT whole{run.left, 0, run.right, client.bottom};
        ::DrawEdge(dc, &whole, BDR_RAISEDINNER, BF_RECT);
        ::RestoreDC(dc, saved);
        const std::wstring heading = wideFromUtf8(run.heading);
        ::DrawTextW(dc, heading.c_str(), static_cast<int>(heading.size()), &shown,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    ::SelectObject(dc, was);
}

LRESULT CALLBACK UnitTableWindow::bandProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The band holds no pointer of its own and borrows its parent's.
    auto* self =
        reinterpret_cast<UnitTableWindow*>(::GetWindowLongPtrW(::GetParent(hwnd), GWLP_USERDATA));
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // BeginPaint and EndPaint are called even with nothing to draw, as otherwise Windows
            // would go on asking for a paint.
            HDC dc = ::BeginPaint(hwnd, &paint);
            if (self && self->table_) self->paintBand(dc);
            ::EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_PRINTCLIENT:
            if (self && self->table_) self->paintBand(reinterpret_cast<HDC>(wParam));
            return 0;
        // paintBand fills the whole band itself; erasing it first would flicker, as it is redrawn
        // at each scroll step.
        case WM_ERASEBKGND:
            return 1;
        default:
            return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// Goes with the list through its stages: the paint begins, a row begins, each cell gets its
// colours and font, and after the row come the parts the list cannot draw. Each return value asks
// for the following stage, so leaving out a flag silently skips it.
LRESULT UnitTableWindow::customDraw(HWND list, NMLVCUSTOMDRAW& draw) {
    const int offset = list == frozen_ ? 0 : kFrozenColumns;
    const int row = static_cast<int>(draw.nmcd.dwItemSpec);
    switch (draw.nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            // The spans hold for this one paint and are used at the end of its rows.
            if (list == table_) findFlagSpans();
            return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT:
            // Without this the list would draw its own selected row and focus over the colours of
            // cellColours.
            draw.nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED | CDIS_FOCUS);
            return CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
            if (row < 0 || row >= rows_.rowCount()) return CDRF_DODEFAULT;
            const int column = draw.iSubItem + offset;
            cellColours(row, column, draw.clrTextBk, draw.clrText);
            const bool bold = cellBold(rows_, rows_.unitAt(row), column);
            ::SelectObject(draw.nmcd.hdc, bold ? bold_ : font_);
            return CDRF_NEWFONT;
        }
        case CDDS_ITEMPOSTPAINT: {
            if (row < 0 || row >= rows_.rowCount()) return CDRF_DODEFAULT;
            if (list == frozen_) {
                // After the row, since the list would draw its own text over anything painted
                // earlier.
                drawNumber(draw.nmcd.hdc, row);
            } else if (RECT bounds{LVIR_BOUNDS, 0, 0, 0};
                       !flagSpans_.empty() &&
                       ::SendMessageW(table_, LVM_GETITEMRECT, static_cast<WPARAM>(row),
                                      reinterpret_cast<LPARAM>(&bounds))) {
                for (const FlagSpan& span : flagSpans_)
                    drawFlag(draw.nmcd.hdc, RECT{span.left, bounds.top, span.right, bounds.bottom},
                             row, span.column);
            }
            // The keyboard's cell is framed, chosen or not.
            if (RECT cell; row == selection_.current().row && listOf(selection_.current().column) == list &&
                           ::GetFocus() == table_ && cellRect(row, selection_.current().column, cell))
                ::DrawFocusRect(draw.nmcd.hdc, &cell);
            return CDRF_DODEFAULT;
        }
        default:
            return CDRF_DODEFAULT;
    }
}

void UnitTableWindow::followHeading(HWND header, LPARAM at) {
    // Another heading under the pointer: its tip is asked for again.
    HDHITTESTINFO hit{};
    // Through short, since a coordinate can be negative, as on a monitor left of the primary one
    // or while the mouse is captured.
    hit.pt = POINT{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    ::SendMessageW(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    const int offset = header == frozenHeader_ ? 0 : kFrozenColumns;
    const int under = hit.iItem >= 0 ? hit.iItem + offset : -1;
    // Nothing is done while the pointer stays on one heading, so that a visible tip is not taken
    // away at each small move.
    if (under == tipHeading_) return;
    tipHeading_ = under;
    ::SendMessageW(tip_, TTM_POP, 0, 0);
}

LRESULT CALLBACK UnitTableWindow::listProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<UnitTableWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Once the destructor has cleared the pointer, the list is left with its own behaviour.
    if (!self) return ::CallWindowProcW(listViewProc_, hwnd, message, wParam, lParam);
    return self->listMessage(hwnd, message, wParam, lParam);
}

// A number cell takes the full-width digits an input method gives as the digits they are, before
// the box's number style, which knows only 0 … 9, sees them.
LRESULT CALLBACK UnitTableWindow::numberCellProc(HWND hwnd, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
    // Characters up to 0x7F pass as they are. The full-width digit U+FF15 becomes a plain 5, while
    // a letter that yields no single digit goes on unchanged for the box to judge.
    if ((message == WM_CHAR || message == WM_IME_CHAR) && wParam > 0x7F) {
        const std::string digit =
            asciiDigitsOfUtf8(utf8FromWide(std::wstring(1, static_cast<wchar_t>(wParam))));
        if (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9')
            wParam = static_cast<WPARAM>(digit[0]);
    }
    return ::CallWindowProcW(editProc_, hwnd, message, wParam, lParam);
}

// Sees each message before the list does. A case that returns keeps it from the list; one that
// breaks lets the list act and then brings the band and the frozen list into step.
LRESULT UnitTableWindow::listMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_RBUTTONUP: {
            POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ::ClientToScreen(list, &at);
            // Not passed to the list, whose own handling of the button would lead to a second menu
            // request.
            showCellMenu(at);
            return 0;
        }
        case WM_CONTEXTMENU:
            // The headings' menu opened on the header's right click already.
            if (reinterpret_cast<HWND>(wParam) != ListView_GetHeader(list))
                showCellMenu(
                    POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        // All three return without the list's procedure, which would otherwise select a row and
        // follow the mouse in its own way.
        case WM_RBUTTONDOWN: {
            // The window keeps the current cell and the chosen block itself.
            const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            LVHITTESTINFO hit{};
            hit.pt = at;
            ::SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            ::SetFocus(table_);
            // A press beside the cells still gives the table the focus, which also stores an open
            // editor, but chooses nothing.
            if (hit.iItem < 0 || hit.iSubItem < 0) return 0;
            const int column = hit.iSubItem + (list == frozen_ ? 0 : kFrozenColumns);
            // As in the Qt table: Shift chooses the block from the anchor, Ctrl adds the cell or
            // takes it away; the right button keeps a choice it is pressed on, or with either key.
            const bool shift = (wParam & MK_SHIFT) != 0;
            const bool ctrl = (wParam & MK_CONTROL) != 0;
            // Shift wins when both keys are held.
            const Choose how = shift ? Choose::Extend : ctrl ? Choose::Toggle : Choose::Only;
            if (message == WM_LBUTTONDBLCLK) {
                setCurrentCell(hit.iItem, column);
                activate();
            } else if (message == WM_LBUTTONDOWN || !(shift || ctrl || chosen(hit.iItem, column))) {
                setCurrentCell(hit.iItem, column, how);
            }
            if (message != WM_LBUTTONDOWN) return 0;
            // Held down, the button chooses the block up to the cell it is let go over; on a
            // flag's box, it toggles the flag when it is let go there.
            pressedFlag_ = Cell{-1, -1};
            RECT cell;
            // Armed by a plain press alone: with Shift or Ctrl a click on the box changes the
            // choice and leaves the flag.
            if (how == Choose::Only && isFlagColumn(columnAt(column)) &&
                cellRect(hit.iItem, column, cell)) {
                const RECT box = flagBox(cell);
                if (::PtInRect(&box, at)) pressedFlag_ = Cell{hit.iItem, column};
            }
            ::SetCapture(list);
            return 0;
        }
        case WM_LBUTTONUP: {
            // The press did not begin in this list, so the release is not the end of a choice made
            // here.
            if (::GetCapture() != list) break;
            // Taken and cleared before the capture is released, so that no press is left over for
            // a later click.
            const Cell pressed = pressedFlag_;
            pressedFlag_ = Cell{-1, -1};
            ::ReleaseCapture();
            const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            const Cell under = cellUnder(list, at);
            RECT cell;
            // The flag flips just when the button goes up over the cell and the box it went down
            // on; sliding off cancels it. The current cell is then the pressed one, which is the
            // cell beginEdit works on.
            if (pressed.row >= 0 && under.row == pressed.row && under.column == pressed.column &&
                cellRect(under.row, under.column, cell)) {
                // The box is in the coordinates of the cell's own list, so the point is taken
                // there first.
                POINT in = at;
                ::MapWindowPoints(list, listOf(under.column), &in, 1);
                const RECT box = flagBox(cell);
                if (::PtInRect(&box, in)) beginEdit(L' ');
            }
            return 0;
        }
        case WM_SETFOCUS:
            // Since the frozen list hands the focus on, a test for the focus on table_ is enough
            // to know whether the table has the keys.
            if (list == frozen_) {
                ::SetFocus(table_);
                return 0;
            }
            ::InvalidateRect(frozen_, nullptr, FALSE);
            ::InvalidateRect(table_, nullptr, FALSE);
            break;
        case WM_KILLFOCUS:
            // The current cell is coloured differently with and without the focus, and it may
            // stand in either list.
            if (list == table_) {
                ::InvalidateRect(frozen_, nullptr, FALSE);
                ::InvalidateRect(table_, nullptr, FALSE);
            }
            break;
        case WM_MOUSEWHEEL:
            // The wheel turns the scrolling list, and the frozen one follows through syncFrozen.
            if (list == frozen_) return ::SendMessageW(table_, message, wParam, lParam);
            break;
        case WM_MOUSEMOVE: {
            if (::GetCapture() == list && (wParam & MK_LBUTTON)) {
                const POINT at{static_cast<short>(LOWORD(lParam)),
                               static_cast<short>(HIWORD(lParam))};
                const Cell under = cellUnder(list, at);
                // Moves within one cell are ignored, as each change of the block repaints both
                // lists. Choose::Extend keeps the anchor where the button went down.
                if (under.row >= 0 &&
                    (under.row != selection_.current().row || under.column != selection_.current().column))
                    setCurrentCell(under.row, under.column, Choose::Extend);
                break;
            }
            // Another cell under the pointer: its tip is asked for again.
            LVHITTESTINFO hit{};
            hit.pt = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ::SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            Cell under{-1, -1};
            if (hit.iItem >= 0 && hit.iSubItem >= 0)
                under = Cell{hit.iItem, hit.iSubItem + (list == frozen_ ? 0 : kFrozenColumns)};
            if (under.row != tipCell_.row || under.column != tipCell_.column) {
                tipCell_ = under;
                ::SendMessageW(tip_, TTM_POP, 0, 0);
            }
            break;
        }
        case WM_CHAR:
            // Typing opens the cell's editor with what was typed.
            if (list == table_ && wParam >= 0x20 && wParam != 0x7F &&
                !(::GetKeyState(VK_CONTROL) < 0)) {
                // A space is swallowed and opens no editor. Returning 0 also keeps the list from
                // searching for a row by the typed letters.
                if (wParam != L' ') beginEdit(static_cast<wchar_t>(wParam));
                return 0;
            }
            break;
        case WM_COMMAND:
            // The cell editor loses the keys: what it holds is stored.
            if (LOWORD(wParam) == kEditorId &&
                (HIWORD(wParam) == EN_KILLFOCUS || HIWORD(wParam) == CBN_KILLFOCUS) &&
                reinterpret_cast<HWND>(lParam) == editor_)
                finishEdit(true);
            // The editors are children of the list, so their notifications come here and not to
            // the table window.
            return 0;
        case WM_NOTIFY: {
            auto& header = *reinterpret_cast<NMHDR*>(lParam);
            // A right click on a heading offers the columns to show.
            if (header.code == NM_RCLICK && header.hwndFrom == ListView_GetHeader(list)) {
                // A header's right click carries no position, so the pointer's place at that
                // message is used; it is in screen coordinates already.
                const DWORD at = ::GetMessagePos();
                showColumnMenu(
                    POINT{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))});
                return TRUE;
            }
            // A heading dragged to another place: the order is read once the list has it.
            if (header.code == HDN_ENDDRAG) ::PostMessageW(hwnd_, WM_APP, 0, 0);
            // A hidden column keeps its width of nothing: its edge is not dragged.
            if (header.code == HDN_BEGINTRACKW || header.code == HDN_BEGINTRACKA ||
                header.code == HDN_DIVIDERDBLCLICKW || header.code == HDN_DIVIDERDBLCLICKA) {
                // TRUE as the answer to these notifications refuses the drag. A double click on
                // the edge is stopped as well, since it would fit the column to its contents and
                // so bring it back.
                const int item = reinterpret_cast<NMHEADERW&>(header).iItem;
                const int column = item + (list == frozen_ ? 0 : kFrozenColumns);
                if (item >= 0 && column < columnCount() &&
                    selection_.columnHidden(column))
                    return TRUE;
            }
            if (header.hwndFrom == tip_ && header.code == TTN_GETDISPINFOW) {
                // The cell is the one noted at the last mouse move, as the tooltip itself knows
                // just the list.
                answerTip(reinterpret_cast<NMTTDISPINFOW&>(header),
                          cellTip(tipCell_.row, tipCell_.column));
                return 0;
            }
            break;
        }
        case WM_GETDLGCODE:
            // Tells the dialog handling in preview to leave the arrow keys and characters to the
            // list instead of moving the focus with them.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_VSCROLL:
        case WM_HSCROLL:
            // The editor was placed over its cell once, as it opened, so it is stored and closed
            // before the cells move away under it.
            finishEdit(true);
            break;
        default:
            break;
    }
    // The list acts first, because what follows reads its new scroll place and column edges.
    const LRESULT result = ::CallWindowProcW(listViewProc_, list, message, wParam, lParam);
    // What may have scrolled the list sideways or changed its columns draws the band again, at
    // once as the list draws itself: keys that come faster than a paint leave it behind no more.
    if (list == table_) switch (message) {
            case WM_HSCROLL:
            case WM_MOUSEWHEEL:
            case WM_MOUSEHWHEEL:
            case WM_KEYDOWN:
            case WM_SIZE:
            case LVM_ENSUREVISIBLE:
            case LVM_SCROLL:
            case LVM_SETCOLUMNWIDTH:
            case LVM_SETCOLUMNORDERARRAY:
                ::RedrawWindow(band_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                break;
            case WM_NOTIFY:
                // The header's notifications arrive while a column's edge is being dragged, so the
                // band follows during the drag and not just at its end.
                switch (reinterpret_cast<NMHDR*>(lParam)->code) {
                    case HDN_ITEMCHANGEDW:
                    case HDN_ITEMCHANGEDA:
                    case HDN_TRACKW:
                    case HDN_TRACKA:
                    case HDN_ENDTRACKW:
                    case HDN_ENDTRACKA:
                        ::RedrawWindow(band_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    // What may have scrolled the list scrolls the frozen one to the same rows.
    if (list == table_) switch (message) {
            case WM_VSCROLL:
            case WM_MOUSEWHEEL:
            case WM_KEYDOWN:
            case WM_SIZE:
            case LVM_ENSUREVISIBLE:
            case LVM_SCROLL:
            // A new count can move the top row when the rows get fewer, without any scroll
            // message.
            case LVM_SETITEMCOUNT:
                syncFrozen();
                break;
            default:
                break;
        }
    return result;
}

}  // namespace varn::win32
