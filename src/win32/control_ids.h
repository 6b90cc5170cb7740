#pragma once

#include <string_view>

namespace varn::win32 {

// The Win32 ids of the main window's widgets and menu commands, made from their places in the
// arrangement and the menu trees, so that anything that knows a control's name (a test driver)
// finds its window or command. 0 for a name the window lacks.
inline constexpr int kFirstControlId = 1000;
inline constexpr int kFirstMenuId = 3000;
int controlId(std::string_view name);
int menuCommandId(std::string_view name);

// The class name of the main window.
inline constexpr wchar_t kMainWindowClass[] = L"Varn_Main";

}  // namespace varn::win32
