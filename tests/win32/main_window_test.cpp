// The Win32 view in this process over a window model of chosen bytes: its menus follow the model,
// and the key preview counts what the Linux view counts.
#include <gtest/gtest.h>

#include <memory>

#include "support/form_fixture.h"
#include "unitfile/sjis_codec.h"
#include "win32/control_ids.h"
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
    // A modifier alone counts when it is let go.
    key("Uno", WM_KEYDOWN, VK_SHIFT);
    EXPECT_EQ(caption(), base);
    key("Uno", WM_KEYUP, VK_SHIFT);
    EXPECT_EQ(caption(), base + " **");
    f.form.sendEditEvent(EditEvent::Reset);
    // Any other key counts when it comes.
    key("Udef_high", WM_KEYDOWN, '5');
    EXPECT_EQ(caption(), base + " **");
}

}  // namespace
}  // namespace varn::test
