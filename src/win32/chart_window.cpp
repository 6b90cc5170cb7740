/*
 * Runs the chart window: its controls choose a filter, fields and colouring, and rebuild turns
 * those choices and the document's units into a picture for the view and a statistics list. The
 * filter controls reach rebuild through applyFilter, the other choices through readControls, and
 * document changes through a listener held from constructor to destructor. The view's callbacks
 * bring the mouse back in: hovering and clicking look up the picture last set, and a drag replaces
 * the selection kept in the request. While the window is hidden rebuild does nothing, so open
 * shows it first and rebuilds after.
 */
#include "win32/chart_window.h"

#include <commctrl.h>

#include <algorithm>

#include "editor/chart_actions.h"
#include "editor/chart_session.h"
#include "editor/main_form.h"
#include "platform/platform.h"
#include "unitfile/code_tables.h"
#include "win32/chart_view.h"
#include "win32/dialog_box.h"
#include "win32/fonts.h"
#include "win32/picture_view.h"
#include "win32/screen_places.h"
#include "win32/wide_text.h"

namespace varn::win32 {
namespace {

constexpr wchar_t kChartClass[] = L"VarnChart";
// A new image has its original read after it is announced: the chart is made again after that.
constexpr UINT kRebuildLater = WM_APP + 1;
constexpr int kGap = 6;
constexpr int kRowHeight = 24;

// CB_GETCURSEL gives -1 (CB_ERR) when nothing is selected, as in a box not yet filled; callers
// clamp that or let it mean none.
int chosenIndex(HWND combo) {
    return static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0));
}

// A negative index selects the first item, since passing -1 on would leave the box blank. Setting
// a selection from code sends no CBN_SELCHANGE, so the caller has to apply the new choice itself.
void selectItem(HWND combo, int index) {
    ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(std::max(index, 0)), 0);
}

// The boxes are not sorted, so the order of the calls is the order of the indices the rest of the
// file works with. The temporary wide string lives until SendMessageW has returned.
void addItem(HWND combo, std::string_view utf8) {
    ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wideFromUtf8(utf8).c_str()));
}

// The number fields' list, or the divisors' with "（割らない）" first.
void fillFields(HWND combo, bool divisor) {
    // This extra item moves every field one down: index 0 divides by nothing and field 0 stands at
    // index 1, which readControls undoes by subtracting one.
    if (divisor) addItem(combo, kChartNoDivisor);
    for (const FieldDef* def : chartNumberFields()) addItem(combo, def->label);
}

// Fields are compared by address, so def has to point into the list chartNumberFields gives;
// another pointer, null included, falls back to the first field.
int fieldIndex(const FieldDef* def) {
    const auto& fields = chartNumberFields();
    const auto at = std::find(fields.begin(), fields.end(), def);
    return at == fields.end() ? 0 : static_cast<int>(at - fields.begin());
}

// Out of range gives null, which is how "no divisor" gets into the request: the divisor box's
// index 0 arrives here as -1.
const FieldDef* fieldAt(int index) {
    const auto& fields = chartNumberFields();
    return index >= 0 && index < static_cast<int>(fields.size())
               ? fields[static_cast<std::size_t>(index)]
               : nullptr;
}

// The fields' labels are long ("武器3 対潜 命中率"): their boxes stay narrow and the list opens
// as wide as its longest item.
void fitDroppedWidth(HWND combo, HFONT font) {
    // A new DC has the system font in it, so the box's own font must be selected or the widths
    // measured would be those of other letters.
    HDC dc = ::GetDC(combo);
    HGDIOBJ was = ::SelectObject(dc, font);
    LONG widest = 0;
    const auto count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // The one extra character is room for the terminating null that CB_GETLBTEXT writes; it is
        // left out again when the text is measured.
        std::wstring text(
            static_cast<std::size_t>(::SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
        ::SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        SIZE size{};
        ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()) - 1, &size);
        widest = std::max(widest, size.cx);
    }
    ::SelectObject(dc, was);
    ::ReleaseDC(combo, dc);
    ::SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(widest + 24), 0);
}

ChartPoint pointOf(POINT p) {
    return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

}  // namespace

// The window is created hidden, then the font, the controls, the listener and the first lay-out
// follow in that order. The font has to exist before buildControls, which hands it to each control
// and measures the lists with it.
ChartWindow::ChartWindow(TVarn_Main& form, Platform& platform, HINSTANCE instance, HWND owner)
    : form_(form),
      platform_(platform),
      owner_(owner),
      rows_(form.document),
      request_(defaultChartRequest()) {
    registerWindowClass(instance, kChartClass, windowProc);
    // Passing this as the last argument lets windowProc tie the window to the object during
    // WM_NCCREATE, before CreateWindowExW returns.
    hwnd_ =
        ::CreateWindowExW(WS_EX_CONTROLPARENT, kChartClass, wideFromUtf8(kChartWindowTitle).c_str(),
                          WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 980, 740, owner,
                          nullptr, instance, this);
    font_ = createWindowFont(12);
    buildControls(instance);
    // The rows and the nation box are brought up to date first because rebuild reads both. The
    // message posted for an image is handled only once control is back in the message loop.
    listener_ = form_.document.addListener([this](const DocumentChange& change) {
        if (rows_.documentChanged(change)) rows_.followFilter();
        if (const auto names = tableNationNames(form_.document, change)) fillNationFilter(*names);
        rebuild();
        if (change.kind == DocumentChange::Kind::Image) ::PostMessageW(hwnd_, kRebuildLater, 0, 0);
    });
    // A WM_SIZE that came before the controls existed was passed over, so the first lay-out is
    // done here.
    layOut();
}

// The listener goes first, so no document change can call into a window being taken down. Clearing
// the user data sends the messages of DestroyWindow to the default procedure instead of this
// object. The window may be gone already, since Windows destroys an owned window with its owner,
// hence the IsWindow test. The font is deleted last, after the controls that use it.
ChartWindow::~ChartWindow() {
    form_.document.removeListener(listener_);
    view_.reset();
    if (::IsWindow(hwnd_)) {
        ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        ::DestroyWindow(hwnd_);
    }
    ::DeleteObject(font_);
}

// Creates the children at a placeholder size and files them in rows; layOut gives them their
// places. The order of creation is also the Tab order, so moving a call changes how Tab walks
// through the window.
void ChartWindow::buildControls(HINSTANCE instance) {
    auto make = [&](const wchar_t* cls, std::string_view text, DWORD style, DWORD ex, int id) {
        HWND w = ::CreateWindowExW(
            ex, cls, wideFromUtf8(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, hwnd_,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        ::SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        return w;
    };
    // A label has to be made just before its control, because its Alt key passes the focus to the
    // next tab stop.
    auto label = [&](std::string_view name) -> Placed {
        return {make(L"STATIC", chartCaption(name), SS_CENTERIMAGE, 0, -1), 0};
    };
    auto list = [&](int id) {
        return make(WC_COMBOBOXW, "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, id);
    };
    auto button = [&](std::string_view name, int id) -> Placed {
        return {make(L"BUTTON", chartCaption(name), WS_TABSTOP | BS_PUSHBUTTON, 0, id), 0};
    };

    std::vector<Placed> filters;
    filters.push_back(label("ChartFind"));
    find_ = make(L"EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, kFindId);
    ::SendMessageW(find_, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(L"名前・略称"));
    filters.push_back({find_, 200});
    filters.push_back(label("ChartType"));
    type_ = list(kTypeId);
    // With "any" at index 0, unit type n stands at index n + 1; shownFilter and takeFilter convert
    // between the two.
    addItem(type_, kChartAnyFilter);
    for (std::string_view item : kUnitTypeItems) addItem(type_, item);
    selectItem(type_, 0);
    filters.push_back({type_, 150});
    filters.push_back(label("ChartNation"));
    nation_ = list(kNationId);
    fillNationFilter(form_.document.nationNames());
    filters.push_back({nation_, 130});
    filters.push_back(label("ChartKind"));
    kind_ = list(kKindId);
    // readControls casts the chosen index straight to ChartKind, so the names must stand in the
    // order of that enumeration's values.
    for (std::string_view k : kChartKindNames) addItem(kind_, k);
    selectItem(kind_, 0);
    filters.push_back({kind_, 150});

    std::vector<Placed> choices;
    // Adds one axis: label, field box, the divided-by text and the divisor box. The divisor's id
    // is taken as id + 1, so the id constants in the header must stay in such pairs (14 and 15, 16
    // and 17).
    auto field = [&](std::string_view name, HWND& box, HWND& divisor, int id, const FieldDef* def) {
        choices.push_back(label(name));
        box = list(id);
        fillFields(box, false);
        fitDroppedWidth(box, font_);
        selectItem(box, fieldIndex(def));
        choices.push_back({box, 120});
        choices.push_back({make(L"STATIC", kChartDivided, SS_CENTERIMAGE, 0, -1), 0});
        divisor = list(id + 1);
        fillFields(divisor, true);
        fitDroppedWidth(divisor, font_);
        selectItem(divisor, 0);
        choices.push_back({divisor, 120});
    };
    field("ChartX", x_, xDivisor_, kXId, request_.x.def);
    field("ChartY", y_, yDivisor_, kYId, request_.y.def);
    choices.push_back(label("ChartColour"));
    colour_ = list(kColourId);
    // readControls takes index 1 as colouring by nation and any other index as by type.
    for (std::string_view c : kColouringNames) addItem(colour_, c);
    selectItem(colour_, 0);
    choices.push_back({colour_, 80});
    originals_ = make(L"BUTTON", chartCaption("ChartOriginals"), WS_TABSTOP | BS_AUTOCHECKBOX, 0,
                      kOriginalsId);
    choices.push_back({originals_, 0});
    rowsOfControls_ = {filters, choices};

    // The callbacks capture this, which holds because the window owns the view and destroys it in
    // its own destructor.
    view_ = std::make_unique<ChartView>(hwnd_, kViewId, instance, font_);
    view_->onHover = [this](POINT at) { hover(at); };
    view_->onLeave = [this] { hoverText_.clear(); };
    view_->onClick = [this](POINT at) { click(at); };
    view_->onDrag = [this](const RECT& band) { choose(band); };
    status_ = make(L"STATIC", "", SS_CENTERIMAGE | SS_NOPREFIX | SS_ENDELLIPSIS, 0, kStatusId);
    // The status text has width -1 and takes up the slack, which pushes the buttons to the right
    // edge.
    commandRow_ = {{status_, -1},
                   button("ChartOpenInTable", kOpenInTableId),
                   button("ChartClearChoice", kClearChoiceId),
                   button("ChartExportPng", kExportPngId),
                   button("ChartExportSvg", kExportSvgId)};
    // Index 1 is the first button after the status text; it must change along with the order of
    // the row above.
    openInTable_ = commandRow_[1].hwnd;
    statisticsTitle_ = make(L"STATIC", chartCaption("ChartStatisticsTitle"),
                            SS_CENTERIMAGE | SS_NOPREFIX, 0, kStatisticsTitleId);
    statisticsRow_ = {{statisticsTitle_, -1}, button("ChartCopyStatistics", kCopyStatisticsId)};
    statisticsList_ = make(WC_LISTVIEWW, "", WS_TABSTOP | LVS_REPORT | LVS_NOSORTHEADER,
                           WS_EX_CLIENTEDGE, kStatisticsId);
    ::SendMessageW(statisticsList_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                   LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // The cells from statisticsCells go in by position, so heading c must describe cell c. The
    // list view copies the heading during the message, so a local buffer is enough.
    for (int c = 0; c < 6; ++c) {
        std::wstring head = wideFromUtf8(kStatisticsHeads[c]);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = c == 0 ? LVCFMT_LEFT : LVCFMT_RIGHT;
        column.cx = c == 0 ? 220 : 100;
        column.pszText = head.data();
        ::SendMessageW(statisticsList_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c),
                       reinterpret_cast<LPARAM>(&column));
    }

    enableControls();
}

// Works from both ends: the control rows go down from the top, the statistics and the command row
// up from the bottom, and the view gets what lies between.
void ChartWindow::layOut() {
    RECT client;
    ::GetClientRect(hwnd_, &client);
    HDC dc = ::GetDC(hwnd_);
    HGDIOBJ was = ::SelectObject(dc, font_);
    auto textWidth = [dc](HWND w) {
        const std::wstring text = windowText(w);
        SIZE size{};
        ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    // Left to right; a width of -1 takes what the others leave, a button's width its caption's.
    auto classIs = [](HWND w, const wchar_t* name) {
        // Windows reports the class as "Button" whatever case it was created with, so the names
        // are compared without regard to case.
        wchar_t cls[32]{};
        ::GetClassNameW(w, cls, 32);
        return lstrcmpiW(cls, name) == 0;
    };
    // Left to right; a width of -1 takes what the others leave, 0 the text's (a button's with
    // room around it).
    auto placeRow = [&](const std::vector<Placed>& row, int top) {
        std::vector<int> widths;
        int used = 0;
        for (const Placed& p : row) {
            int w = p.width;
            if (w == 0) w = textWidth(p.hwnd) + (classIs(p.hwnd, L"BUTTON") ? 24 : 4);
            widths.push_back(w);
            if (w > 0) used += w;
        }
        // row.size() makes the sum unsigned; the cast to int turns a wrapped result negative
        // again, and a window too narrow for the row gives 0.
        const int rest = std::max<int>(
            0, static_cast<int>(client.right - 2 * kGap - used - kGap * (row.size() - 1)));
        int x = kGap;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const int w = widths[i] < 0 ? rest : widths[i];
            // A drop-down list's height is its list's when dropped.
            const bool combo = classIs(row[i].hwnd, WC_COMBOBOXW);
            ::MoveWindow(row[i].hwnd, x, top, w, combo ? 320 : kRowHeight - 2, TRUE);
            x += w + kGap;
        }
    };
    int top = kGap;
    for (const auto& row : rowsOfControls_) {
        placeRow(row, top);
        top += kRowHeight + 2;
    }
    // In a client 700 high the list starts at 544, its title row at 518 and the command row at
    // 492. Two control rows end at 58, so the view is 492 - 6 - 58 = 428 high. In a very small
    // window it keeps at least one pixel each way.
    const int statisticsHeight = 150;
    const int bottom = static_cast<int>(client.bottom) - kGap;
    const int statisticsTop = bottom - statisticsHeight;
    const int statisticsBar = statisticsTop - kRowHeight - 2;
    const int commands = statisticsBar - kRowHeight - 2;
    ::MoveWindow(view_->handle(), kGap, top, std::max(1, static_cast<int>(client.right) - 2 * kGap),
                 std::max(1, commands - kGap - top), TRUE);
    placeRow(commandRow_, commands);
    placeRow(statisticsRow_, statisticsBar);
    ::MoveWindow(statisticsList_, kGap, statisticsTop, static_cast<int>(client.right) - 2 * kGap,
                 statisticsHeight, TRUE);
    ::SelectObject(dc, was);
    ::ReleaseDC(hwnd_, dc);
}

void ChartWindow::fillNationFilter(const NationNames& names) {
    // The choice is kept by index across the refill, since the names may change but nation n stays
    // at index n + 1. On the first call the box is empty, and selectItem turns the -1 into "any".
    const int chosen = chosenIndex(nation_);
    ::SendMessageW(nation_, CB_RESETCONTENT, 0, 0);
    addItem(nation_, kChartAnyFilter);
    for (int n = 0; n < kNationCount; ++n) addItem(nation_, nationFilterItem(names, n));
    selectItem(nation_, chosen);
}

// The controls themselves hold the chart's filter. Index 0 becomes -1 for "any", and index 3
// becomes type or nation 2.
TableFilter ChartWindow::shownFilter() const {
    TableFilter filter;
    filter.text = utf8FromWide(windowText(find_));
    filter.unitType = chosenIndex(type_) - 1;
    filter.nation = chosenIndex(nation_) - 1;
    return filter;
}

void ChartWindow::takeFilter(const TableFilter& filter) {
    ::SetWindowTextW(find_, wideFromUtf8(filter.text).c_str());  // its EN_CHANGE filters
    selectItem(type_, filter.unitType + 1);
    selectItem(nation_, filter.nation + 1);
    // The filtering set off by the text ran with the old type and nation still in their boxes, and
    // setting those sends nothing, so all three are applied together here.
    applyFilter();
}

void ChartWindow::applyFilter() {
    rows_.setFilter(shownFilter());
    // Units chosen under the old filter may not pass the new one, so the choice is dropped. A
    // document change, in contrast, keeps it.
    request_.selected.clear();
    rebuild();
}

// Copies the controls into the request and leaves request_.selected alone, so a change of axis or
// kind keeps the chosen units.
void ChartWindow::readControls() {
    request_.kind = static_cast<ChartKind>(std::max(chosenIndex(kind_), 0));
    request_.x = {fieldAt(chosenIndex(x_)), fieldAt(chosenIndex(xDivisor_) - 1)};
    request_.y = {fieldAt(chosenIndex(y_)), fieldAt(chosenIndex(yDivisor_) - 1)};
    request_.colouring =
        chosenIndex(colour_) == 1 ? ChartColouring::ByNation : ChartColouring::ByType;
    // A box left checked counts as off while the change marks are off, when enableControls has it
    // greyed out.
    request_.originalsOnly =
        ::SendMessageW(originals_, BM_GETCHECK, 0, 0) == BST_CHECKED && form_.changeMarksOn();
    enableControls();
}

// Works from the request and not from the boxes, so it must run after the request has been
// updated. openInTable_ is the button and openInTable the callback: without a callback the button
// stays disabled even with units chosen.
void ChartWindow::enableControls() {
    const bool x = chartUsesX(request_.kind);
    ::EnableWindow(x_, x);
    ::EnableWindow(xDivisor_, x);
    ::EnableWindow(colour_, chartUsesColouring(request_.kind));
    ::EnableWindow(originals_, form_.changeMarksOn());
    ::EnableWindow(openInTable_, !request_.selected.empty() && static_cast<bool>(openInTable));
}

void ChartWindow::rebuild() {
    if (!::IsWindowVisible(hwnd_)) return;  // made again when shown
    // The snapshot comes first because the picture, the statistics and later the hover text are
    // all read from it.
    snapshot_.take(form_, rows_.units(), shownFilter(), request_);
    RECT r;
    ::GetClientRect(view_->handle(), &r);
    // A client rectangle starts at 0, 0, so right and bottom are the view's width and height.
    // Built at that size, the picture shares its coordinates with the mouse points the view
    // reports.
    view_->setPicture(buildChart(snapshot_.source(), request_, r.right, r.bottom));
    ::SetWindowTextW(status_, wideFromUtf8(chartChoiceStatus(request_.selected.size())).c_str());
    enableControls();
    fillStatistics();
}

void ChartWindow::fillStatistics() {
    statistics_ = snapshot_.statistics(request_);
    ::SetWindowTextW(statisticsTitle_, wideFromUtf8(statisticsHeading(statistics_)).c_str());
    // An edit changes a row or two: only the cells whose text changed are set again.
    std::vector<std::vector<std::string>> cells;
    for (const TypeStatistics& row : statistics_.rows)
        cells.push_back(statisticsCells(row, request_.y));
    // With a different number of rows the list is emptied and the record of it reset to empty
    // rows. Both must happen together, or the comparison below would skip cells the list no longer
    // has.
    if (cells.size() != statisticsShown_.size()) {
        ::SendMessageW(statisticsList_, LVM_DELETEALLITEMS, 0, 0);
        statisticsShown_.assign(cells.size(), {});
    }
    for (std::size_t r = 0; r < cells.size(); ++r) {
        for (std::size_t c = 0; c < cells[r].size(); ++c) {
            // An empty record means the row has no list item yet: its first cell inserts the item
            // and the others are set on it. The record is replaced only after the inner loop, so
            // each cell of a new row gets written.
            const bool inserted = !statisticsShown_[r].empty();
            if (inserted && statisticsShown_[r][c] == cells[r][c]) continue;
            std::wstring text = wideFromUtf8(cells[r][c]);
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(r);
            item.iSubItem = static_cast<int>(c);
            item.pszText = text.data();
            ::SendMessageW(statisticsList_, c == 0 && !inserted ? LVM_INSERTITEMW : LVM_SETITEMW, 0,
                           reinterpret_cast<LPARAM>(&item));
        }
        statisticsShown_[r] = std::move(cells[r]);
    }
}

HWND ChartWindow::view() const {
    return view_->handle();
}

const ChartPicture& ChartWindow::picture() const {
    return view_->picture();
}

HWND ChartWindow::tipWindow() const {
    return view_->tipWindow();
}

void ChartWindow::hover(POINT at) {
    hoverText_ = chartHoverText(picture(), snapshot_.source(), request_, pointOf(at));
    view_->showTip(hoverText_, at);
}

void ChartWindow::click(POINT at) {
    clickChart(form_, picture(), pointOf(at));
}

void ChartWindow::choose(const RECT& band) {
    // A drag replaces the earlier choice instead of adding to it. The units are looked up before
    // rebuild puts a new picture in place.
    request_.selected =
        unitsInRect(picture(), {static_cast<double>(band.left), static_cast<double>(band.top),
                                static_cast<double>(band.right), static_cast<double>(band.bottom)});
    rebuild();
}

void ChartWindow::clearChoice() {
    request_.selected.clear();
    rebuild();
}

void ChartWindow::openChosenInTable() {
    // The button is disabled in these cases, but the method is public and can be called directly.
    if (request_.selected.empty() || !openInTable) return;
    // Starts from the table's own filter, not the chart's, or from a default one when no callback
    // is set.
    const TableFilter filter = tableFilter ? tableFilter() : TableFilter{};
    openInTable(tableFilterShowing(form_.document, filter, request_.selected), request_.selected);
}

void ChartWindow::exportPng() {
    exportChart(form_, platform_, platform_, ChartFile::Png, chartPng(picture(), view_->fonts()));
}

void ChartWindow::exportSvg() {
    exportChartSvg(form_, platform_, platform_, picture());
}

void ChartWindow::copyStatistics() {
    // Takes the figures of the last rebuild, the same ones the list was filled from.
    platform_.setClipboardText(statisticsTsv(statistics_, request_.y));
}

void ChartWindow::open() {
    if (!placed_) {
        placeBesideOwner(hwnd_, owner_);  // at its first showing, then where the user puts it
        placed_ = true;
    }
    ::ShowWindow(hwnd_, SW_SHOW);
    if (tableFilter) takeFilter(tableFilter());
    rebuild();
    ::SetForegroundWindow(hwnd_);
    ::SetFocus(view_->handle());
}

// False leaves a message of another window to the caller's loop. True means it has been dealt
// with, and since IsDialogMessageW translates and dispatches by itself, the caller must not
// dispatch it again.
bool ChartWindow::preview(MSG& msg) {
    if (!::IsWindow(hwnd_) || (msg.hwnd != hwnd_ && !::IsChild(hwnd_, msg.hwnd))) return false;
    if (menuKeys_.translate(owner_, msg)) return true;  // undo, the lists, … for the main window
    return ::IsDialogMessageW(hwnd_, &msg);
}

// Edit and combo boxes also report focus changes and dropping down through WM_COMMAND, so the code
// is checked before any work is done.
void ChartWindow::command(int id, int code) {
    switch (id) {
        case kFindId:
            if (code == EN_CHANGE) applyFilter();
            return;
        case kTypeId:
        case kNationId:
            if (code == CBN_SELCHANGE) applyFilter();
            return;
        case kKindId:
        case kXId:
        case kXDivisorId:
        case kYId:
        case kYDivisorId:
        case kColourId:
            if (code != CBN_SELCHANGE) return;
            readControls();
            return rebuild();
        case kOriginalsId:
            readControls();
            return rebuild();
        case kOpenInTableId:
            return openChosenInTable();
        case kClearChoiceId:
            return clearChoice();
        case kExportPngId:
            return exportPng();
        case kExportSvgId:
            return exportSvg();
        case kCopyStatisticsId:
            return copyStatistics();
        default:
            return;
    }
}

// Messages that come before WM_NCCREATE, or after the destructor has cleared the user data, find
// no object and get the default handling. hwnd_ is set here because handle already uses it during
// creation.
LRESULT CALLBACK ChartWindow::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<ChartWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<ChartWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

LRESULT ChartWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            // The statistics list is the last control made, so once it exists everything layOut
            // touches does too. The rebuild is needed because the picture is built for one size of
            // the view.
            if (statisticsList_) {
                layOut();
                rebuild();
            }
            return 0;
        case WM_COMMAND:
            command(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case kRebuildLater:
            rebuild();
            return 0;
        case WM_NEXTDLGCTL: {
            // A label's key (Alt+Y) moves the focus on to its box, as in a dialog box.
            HWND to = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                     : ::GetNextDlgTabItem(hwnd_, ::GetFocus(), wParam != 0);
            if (to) ::SetFocus(to);
            return 0;
        }
        // The default handling would destroy the window. The tooltip is a window of its own and is
        // hidden separately.
        case WM_CLOSE:
            view_->showTip({}, {});
            ::ShowWindow(hwnd_, SW_HIDE);  // kept for the next time, as it was left
            return 0;
        default:
            return ::DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

}  // namespace varn::win32
