#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "unitfile/record_layout.h"

namespace varn {

// A field of a record as the cells of a table:
//   a text: its bytes before the NUL, escaped (cell_text.h);
//   a number, a style number: decimal; a flag: 0 or 1;
//   a coded field (unit type, ride type, weapon type): the stored byte in decimal, and beside it a
//   column key + "_text" with the window's item text ("" where the byte selects no item).
std::string formatCell(std::span<const std::uint8_t> record, const FieldDef& def);
// The number the cell of a field other than a text holds.
unsigned cellNumber(std::span<const std::uint8_t> record, const FieldDef& def);
bool hasItemText(const FieldDef& def);
std::string formatItemText(std::span<const std::uint8_t> record, const FieldDef& def);

// The inclusive range of a field's values as a table writes them, for `fields`: "0-255", "0-65535",
// "0-1", "40 bytes", or the list's codes.
std::string fieldRange(const FieldDef& def);
std::string_view fieldKind(const FieldDef& def);  // "text", "byte", "word", "code", "style", "flag"

// What a number cell may hold: the field's limit (FieldDef::maximum), which every editor keeps
// (0 … 99 for two digits, 0 … 255 for three, 0 … 65535 for five), or anything the field's bytes
// store (varn-unit load when told to go past the limit).
enum class CellLimit { FieldWidth, DigitCap };
// The largest number a cell of a number field (byte, word, style) may hold.
unsigned long cellMaximum(const FieldDef& def, CellLimit limit);

// How a number cell may be written besides plain digits. A decimal whose fraction is zero
// ("5450.0", as pandas and JSON floats write it) is always its integer.
struct CellOptions {
    CellLimit limit = CellLimit::FieldWidth;
    bool thousands = false;  // "3,040" (groups of three digits) is 3040
    bool round = false;      // a fraction is rounded half up instead of refused
};

// The most bytes a cell may have: a text's 40 bytes each written as "\xHH", with room to spare.
// A longer cell is refused before anything is made of it.
inline constexpr std::size_t kMaxCellBytes = 1024;

// Applies one cell to a record. A cell that stands for the value already stored changes nothing
// and is always accepted. Any other value must be one the editor's window can hold and keep: a
// text that Shift-JIS can store in 40 bytes and that holds no control character (tab, line
// break, 0x01, 0x7F…), a number within the field's width, a code from its list (as a number or
// as the item text), a flag of 0 or 1. Returns the reason (Japanese) when the cell is refused;
// the record is then unchanged.
std::optional<std::string> applyCell(std::span<std::uint8_t> record, const FieldDef& def,
                                     std::string_view cell, const CellOptions& options);
inline std::optional<std::string> applyCell(std::span<std::uint8_t> record, const FieldDef& def,
                                            std::string_view cell,
                                            CellLimit limit = CellLimit::FieldWidth) {
    return applyCell(record, def, cell, CellOptions{limit});
}

// The number a cell stands for as applyCell reads it ("40", "40.0", "3,040" with thousands);
// nothing for a cell that is no whole number.
std::optional<unsigned long> cellNumberValue(std::string_view cell, const CellOptions& options);

// The reason a text's bytes cannot be stored in a text field: a NUL, a control character or more
// than 40 bytes; nothing when they can.
std::optional<std::string> textRefusal(std::string_view bytes);

// The code an item text of a coded field stands for; nothing for a text no item has.
std::optional<unsigned> codeOfItemText(const FieldDef& def, std::string_view text);
// The items of a coded field's list, joined by "、", for a refusal that lists them.
std::string itemTexts(const FieldDef& def);

}  // namespace varn
