#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace varn::win32 {

// The shortcut keys of a menu item as the menu tree writes them ("Ctrl+Y; Ctrl+Shift+Z"): one
// accelerator entry per key combination, for the command id. Unknown names are left out.
std::vector<ACCEL> menuAccelerators(const char* keys, int commandId);

// The first combination, as a menu shows it after a tab ("Ctrl+Z").
std::wstring menuKeyText(const char* keys);

}  // namespace varn::win32
