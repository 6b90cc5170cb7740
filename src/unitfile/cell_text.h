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

namespace varn {

// Whether a changed text cell looks like a spreadsheet's retyping of the stored one: the stored
// text has a form a spreadsheet reads as a number, a date, a time, a truth value, an error or a
// formula ("007", "3/4", "1E5", "=1+1", "#N/A", "１２３", "1月2日"), and the new one is such a
// value or empty ("7", "2026/03/04", "100000", "2"). Both are cells as a table writes them.
bool looksRetyped(std::string_view storedCell, std::string_view newCell);

}  // namespace varn
