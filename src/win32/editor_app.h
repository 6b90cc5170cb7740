#pragma once

#include <windows.h>

#include <functional>

namespace varn {
class TVarn_Main;
}

namespace varn::win32 {

// The Windows editor's program entry: the command line (read from the system's UTF-16 form),
// the single-instance lock, the window model with its Win32 view, and the message loop.
// whenShown, if given, runs once the main window has been shown (for start-up timing).
int runEditor(const std::function<void(HWND, TVarn_Main&)>& whenShown = {});

}  // namespace varn::win32
