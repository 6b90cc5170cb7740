// The Win32 view in this process over a window model of chosen bytes: its menus follow the model,
// the key preview counts what the Linux view counts, the change marks and the change list.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <memory>

#include "demo/demo_data.h"
#include "editor/form_arrangement.h"
#include "support/backed_editor.h"
#include "support/form_fixture.h"
#include "text_width.h"
#include "report_list.h"
#include "unitfile/sjis_codec.h"
#include "win32/change_list_window.h"
#include "win32/control_ids.h"
#include "win32/fonts.h"
#include "win32/main_window.h"
#include "win32/wide_text.h"

namespace varn::test {
namespace {

class Win32ViewTest : public ::testing::Test {
  protected:
    FormFixture f;
    std::unique_ptr<win32::MainWindow> window;

    void SetUp() override {
        window = std::make_unique<win32::MainWindow>(f.form, ::GetModuleHandleW(nullptr));
        f.form.fillUnitList();
        f.form.list("Uno").setIndex(0);
        f.form.showUnit(0);
        f.form.sendEditEvent(EditEvent::Reset);
    }
    void TearDown() override { setControlKey(false); }

    std::string menuText(const char* command) const {
        wchar_t text[256];
        const int n = ::GetMenuStringW(::GetMenu(window->handle()),
                                       static_cast<UINT>(win32::menuCommandId(command)), text, 256,
                                       MF_BYCOMMAND);
        return win32::utf8FromWide(std::wstring_view(text, static_cast<std::size_t>(n)));
    }
    bool menuEnabled(const char* command) const {
        return !(::GetMenuState(::GetMenu(window->handle()),
                                static_cast<UINT>(win32::menuCommandId(command)), MF_BYCOMMAND) &
                 (MF_GRAYED | MF_DISABLED));
    }
    static void setControlKey(bool down) {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = down ? 0x80 : 0;
        ::SetKeyboardState(keys);
    }
    // A key message for a control, through the message loop's way.
    void key(const char* control, UINT message, WPARAM vk) {
        MSG msg{::GetDlgItem(window->handle(), win32::controlId(control)), message, vk, 1, 0, {}};
        if (window->preview(msg)) return;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    std::string caption() const { return f.form.window().caption; }
    HWND control(const char* name) const {
        return ::GetDlgItem(window->handle(), win32::controlId(name));
    }
    // Everything posted to this thread handled, as the message loop would.
    void pump() {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (window->preview(msg)) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    void resetMarks() {
        pump();
        f.form.sendEditEvent(EditEvent::Reset);
    }
};

TEST_F(Win32ViewTest, TheEditMenuNamesTheStepToUndoWithItsKeys) {
    ASSERT_NE(::GetMenu(window->handle()), nullptr);
    EXPECT_EQ(menuText("Undo1"), "元に戻す(&U)\tCtrl+Z");
    EXPECT_EQ(menuText("Redo1"), "やり直し(&R)\tCtrl+Y");
    EXPECT_FALSE(menuEnabled("Undo1"));
    f.form.edit("Uname").setText(*encodeSjis("歩兵A"));
    f.form.N4Click();
    EXPECT_TRUE(menuEnabled("Undo1"));
    EXPECT_EQ(menuText("Undo1"), "元に戻す: ユニット 1 の確定(&U)\tCtrl+Z");
    f.form.Undo1Click();
    EXPECT_EQ(menuText("Redo1"), "やり直し: ユニット 1 の確定(&R)\tCtrl+Y");
    EXPECT_TRUE(menuEnabled("Redo1"));
    EXPECT_EQ(menuEnabled("Undo1"), f.form.menu("Undo1").enabled());
    EXPECT_EQ(menuText("Undo1"), f.form.menu("Undo1").caption() + "\tCtrl+Z");
}

TEST_F(Win32ViewTest, AKeyMarksTheUnitButTheMenusKeysDoNot) {
    const std::string base = kAppTitle;
    // Ctrl+D opens the change list, from a text box as well: no edit.
    int opened = 0;
    f.form.onShowChangeList = [&opened] { ++opened; };
    setControlKey(true);
    key("Uname", WM_KEYDOWN, 'D');
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(caption(), base);
    // Ctrl+Z outside a text box is the menu's undo: no edit.
    key("Uno", WM_KEYDOWN, VK_CONTROL);
    key("Uno", WM_KEYDOWN, 'Z');
    key("Uno", WM_KEYUP, VK_CONTROL);
    EXPECT_EQ(caption(), base);
    // In a text box Ctrl+Z is the box's own, and counts like any key.
    key("Uname", WM_KEYDOWN, 'Z');
    EXPECT_EQ(caption(), base + " **");
    setControlKey(false);

    f.form.sendEditEvent(EditEvent::Reset);
    // A modifier alone marks nothing, pressed or let go.
    key("Uno", WM_KEYDOWN, VK_SHIFT);
    key("Uno", WM_KEYUP, VK_SHIFT);
    EXPECT_EQ(caption(), base);
    // A key that edits counts when it comes.
    key("Udef_high", WM_KEYDOWN, '5');
    EXPECT_EQ(caption(), base + " **");
}

// A digit typed in the unit list picks a unit; with nothing edited it asks nothing.
TEST_F(Win32ViewTest, TypingInTheUnitListPicksAUnitWithoutAQuestion) {
    key("Uno", WM_KEYDOWN, '0');
    pump();  // the character the key gave
    key("Uno", WM_KEYUP, '0');
    EXPECT_EQ(f.form.list("Uno").index(), 1) << "the next unit whose label starts with 0";
    EXPECT_TRUE(f.platform.questions().empty());
    EXPECT_EQ(caption(), kAppTitle);
}

// The windows of this thread of a class.
std::vector<HWND> threadWindows(const wchar_t* cls) {
    struct Search {
        const wchar_t* cls;
        std::vector<HWND> found;
    } search{cls, {}};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            wchar_t name[64];
            ::GetClassNameW(hwnd, name, 64);
            if (std::wstring(name) == s.cls) s.found.push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The text of a widget's tool in the window's hint tooltip (the one with a tool per control).
std::string toolText(HWND main, HWND widget) {
    HWND tips = nullptr;
    for (HWND t : threadWindows(TOOLTIPS_CLASSW))
        if (::GetWindow(t, GW_OWNER) == main && ::SendMessageW(t, TTM_GETTOOLCOUNT, 0, 0) > 1)
            tips = t;
    if (!tips) return "(no tooltip)";
    wchar_t text[1024] = L"";
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = main;
    tool.uId = reinterpret_cast<UINT_PTR>(widget);
    tool.lpszText = text;
    ::SendMessageW(tips, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
    return win32::utf8FromWide(text);
}

std::string tipText(HWND main, const char* control) {
    return toolText(main, ::GetDlgItem(main, win32::controlId(control)));
}

std::string sj(const char* utf8) {
    return *encodeSjis(utf8);
}

std::wstring windowText(HWND hwnd) {
    wchar_t text[512];
    const int n = ::GetWindowTextW(hwnd, text, 512);
    return std::wstring(text, static_cast<std::size_t>(n));
}

// Text typed through an input method counts as a key: a composition's result or string, and
// characters that came with no key pressed. Each case starts with the marks set back.
TEST_F(Win32ViewTest, TextFromAnInputMethodMarksTheUnitOnce) {
    const std::string base = kAppTitle;
    struct Input {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    const Input inputs[] = {{"composition result", WM_IME_COMPOSITION, 0, GCS_RESULTSTR},
                            {"composition string", WM_IME_COMPOSITION, 0, GCS_COMPSTR},
                            {"input method character", WM_IME_CHAR, L'戦', 1},
                            {"character without a key", WM_CHAR, L'車', 1}};
    for (const Input& input : inputs) {
        SCOPED_TRACE(input.what);
        resetMarks();
        ::SendMessageW(control("Uname"), input.message, input.wParam, input.lParam);
        EXPECT_EQ(caption(), base + " **");
    }
    // A composition that brings no text is no input.
    resetMarks();
    ::SendMessageW(control("Uname"), WM_IME_COMPOSITION, 0, 0);
    EXPECT_EQ(caption(), base);

    // The characters of one result are one input: counted once, until the window has handled
    // what was queued with them.
    resetMarks();
    ::SendMessageW(control("Uname"), WM_IME_CHAR, L'戦', 1);
    ASSERT_EQ(caption(), base + " **");
    f.form.sendEditEvent(EditEvent::Reset);
    ::SendMessageW(control("Uname"), WM_IME_CHAR, L'車', 1);
    EXPECT_EQ(caption(), base) << "the second character of the same result counted again";

    // A key the input method takes is counted when it is pressed; the text it brings while it
    // is down is not counted again. After it is let go, text that comes alone counts.
    resetMarks();
    key("Uname", WM_KEYDOWN, VK_PROCESSKEY);
    ASSERT_EQ(caption(), base + " **");
    f.form.sendEditEvent(EditEvent::Reset);
    ::SendMessageW(control("Uname"), WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
    ::SendMessageW(control("Uname"), WM_IME_CHAR, L'戦', 1);
    pump();
    EXPECT_EQ(caption(), base) << "the key's own text counted twice";
    key("Uname", WM_KEYUP, VK_PROCESSKEY);
    resetMarks();
    ::SendMessageW(control("Uname"), WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
    EXPECT_EQ(caption(), base + " **");

    // A typed character: its key counts, its character message does not count again.
    resetMarks();
    key("Uname", WM_KEYDOWN, 'A');
    f.form.sendEditEvent(EditEvent::Reset);
    pump();  // the character the key gave
    EXPECT_EQ(caption(), base);
    key("Uname", WM_KEYUP, 'A');
}

// The boxes and lists where the window turns the input method off have no input method context:
// the system's input method composes nothing there. The other boxes keep the thread's.
TEST_F(Win32ViewTest, TheInputMethodIsOffWhereTheWindowTurnsItOff) {
    auto hasContext = [this](const std::string& name) {
        HWND hwnd = control(name.c_str());
        HIMC context = ::ImmGetContext(hwnd);
        if (context) ::ImmReleaseContext(hwnd, context);
        return context != nullptr;
    };
    for (const EditBox& e : f.form.edits())
        EXPECT_EQ(hasContext(e.name()), !e.inputMethodOff) << e.name();
    for (const ComboList& l : f.form.lists()) {
        if (l.inputMethodOff) {
            EXPECT_FALSE(hasContext(l.name())) << l.name();
        }
    }
    for (const char* off : {"Skym1", "Pow3", "Eecm5", "Ustyle", "Wtype2"})
        EXPECT_FALSE(hasContext(off)) << off;
    for (const char* on : {"Uname", "Wname1", "Uhp"}) EXPECT_TRUE(hasContext(on)) << on;
}

// A composition the input method holds in a box is committed into it before a command runs: the
// menu bar's confirm stores it in its own unit and leaves nothing composing. Wine's own input
// method keeps the composition the test sets, as one typed would be kept, and completes it when
// told to.
TEST_F(Win32ViewTest, ACompositionIsCommittedIntoItsBoxBeforeACommand) {
    ::ShowWindow(window->handle(), SW_SHOW);
    HWND name = control("Uname");
    ::SetFocus(name);
    ASSERT_EQ(::GetFocus(), name);
    HIMC context = ::ImmGetContext(name);
    ASSERT_NE(context, nullptr);
    std::wstring composed = L"ひこうき";
    const auto bytes = static_cast<DWORD>(composed.size() * sizeof(wchar_t));
    EXPECT_TRUE(
        ::ImmSetCompositionStringW(context, SCS_SETSTR, composed.data(), bytes, nullptr, 0));
    pump();
    EXPECT_EQ(::ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0),
              static_cast<LONG>(bytes))
        << "the composition stands";
    ::SendMessageW(window->handle(), WM_COMMAND, static_cast<WPARAM>(win32::menuCommandId("N4")),
                   0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.document.record(0).data())),
              sj("ひこうき"));
    EXPECT_EQ(windowText(name), composed);
    // Wine's edit control shows a composition in its text, so the box held it before; what the
    // command must leave is no composition standing, which would come again into the next unit.
    EXPECT_EQ(::ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0), 0);
    ::ImmReleaseContext(name, context);
}

// A caption wider than its check box is shortened with an ellipsis on screen, its start kept;
// one that fits is shown whole, "&" as itself. The model keeps the name whole.
TEST_F(Win32ViewTest, ACaptionWiderThanItsBoxEndsInAnEllipsis) {
    struct Case {
        const char* name;
        bool whole;
    };
    const Case cases[] = {{"神聖帝国連邦国A", true},  // 15 bytes, the most a file holds
                          {"神聖帝国連邦国家連合", false},
                          {"A&B", true},
                          {"", true}};
    HWND box = control("Unat_3");
    RECT r;
    ::GetClientRect(box, &r);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.form.check("Unat_3").setCaption(sj(c.name));
        const std::wstring name = win32::wideFromUtf8(c.name);
        const std::wstring shown = windowText(box);
        if (c.whole) {
            EXPECT_EQ(shown, win32::withoutMnemonics(name));
        } else {
            ASSERT_GT(shown.size(), 1u);
            EXPECT_EQ(shown.back(), L'\u2026');
            EXPECT_EQ(name.rfind(shown.substr(0, shown.size() - 1), 0), 0u);
            EXPECT_GT(textWidth(box, shown + L"x"), textWidth(box, shown));
        }
        EXPECT_LE(textWidth(box, shown) + ::GetSystemMetrics(SM_CXMENUCHECK), r.right)
            << "the text runs past the box";
        EXPECT_EQ(f.form.check("Unat_3").caption(), sj(c.name));
    }
    // Every caption of the window fits whole, the longest names a file holds included.
    for (int k = 1; k <= 12; ++k)
        f.form.check("Unat_" + std::to_string(k)).setCaption(sj("神聖帝国連邦国A"));
    for (const CheckBox& check : f.form.checks())
        EXPECT_EQ(windowText(control(check.name().c_str())),
                  win32::withoutMnemonics(win32::wideFromSjis(check.caption())))
            << check.name();
}

// A list drops down as wide as its longest item in the window's font (a marked item in bold),
// and a list of short items as wide as its box.
// Every list's field stays inside the place the arrangement gives it, so that a column of lists
// (the weapons' types) does not run into the row below; at any resolution of the screen.
TEST_F(Win32ViewTest, WholeListsStayInsideTheirRows) {
    int lists = 0;
    for (const LayoutItem& item : mainFormLayout()) {
        HWND w = control(item.name.c_str());
        wchar_t cls[32] = L"";
        if (!w || !::GetClassNameW(w, cls, 32) || std::wstring(cls) != L"ComboBox") continue;
        ++lists;
        RECT field;
        ::GetWindowRect(w, &field);
        EXPECT_LE(field.bottom - field.top, item.rect.height) << item.name;
    }
    EXPECT_GT(lists, 5);
}

TEST_F(Win32ViewTest, AListDropsDownAsWideAsItsLongestItem) {
    struct Case {
        const char* longest;
        bool marked;
        bool wider;
    };
    const Case cases[] = {{"神聖帝国連邦国家連合の重装魔法騎士団の第一突撃大隊", false, true},
                          {"A", false, false},
                          {"神聖帝国連邦国家連合の重装魔法騎士団", true, true},
                          {"歩兵", true, false}};
    const auto& layout = mainFormLayout();
    const auto uno = std::find_if(layout.begin(), layout.end(),
                                  [](const LayoutItem& item) { return item.name == "Uno"; });
    ASSERT_NE(uno, layout.end());
    HWND combo = control("Uno");
    RECT box;
    ::GetWindowRect(combo, &box);
    ASSERT_EQ(box.right - box.left, uno->rect.width);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.longest);
        f.form.list("Uno").setItems({sj("1"), sj(c.longest)});
        f.form.list("Uno").setMarks({false, c.marked});
        HFONT font = win32::createWindowFont(uno->fontPx, c.marked);
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ before = ::SelectObject(dc, font);
        const std::wstring text = win32::wideFromUtf8(c.longest);
        SIZE item{};
        ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &item);
        ::SelectObject(dc, before);
        ::DeleteDC(dc);
        ::DeleteObject(font);
        ASSERT_EQ(item.cx > uno->rect.width, c.wider) << "the case does not show what it is for";

        ::SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
        const auto dropped = static_cast<int>(::SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0));
        ::SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
        if (c.wider)
            EXPECT_GE(dropped, item.cx + ::GetSystemMetrics(SM_CXVSCROLL));
        else
            EXPECT_EQ(dropped, uno->rect.width);
    }
}

// What the window and each of its widgets show, one line each: class, place, text, visible and
// enabled, the check mark, a list's items and selection, the tooltip's text.
std::vector<std::string> shownState(HWND main) {
    std::vector<std::string> lines{win32::utf8FromWide(windowText(main))};
    for (HWND w = ::GetWindow(main, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
        wchar_t cls[64] = L"";
        ::GetClassNameW(w, cls, 64);
        RECT r;
        ::GetWindowRect(w, &r);
        std::string line = win32::utf8FromWide(cls) + " " + std::to_string(::GetDlgCtrlID(w)) +
                           " " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                           std::to_string(r.right - r.left) + "x" +
                           std::to_string(r.bottom - r.top) + " [" +
                           win32::utf8FromWide(windowText(w)) + "]";
        const LONG style = ::GetWindowLongW(w, GWL_STYLE);
        line += (style & WS_VISIBLE) ? " shown" : " hidden";
        line += (style & WS_DISABLED) ? " greyed" : "";
        if (std::wstring(cls) == L"Button")
            line += " check " + std::to_string(::SendMessageW(w, BM_GETCHECK, 0, 0));
        if (std::wstring(cls) == L"ComboBox") {
            const int count = static_cast<int>(::SendMessageW(w, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                wchar_t item[256] = L"";
                ::SendMessageW(w, CB_GETLBTEXT, static_cast<WPARAM>(i),
                               reinterpret_cast<LPARAM>(item));
                line += " |" + win32::utf8FromWide(item);
            }
            line += " selected " + std::to_string(::SendMessageW(w, CB_GETCURSEL, 0, 0));
        }
        lines.push_back(line + " tip [" + toolText(main, w) + "]");
    }
    return lines;
}

// The window is made once the start-up has read the settings and the unit: made on a model that
// already shows a unit (a name shortened, hints shown, another page), it shows all that as a
// window made before and given it all since does.
TEST_F(Win32ViewTest, AWindowMadeOnAShownUnitShowsWhatOneGivenItLaterShows) {
    f.form.check("Unat_3").setCaption(sj("神聖帝国連邦国家連合"));
    f.form.check("Unat_10").setCaption(sj("A&B"));
    f.form.S1Click();
    f.form.page("Unation_grp").setActivePage(1);
    f.form.showUnit(2);
    const std::vector<std::string> givenLater = shownState(window->handle());
    ASSERT_TRUE(std::any_of(givenLater.begin(), givenLater.end(), [](const std::string& line) {
        return line.find("\u2026") != std::string::npos;
    })) << "a shortened name";
    window.reset();
    window = std::make_unique<win32::MainWindow>(f.form, ::GetModuleHandleW(nullptr));
    const std::vector<std::string> made = shownState(window->handle());
    ASSERT_EQ(made.size(), givenLater.size());
    for (std::size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i], givenLater[i]);
}

// The text of the tooltip shown beside a menu command, empty while none is shown.
std::string shownMenuHint(HWND main) {
    for (HWND tip : threadWindows(TOOLTIPS_CLASSW)) {
        if (::GetWindow(tip, GW_OWNER) != main || !::IsWindowVisible(tip)) continue;
        wchar_t text[1024] = L"";
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = main;
        tool.uId = reinterpret_cast<UINT_PTR>(main);
        tool.lpszText = text;
        ::SendMessageW(tip, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
        if (text[0]) return win32::utf8FromWide(text);
    }
    return {};
}

// The sub-menu of the menu bar that holds a command.
HMENU menuHolding(HWND main, const char* command) {
    HMENU bar = ::GetMenu(main);
    for (int i = 0; i < ::GetMenuItemCount(bar); ++i)
        if (HMENU sub = ::GetSubMenu(bar, i);
            sub && ::GetMenuState(sub, static_cast<UINT>(win32::menuCommandId(command)),
                                  MF_BYCOMMAND) != static_cast<UINT>(-1))
            return sub;
    return nullptr;
}

TEST_F(Win32ViewTest, AMenuCommandsHintShowsBesideItWhileHintsAreShown) {
    HWND main = window->handle();
    HMENU options = menuHolding(main, "S1");
    ASSERT_NE(options, nullptr);
    auto select = [&](const char* command) {
        ::SendMessageW(main, WM_MENUSELECT,
                       MAKEWPARAM(static_cast<UINT>(win32::menuCommandId(command)), MF_STRING),
                       reinterpret_cast<LPARAM>(options));
    };
    const std::string hint = f.form.menu("S1").hint();
    ASSERT_FALSE(hint.empty());
    select("S1");
    EXPECT_EQ(shownMenuHint(main), "") << "hints are off";
    f.form.S1Click();
    ASSERT_TRUE(f.form.window().showHints);
    select("S1");
    EXPECT_EQ(shownMenuHint(main), hint);
    ASSERT_TRUE(f.form.menu("N8").hint().empty());
    select("N8");
    EXPECT_EQ(shownMenuHint(main), "") << "a command without a hint";
    select("S1");
    ::SendMessageW(main, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);  // the menu closed
    EXPECT_EQ(shownMenuHint(main), "");
    select("S1");
    ::SendMessageW(main, WM_EXITMENULOOP, FALSE, 0);
    EXPECT_EQ(shownMenuHint(main), "");
    f.form.S1Click();
}

TEST_F(Win32ViewTest, HintsShowOnlyWhileS1IsChecked) {
    HWND main = window->handle();
    EXPECT_EQ(tipText(main, "Uname"), "");
    EXPECT_EQ(tipText(main, "Umove_grp"), "");
    ::SendMessageW(main, WM_COMMAND, static_cast<WPARAM>(win32::menuCommandId("S1")), 0);
    ASSERT_TRUE(f.form.menu("S1").checked());
    EXPECT_EQ(::GetMenuState(::GetMenu(main), static_cast<UINT>(win32::menuCommandId("S1")),
                             MF_BYCOMMAND) &
                  MF_CHECKED,
              static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(tipText(main, "Uname"), "ユニットの名称を入力します。");
    EXPECT_EQ(tipText(main, "Umove_grp"), "移動する際に消費する移動力を入力します。");
    // A hint that changes while hints are shown is shown at once.
    f.form.edit("Uorgno").setText("10");
    f.form.edit("Uprice").setText("1500");
    EXPECT_EQ(tipText(main, "Uprice"), "値段は合計15000です。");
    ::SendMessageW(main, WM_COMMAND, static_cast<WPARAM>(win32::menuCommandId("S1")), 0);
    EXPECT_FALSE(f.form.menu("S1").checked());
    EXPECT_EQ(tipText(main, "Uname"), "");
    EXPECT_EQ(tipText(main, "Umove_grp"), "");
}

TEST_F(Win32ViewTest, StepButtonsActOnMouseDownOfAnyButton) {
    int downs = 0;
    int clicks = 0;
    f.form.button("GrpUp").onMouseDown = [&] { ++downs; };
    f.form.button("GrpUp").onClick = [&] { ++clicks; };
    HWND up = control("GrpUp");
    ::SendMessageW(up, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(downs, 1);
    ::SendMessageW(up, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    ::SendMessageW(up, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(up, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    pump();
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(clicks, 0);
}

// A check box on a nation page stands on the page's body: on screen, the box's room right of its
// caption has the colour of the body beside it.
TEST_F(Win32ViewTest, TheNationBoxesStandOnTheirPagesBody) {
    window->show();
    f.form.check("Unat_2").setCaption(sj("国"));
    ::RedrawWindow(window->handle(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT box;
    ::GetWindowRect(control("Unat_2"), &box);
    RECT next;
    ::GetWindowRect(control("Unat_3"), &next);
    HDC screen = ::GetDC(nullptr);
    const COLORREF inBox = ::GetPixel(screen, box.right - 3, (box.top + box.bottom) / 2);
    const COLORREF between = ::GetPixel(screen, (box.right + next.left) / 2, box.top - 1);
    ::ReleaseDC(nullptr, screen);
    EXPECT_EQ(inBox, between);
}

// A push button is pressed and clicked with the mouse without taking the focus from the box
// being typed in; let go outside, it does nothing.
TEST_F(Win32ViewTest, APushButtonIsClickedWithoutTakingTheFocus) {
    window->show();
    int clicks = 0;
    f.form.button("Unit_Fwd").onClick = [&] { ++clicks; };
    HWND forward = control("Unit_Fwd");
    ::SetFocus(control("Uname"));
    ASSERT_EQ(::GetFocus(), control("Uname"));
    ::SendMessageW(forward, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(::SendMessageW(forward, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    ::SendMessageW(forward, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(::GetFocus(), control("Uname"));
    EXPECT_EQ(::SendMessageW(forward, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    ::SendMessageW(forward, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(forward, WM_LBUTTONUP, 0, MAKELPARAM(-20, -20));
    EXPECT_EQ(clicks, 1) << "let go outside the button";
    EXPECT_EQ(::GetFocus(), control("Uname"));
}

// Tab goes through the window's boxes, lists and check boxes in the arrangement's order, the
// order the Linux view's widgets are made in, and round to the first again; no push button and
// no list that is no tab stop takes the focus.
TEST_F(Win32ViewTest, TabGoesThroughTheControlsInTheirOrderWithoutThePushButtons) {
    window->show();
    const int page = f.form.page("Unation_grp").activePage();
    std::vector<std::string> expected;
    std::vector<std::string> pages;
    for (const LayoutItem& item : mainFormLayout()) {
        if (item.kind == LayoutKind::Page) pages.push_back(item.name);
        if (item.kind != LayoutKind::Control && item.kind != LayoutKind::Tabs) continue;
        const Control* c = f.form.find(item.name);
        const auto on = std::find(pages.begin(), pages.end(), item.parent);
        const bool onPage = on == pages.end() || on - pages.begin() == page;
        if (c->kind() == ControlKind::Button || c->kind() == ControlKind::Image) continue;
        if (c->kind() == ControlKind::List && !static_cast<const ComboList*>(c)->tabStop) continue;
        if (c->visible() && onPage) expected.push_back(item.name);
    }
    ASSERT_GT(expected.size(), 150u);
    // The order the dialog keys follow: the tab stops among the window's children, first to
    // last, that are shown and enabled.
    std::map<HWND, std::string> names;
    for (const LayoutItem& item : mainFormLayout())
        names[::GetDlgItem(window->handle(), win32::controlId(item.name))] = item.name;
    std::vector<std::string> stops;
    for (HWND c = ::GetWindow(window->handle(), GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        const LONG style = ::GetWindowLongW(c, GWL_STYLE);
        if ((style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE))
            stops.push_back(names.count(c) ? names[c] : "(not a control)");
    }
    EXPECT_EQ(stops, expected);

    // The keys themselves: past the picture's step buttons, and round from the last to the first
    // and back.
    auto tab = [&](const std::string& from, bool back) {
        ::SetFocus(control(from.c_str()));
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_SHIFT] = back ? 0x80 : 0;
        ::SetKeyboardState(keys);
        MSG msg{::GetFocus(), WM_KEYDOWN, VK_TAB, 1, 0, {}};
        if (!window->preview(msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        keys[VK_SHIFT] = 0;
        ::SetKeyboardState(keys);
        return names.count(::GetFocus()) ? names[::GetFocus()] : "(not a control)";
    };
    const auto after = [&](const char* name) {
        return *(std::find(expected.begin(), expected.end(), name) + 1);
    };
    EXPECT_EQ(tab("Ustyle", false), after("Ustyle"));
    EXPECT_EQ(tab(expected.back(), false), expected.front());
    EXPECT_EQ(tab(expected.front(), true), expected.back());
    EXPECT_EQ(tab(after("Ustyle"), true), "Ustyle");
}

// A writer over a file with its backup: what differs from the backup is tinted, its tooltip holds
// the backup's value, and the unit list draws a changed unit on the tint.
TEST(Win32ViewMarks, WhatDiffersFromTheBackupIsTintedAndNamesTheBackupsValue) {
    BackedEditor e(demo::makeDemoUnitFile());
    win32::MainWindow window(e.form(), ::GetModuleHandleW(nullptr));
    HWND main = window.handle();
    const int hp = std::stoi(e.form().edit("Uhp").text());
    e.confirmHitPoints(0, std::to_string((hp + 1) % 100));
    ASSERT_FALSE(e.form().edit("Uhp").original().empty());
    ASSERT_TRUE(e.form().edit("Uname").original().empty());
    ASSERT_TRUE(e.form().list("Uno").marked(0));
    ASSERT_FALSE(e.form().list("Uno").marked(1));

    const COLORREF tint = RGB(0xFF, 0xE4, 0x9C);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(::GetDC(nullptr), 100, 20);
    ::SelectObject(dc, bitmap);
    auto background = [&](const char* control) {
        ::SetBkColor(dc, RGB(1, 2, 3));
        ::SendMessageW(main, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                       reinterpret_cast<LPARAM>(::GetDlgItem(main, win32::controlId(control))));
        return ::GetBkColor(dc);
    };
    EXPECT_EQ(background("Uhp"), tint);
    EXPECT_NE(background("Uname"), tint);

    // The tooltip holds the backup's value while hints are off.
    ASSERT_FALSE(e.form().window().showHints);
    EXPECT_EQ(tipText(main, "Uhp"), e.form().edit("Uhp").original());
    EXPECT_EQ(tipText(main, "Uname"), "");

    auto drawnUnit = [&](int unit) {
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_COMBOBOX;
        draw.CtlID = static_cast<UINT>(win32::controlId("Uno"));
        draw.itemID = static_cast<UINT>(unit);
        draw.itemAction = ODA_DRAWENTIRE;
        draw.hwndItem = ::GetDlgItem(main, win32::controlId("Uno"));
        draw.hDC = dc;
        draw.rcItem = RECT{0, 0, 100, 20};
        ::SendMessageW(main, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
        return ::GetPixel(dc, 98, 1);  // past the text
    };
    EXPECT_EQ(drawnUnit(0), tint);
    EXPECT_EQ(drawnUnit(1), ::GetSysColor(COLOR_WINDOW));
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
}

std::string cell(HWND table, int row, int column) {
    return win32::utf8FromWide(listCell(table, row, column));
}

TEST(Win32ChangeList, ListsWhatDiffersFromTheBackupAndRevertsTheChosenRows) {
    BackedEditor e(demo::makeDemoUnitFile());
    win32::MainWindow window(e.form(), ::GetModuleHandleW(nullptr));
    const std::string hp = e.form().edit("Uhp").text();
    const std::string changed = std::to_string((std::stoi(hp) + 1) % 100);
    e.confirmHitPoints(0, changed);
    e.form().ChangesClick();
    const std::vector<HWND> lists = threadWindows(L"VarnChangeList");
    ASSERT_EQ(lists.size(), 1u);
    HWND list = lists.front();
    EXPECT_TRUE(::IsWindowVisible(list));
    HWND table = ::GetDlgItem(list, win32::ChangeListWindow::kTableId);
    ASSERT_EQ(::SendMessageW(table, LVM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(cell(table, 0, 0), decodeSjis(e.form().list("Uno").items()[0]));
    EXPECT_EQ(cell(table, 0, 1), std::string(fieldForControl("Uhp")->label));
    EXPECT_EQ(cell(table, 0, 2), hp);
    EXPECT_EQ(cell(table, 0, 3), changed);
    wchar_t count[64];
    ::GetDlgItemTextW(list, win32::ChangeListWindow::kCountId, count, 64);
    EXPECT_EQ(win32::utf8FromWide(count), "1 件");

    // A filter that names another field leaves nothing.
    ::SetDlgItemTextW(list, win32::ChangeListWindow::kFilterId,
                      win32::wideFromUtf8(fieldForControl("Uname")->label).c_str());
    EXPECT_EQ(::SendMessageW(table, LVM_GETITEMCOUNT, 0, 0), 0);
    ::SetDlgItemTextW(list, win32::ChangeListWindow::kFilterId, L"");
    ASSERT_EQ(::SendMessageW(table, LVM_GETITEMCOUNT, 0, 0), 1);

    LVITEMW chosen{};
    chosen.stateMask = LVIS_SELECTED;
    chosen.state = LVIS_SELECTED;
    ::SendMessageW(table, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&chosen));
    ::SendMessageW(::GetDlgItem(list, win32::ChangeListWindow::kRevertId), BM_CLICK, 0, 0);
    EXPECT_EQ(e.form().edit("Uhp").text(), hp);
    EXPECT_EQ(e.image(), e.loaded);
    EXPECT_EQ(::SendMessageW(table, LVM_GETITEMCOUNT, 0, 0), 0);
}

}  // namespace
}  // namespace varn::test
