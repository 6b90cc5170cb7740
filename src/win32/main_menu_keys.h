#pragma once

#include <windows.h>

namespace varn::win32 {

// The main menu's keys, in the main window and in the editor's other windows (the unit table, the
// change list): each is handed to the main window's menu, as a command's keys work from every
// window of the editor. A text box keeps its own undo and redo.
class MainMenuKeys {
  public:
    MainMenuKeys();
    ~MainMenuKeys();
    MainMenuKeys(const MainMenuKeys&) = delete;
    MainMenuKeys& operator=(const MainMenuKeys&) = delete;

    // For the message loop: true when the key pressed was one of the menu's, now sent to the
    // main window as its command.
    bool translate(HWND mainWindow, MSG& msg) const;

  private:
    HACCEL all_ = nullptr;
    HACCEL box_ = nullptr;  // all but undo and redo
};

}  // namespace varn::win32
