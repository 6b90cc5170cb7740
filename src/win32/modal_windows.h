#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/geometry.h"

namespace varn::win32 {

// The input box: a prompt, an edit box that typing keeps within maxBytes of Shift-JIS (0 for no
// limit), ＯＫ and キャンセル. The edited text on ＯＫ (UTF-8), defaultText on Cancel.
std::string runInputBox(HINSTANCE instance, HWND owner, std::string_view caption,
                        std::string_view prompt, std::string_view defaultText,
                        std::size_t maxBytes);

// The enlarged battle picture: a borderless teal window at geometry, closed by a click on the
// picture or by Escape. Nothing opens for a file that cannot be read as a picture.
void runEnlargedPicture(HINSTANCE instance, HWND owner, const std::string& path,
                        const Rect& geometry);

// A text laid out in columns (the command line's help), shown whole in a fixed-pitch font in a
// read-only box that can be copied from, with ＯＫ; in the middle of the screen.
void runTextWindow(HINSTANCE instance, std::string_view caption, std::string_view text);

// The About window, its top left corner at topLeft.
void runAboutWindow(HINSTANCE instance, HWND owner, const Point& topLeft);

}  // namespace varn::win32
