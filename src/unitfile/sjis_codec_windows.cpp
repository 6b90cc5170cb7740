// The CP932 conversion through Windows' code page functions, as strict as iconv's: every
// character is converted with MB_ERR_INVALID_CHARS or WC_NO_BEST_FIT_CHARS, so that nothing is
// replaced by a default or a look-alike character.
#include <windows.h>

#include "unitfile/sjis_codec.h"
#include "unitfile/sjis_conversion.h"

namespace varn::detail {
namespace {

constexpr UINT kCp932 = 932;

// UTF-16 of bytes in code page cp, failing on any sequence that is not a character of it.
bool toWide(UINT cp, std::string_view in, std::wstring& wide) {
    wide.clear();
    if (in.empty()) return true;
    const int size = static_cast<int>(in.size());
    const int n = ::MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, in.data(), size, nullptr, 0);
    if (n <= 0) return false;
    wide.resize(static_cast<std::size_t>(n));
    return ::MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, in.data(), size, wide.data(), n) == n;
}

// Appends wide in code page cp; false when some character has no form there.
bool appendNarrow(UINT cp, std::wstring_view wide, std::string& out) {
    if (wide.empty()) return true;
    const int size = static_cast<int>(wide.size());
    const DWORD flags = cp == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL defaulted = FALSE;
    BOOL* usedDefault = cp == CP_UTF8 ? nullptr : &defaulted;
    const int n =
        ::WideCharToMultiByte(cp, flags, wide.data(), size, nullptr, 0, nullptr, usedDefault);
    if (n <= 0 || defaulted) return false;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n));
    return ::WideCharToMultiByte(cp, flags, wide.data(), size, out.data() + at, n, nullptr,
                                 usedDefault) == n &&
           !defaulted;
}

// True when the bytes of one character (one or two, by its first byte) are a CP932 character.
// The code page also maps a few single bytes that CP932 leaves free (0x80, 0xA0, 0xFD … 0xFF);
// they are refused here as iconv refuses them.
bool isCharacter(std::string_view one) {
    const auto b = static_cast<unsigned char>(one[0]);
    if (one.size() == 1 && (b == 0x80 || b == 0xA0 || b >= 0xFD)) return false;
    std::wstring wide;
    return toWide(kCp932, one, wide);
}

}  // namespace

bool sjisToUtf8(std::string_view in, std::string& out, std::size_t& consumed) {
    // The first sequence that is not a character, read character by character from the start.
    std::size_t good = 0;
    while (good < in.size()) {
        const std::size_t width = isSjisLeadByte(static_cast<unsigned char>(in[good])) ? 2 : 1;
        if (good + width > in.size() || !isCharacter(in.substr(good, width))) break;
        good += width;
    }
    std::wstring wide;
    toWide(kCp932, in.substr(0, good), wide);
    appendNarrow(CP_UTF8, wide, out);
    consumed = good;
    return good == in.size();
}

bool utf8ToSjis(std::string_view in, std::string& out) {
    std::wstring wide;
    return toWide(CP_UTF8, in, wide) && appendNarrow(kCp932, wide, out);
}

}  // namespace varn::detail
