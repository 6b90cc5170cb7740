#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "unitfile/record_layout.h"

namespace varn {

// A stored value that no editor would have made, as a modder should hear of it: a text that is
// not Shift-JIS, a code that is not one of its list's, a number wider than its box in the window.
struct FieldProblem {
    enum class Kind { NotShiftJis, CodeOutsideList, WiderThanBox };
    Kind kind;
    std::string message;  // Japanese
};

// The problem of one field of a record, if it has one. Flags and picture codes have none here.
std::optional<FieldProblem> fieldProblem(std::span<const std::uint8_t> record, const FieldDef& def);

// The message of a text that is not Shift-JIS, for a nation's name too.
std::string notShiftJisMessage(std::string_view sjisBytes);

}  // namespace varn
