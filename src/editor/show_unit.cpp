#include <algorithm>
#include <cassert>
#include <string>
#include <utility>

#include "editor/main_form.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_codec.h"
#include "unitfile/sjis_codec.h"

namespace varn {
namespace {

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
    assert(document.loaded() && index >= 0 && index < kUnitCount);
    showUnitAs(index, document.record(index));
}

void TVarn_Main::showUnitAs(int index, std::span<const std::uint8_t> r) {
    assert(document.loaded() && index >= 0 && index < kUnitCount && r.size() == kRecordSize);
    showingUnit = true;
    currentUnit = index;

    for (const BoundField& f : bound_) {
        const FieldDef& def = *f.def;
        const FieldValue v = decodeField(r, def);
        switch (def.encoding) {
            case FieldEncoding::Text:
                static_cast<EditBox&>(*f.control).setText(std::string(v.text));
                break;
            case FieldEncoding::Byte:
            case FieldEncoding::Word:
                showNumber(static_cast<EditBox&>(*f.control), v.number);
                break;
            case FieldEncoding::UnitType:
            case FieldEncoding::WeaponType:
                static_cast<ComboList&>(*f.control).setIndex(v.item);
                break;
            case FieldEncoding::StyleCode: {
                auto& l = static_cast<ComboList&>(*f.control);
                l.setIndex(-1);
                const auto& items = l.items();
                std::string code = threeDigitCode(static_cast<int>(v.number));
                const auto it = std::find(items.begin(), items.end(), code);
                if (it != items.end()) {
                    l.setIndex(static_cast<int>(it - items.begin()));
                    unmatchedStyleText.clear();
                } else {
                    unmatchedStyleText = std::move(code);
                }
                break;
            }
            case FieldEncoding::RideType: {
                auto& l = static_cast<ComboList&>(*f.control);
                l.setIndex(v.item);
                l.setPlaceholder(v.item >= 0 ? std::string()
                                             : *encodeSjis(unknownRideText(v.number)));
                break;
            }
            case FieldEncoding::Bit:
                static_cast<CheckBox&>(*f.control).setChecked(v.flag);
                break;
        }
    }

    // The second nation page comes forward only for a unit of no nation 1 … 8 with some bit of
    // byte 382 set, including the bits no box shows.
    page("Unation_grp").setActivePage(r[381] == 0 && r[382] != 0 ? 1 : 0);

    refreshPicturePreview();
    showChangeMarks();
    showingUnit = false;
}

}  // namespace varn
