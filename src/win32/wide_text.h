#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varn::win32 {

// Texts between the window model (UTF-8, or Shift-JIS bytes for what comes from the data file)
// and the Win32 API (UTF-16).
std::wstring wideFromUtf8(std::string_view utf8);
std::string utf8FromWide(std::wstring_view wide);
std::wstring wideFromSjis(std::string_view bytes);
// Nothing when some character has no Shift-JIS form.
std::optional<std::string> sjisFromWide(std::wstring_view wide);

// Shift-JIS bytes of a text, 2 for each character that has no Shift-JIS form.
std::size_t sjisByteCount(std::wstring_view text);

// Leaves out, whole and last first, the characters before the caret (where typing and pasting
// put them) until the text's Shift-JIS form fits limit bytes; true when something was left out.
bool limitTypedText(std::wstring& text, int& caret, std::size_t limit);

// The short note shown where the limit stops typing.
std::wstring typingLimitNote(std::size_t maxBytes);

// A caption for a control that draws "&" as a mnemonic: every "&" doubled.
std::wstring withoutMnemonics(std::wstring text);

}  // namespace varn::win32
