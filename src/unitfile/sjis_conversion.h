#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The system's own conversion between code page 932 and UTF-8, under the Shift-JIS codec: iconv
// (sjis_codec_posix.cpp) or the Windows code page functions (sjis_codec_windows.cpp). Both are
// equally strict: a sequence that is not a CP932 character, or a character that has no CP932
// form, stops the conversion.
namespace varn::detail {

// Appends in, converted to UTF-8, to out. False at the first sequence that is not a CP932
// character, with consumed set to the number of bytes converted before it (and appended).
bool sjisToUtf8(std::string_view in, std::string& out, std::size_t& consumed);

// Appends in (UTF-8), converted to CP932, to out. False when some character has no CP932 form
// or in is not valid UTF-8.
bool utf8ToSjis(std::string_view in, std::string& out);

}  // namespace varn::detail
