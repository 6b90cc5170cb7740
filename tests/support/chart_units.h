/*
 * Builds a small, fully known unit file image for chart tests, along with the unit numbers and
 * axis request to go with it. One table feeds both the image and the list of numbers, so a row
 * added there reaches both. Rows become units 0, 1, 2 and so on in table order.
 */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "editor/chart_model.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_codec.h"

namespace varn::test {

// A few units of fixed values for the charts, in an image of 400 where the rest are zero.
struct ChartUnit {
    const char* name;
    const char* type;  // an item of the type list
    unsigned hp;
    unsigned price;
};
inline const std::vector<ChartUnit>& chartUnits() {
    // DUMMY is the one row with 0 hp, though it has a price.
    static const std::vector<ChartUnit> units = {
        {"M1", "主力戦車", 60, 1200},
        {"T90", "主力戦車", 55, 1000},
        {"LEO2", "主力戦車", 58, 1150},
        {"M551", "軽戦車／偵察車両", 30, 500},
        {"PT76", "軽戦車／偵察車両", 25, 420},
        {"HMMWV", "ジープ", 10, 100},
        {"DUMMY", "ジープ", 0, 50},
    };
    return units;
}

// Gives the position in the list, from 0. A type that is not listed gives the list's size, so the
// spelling must match an item exactly.
inline int typeItem(const char* type) {
    return static_cast<int>(std::find(kUnitTypeItems.begin(), kUnitTypeItems.end(), type) -
                            kUnitTypeItems.begin());
}

// control must name a field, since the lookup's result is dereferenced unchecked.
inline void setNumber(std::vector<std::uint8_t>& image, int unit, const char* control,
                      unsigned value) {
    FieldValue v;
    v.number = value;
    encodeField(std::span(image).subspan(recordOffset(unit), kRecordSize),
                *fieldForControl(control), v);
}

inline std::vector<std::uint8_t> chartImage() {
    std::vector<std::uint8_t> image(kCompleteFileSize);
    for (std::size_t i = 0; i < chartUnits().size(); ++i) {
        const ChartUnit& u = chartUnits()[i];
        const int unit = static_cast<int>(i);
        const auto record = std::span(image).subspan(recordOffset(unit), kRecordSize);
        FieldValue name;
        name.text = u.name;
        encodeField(record, *fieldForControl("Uname"), name);
        // The type is stored as its list position in a single byte, not through encodeField.
        record[fieldForControl("Utype")->offset] = static_cast<std::uint8_t>(typeItem(u.type));
        setNumber(image, unit, "Uhp", u.hp);
        setNumber(image, unit, "Uprice", u.price);
    }
    return image;
}

inline std::vector<int> chartUnitNumbers() {
    std::vector<int> units(chartUnits().size());
    for (std::size_t i = 0; i < units.size(); ++i) units[i] = static_cast<int>(i);
    return units;
}

// Without a divisor the second pointer stays null, and the field is plotted as it is.
inline ChartField field(const char* control, const char* divisor = nullptr) {
    return {fieldForControl(control), divisor ? fieldForControl(divisor) : nullptr};
}

// 値段 against 耐久力, coloured by type.
inline ChartRequest priceAgainstHp() {
    ChartRequest r;
    r.x = field("Uhp");
    r.y = field("Uprice");
    return r;
}

}  // namespace varn::test
