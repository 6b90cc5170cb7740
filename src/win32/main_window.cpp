#include "win32/main_window.h"

#include <commctrl.h>
#include <imm.h>
#include <windowsx.h>

#include <algorithm>
#include <cassert>

#include "editor/digit_rule.h"
#include "editor/form_arrangement.h"
#include "win32/colours.h"
#include "win32/control_ids.h"
#include "win32/fonts.h"
#include "win32/menu_keys.h"
#include "win32/mod_merge_window.h"
#include "win32/wide_text.h"

namespace varn::win32 {
namespace {

constexpr UINT kActivated = WM_APP + 1;    // the window became active: told to the model after
constexpr UINT kTextCounted = WM_APP + 2;  // what came before it belongs to counted text

// Commits what the input method composes in the focused control, of any window of the editor,
// into that control. The input method sends its result to the control at once; characters it
// posts instead are handled here, so that the command that asked finds them in the box.
void finishComposition() {
    HWND focus = ::GetFocus();
    if (!focus) return;
    HIMC context = ::ImmGetContext(focus);
    if (!context) return;
    if (::ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0) > 0)
        ::ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
    ::ImmReleaseContext(focus, context);
    MSG msg;
    while (::PeekMessageW(&msg, focus, WM_CHAR, WM_CHAR, PM_REMOVE) ||
           ::PeekMessageW(&msg, focus, WM_IME_CHAR, WM_IME_CHAR, PM_REMOVE))
        ::DispatchMessageW(&msg);
}
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;

constexpr Aspect kAllAspects[] = {
    Aspect::Text,    Aspect::Checked, Aspect::Items,    Aspect::Index,       Aspect::Caption,
    Aspect::Hint,    Aspect::Visible, Aspect::Enabled,  Aspect::Placeholder, Aspect::Size,
    Aspect::Picture, Aspect::Page,    Aspect::Original, Aspect::Marks,       Aspect::ReadOnly};
// Behind a value that differs from the backup's, and behind a changed unit in the list.
const COLORREF kTint = colourRef(kChangedTint);

std::wstring windowText(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

RECT placeIn(const RECT& origin, const Rect& r) {
    return RECT{origin.left + r.left, origin.top + r.top, origin.left + r.left + r.width,
                origin.top + r.top + r.height};
}

// A child window; style holds WS_VISIBLE and WS_DISABLED as it starts.
HWND child(const wchar_t* cls, const std::wstring& text, DWORD style, DWORD exStyle,
           const RECT& place, HWND parent, int id, HINSTANCE instance) {
    return ::CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | style, place.left, place.top,
                             place.right - place.left, place.bottom - place.top, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

// Shows or hides a child window; nothing when it already is so.
int windowHeight(HWND hwnd) {
    RECT r;
    ::GetWindowRect(hwnd, &r);
    return r.bottom - r.top;
}

// A drop-down list's field made as high as its place when it came out higher. Its height is the
// selected item's and the frame the system draws around it, measured, not assumed, for it differs
// between systems and resolutions; and the item is never lower than the list's font allows, so
// the list is given the font it draws its items in (which it otherwise is not: see makeWidgets).
void fitFieldToPlace(HWND combo, int height, HFONT font) {
    if (windowHeight(combo) <= height) return;
    ::SendMessageW(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (int tries = 0; tries < 2; ++tries) {
        const int excess = windowHeight(combo) - height;
        if (excess <= 0) return;
        const auto selection =
            static_cast<int>(::SendMessageW(combo, CB_GETITEMHEIGHT, WPARAM(-1), 0));
        ::SendMessageW(combo, CB_SETITEMHEIGHT, WPARAM(-1), std::max(selection - excess, 8));
    }
}

void setShown(HWND hwnd, bool shown) {
    const bool now = (::GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
    if (now != shown) ::ShowWindow(hwnd, shown ? SW_SHOWNA : SW_HIDE);
}

void setEnabled(HWND hwnd, bool enabled) {
    if ((::IsWindowEnabled(hwnd) != FALSE) != enabled) ::EnableWindow(hwnd, enabled);
}

// A place no screen shows (a settings file from another machine) is moved onto the primary
// screen.
POINT placeOnScreen(int left, int top) {
    const POINT place{left, top};
    if (::MonitorFromPoint(place, MONITOR_DEFAULTTONULL)) return place;
    RECT work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return POINT{work.left, work.top};
}

std::wstring menuText(HMENU menu, int id) {
    const int length = ::GetMenuStringW(menu, static_cast<UINT>(id), nullptr, 0, MF_BYCOMMAND);
    std::wstring text(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetMenuStringW(
        menu, static_cast<UINT>(id), text.data(), static_cast<int>(text.size()), MF_BYCOMMAND)));
    return text;
}

// Greys or enables a menu item; true when that changed it.
bool setMenuEnabled(HMENU menu, int id, bool enabled) {
    const UINT state = ::GetMenuState(menu, static_cast<UINT>(id), MF_BYCOMMAND);
    if (((state & (MF_GRAYED | MF_DISABLED)) == 0) == enabled) return false;
    ::EnableMenuItem(menu, static_cast<UINT>(id),
                     MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    return true;
}

// A tooltip window of the main window, its texts in the window font, long ones wrapped.
HWND tooltipWindow(HWND owner, HINSTANCE instance, HFONT font) {
    HWND tip =
        ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                          WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, instance, nullptr);
    ::SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 400);
    ::SendMessageW(tip, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return tip;
}

// The colour of a page control's body as the control paints it (white-ish with visual styles, the
// dialog grey without): read from the control drawn into a bitmap.
COLORREF pageBodyColour(HWND tabs) {
    RECT r;
    ::GetClientRect(tabs, &r);
    HDC screen = ::GetDC(tabs);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, r.right, r.bottom);
    HGDIOBJ before = ::SelectObject(dc, bitmap);
    ::SendMessageW(tabs, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    RECT body = r;
    TabCtrl_AdjustRect(tabs, FALSE, &body);
    const COLORREF colour = ::GetPixel(dc, (body.left + body.right) / 2, body.bottom - 2);
    ::SelectObject(dc, before);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(tabs, screen);
    return colour == CLR_INVALID ? ::GetSysColor(COLOR_BTNFACE) : colour;
}

// The text as it fits width pixels in the device context's font: whole, or its longest start
// that fits with an ellipsis after it.
std::wstring elidedText(HDC dc, const std::wstring& text, int width) {
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    if (size.cx <= width) return text;
    std::wstring shown = text;
    while (!shown.empty()) {
        shown.pop_back();
        const std::wstring candidate = shown + L"\u2026";
        ::GetTextExtentPoint32W(dc, candidate.c_str(), static_cast<int>(candidate.size()), &size);
        if (size.cx <= width) return candidate;
    }
    return L"\u2026";
}

// The mouse on a push button: true when the message has been dealt with. One that acts on
// mouse-down acts for every mouse button and has no click. The others are pressed and clicked
// without taking the keyboard focus, as buttons out of the tab order are: the box being typed in
// keeps it.
bool buttonMouse(HWND hwnd, UINT message, LPARAM lParam, const PushButton& button) {
    auto inside = [hwnd, lParam] {
        RECT r;
        ::GetClientRect(hwnd, &r);
        return ::PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
    };
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            if (button.onMouseDown) {
                button.onMouseDown();
                return true;
            }
            if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
                ::SetCapture(hwnd);
                ::SendMessageW(hwnd, BM_SETSTATE, TRUE, 0);
                return true;
            }
            return false;
        case WM_MOUSEMOVE:
            if (::GetCapture() != hwnd) return false;
            ::SendMessageW(hwnd, BM_SETSTATE, inside(), 0);
            return true;
        case WM_LBUTTONUP:
            if (::GetCapture() != hwnd) return false;
            ::ReleaseCapture();
            if (inside())
                ::SendMessageW(::GetParent(hwnd), WM_COMMAND,
                               MAKEWPARAM(::GetDlgCtrlID(hwnd), BN_CLICKED),
                               reinterpret_cast<LPARAM>(hwnd));
            return true;
        case WM_CAPTURECHANGED:
            ::SendMessageW(hwnd, BM_SETSTATE, FALSE, 0);
            return false;
        default:
            return false;
    }
}

}  // namespace

MainWindow::MainWindow(TVarn_Main& form, HINSTANCE instance) : form_(form), instance_(instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kMainWindowClass;
    // The program's icon, big for the task switcher and small for the caption.
    wc.hIcon = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                               ::GetSystemMetrics(SM_CXICON),
                                               ::GetSystemMetrics(SM_CYICON), LR_SHARED));
    wc.hIconSm = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                 ::GetSystemMetrics(SM_CXSMICON),
                                                 ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    ::RegisterClassExW(&wc);

    buildMenus();
    const Size client = mainFormClientSize();
    RECT frame{0, 0, client.width, client.height};
    ::AdjustWindowRectEx(&frame, kStyle, TRUE, kExStyle);
    // Made with the title and at the place the model has, as every widget below is.
    shownTitle_ = wideFromUtf8(form_.window().title);
    const POINT at = placeOnScreen(form_.window().left, form_.window().top);
    hwnd_ = ::CreateWindowExW(kExStyle, kMainWindowClass, shownTitle_.c_str(), kStyle, at.x, at.y,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, menuBar_,
                              instance, this);
    // The menu bar may take more than one line's height: the client area is made whole.
    RECT got;
    ::GetClientRect(hwnd_, &got);
    if (got.bottom != client.height)
        ::SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left,
                       frame.bottom - frame.top + client.height - got.bottom,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font(12)), FALSE);

    tooltip_ = tooltipWindow(hwnd_, instance, font(12));
    tint_ = ::CreateSolidBrush(kTint);

    buildWidgets();

    form_.onWindowUpdate = [this] { applyWindowState(); };
    form_.onClose = [this] { ::SendMessageW(hwnd_, WM_CLOSE, 0, 0); };
    form_.onFinishComposition = [] { finishComposition(); };
    form_.onShowChangeList = [this] {
        if (!changeList_) changeList_ = std::make_unique<ChangeListWindow>(form_, instance_, hwnd_);
        changeList_->show();
    };
    form_.onShowModMerge = [this](ModMerge& merge, Questions& questions, FileDialogs& dialogs) {
        runModMergeWindow(instance_, hwnd_, form_, merge, questions, dialogs);
    };
    applyWindowState();
}

MainWindow::~MainWindow() {
    for (const Followed& f : bound_) f.control->unobserve(f.id);
    form_.onWindowUpdate = nullptr;
    form_.onClose = nullptr;
    form_.onFinishComposition = nullptr;
    form_.onShowChangeList = nullptr;
    form_.onShowModMerge = nullptr;
    changeList_.reset();
    if (::IsWindow(hwnd_)) {
        ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        ::DestroyWindow(hwnd_);
    }
    if (nationPopup_) ::DestroyMenu(nationPopup_);
    for (const auto& [px, f] : fonts_) ::DeleteObject(f);
    for (const auto& [px, f] : boldFonts_) ::DeleteObject(f);
    if (tint_) ::DeleteObject(tint_);
    if (pageBody_) ::DeleteObject(pageBody_);
}

HFONT MainWindow::font(int pixels, bool bold) {
    auto& fonts = bold ? boldFonts_ : fonts_;
    auto it = fonts.find(pixels);
    if (it == fonts.end()) it = fonts.emplace(pixels, createWindowFont(pixels, bold)).first;
    return it->second;
}

void MainWindow::follow(Control& control, Control::Observer observer) {
    bound_.push_back({&control, control.observe(observer), observer});
}

void MainWindow::buildMenus() {
    menuBar_ = ::CreateMenu();
    std::map<std::string, HMENU> menus;
    for (const MenuPlace& place : mainMenuTree()) {
        MenuItem& item = form_.menu(place.name);
        const std::wstring caption = wideFromUtf8(item.caption());
        const int id = menuCommandId(place.name);
        HMENU parent = place.parent ? menus.at(place.parent) : menuBar_;
        if (place.separatorBefore) ::AppendMenuW(parent, MF_SEPARATOR, 0, nullptr);
        if (hasMenuChildren(place.name)) {
            HMENU sub = ::CreatePopupMenu();
            menus[place.name] = sub;
            ::AppendMenuW(parent, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub),
                          caption.c_str());
            continue;
        }
        // A command with keys of its own shows them after a tab, as menus do.
        const std::wstring keyText = place.keys ? L"\t" + menuKeyText(place.keys) : L"";
        ::AppendMenuW(parent, MF_STRING, static_cast<UINT_PTR>(id), (caption + keyText).c_str());
        menuItems_[id] = &item;
        follow(item, [this, &item, parent, id, keyText](Aspect a, int) {
            if (a == Aspect::Caption) {
                // The text alone: the item keeps its greyed and checked state.
                std::wstring text = wideFromUtf8(item.caption()) + keyText;
                if (text == menuText(parent, id)) return;
                MENUITEMINFOW info{};
                info.cbSize = sizeof info;
                info.fMask = MIIM_STRING;
                info.dwTypeData = text.data();
                ::SetMenuItemInfoW(parent, static_cast<UINT>(id), FALSE, &info);
                if (hwnd_ && parent == menuBar_) ::DrawMenuBar(hwnd_);
            }
            if (a == Aspect::Checked &&
                ((::GetMenuState(parent, static_cast<UINT>(id), MF_BYCOMMAND) & MF_CHECKED) != 0) !=
                    item.checked())
                ::CheckMenuItem(parent, static_cast<UINT>(id),
                                MF_BYCOMMAND | (item.checked() ? MF_CHECKED : MF_UNCHECKED));
            if (a == Aspect::Enabled && setMenuEnabled(parent, id, item.enabled()) && hwnd_ &&
                parent == menuBar_)
                ::DrawMenuBar(hwnd_);
        });
    }

    // The pop-up of the nation boxes; it acts on the box it was opened on.
    nationPopup_ = ::CreatePopupMenu();
    for (const MenuPlace& place : nationPopupMenu()) {
        MenuItem& item = form_.menu(place.name);
        const int id = menuCommandId(place.name);
        ::AppendMenuW(nationPopup_, MF_STRING, static_cast<UINT_PTR>(id),
                      wideFromUtf8(item.caption()).c_str());
        menuItems_[id] = &item;
        HMENU popup = nationPopup_;
        follow(item, [&item, popup, id](Aspect a, int) {
            if (a == Aspect::Enabled) setMenuEnabled(popup, id, item.enabled());
        });
    }
}

void MainWindow::buildWidgets() {
    const auto& layout = mainFormLayout();
    widgets_.resize(layout.size());
    // Where each container's inside starts, in the main window's client coordinates, and the
    // page a container stands on.
    std::map<std::string, std::pair<RECT, int>> containers;
    containers[std::string()] = {RECT{0, 0, 0, 0}, -1};
    int pageCount = 0;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const LayoutItem& item = layout[i];
        const auto& [origin, page] = containers.at(item.parent);
        Widget& w = widgets_[i];
        w.item = &item;
        w.page = page;
        const int id = kFirstControlId + static_cast<int>(i);
        if (item.kind == LayoutKind::Page) {
            assert(tabs_);
            TCITEMW tab{};
            tab.mask = TCIF_TEXT;
            std::wstring title = wideFromUtf8(item.text);
            tab.pszText = title.data();
            ::SendMessageW(tabs_, TCM_INSERTITEMW, static_cast<WPARAM>(pageCount),
                           reinterpret_cast<LPARAM>(&tab));
            RECT inside;
            ::GetWindowRect(tabs_, &inside);
            ::MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&inside), 2);
            RECT display{0, 0, inside.right - inside.left, inside.bottom - inside.top};
            TabCtrl_AdjustRect(tabs_, FALSE, &display);
            ::OffsetRect(&display, inside.left, inside.top);
            containers[item.name] = {display, pageCount};
            ++pageCount;
            continue;
        }
        const RECT place = placeIn(origin, item.rect);
        if (item.kind == LayoutKind::Control || item.kind == LayoutKind::Tabs)
            w.control = form_.find(item.name);
        // Made as the model has it, so that showing the model below changes nothing.
        const bool visible = shownOnPage(w) && (!w.control || w.control->visible());
        const bool enabled = !w.control || w.control->enabled();
        w.hwnd =
            makeWidget(item, place, id, (visible ? WS_VISIBLE : 0u) | (enabled ? 0u : WS_DISABLED));
        if (item.kind == LayoutKind::Group || item.kind == LayoutKind::Frame ||
            item.kind == LayoutKind::Tabs)
            containers[item.name] = {place, page};
        // A list draws its field and its items in the window's font itself (drawItem) at the
        // heights measureItem gives: given the font as well, it would only lay itself out again,
        // moving its drop-down (about 3 ms a list under Wine).
        if (!w.control || w.control->kind() != ControlKind::List)
            ::SendMessageW(w.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font(item.fontPx)), FALSE);
        else
            fitFieldToPlace(w.hwnd, place.bottom - place.top, font(item.fontPx));
        // The window's own procedure before the control's. A control subclassed the common
        // controls' way would look its chain up in the window server at every message under Wine.
        if (w.control) {
            [[maybe_unused]] const LONG_PTR before =
                ::SetWindowLongPtrW(w.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(controlProc));
            assert(before == static_cast<LONG_PTR>(::GetClassLongPtrW(w.hwnd, GCLP_WNDPROC)));
        }
        if (!item.hint.empty() || w.control) {
            addTip(w.hwnd);
            w.hasTip = true;
        }
    }
    // Show what the model holds now that every widget has its place and font: what each widget
    // was made with is not given to it again.
    for (const Followed& f : bound_)
        for (Aspect a : kAllAspects) f.observer(a, -1);
    if (tabs_) {
        pageBodyColour_ = pageBodyColour(tabs_);
        pageBody_ = ::CreateSolidBrush(pageBodyColour_);
        showPage(form_.page("Unation_grp").activePage());
    }
}

bool MainWindow::shownOnPage(const Widget& widget) const {
    return widget.page < 0 || widget.page == form_.page("Unation_grp").activePage();
}

HWND MainWindow::makeWidget(const LayoutItem& item, const RECT& place, int id, DWORD state) {
    const std::wstring text = wideFromUtf8(item.text);
    switch (item.kind) {
        case LayoutKind::Group:
            return child(L"BUTTON", withoutMnemonics(text), state | BS_GROUPBOX, 0, place, hwnd_,
                         id, instance_);
        case LayoutKind::Frame:
            return child(L"STATIC", L"", state | SS_ETCHEDFRAME, 0, place, hwnd_, id, instance_);
        case LayoutKind::Label: {
            DWORD style = state | SS_NOPREFIX | (item.align == Align::Center ? SS_CENTER : SS_LEFT);
            if (text.find(L'\n') == std::wstring::npos) style |= SS_CENTERIMAGE;
            // A label with a hint of its own takes the mouse, so that its tooltip shows.
            if (!item.hint.empty()) style |= SS_NOTIFY;
            return child(L"STATIC", text, style, 0, place, hwnd_, id, instance_);
        }
        case LayoutKind::Tabs: {
            tabs_ = child(WC_TABCONTROLW, L"", state | WS_TABSTOP | WS_CLIPSIBLINGS, 0, place,
                          hwnd_, id, instance_);
            PageControl& pages = form_.page(item.name);
            follow(pages, [this, &pages](Aspect a, int) {
                if (a == Aspect::Page)
                    showPage(pages.activePage());
                else
                    commonAspect(pages, tabs_, a);
            });
            return tabs_;
        }
        case LayoutKind::Control:
            return makeControl(*form_.find(item.name), place, id, state);
        case LayoutKind::Page:
            break;
    }
    return nullptr;
}

HWND MainWindow::makeControl(Control& control, const RECT& place, int id, DWORD state) {
    switch (control.kind()) {
        case ControlKind::Edit: {
            auto& box = static_cast<EditBox&>(control);
            std::wstring& text = widgets_[static_cast<std::size_t>(id - kFirstControlId)].text;
            text = wideFromSjis(box.text());
            HWND edit = child(L"EDIT", text, state | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                              place, hwnd_, id, instance_);
            if (box.inputMethodOff) ::ImmAssociateContextEx(edit, nullptr, 0);
            if (!box.emptyMeaning.empty()) {
                const std::wstring meaning = wideFromUtf8(box.emptyMeaning);
                ::SendMessageW(edit, EM_SETCUEBANNER, TRUE,
                               reinterpret_cast<LPARAM>(meaning.c_str()));
            }
            follow(box, [this, &box, edit](Aspect a, int) {
                if (a == Aspect::Text)
                    showEditText(box, edit);
                else if (a == Aspect::ReadOnly)
                    ::SendMessageW(edit, EM_SETREADONLY, box.readOnly(), 0);
                else
                    commonAspect(box, edit, a);
            });
            return edit;
        }
        case ControlKind::Check: {
            auto& box = static_cast<CheckBox&>(control);
            Widget& w = widgets_[static_cast<std::size_t>(id - kFirstControlId)];
            w.caption = box.caption();
            HWND check = child(L"BUTTON", shownCheckCaption(box, *w.item),
                               state | WS_TABSTOP | BS_CHECKBOX, 0, place, hwnd_, id, instance_);
            follow(box, [this, &box, check](Aspect a, int) {
                Widget* w = widgetOf(check);
                if (a == Aspect::Checked) {
                    if (w && w->checked == box.checked()) return;
                    if (w) w->checked = box.checked();
                    ::SendMessageW(check, BM_SETCHECK, box.checked() ? BST_CHECKED : BST_UNCHECKED,
                                   0);
                } else if (a == Aspect::Caption)
                    showCheckCaption(box, check);
                else
                    commonAspect(box, check, a);
            });
            return check;
        }
        case ControlKind::List: {
            auto& list = static_cast<ComboList&>(control);
            RECT dropped = place;
            dropped.bottom += 2 + list.dropDownRows * (place.bottom - place.top - 6);
            // Drawn here: a text wider than the box ends in an ellipsis, the placeholder stands
            // where no item is selected, and marked items are bold on a tint.
            HWND combo = child(L"COMBOBOX", L"",
                               state | (list.tabStop ? WS_TABSTOP : 0) | WS_VSCROLL |
                                   CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                               0, dropped, hwnd_, id, instance_);
            if (list.inputMethodOff) ::ImmAssociateContextEx(combo, nullptr, 0);
            follow(list, [this, &list, combo](Aspect a, int index) {
                settingText_ = true;
                switch (a) {
                    case Aspect::Items:
                        showListItems(list, combo);
                        break;
                    case Aspect::Item:
                        if (index >= 0 && index < list.count()) {
                            const std::wstring text =
                                wideFromSjis(list.items()[static_cast<std::size_t>(index)]);
                            ::SendMessageW(combo, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
                            ::SendMessageW(combo, CB_INSERTSTRING, static_cast<WPARAM>(index),
                                           reinterpret_cast<LPARAM>(text.c_str()));
                            ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(list.index()),
                                           0);
                        }
                        break;
                    case Aspect::Index:
                        if (::SendMessageW(combo, CB_GETCURSEL, 0, 0) != list.index())
                            ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(list.index()),
                                           0);
                        break;
                    case Aspect::Placeholder:
                    case Aspect::Marks:
                        ::InvalidateRect(combo, nullptr, TRUE);
                        break;
                    default:
                        commonAspect(list, combo, a);
                        break;
                }
                settingText_ = false;
            });
            return combo;
        }
        case ControlKind::Button: {
            auto& button = static_cast<PushButton&>(control);
            HWND push = child(L"BUTTON", withoutMnemonics(wideFromUtf8(button.caption())),
                              state | BS_PUSHBUTTON, 0, place, hwnd_, id, instance_);
            follow(button, [this, &button, push](Aspect a, int) { commonAspect(button, push, a); });
            return push;
        }
        case ControlKind::Image: {
            auto& image = static_cast<ImageBox&>(control);
            pictures_.push_back(std::make_unique<PictureView>(hwnd_, place, id, instance_));
            PictureView* view = pictures_.back().get();
            view->onClick = [&image] {
                if (image.onClick) image.onClick();
            };
            follow(image, [this, &image, view](Aspect a, int) {
                if (a == Aspect::Size) {
                    ::SetWindowPos(view->handle(), nullptr, 0, 0, image.width(), image.height(),
                                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                } else if (a == Aspect::Picture) {
                    if (image.picturePath().empty() || !view->picture().load(image.picturePath()))
                        view->picture().clear();
                    view->refresh();
                } else {
                    commonAspect(image, view->handle(), a);
                }
            });
            return view->handle();
        }
        case ControlKind::Pages:
        case ControlKind::Menu:
            break;
    }
    return nullptr;
}

std::wstring MainWindow::shownCheckCaption(const CheckBox& box, const LayoutItem& item) {
    // A name longer than the box is shortened on screen only, ending in an ellipsis; the model
    // keeps it whole. The text stands right of the box's mark and a gap of half a digit. Measured
    // apart from the box, so that a box can be made with it.
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ before = ::SelectObject(dc, font(item.fontPx));
    SIZE digit{};
    ::GetTextExtentPoint32W(dc, L"0", 1, &digit);
    const int room = item.rect.width - ::GetSystemMetrics(SM_CXMENUCHECK) - digit.cx / 2 - 1;
    const std::wstring shown = elidedText(dc, wideFromSjis(box.caption()), room);
    ::SelectObject(dc, before);
    ::DeleteDC(dc);
    return withoutMnemonics(shown);
}

void MainWindow::showCheckCaption(const CheckBox& box, HWND check) {
    Widget* w = widgetOf(check);
    if (!w || w->caption == box.caption()) return;
    w->caption = box.caption();
    ::SetWindowTextW(check, shownCheckCaption(box, *w->item).c_str());
}

void MainWindow::commonAspect(const Control& control, HWND hwnd, Aspect aspect) {
    switch (aspect) {
        case Aspect::Hint:
            if (Widget* w = widgetOf(hwnd)) showTip(*w);
            break;
        case Aspect::Original: {
            // A value that differs from the backup's: a tint behind it, and the backup's value in
            // its tooltip.
            Widget* w = widgetOf(hwnd);
            const bool tinted = !control.original().empty();
            if (w) showTip(*w);
            if (w && w->tinted == tinted) break;
            if (w) w->tinted = tinted;
            ::InvalidateRect(hwnd, nullptr, TRUE);
            break;
        }
        case Aspect::Visible: {
            const Widget* w = widgetOf(hwnd);
            setShown(hwnd, control.visible() && (!w || shownOnPage(*w)));
            break;
        }
        case Aspect::Enabled:
            setEnabled(hwnd, control.enabled());
            break;
        default:
            break;
    }
}

MainWindow::Widget* MainWindow::widgetOf(HWND hwnd) {
    const int index = ::GetDlgCtrlID(hwnd) - kFirstControlId;
    if (index < 0 || index >= static_cast<int>(widgets_.size())) return nullptr;
    Widget& w = widgets_[static_cast<std::size_t>(index)];
    return w.hwnd == hwnd ? &w : nullptr;
}

void MainWindow::addTip(HWND hwnd) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND;  // told of the mouse by preview
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(hwnd);
    tool.lpszText = const_cast<wchar_t*>(L"");
    ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void MainWindow::showTip(Widget& widget) {
    if (!widget.hasTip) return;
    // The hint while hints are shown; the backup's value whether they are or not. A tool without
    // text shows nothing.
    std::string tip;
    if (hintsShown_) tip = widget.control ? widget.control->hint() : widget.item->hint;
    if (widget.control && !widget.control->original().empty()) {
        if (!tip.empty()) tip += '\n';
        tip += widget.control->original();
    }
    std::wstring text = wideFromUtf8(tip);
    if (text == widget.tip) return;
    widget.tip = text;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(widget.hwnd);
    tool.lpszText = text.data();
    ::SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

LRESULT MainWindow::colourOf(UINT message, HDC dc, HWND control) {
    const Widget* w = widgetOf(control);
    if (w && w->tinted) {
        ::SetBkColor(dc, kTint);
        return reinterpret_cast<LRESULT>(tint_);
    }
    // A check box on a page stands on the page's body, not on the window's grey.
    if (w && w->page >= 0 && message != WM_CTLCOLOREDIT && pageBody_) {
        ::SetBkColor(dc, pageBodyColour_);
        return reinterpret_cast<LRESULT>(pageBody_);
    }
    return ::DefWindowProcW(hwnd_, message, reinterpret_cast<WPARAM>(dc),
                            reinterpret_cast<LPARAM>(control));
}

void MainWindow::measureItem(MEASUREITEMSTRUCT& measure) {
    // The field and the items of a list are as high as the box's text line.
    const int index = static_cast<int>(measure.CtlID) - kFirstControlId;
    if (measure.CtlType != ODT_COMBOBOX || index < 0 || index >= static_cast<int>(widgets_.size()))
        return;
    const LayoutItem* item = widgets_[static_cast<std::size_t>(index)].item;
    if (item) measure.itemHeight = static_cast<UINT>(std::max(item->rect.height - 6, 12));
}

void MainWindow::drawItem(const DRAWITEMSTRUCT& draw) {
    const int index = static_cast<int>(draw.CtlID) - kFirstControlId;
    if (draw.CtlType != ODT_COMBOBOX || index < 0 || index >= static_cast<int>(widgets_.size()))
        return;
    const Widget& w = widgets_[static_cast<std::size_t>(index)];
    if (!w.control || w.control->kind() != ControlKind::List) return;
    const auto& list = static_cast<const ComboList&>(*w.control);
    const int item = static_cast<int>(draw.itemID);
    std::wstring text;
    if (item >= 0 && item < list.count())
        text = wideFromSjis(list.items()[static_cast<std::size_t>(item)]);
    else if (draw.itemState & ODS_COMBOBOXEDIT)
        text = wideFromSjis(list.placeholder());  // stands for the stored value: drawn like one
    const bool marked = list.marked(item);
    const bool selected = draw.itemState & ODS_SELECTED;
    const bool disabled = draw.itemState & ODS_DISABLED;
    HDC dc = draw.hDC;
    COLORREF back = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    if (marked && !selected) back = kTint;
    if (disabled) back = ::GetSysColor(COLOR_BTNFACE);
    ::SetBkColor(dc, back);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &draw.rcItem, nullptr, 0, nullptr);
    ::SetTextColor(dc, ::GetSysColor(disabled   ? COLOR_GRAYTEXT
                                     : selected ? COLOR_HIGHLIGHTTEXT
                                                : COLOR_WINDOWTEXT));
    HGDIOBJ before = ::SelectObject(dc, font(w.item->fontPx, marked));
    RECT r = draw.rcItem;
    r.left += 2;
    r.right -= 2;
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    ::SelectObject(dc, before);
    if ((draw.itemState & ODS_FOCUS) && !(draw.itemState & ODS_NOFOCUSRECT))
        ::DrawFocusRect(dc, &draw.rcItem);
}

void MainWindow::showEditText(const EditBox& box, HWND edit) {
    Widget* w = widgetOf(edit);
    const std::wstring text = wideFromSjis(box.text());
    if ((w ? w->text : windowText(edit)) == text) return;
    settingText_ = true;
    ::SetWindowTextW(edit, text.c_str());
    settingText_ = false;
    if (w) w->text = text;
    // A rule that changed what was just typed leaves the caret where the typing left it; a value
    // the program shows is shown from its start, where a box puts its caret for a text it is
    // given.
    if (typingIn_ == edit) {
        const int caret = std::min<int>(typedCaret_, static_cast<int>(text.size()));
        ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(caret), caret);
    }
}

void MainWindow::userEdited(EditBox& box, HWND edit) {
    std::wstring typed = windowText(edit);
    Widget* w = widgetOf(edit);
    std::wstring ignored;
    std::wstring& shown = w ? w->text : ignored;
    shown = typed;
    DWORD start = 0;
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    int caret = static_cast<int>(start);
    if (box.maxBytes > 0) {
        const bool cut = limitTypedText(typed, caret, std::max(box.maxBytes, box.text().size()));
        if (cut) {
            settingText_ = true;
            ::SetWindowTextW(edit, typed.c_str());
            ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(caret), caret);
            settingText_ = false;
            shown = typed;
            showNote(edit, typingLimitNote(box.maxBytes));
        }
    }
    // A refused input: the model keeps its text and the box goes back to it, the caret before
    // what was refused.
    auto restore = [&](const char* note) {
        const std::wstring kept = wideFromSjis(box.text());
        settingText_ = true;
        ::SetWindowTextW(edit, kept.c_str());
        shown = kept;
        const int back = std::clamp(caret - static_cast<int>(typed.size() - kept.size()), 0,
                                    static_cast<int>(kept.size()));
        ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(back), back);
        settingText_ = false;
        showNote(edit, wideFromUtf8(note));
    };
    const auto bytes = sjisFromWide(typed);
    if (!bytes) {
        restore(kUnencodableNote);
        return;
    }
    HWND const outer = typingIn_;
    typingIn_ = edit;
    typedCaret_ = caret;
    const bool taken = form_.typeInto(box, *bytes);
    if (taken) showEditText(box, edit);
    typingIn_ = outer;
    if (!taken) restore(kDigitsOnlyNote);
}

void MainWindow::showTrackingTip(HWND& tip, const std::wstring& text, POINT at) {
    if (!tip) tip = tooltipWindow(hwnd_, instance_, font(12));
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
    std::wstring copy = text;
    tool.lpszText = copy.data();
    ::SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
    ::SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void MainWindow::hideTrackingTip(HWND tip) {
    if (!tip) return;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
    ::SendMessageW(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

void MainWindow::showNote(HWND below, const std::wstring& note) {
    RECT r;
    ::GetWindowRect(below, &r);
    showTrackingTip(note_, note, POINT{r.left, r.bottom});
    ::SetTimer(hwnd_, 1, 3000, nullptr);
}

void MainWindow::showMenuHint(UINT item, UINT flags, HMENU menu) {
    // While hints are shown, the hint of the command under the pointer or the keys stands beside
    // it, as the controls' hints do; a command without one shows nothing.
    hideTrackingTip(menuTip_);
    if (!hintsShown_ || !menu || flags == 0xFFFF || (flags & (MF_POPUP | MF_SEPARATOR))) return;
    const auto it = menuItems_.find(static_cast<int>(item));
    if (it == menuItems_.end() || it->second->hint().empty()) return;
    POINT at;
    ::GetCursorPos(&at);
    for (int i = 0, n = ::GetMenuItemCount(menu); i < n; ++i) {
        RECT r;
        if (::GetMenuItemID(menu, i) == item &&
            ::GetMenuItemRect(menu == menuBar_ ? hwnd_ : nullptr, menu, static_cast<UINT>(i), &r))
            at = POINT{r.right + 2, r.top};
    }
    showTrackingTip(menuTip_, wideFromUtf8(it->second->hint()), at);
}

void MainWindow::showListItems(const ComboList& list, HWND combo) {
    ::SendMessageW(combo, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : list.items()) {
        const std::wstring text = wideFromSjis(item);
        ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(list.index()), 0);
    ::SendMessageW(combo, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(combo, nullptr, TRUE);
}

void MainWindow::fitDroppedWidth(const ComboList& list, HWND combo) {
    // The dropped-down list is as wide as its longest item as drawItem draws it (a marked one in
    // bold), with room for the scroll bar, and never narrower than the box; the system keeps it on
    // the screen. Measured only as it opens, so that filling a list stays cheap.
    const Widget* w = widgetOf(combo);
    if (!w) return;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ before = ::SelectObject(dc, font(w->item->fontPx));
    int widest = 0;
    for (int i = 0; i < list.count(); ++i) {
        const std::wstring text = wideFromSjis(list.items()[static_cast<std::size_t>(i)]);
        ::SelectObject(dc, font(w->item->fontPx, list.marked(i)));
        SIZE size{};
        ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    ::SelectObject(dc, before);
    ::DeleteDC(dc);
    const int width = std::max(w->item->rect.width, widest + ::GetSystemMetrics(SM_CXVSCROLL) + 8);
    ::SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

void MainWindow::showPage(int page) {
    if (tabs_) ::SendMessageW(tabs_, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
    for (const Widget& w : widgets_) {
        if (w.page < 0 || !w.hwnd) continue;
        setShown(w.hwnd, w.page == page && (!w.control || w.control->visible()));
    }
}

void MainWindow::show() {
    ::ShowWindow(hwnd_, SW_SHOW);
    ::UpdateWindow(hwnd_);
    shown_ = true;
    reportGeometry();
}

void MainWindow::applyWindowState() {
    const WindowState& state = form_.window();
    const std::wstring title = wideFromUtf8(state.title);
    if (title != shownTitle_) {
        shownTitle_ = title;
        ::SetWindowTextW(hwnd_, title.c_str());
    }
    if (!reportingGeometry_) setFixedPlace(state.left, state.top);
    if (state.showHints != hintsShown_) {
        hintsShown_ = state.showHints;
        for (Widget& w : widgets_) showTip(w);
    }
}

void MainWindow::setFixedPlace(int left, int top) {
    // The settings are told where the window is once it is shown.
    const POINT place = placeOnScreen(left, top);
    RECT now;
    ::GetWindowRect(hwnd_, &now);
    if (now.left != place.x || now.top != place.y)
        ::SetWindowPos(hwnd_, nullptr, place.x, place.y, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::reportGeometry() {
    if (!shown_) return;
    RECT frame;
    ::GetWindowRect(hwnd_, &frame);
    const WindowState& state = form_.window();
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    if (frame.left == state.left && frame.top == state.top && width == state.width &&
        height == state.height)
        return;
    reportingGeometry_ = true;
    form_.setGeometry(frame.left, frame.top, width, height);
    reportingGeometry_ = false;
}

bool MainWindow::preview(MSG& msg) {
    if (changeList_ && changeList_->preview(msg)) return true;
    if (!::IsWindow(hwnd_)) return false;
    if (msg.hwnd != hwnd_ && !::IsChild(hwnd_, msg.hwnd)) return false;
    // The hint tooltip follows the mouse over its tools from here, not from inside each of them.
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
        ::SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    return previewKey(msg) || ::IsDialogMessageW(hwnd_, &msg);
}

namespace {

KeyPress keyPressOf(const MSG& msg) {
    KeyPress press;
    const WPARAM key = msg.wParam;
    press.control = ::GetKeyState(VK_CONTROL) < 0;
    press.alt = msg.message == WM_SYSKEYDOWN || ::GetKeyState(VK_MENU) < 0;
    press.shift = ::GetKeyState(VK_SHIFT) < 0;
    if (key == VK_BACK) {
        press.key = KeyName::Backspace;
    } else if (key == VK_DELETE) {
        press.key = KeyName::Delete;
    } else if (key == VK_INSERT) {
        press.key = KeyName::Insert;
    } else if (key == VK_TAB) {
        press.key = KeyName::Tab;
    } else if (key == VK_RETURN) {
        press.key = KeyName::Enter;
    } else if (key == VK_ESCAPE) {
        press.key = KeyName::Escape;
    } else if (key >= VK_PRIOR && key <= VK_DOWN) {
        press.key = KeyName::Navigation;
    } else if (key >= VK_F1 && key <= VK_F24) {
        press.key = KeyName::Function;
    } else if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_LWIN ||
               key == VK_RWIN || key == VK_CAPITAL || key == VK_NUMLOCK || key == VK_SCROLL ||
               (key >= VK_LSHIFT && key <= VK_RMENU)) {
        press.key = KeyName::Modifier;
    } else if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
        press.key = KeyName::Character;
        press.letter = static_cast<char>(key);
    } else if (key == VK_SPACE || (key >= VK_NUMPAD0 && key <= VK_DIVIDE) ||
               (key >= VK_OEM_1 && key <= VK_OEM_102)) {
        press.key = KeyName::Character;
    } else if (key == VK_PROCESSKEY) {
        press.key = KeyName::Character;  // a key an input method takes to type with
    }
    return press;
}

}  // namespace

bool MainWindow::previewKey(MSG& msg) {
    const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    const bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
    if (up) keyOwnsText_ = false;  // the characters of the key have come by now
    if (!down) return false;
    // The keys of a menu command are no edit, except undo's and redo's in a text box, which
    // keeps them (its Ctrl+Z undoes its typing): the key then reaches the box and counts.
    if (menuKeys_.translate(hwnd_, msg)) return true;
    // The key preview: every other key for a control of this window is seen before the control.
    // A key that edits owns the characters it brings; those of any other key (Alt with the
    // digits of the numeric pad, an input method's) count as text when they come.
    if (form_.keyEdits(keyPressOf(msg), controlOf(msg.hwnd))) {
        form_.FormKeyDown();
        keyOwnsText_ = true;
    }
    return false;
}

const Control* MainWindow::controlOf(HWND hwnd) {
    // A list's inner windows are part of it.
    for (HWND h = hwnd; h && h != hwnd_; h = ::GetParent(h))
        if (const Widget* w = widgetOf(h); w && w->control) return w->control;
    return nullptr;
}

void MainWindow::beforeTextMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Text typed through an input method, or characters that no key brought (an input method
    // writing its result as characters, a handwriting pad), count as a key pressed: once for
    // each input, nothing for the characters of a key already counted (while it is down, the
    // keys an input method takes included) and nothing for what the handling of a composition
    // sends on.
    // A control character (Tab, Enter, Escape, Ctrl with a letter) is no text.
    const bool text =
        (message == WM_IME_COMPOSITION && (lParam & (GCS_RESULTSTR | GCS_COMPSTR))) ||
        ((message == WM_IME_CHAR || message == WM_CHAR) && wParam >= 0x20 && wParam != 0x7F);
    if (!text || composing_ > 0 || keyOwnsText_ || textCounted_) return;
    // Characters for the unit list (which pick a unit) or any control holding no value are no
    // edit.
    if (const Control* control = controlOf(hwnd); control && !form_.holdsUnitValue(*control))
        return;
    form_.FormKeyDown();
    // The rest of this input (the other characters of one result) is already queued before it.
    textCounted_ = true;
    ::PostMessageW(hwnd_, kTextCounted, 0, 0);
}

LRESULT MainWindow::textMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                WNDPROC next) {
    beforeTextMessage(hwnd, message, wParam, lParam);
    const bool composition = message == WM_IME_COMPOSITION;
    if (composition) ++composing_;
    const LRESULT result = ::CallWindowProcW(next, hwnd, message, wParam, lParam);
    if (composition) --composing_;
    return result;
}

LRESULT CALLBACK MainWindow::controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Every widget of a control is made by this window with its class's procedure.
    const auto original = reinterpret_cast<WNDPROC>(::GetClassLongPtrW(hwnd, GCLP_WNDPROC));
    auto* self =
        reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(::GetParent(hwnd), GWLP_USERDATA));
    if (!self) return ::CallWindowProcW(original, hwnd, message, wParam, lParam);
    const Widget* w = self->widgetOf(hwnd);
    if (w && w->control && w->control->kind() == ControlKind::Button &&
        buttonMouse(hwnd, message, lParam, static_cast<const PushButton&>(*w->control)))
        return 0;
    // A number box takes a typed character only by its digit rule, before the box sees it, so
    // that a refused one changes nothing, the box's undo included; a full-width digit becomes
    // the digit. Control characters (Backspace, Ctrl+V, …) pass.
    if ((message == WM_CHAR || message == WM_IME_CHAR) && wParam >= 0x20 && w && w->control &&
        w->control->kind() == ControlKind::Edit &&
        static_cast<const EditBox&>(*w->control).cap() > 0) {
        const auto bytes = sjisFromWide(std::wstring(1, static_cast<wchar_t>(wParam)));
        const auto digit = bytes ? typedDigits(*bytes) : std::nullopt;
        if (!digit || digit->size() != 1) {
            self->showNote(hwnd, wideFromUtf8(kDigitsOnlyNote));
            return 0;
        }
        wParam = static_cast<WPARAM>(digit->front());
    }
    return self->textMessage(hwnd, message, wParam, lParam, original);
}

void MainWindow::command(int id, int code, HWND from) {
    if (const auto it = menuItems_.find(id); it != menuItems_.end() && !from) {
        MenuItem& item = *it->second;
        if (!item.enabled()) return;  // as the menu offers it: a greyed command does nothing
        if (item.name() == "N7") {
            if (natTarget_) form_.N7Click(*natTarget_);
        } else if (item.onClick) {
            item.onClick();
        }
        return;
    }
    const int index = id - kFirstControlId;
    if (index < 0 || index >= static_cast<int>(widgets_.size())) return;
    Control* control = widgets_[static_cast<std::size_t>(index)].control;
    if (!control || settingText_) return;
    switch (control->kind()) {
        case ControlKind::Edit:
            if (code == EN_CHANGE) userEdited(static_cast<EditBox&>(*control), from);
            break;
        case ControlKind::Check:
            if (code == BN_CLICKED) static_cast<CheckBox*>(control)->userToggle();
            break;
        case ControlKind::List:
            if (code == CBN_DROPDOWN)
                fitDroppedWidth(static_cast<const ComboList&>(*control), from);
            if (code == CBN_SELCHANGE) {
                auto& list = static_cast<ComboList&>(*control);
                list.userChoose(static_cast<int>(::SendMessageW(from, CB_GETCURSEL, 0, 0)));
                settingText_ = true;
                ::SendMessageW(from, CB_SETCURSEL, static_cast<WPARAM>(list.index()), 0);
                settingText_ = false;
            }
            break;
        case ControlKind::Button: {
            auto& button = static_cast<PushButton&>(*control);
            if (code == BN_CLICKED && button.onClick) button.onClick();
            break;
        }
        default:
            break;
    }
}

void MainWindow::contextMenu(HWND from, LPARAM at) {
    const int index = ::GetDlgCtrlID(from) - kFirstControlId;
    if (index < 0 || index >= static_cast<int>(widgets_.size())) return;
    Control* control = widgets_[static_cast<std::size_t>(index)].control;
    if (!control || control->kind() != ControlKind::Check || control->name().rfind("Unat_", 0) != 0)
        return;
    natTarget_ = static_cast<CheckBox*>(control);
    POINT p{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    if (p.x == -1 && p.y == -1) {  // from the keyboard: under the box
        RECT r;
        ::GetWindowRect(from, &r);
        p = POINT{r.left, r.bottom};
    }
    ::TrackPopupMenu(nationPopup_, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, p.x, p.y, 0,
                     hwnd_, nullptr);
}

LRESULT CALLBACK MainWindow::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

LRESULT MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
            return 0;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->hwndFrom == tabs_ && header->code == TCN_SELCHANGE) {
                const int page = static_cast<int>(::SendMessageW(tabs_, TCM_GETCURSEL, 0, 0));
                form_.page("Unation_grp").setActivePage(page);
                showPage(page);
            }
            return 0;
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return colourOf(message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_MEASUREITEM:
            measureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_DRAWITEM:
            drawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_CONTEXTMENU:
            contextMenu(reinterpret_cast<HWND>(wParam), lParam);
            return 0;
        case WM_TIMER:
            if (wParam == 1) {
                ::KillTimer(hwnd_, 1);
                hideTrackingTip(note_);
            }
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) ::PostMessageW(hwnd_, kActivated, 0, 0);
            break;
        case kActivated:
            form_.FormActivate();
            return 0;
        case kTextCounted:
            textCounted_ = false;
            return 0;
        case WM_IME_COMPOSITION:
        case WM_IME_CHAR:
        case WM_CHAR:
            return textMessage(hwnd_, message, wParam, lParam, ::DefWindowProcW);
        case WM_MENUSELECT:
            showMenuHint(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
            break;
        case WM_EXITMENULOOP:
            hideTrackingTip(menuTip_);
            break;
        case WM_MOVE:
            if (::IsWindowVisible(hwnd_)) reportGeometry();
            break;
        case WM_CLOSE:
            if (::IsWindowVisible(hwnd_)) reportGeometry();
            if (form_.FormCloseQuery()) ::DestroyWindow(hwnd_);
            return 0;
        case WM_ENDSESSION:
            // The session ends (logout, shutdown): like a close answered No, asking nothing.
            if (wParam) form_.endSession();
            return 0;
        case WM_DESTROY:
            ::PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace varn::win32
