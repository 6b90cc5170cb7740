/*
 * Picks an installed face for each FontFace and makes GDI fonts from it. The first request for a
 * kind tries its names in order by enumeration; the answer stays in a function static, so later
 * calls skip the search and a font installed meanwhile goes unnoticed.
 */
#include "win32/fonts.h"

#include <initializer_list>

namespace varn::win32 {
namespace {

bool installed(const wchar_t* face) {
    HDC dc = ::GetDC(nullptr);
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    // Cuts the name to what the fixed array holds, terminating null included.
    lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    ::EnumFontFamiliesExW(
        dc, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
            *reinterpret_cast<bool*>(found) = true;
            // The callback runs only for a match, and one is enough: 0 ends the enumeration.
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ::ReleaseDC(nullptr, dc);
    return found;
}

const wchar_t* firstInstalled(std::initializer_list<const wchar_t*> faces) {
    for (const wchar_t* candidate : faces)
        if (installed(candidate)) return candidate;
    // The list must not be empty. GDI substitutes another font for a missing face, so this name
    // still gives a usable one.
    return *faces.begin();
}

}  // namespace

const wchar_t* chosenFace(FontFace face) {
    switch (face) {
        case FontFace::PGothic: {
            static const wchar_t* const chosen =
                firstInstalled({L"ＭＳ Ｐゴシック", L"MS PGothic", L"IPAPGothic", L"IPA Pゴシック",
                                L"Noto Sans CJK JP", L"Yu Gothic UI", L"Meiryo UI"});
            return chosen;
        }
        case FontFace::Gothic: {
            static const wchar_t* const chosen =
                firstInstalled({L"ＭＳ ゴシック", L"MS Gothic", L"IPAGothic", L"IPAゴシック",
                                L"Noto Sans Mono CJK JP"});
            return chosen;
        }
        case FontFace::Mincho: {
            static const wchar_t* const chosen =
                firstInstalled({L"ＭＳ 明朝", L"MS Mincho", L"IPAMincho", L"IPA明朝",
                                L"Noto Serif CJK JP", L"Yu Mincho"});
            return chosen;
        }
    }
    return L"ＭＳ Ｐゴシック";
}

HFONT createFont(FontFace face, int pixels, bool bold) {
    // A negative height sets the character height, without internal leading, rather than the cell
    // height.
    return ::CreateFontW(-pixels, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                         DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, chosenFace(face));
}

HFONT createWindowFont(int pixels, bool bold) {
    return createFont(FontFace::PGothic, pixels, bold);
}

}  // namespace varn::win32
