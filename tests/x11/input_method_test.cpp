// Japanese typed into the real editor through a real input method, fcitx5 with mozc, as a modder
// types it: a name composed and confirmed on the menu bar, a number in a weapon box, a number in
// the hit points, a name typed into a cell of the unit table; the file written is then read back.
// tools/ime-check.sh runs it (a session bus, a normal user: mozc refuses root); elsewhere it is
// skipped. It keeps pictures of the window in $VARN_IME_PICTURES when that is set.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

#include "demo/demo_data.h"
#include "editor/form_arrangement.h"
#include "support/temp_folder.h"
#include "unitfile/field_codec.h"
#include "unitfile/record_layout.h"
#include "unitfile/sjis_codec.h"
#include "unitfile/unit_file_image.h"
#include "x11/editor_driver.h"

namespace varn::x11 {
namespace {

using Bytes = std::vector<std::uint8_t>;

const char* const kTableTitle = "ユニット一覧";

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::span<const std::uint8_t> recordIn(const Bytes& file, int unit) {
    return std::span<const std::uint8_t>(file).subspan(recordOffset(unit), kRecordSize);
}

std::string nameOf(const Bytes& file, int unit) {
    return decodeSjis(textField(recordIn(file, unit).first(41)));
}

unsigned numberOf(const Bytes& file, int unit, const char* control) {
    return decodeField(recordIn(file, unit), *fieldForControl(control)).number;
}

// The input method's settings: the keyboard and mozc, mozc the one switched to.
void writeProfile(const fs::path& config) {
    fs::create_directories(config / "fcitx5");
    std::ofstream(config / "fcitx5" / "profile") << "[Groups/0]\n"
                                                    "Name=Default\n"
                                                    "Default Layout=us\n"
                                                    "DefaultIM=mozc\n\n"
                                                    "[Groups/0/Items/0]\n"
                                                    "Name=keyboard-us\n"
                                                    "Layout=\n\n"
                                                    "[Groups/0/Items/1]\n"
                                                    "Name=mozc\n"
                                                    "Layout=\n\n"
                                                    "[GroupOrder]\n"
                                                    "0=Default\n";
}

void pause(std::chrono::milliseconds d) {
    std::this_thread::sleep_for(d);
}

class InputMethodCheck {
  public:
    InputMethodCheck(Editor& editor, const fs::path& pictures)
        : editor_(editor), pictures_(pictures) {}

    int menuBarHeight() const {
        const std::optional<Geometry> g = windowGeometry(editor_.mainWindow());
        return g ? g->height - mainFormClientSize().height : 0;
    }
    bool clickControl(const std::string& name) {
        for (const LayoutItem& item : mainFormLayout()) {
            if (item.name != name) continue;
            // A control's place is in its group's, whose place is in the window's.
            int x = item.rect.left + item.rect.width / 2;
            int y = item.rect.top + item.rect.height / 2;
            for (std::string parent = item.parent; !parent.empty();) {
                bool found = false;
                for (const LayoutItem& p : mainFormLayout())
                    if (p.name == parent) {
                        x += p.rect.left;
                        y += p.rect.top;
                        parent = p.parent;
                        found = true;
                        break;
                    }
                if (!found) break;
            }
            return clickAt(editor_.mainWindow(), x, y + menuBarHeight());
        }
        return false;
    }
    // The confirm on the menu bar, the entry after "ファイル(&F)", with the mouse.
    bool clickConfirm() { return clickAt(editor_.mainWindow(), 130, menuBarHeight() / 2); }
    // Switches the input method on in the widget with the keys, as Ctrl+Space would.
    static bool inputMethodOn() { return run({"fcitx5-remote", "-o"}).succeeded(); }
    static bool type(const std::string& keys) {
        return run({"xdotool", "type", "--delay", "120", keys}, 30s).succeeded();
    }
    void picture(const std::string& name) const {
        if (pictures_.empty()) return;
        pause(600ms);
        run({"import", "-window", "root", (pictures_ / (name + ".png")).string()}, 20s);
    }
    // Answers the question box in front with its default button, Yes.
    static bool answerYes() {
        pause(1s);
        const bool pressed = pressKeys("Return");
        pause(1s);
        return pressed;
    }

  private:
    Editor& editor_;
    fs::path pictures_;
};

TEST(InputMethod, WhatIsComposedIsStoredWhereItWasTyped) {
    if (!std::getenv("VARN_IME_CHECK"))
        GTEST_SKIP() << "tools/ime-check.sh runs this under fcitx5 and mozc";
    VARN_REQUIRE_DISPLAY();
    ASSERT_TRUE(onPath("fcitx5") && onPath("fcitx5-remote") && onPath("xdotool"));
    test::TempFolder temp;
    const fs::path run = temp / "run";
    fs::create_directory(run);
    fs::permissions(run, fs::perms::owner_all, fs::perm_options::replace);
    const fs::path folder = temp / "game";
    demo::writeDemoFolder(folder);
    const Bytes before = readFile(folder / "Unit.vz4");
    writeProfile(temp / "config");
    fs::path pictures;
    if (const char* p = std::getenv("VARN_IME_PICTURES")) pictures = p;

    // The input method on the test display, and the editor talking to it.
    ::setenv("XDG_CONFIG_HOME", (temp / "config").c_str(), 1);
    // Qt's input context: fcitx5's own (fcitx), or Qt's ibus one, which fcitx5 serves as ibus.
    const char* module = std::getenv("VARN_IME_MODULE");
    ::setenv("QT_IM_MODULE", module && *module ? module : "fcitx", 1);
    ::setenv("XMODIFIERS", "@im=fcitx", 1);
    Child fcitx({{"fcitx5", "--replace"}, {}, {}, run / "fcitx5.out", run / "fcitx5.err", -1});
    // Asked without starting one by the bus's activation, which would not have this display.
    ASSERT_TRUE(waitUntil([] {
        return x11::run({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                         "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                         "string:org.fcitx.Fcitx5"})
                   .out.find("boolean true") != std::string::npos;
    })) << "fcitx5 did not start";
    pause(1s);
    Editor editor(folder, run, "editor");
    ASSERT_NE(editor.waitForMainWindow(kWriterTitle), 0u) << editor.errors();
    ASSERT_TRUE(editor.bringToFront());
    InputMethodCheck check(editor, pictures);
    pause(1s);

    // Unit 1: a name composed (ひこうき, not converted) and confirmed on the menu bar while the
    // composition stands; then the next unit, which must ask nothing.
    ASSERT_TRUE(check.clickControl("Uname"));
    ASSERT_TRUE(pressKeys("ctrl+a"));
    ASSERT_TRUE(InputMethodCheck::inputMethodOn());
    ASSERT_TRUE(InputMethodCheck::type("hikouki"));
    check.picture("1-name-composing");
    ASSERT_TRUE(check.clickConfirm());
    check.picture("2-name-confirmed");
    ASSERT_TRUE(editor.clickNextUnit());
    pause(500ms);
    EXPECT_FALSE(editor.otherWindowShown()) << "the next unit asked a question";
    if (editor.otherWindowShown()) pressKeys("Escape");

    // Unit 2: 12 in a weapon box, where the input method is off, and in the hit points, where it
    // is on and mozc gives full-width digits, committed with Enter.
    ASSERT_TRUE(check.clickControl("Skym1"));
    ASSERT_TRUE(pressKeys("ctrl+a"));
    InputMethodCheck::inputMethodOn();
    ASSERT_TRUE(InputMethodCheck::type("12"));
    check.picture("3-weapon-box");
    ASSERT_TRUE(check.clickControl("Uhp"));
    ASSERT_TRUE(pressKeys("ctrl+a"));
    ASSERT_TRUE(InputMethodCheck::inputMethodOn());
    ASSERT_TRUE(InputMethodCheck::type("12"));
    check.picture("4-hit-points-composing");
    ASSERT_TRUE(pressKeys("Return"));
    check.picture("5-hit-points-committed");
    ASSERT_TRUE(check.clickConfirm());

    // Unit 3 in the table: its name cell typed through the input method, converted and stored.
    ASSERT_TRUE(pressKeys("ctrl+l"));
    ASSERT_TRUE(
        waitUntil([&] { return !visibleWindows(editor.process().pid(), kTableTitle).empty(); }));
    const Window table = visibleWindows(editor.process().pid(), kTableTitle).front();
    ASSERT_TRUE(raiseAndFocus(table));
    pause(800ms);
    for (const char* key : {"ctrl+Home", "Down", "Down", "Right"}) ASSERT_TRUE(pressKeys(key));
    ASSERT_TRUE(InputMethodCheck::inputMethodOn());
    ASSERT_TRUE(InputMethodCheck::type("bakugekiki"));
    check.picture("6-cell-composing");
    ASSERT_TRUE(pressKeys("space"));
    check.picture("7-cell-converted");
    ASSERT_TRUE(pressKeys("Return"));
    pause(300ms);
    ASSERT_TRUE(pressKeys("Return"));
    check.picture("8-cell-stored");

    // The find box filters while a name is still composed in it (seen in the pictures): on the
    // kana, then on the conversion 爆撃 (the bombers); the composition given up, the table shows
    // every unit again.
    ASSERT_TRUE(raiseAndFocus(table));
    pause(500ms);
    ASSERT_TRUE(clickAt(table, 150, 14));
    ASSERT_TRUE(InputMethodCheck::inputMethodOn());
    ASSERT_TRUE(InputMethodCheck::type("bakugeki"));
    check.picture("9-find-composing");
    ASSERT_TRUE(pressKeys("space"));
    check.picture("10-find-converting");
    ASSERT_TRUE(pressKeys("Escape"));
    ASSERT_TRUE(pressKeys("Escape"));
    check.picture("11-find-given-up");

    // Written to disk from the main window.
    ASSERT_TRUE(editor.bringToFront());
    pause(500ms);
    ASSERT_TRUE(pressKeys("alt+f"));
    pause(500ms);
    check.picture("12-file-menu");
    ASSERT_TRUE(pressKeys("w"));
    check.picture("13-write-question");
    ASSERT_TRUE(check.answerYes());
    pause(1s);

    const Bytes after = readFile(folder / "Unit.vz4");
    ASSERT_EQ(after.size(), before.size());
    std::cout << "unit 1 name: " << nameOf(after, 0) << "\n"
              << "unit 2 name: " << nameOf(after, 1) << " (before: " << nameOf(before, 1) << ")\n"
              << "unit 2 weapon 1 vs air: " << numberOf(after, 1, "Skym1") << "\n"
              << "unit 2 hit points: " << numberOf(after, 1, "Uhp") << "\n"
              << "unit 3 name: " << nameOf(after, 2) << "\n";
    EXPECT_EQ(nameOf(after, 0), "ひこうき");
    EXPECT_EQ(nameOf(after, 1), nameOf(before, 1)) << "nothing composed reaches the next unit";
    EXPECT_EQ(numberOf(after, 1, "Skym1"), 12u);
    EXPECT_EQ(numberOf(after, 1, "Uhp"), 12u);
    EXPECT_EQ(nameOf(after, 2), "爆撃機");
}

}  // namespace
}  // namespace varn::x11
