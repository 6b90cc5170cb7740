#include "win32/fonts.h"

#include <string>

namespace varn::win32 {
namespace {

bool installed(const wchar_t* face) {
    HDC dc = ::GetDC(nullptr);
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    ::EnumFontFamiliesExW(
        dc, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
            *reinterpret_cast<bool*>(found) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ::ReleaseDC(nullptr, dc);
    return found;
}

const wchar_t* windowFace() {
    static const wchar_t* const face = [] {
        for (const wchar_t* candidate :
             {L"ＭＳ Ｐゴシック", L"MS PGothic", L"IPAPGothic", L"IPA Pゴシック",
              L"Noto Sans CJK JP", L"Yu Gothic UI", L"Meiryo UI"})
            if (installed(candidate)) return candidate;
        return L"ＭＳ Ｐゴシック";
    }();
    return face;
}

}  // namespace

HFONT createWindowFont(int pixels, bool bold) {
    return ::CreateFontW(-pixels, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                         DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, windowFace());
}

}  // namespace varn::win32
