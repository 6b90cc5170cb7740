#pragma once

#include <windows.h>

#include <string>

namespace varn::win32 {

// The Japanese faces the windows use, each a list of names tried in order, the first one the
// system has chosen: "ＭＳ Ｐゴシック" (the window's font), "ＭＳ ゴシック" (fixed pitch) and
// "ＭＳ 明朝", each followed by the faces that stand in for it where it is missing (Wine on
// Debian has the IPA fonts).
enum class FontFace { PGothic, Gothic, Mincho };

// The face chosen for a kind, or its first name when the system has none of them.
const wchar_t* chosenFace(FontFace face);

// A font of the face at a pixel size, regular or bold. The caller deletes it.
HFONT createFont(FontFace face, int pixels, bool bold = false);

// The window's font: "ＭＳ Ｐゴシック" or what stands in for it.
HFONT createWindowFont(int pixels, bool bold = false);

}  // namespace varn::win32
