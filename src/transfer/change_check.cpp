/*
 * Compares two images field by field and lists the values that have a problem only after the
 * change.
 */
#include "transfer/change_check.h"

#include "unitfile/field_codec.h"
#include "unitfile/unit_file_image.h"

namespace varn {

std::vector<MadeProblem> problemsMade(std::span<const std::uint8_t> before,
                                      std::span<const std::uint8_t> after) {
    std::vector<MadeProblem> made;
    // Records are cut out at fixed offsets, so images too short or unequal in size give an empty
    // list, just as a change without problems does.
    if (before.size() != after.size() || after.size() < kCompleteFileSize) return made;
    for (int unit = 0; unit < kUnitCount; ++unit) {
        const auto was = before.subspan(recordOffset(unit), kRecordSize);
        const auto now = after.subspan(recordOffset(unit), kRecordSize);
        for (const FieldDef& def : recordLayout()) {
            // Old problems in untouched fields are not the change's doing.
            if (decodeField(was, def) == decodeField(now, def)) continue;
            auto problem = fieldProblem(now, def);
            if (problem && !fieldProblem(was, def))
                made.push_back({unit, &def, std::move(problem->message)});
        }
    }
    return made;
}

std::string madeProblemLine(const MadeProblem& p) {
    // Units are printed from 1: index 22 reads "unit 23".
    return "unit " + std::to_string(p.unit + 1) + " " + std::string(p.field->key) + ": " +
           p.message;
}

}  // namespace varn
