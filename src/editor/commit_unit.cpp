#include <algorithm>
#include <cassert>

#include "editor/main_form.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_codec.h"

namespace varn {

std::optional<std::string> TVarn_Main::refusedNumber() const {
    const auto shown = document.record(std::clamp(currentUnit, 0, kUnitCount - 1));
    for (const BoundField& f : bound_) {
        const FieldDef& def = *f.def;
        if (def.maximum == 0 ||
            (def.encoding != FieldEncoding::Byte && def.encoding != FieldEncoding::Word))
            continue;
        const long long value = decimalOrZero(static_cast<const EditBox&>(*f.control).text());
        // A stored value past the limit that the box only shows is kept as it is.
        if (value <= def.maximum || value == decodeField(shown, def).number) continue;
        return "「" + std::string(def.label) + "」に " + std::to_string(value) +
               " は入りません。0～" + std::to_string(def.maximum) + " の範囲で入力してください。";
    }
    return std::nullopt;
}

void TVarn_Main::commitUnit(std::span<std::uint8_t> d) const {
    assert(document.loaded() && d.size() == kRecordSize);
    // A bit set is rebuilt from its boxes alone: the bits no box shows are cleared.
    for (std::uint16_t offset : bitSetOffsets()) d[offset] = 0;

    for (const BoundField& f : bound_) {
        const FieldDef& def = *f.def;
        FieldValue v;
        switch (def.encoding) {
            case FieldEncoding::Text:
                v.text = static_cast<const EditBox&>(*f.control).text();
                break;
            case FieldEncoding::Byte:
            case FieldEncoding::Word:
                v.number = static_cast<unsigned>(
                    decimalOrZero(static_cast<const EditBox&>(*f.control).text()));
                break;
            case FieldEncoding::UnitType:
            case FieldEncoding::RideType:
            case FieldEncoding::WeaponType:
                v.item = static_cast<const ComboList&>(*f.control).index();
                break;
            case FieldEncoding::StyleCode: {
                // An empty text (no selection, or an empty item) stands for the code the last
                // show found no picture for.
                const std::string_view chosen = static_cast<const ComboList&>(*f.control).text();
                v.text = chosen.empty() ? std::string_view(unmatchedStyleText) : chosen;
                break;
            }
            case FieldEncoding::Bit:
                v.flag = static_cast<const CheckBox&>(*f.control).checked();
                break;
        }
        encodeField(d, def, v);
    }

    const auto shown = document.record(currentUnit);
    for (std::uint16_t offset : unmappedOffsets()) d[offset] = shown[offset];
}

}  // namespace varn
