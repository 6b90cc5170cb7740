#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "unitfile/field_check.h"
#include "unitfile/record_layout.h"

namespace varn {

// A value a change makes that no editor would have made (FieldProblem) where the value before
// had no such problem: the mark of a difference file applied to another original than its own,
// whose bytes then come out as neither file's.
struct MadeProblem {
    int unit;  // 0-based
    const FieldDef* field;
    std::string message;  // Japanese
};

// Every such value from before to after (images of one size), units and fields in order.
std::vector<MadeProblem> problemsMade(std::span<const std::uint8_t> before,
                                      std::span<const std::uint8_t> after);

// "unit 23 hp: message" lines, for a list on the command line.
std::string madeProblemLine(const MadeProblem& p);

}  // namespace varn
