#pragma once

#include <memory>
#include <string>

#include "x11/x11_harness.h"

namespace varn::x11 {

inline constexpr const char* kWriterTitle = "リアルタイムヴェルダリスユニットエディター";
inline constexpr const char* kReadOnlyTitle =
    "リアルタイムヴェルダリスユニットエディター（参照専用）";

// One varn-editor process on the test display, started in folder with the lock files of
// runtimeDir, and driven through its windows as a person would: the mouse on the menu bar and
// the buttons, the keyboard in menus and question boxes.
class Editor {
  public:
    Editor(const fs::path& folder, const fs::path& runtimeDir, const std::string& name);

    Child& process() { return *process_; }
    // What the editor wrote on stderr so far.
    std::string errors() const;

    // Waits for the main window with this caption (a regular expression) after the open file's
    // name and folder: the file given, else the start folder's Unit.vz4; 0 when it did not come.
    Window waitForMainWindow(const std::string& caption, const fs::path& file = {});
    // The main window's whole title with that file open and this caption.
    std::string titleWith(const std::string& caption, const fs::path& file = {}) const;
    Window mainWindow() const { return main_; }
    std::string title() const { return windowName(main_); }

    // The window at the front with the keyboard focus, as after a click on it.
    bool bringToFront();
    bool clickNextUnit();  // the button "＞" beside the unit list
    // A click in the middle of a control of the main window, by its name (a box, a button).
    bool clickControl(const std::string& name);
    // Opens a menu of the menu bar by its letter: the mouse on "ファイル(&F)", or Alt and the
    // letter for the others (the key press counts as an edit there, as any key in the window).
    bool openFileMenuByMouse();
    bool openMenuByKey(char letter);
    // Waits for a window of this editor besides the main window: a menu, a question box.
    Window waitForOtherWindow(const std::string& titleRegex = "");
    bool otherWindowShown(const std::string& titleRegex = "") const;
    // Waits until nothing but the main window is shown.
    bool waitForMainWindowAlone();

  private:
    int menuBarHeight() const;

    std::unique_ptr<Child> process_;
    fs::path folder_;
    fs::path errPath_;
    Window main_ = 0;
};

// The test display, or a failure message saying why there is none.
#define VARN_REQUIRE_DISPLAY()                             \
    do {                                                   \
        std::string why;                                   \
        ASSERT_NE(::varn::x11::testDisplay(&why), nullptr) \
            << "no X display for the test: " << why;       \
    } while (false)

}  // namespace varn::x11
