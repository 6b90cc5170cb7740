#pragma once

#include <windows.h>

#include <functional>

namespace varn::test {

// Whatever the next modal dialog of this thread titled title holds, answered by answer from
// inside its own message loop, once it shows. Call it before the command that runs the dialog.
void whileModal(const wchar_t* title, std::function<void(HWND)> answer);

}  // namespace varn::test
