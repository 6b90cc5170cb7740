#include <algorithm>
#include <cassert>
#include <string>
#include <utility>

#include "editor/main_form.h"
#include "unitfile/code_tables.h"
#include "unitfile/sjis_codec.h"

namespace varn {
namespace {

std::uint16_t word(std::span<const std::uint8_t> r, std::size_t offset) {
    return static_cast<std::uint16_t>(r[offset] | (r[offset + 1] << 8));
}

// A number goes into its edit box as decimal text. One wider than the box's cap is kept whole
// until the box is edited, so a value the user never touched is never cut.
void showNumber(EditBox& box, unsigned value) {
    std::string text = std::to_string(value);
    box.setKeptWideText(box.cap() > 0 && static_cast<int>(text.size()) > box.cap() ? text
                                                                                   : std::string());
    box.setText(std::move(text));
}

}  // namespace

void TVarn_Main::showUnit(int index) {
    assert(image && index >= 0 && index < kUnitCount);
    showingUnit = true;
    currentUnit = index;
    const auto r = std::as_const(*image).record(index);

    for (const BoundField& f : bound_) {
        const FieldDef& s = *f.def;
        switch (s.encoding) {
            case FieldEncoding::Text:
                static_cast<EditBox&>(*f.control)
                    .setText(std::string(textField(r.subspan(s.offset, kTextFieldSize))));
                break;
            case FieldEncoding::Byte:
                showNumber(static_cast<EditBox&>(*f.control), r[s.offset]);
                break;
            case FieldEncoding::Word:
                showNumber(static_cast<EditBox&>(*f.control), word(r, s.offset));
                break;
            case FieldEncoding::UnitType: {
                auto& l = static_cast<ComboList&>(*f.control);
                l.setIndex(r[s.offset] < l.count() ? r[s.offset] : -1);
                break;
            }
            case FieldEncoding::StyleCode: {
                auto& l = static_cast<ComboList&>(*f.control);
                const std::string code = threeDigitCode(word(r, s.offset));
                l.setIndex(-1);
                const auto& items = l.items();
                const auto it = std::find(items.begin(), items.end(), code);
                if (it != items.end()) {
                    l.setIndex(static_cast<int>(it - items.begin()));
                    unmatchedStyleText.clear();
                } else {
                    unmatchedStyleText = code;
                }
                break;
            }
            case FieldEncoding::RideType: {
                auto& l = static_cast<ComboList&>(*f.control);
                const auto item = rideItemForValue(r[s.offset]);
                l.setIndex(item.value_or(-1));
                l.setPlaceholder(item ? std::string()
                                      : *encodeSjis("不明(" + std::to_string(r[s.offset]) + ")"));
                break;
            }
            case FieldEncoding::WeaponType:
                static_cast<ComboList&>(*f.control).setIndex(weaponItemForCode(r[s.offset]));
                break;
            case FieldEncoding::Bit:
                static_cast<CheckBox&>(*f.control).setChecked((r[s.offset] >> s.bit) & 1);
                break;
        }
    }

    // The second nation page comes forward only for a unit of no nation 1 … 8 with some bit of
    // byte 382 set, including the bits no box shows.
    page("Unation_grp").setActivePage(r[381] == 0 && r[382] != 0 ? 1 : 0);

    refreshPicturePreview();
    showingUnit = false;
}

}  // namespace varn
