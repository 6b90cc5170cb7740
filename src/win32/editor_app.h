#pragma once

namespace varn::win32 {

// The Windows editor's program entry: the command line (read from the system's UTF-16 form),
// the single-instance lock, the window model with its Win32 view, and the message loop.
int runEditor();

}  // namespace varn::win32
