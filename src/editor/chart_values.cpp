/*
 * Reads the numbers and groups a chart needs out of unit records and puts names to them. A
 * ChartField goes through chartValue for its number and chartFieldLabel for its caption; a record
 * goes through unitGroup, whose result groupLabel names under the same colouring. The filter
 * functions settle which units take part and how a title says so.
 */
#include "editor/chart_values.h"

#include <algorithm>

#include "unitfile/code_tables.h"
#include "unitfile/field_codec.h"
#include "unitfile/sjis_codec.h"

namespace varn {

const std::vector<const FieldDef*>& chartNumberFields() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<const FieldDef*> fields = [] {
        std::vector<const FieldDef*> f;
        for (const TableColumn& column : unitTableColumns())
            if (isNumberColumn(column)) f.push_back(column.def);
        return f;
    }();
    return fields;
}

std::string chartFieldLabel(const ChartField& field) {
    if (!field.def) return {};
    std::string label(field.def->label);
    if (field.divisor) label += " / " + std::string(field.divisor->label);
    return label;
}

bool wholeNumbers(const ChartField& field) {
    return field.divisor == nullptr;
}

// The value is a double before the division, so 300 / 40 gives 7.5, not 7. An empty optional
// stands for no field chosen or a divisor of 0.
std::optional<double> chartValue(std::span<const std::uint8_t> record, const ChartField& field) {
    if (!field.def) return std::nullopt;
    const double value = decodeField(record, *field.def).number;
    if (!field.divisor) return value;
    const unsigned divisor = decodeField(record, *field.divisor).number;
    if (divisor == 0) return std::nullopt;
    return value / divisor;
}

int unitGroup(std::span<const std::uint8_t> record, ChartColouring colouring) {
    if (colouring == ChartColouring::ByType) {
        static const FieldDef* type = fieldForControl("Utype");
        const int item = decodeField(record, *type).item;
        return item >= 0 ? item : kUnknownTypeGroup;
    }
    // kNoNationGroup doubles as "none found yet": flag 3 alone gives 3, flags 3 and 7 return
    // kManyNationsGroup at the second, and no flag leaves 13.
    int group = kNoNationGroup;
    const auto& nations = nationFields();
    for (std::size_t n = 0; n < nations.size(); ++n) {
        if (!decodeField(record, *nations[n]).flag) continue;
        if (group != kNoNationGroup) return kManyNationsGroup;
        group = static_cast<int>(n);
    }
    return group;
}

std::string groupLabel(int group, ChartColouring colouring, const NationNames& names) {
    if (colouring == ChartColouring::ByType)
        return group >= 0 && group < kUnknownTypeGroup
                   ? std::string(kUnitTypeItems[static_cast<std::size_t>(group)])
                   : "種別なし";
    // Both special groups are taken out first, as they lie past the nations' numbers and have no
    // nation's name.
    if (group == kManyNationsGroup) return "複数の国";
    if (group == kNoNationGroup) return "所属なし";
    return nationFilterItem(names, group);
}

std::vector<int> filteredUnits(const UnitDocument& document, const TableFilter& filter) {
    UnitTableRows rows(document);
    rows.setFilter(filter);
    std::vector<int> units = rows.units();
    // Sorted here so that the ascending order promised to callers does not depend on the order of
    // the rows.
    std::sort(units.begin(), units.end());
    return units;
}

std::string filterNote(const TableFilter& filter, const NationNames& names) {
    std::string note;
    auto add = [&note](const std::string& part) {
        if (!note.empty()) note += "　";
        note += part;
    };
    // A type outside the range adds no part, and the check keeps the index inside the range of
    // type groups.
    if (filter.unitType >= 0 && filter.unitType < kUnknownTypeGroup)
        add("種別: " + std::string(kUnitTypeItems[static_cast<std::size_t>(filter.unitType)]));
    if (filter.nation >= 0 && filter.nation < kNationCount)
        add("所属国: " + nationFilterItem(names, filter.nation));
    if (!filter.text.empty()) add("検索: " + filter.text);
    return note;
}

}  // namespace varn
