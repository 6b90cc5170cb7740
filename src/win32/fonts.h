#pragma once

#include <windows.h>

namespace varn::win32 {

// The window's font at a pixel size, regular or bold: "ＭＳ Ｐゴシック", or where it is missing the
// first Japanese proportional Gothic the system has. The caller deletes it.
HFONT createWindowFont(int pixels, bool bold = false);

}  // namespace varn::win32
