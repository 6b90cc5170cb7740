/*
 * Converts between UTF-16 and UTF-8 with the Windows converters, and reaches Shift-JIS by way of
 * UTF-8 and the core's codec. The byte count that limits typing is built on the same conversions,
 * so it agrees with what the codec would write.
 */
#include "win32/wide_text.h"

#include <windows.h>

#include <algorithm>

#include "unitfile/sjis_codec.h"

namespace varn::win32 {

std::wstring wideFromUtf8(std::string_view utf8) {
    if (utf8.empty()) return {};
    // The first call only measures and the second fills a string of that size. The length is
    // passed, so no terminating zero is counted. Empty text returns earlier because the converter
    // rejects a length of 0.
    const int n =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string utf8FromWide(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                        nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                          nullptr, nullptr);
    return utf8;
}

std::wstring wideFromSjis(std::string_view bytes) {
    return wideFromUtf8(decodeSjis(bytes));
}

std::optional<std::string> sjisFromWide(std::wstring_view wide) {
    return encodeSjis(utf8FromWide(wide));
}

std::size_t sjisByteCount(std::wstring_view text) {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A surrogate pair is encoded as one character, so one without a Shift-JIS form counts 2
        // bytes, not 4.
        const bool pair = IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size();
        const auto one = sjisFromWide(text.substr(i, pair ? 2 : 1));
        bytes += one ? one->size() : 2;
        if (pair) ++i;
    }
    return bytes;
}

bool limitTypedText(std::wstring& text, int& caret, std::size_t limit) {
    caret = std::clamp(caret, 0, static_cast<int>(text.size()));
    std::size_t bytes = sjisByteCount(text);
    bool cut = false;
    // With "あいう", caret 2 and limit 4, the 6 bytes lose "い": "あう" stays, caret 1. Text after the
    // caret is never cut, so the loop also ends at caret 0.
    while (bytes > limit && caret > 0) {
        const auto at = static_cast<std::size_t>(caret);
        const std::size_t n =
            at >= 2 && IS_LOW_SURROGATE(text[at - 1]) && IS_HIGH_SURROGATE(text[at - 2]) ? 2 : 1;
        bytes -= sjisByteCount(std::wstring_view(text).substr(at - n, n));
        text.erase(at - n, n);
        caret -= static_cast<int>(n);
        cut = true;
    }
    return cut;
}

std::wstring typingLimitNote(std::size_t maxBytes) {
    return wideFromUtf8(std::to_string(maxBytes) + " バイト（全角 " + std::to_string(maxBytes / 2) +
                        " 文字）までしか入力できません。");
}

std::wstring withoutMnemonics(std::wstring text) {
    // The search resumes past both signs; from i + 1 it would find the same "&" again without end.
    for (std::size_t i = text.find(L'&'); i != std::wstring::npos; i = text.find(L'&', i + 2))
        text.insert(i, 1, L'&');
    return text;
}

}  // namespace varn::win32
