#pragma once

#include <windows.h>

#include <vector>

#include "editor/window_place.h"

namespace varn::win32 {

WindowRect rectOf(const RECT& r);

// The free area of every monitor.
std::vector<WindowRect> workAreas();

// The free area of the monitor the window stands on (the nearest one), or of the primary monitor.
WindowRect workAreaOf(HWND window);

// Moves the window beside its owner (its size kept where the owner's monitor has room for it),
// wholly on that monitor's free area.
void placeBesideOwner(HWND window, HWND owner);

// Moves the window over the middle of its owner, wholly on the owner's monitor's free area; a
// window without an owner stays where it is.
void placeOverOwner(HWND window, HWND owner);

}  // namespace varn::win32
