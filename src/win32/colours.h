/*
 * Turns a ViewColour into the COLORREF that GDI calls take.
 */
#pragma once

#include <windows.h>

#include "editor/view_colours.h"

namespace varn::win32 {

inline COLORREF colourRef(ViewColour colour) {
    return RGB(colour.red, colour.green, colour.blue);
}

}  // namespace varn::win32
