#pragma once

#include <windows.h>

namespace varn::win32 {

// The window's font at a pixel size: "ＭＳ Ｐゴシック", or where it is missing the first
// Japanese proportional Gothic the system has. The caller deletes it.
HFONT createWindowFont(int pixels);

}  // namespace varn::win32
