#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "unitfile/record_layout.h"

namespace varn {

// One unit as a text a person reads, posts and types (UTF-8): a first line naming it, then a line
// for each field in the window's order, its label and key, " = " and its cell as a table holds it
// (cell_text.h), a coded field's item after its code in brackets:
//   # varn-unit ユニット 023 主力戦車 M1
//   ユニット名 name = 主力戦車 M1
//   ユニット種別 type = 5（主力戦車）
// The bytes no field shows are not in it; the unit's text on the clipboard carries them.
std::string formatUnitBlock(std::span<const std::uint8_t> record, int unitNumber);

enum class UnitBlockParse { NotUnitBlock, Refused, Decoded };
struct UnitBlockResult {
    UnitBlockParse parse = UnitBlockParse::NotUnitBlock;
    std::string reason;  // Japanese, when Refused: the line and what is wrong with it
};

// Applies every field line of such a text to record, which is changed only when the whole text
// is Decoded. A text whose first line that is not blank is not the block's first line is not one;
// lines beginning with "#" and blank lines are passed over; any other line must be a known key's,
// with a value applyCell takes.
UnitBlockResult parseUnitBlock(std::string_view text, std::span<std::uint8_t> record);

}  // namespace varn
