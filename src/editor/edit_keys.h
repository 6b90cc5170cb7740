#pragma once

namespace varn {

// A key as the window's key preview sees it, named the same in every view.
enum class KeyName {
    Character,  // a key that types a character (letters, digits, signs, space)
    Backspace,
    Delete,
    Insert,
    Tab,
    Enter,
    Escape,
    Navigation,  // arrows, Home, End, Page Up, Page Down
    Function,    // F1 … F24
    Modifier,    // Shift, Ctrl, Alt, the Windows keys, the lock keys, alone
    Other,       // anything else (a key taken by an input method, the menu key, …)
};

struct KeyPress {
    KeyName key = KeyName::Other;
    char letter = 0;  // for a Character: its key's letter or digit, upper case ('V', '5')
    bool control = false;
    bool alt = false;
    bool shift = false;
};

// Whether a key can change a value in the window and so marks the shown unit as edited: typed
// characters, Backspace and Delete, and the keys of cut, paste, undo and redo in a box. Keys that
// move, leave, ask for help or open a menu (Tab, arrows, Escape, function keys, modifiers alone,
// Alt with a letter) change nothing and mark nothing.
bool keyCanEdit(const KeyPress& key);

}  // namespace varn
