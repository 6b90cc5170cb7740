/*
 * Judges a stored value by the rule its field's encoding calls for: text by whether it decodes as
 * plain text, coded fields by list membership, numbers by their digit count. fieldProblem decodes
 * the field, chooses the check and builds the message; it changes nothing in the record and
 * returns at most one problem.
 */
#include "unitfile/field_check.h"

#include "unitfile/cell_text.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_cells.h"
#include "unitfile/field_codec.h"

namespace varn {
namespace {

// The digits of a number as written in decimal, without writing it.
std::size_t digitCount(unsigned n) {
    // Starts at 1 so that 0 counts as one digit; 255 goes 255, 25, 2 and gives 3.
    std::size_t digits = 1;
    for (; n >= 10; n /= 10) ++digits;
    return digits;
}

bool codeInList(const FieldDef& def, std::uint8_t code) {
    switch (def.encoding) {
        case FieldEncoding::UnitType:
            return code < kUnitTypeItems.size();
        case FieldEncoding::RideType:
            return rideItemForValue(code).has_value();
        case FieldEncoding::WeaponType:
            return weaponItemForCode(code) != kUnknownWeaponItem;
        default:
            return true;
    }
}

}  // namespace

std::string notShiftJisMessage(std::string_view sjisBytes) {
    return "Shift-JIS の文字として読めないバイトか制御文字があります: \"" + escapeText(sjisBytes) +
           "\"";
}

std::optional<FieldProblem> fieldProblem(std::span<const std::uint8_t> record,
                                         const FieldDef& def) {
    using Kind = FieldProblem::Kind;
    const FieldValue v = decodeField(record, def);
    switch (def.encoding) {
        case FieldEncoding::Text:
            if (!isPlainText(v.text))
                return FieldProblem{Kind::NotShiftJis, notShiftJisMessage(v.text)};
            break;
        case FieldEncoding::UnitType:
        case FieldEncoding::RideType:
        case FieldEncoding::WeaponType:
            // Tests the raw byte, not v.item: an unknown weapon code decodes to a real list item,
            // and the message needs the stored byte.
            if (!codeInList(def, record[def.offset]))
                return FieldProblem{Kind::CodeOutsideList,
                                    "一覧にないコード " + std::to_string(record[def.offset]) +
                                        " です（" + fieldRange(def) + "）。"};
            break;
        case FieldEncoding::Byte:
        case FieldEncoding::Word:
            // A cap of 0 means no digit limit. With a cap of 2, 99 passes and 100 is reported.
            if (def.cap > 0 && digitCount(v.number) > def.cap)
                return FieldProblem{Kind::WiderThanBox,
                                    std::to_string(v.number) + " はウィンドウの欄（" +
                                        std::to_string(def.cap) + " 桁）より桁が多い値です。"};
            break;
        case FieldEncoding::StyleCode:
        case FieldEncoding::Bit:
            break;
    }
    return std::nullopt;
}

}  // namespace varn
