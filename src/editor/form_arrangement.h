#pragma once

#include <string>
#include <vector>

#include "platform/geometry.h"

namespace varn {

enum class Align { Left, Center };

struct Size {
    int width = 0;
    int height = 0;
};

enum class LayoutKind {
    Group,    // a titled group box
    Frame,    // a plain frame without a title
    Label,    // a static text
    Control,  // a widget for the window model's control of the same name
    Tabs,     // the page control (a control of the model as well)
    Page,     // a page of the page control
};

// One widget of the main window. Rectangles are in the parent's coordinates; the parent is named
// by its objectName, empty for the window's central area.
struct LayoutItem {
    LayoutKind kind;
    std::string name;
    std::string parent;
    Rect rect;
    int fontPx = 12;
    std::string text;            // group title, label text or page title
    std::string accessibleName;  // controls: the label or caption that names them, qualified
    std::string hint;            // groups and labels that carry a hint of their own
    Align align = Align::Left;   // of a label's text, always centred vertically
};

// One item of the main menu. Items without a parent stand on the menu bar; an item with children
// opens a menu, one without is a command.
struct MenuPlace {
    const char* name;
    const char* caption;  // UTF-8, with the mnemonic after "&"
    const char* parent = nullptr;
    bool separatorBefore = false;
    bool checkable = false;
    const char* keys = nullptr;  // its shortcut keys, "Ctrl+Y; Ctrl+Shift+Z"
};

// The main menu, each item after its parent, in order; and the nation boxes' pop-up menu.
const std::vector<MenuPlace>& mainMenuTree();
const std::vector<MenuPlace>& nationPopupMenu();
bool hasMenuChildren(const char* name);

// Every widget of the main window in tab order, each container before what it holds.
const std::vector<LayoutItem>& mainFormLayout();

// The central area that holds them, without the menu bar.
Size mainFormClientSize();

}  // namespace varn
