#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varn {

// Texts of the data file in a table, UTF-8 and lossless. Valid Shift-JIS is written as its UTF-8
// form, with every backslash doubled ("\\"); a byte that is not part of a valid Shift-JIS
// character is written as "\x" and two upper-case hexadecimal digits ("\x81").
std::string escapeText(std::string_view sjisBytes);

// True when escapeText writes no "\x": every byte is part of a valid Shift-JIS character and none
// is a control byte. Each character is looked up once per process, then remembered.
bool isPlainText(std::string_view sjisBytes);

// The bytes a table's text stands for; nothing for a character Shift-JIS cannot store or a
// backslash that starts neither "\\" nor "\xHH".
std::optional<std::string> unescapeText(std::string_view utf8);

}  // namespace varn
