#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/unit_table.h"
#include "unitfile/nation_names.h"
#include "unitfile/record_layout.h"

namespace varn {

// The values a chart shows of a unit: a number field, or one divided by another ("値段 / 耐久力").
struct ChartField {
    const FieldDef* def = nullptr;
    const FieldDef* divisor = nullptr;  // none for the field itself
    friend bool operator==(const ChartField&, const ChartField&) = default;
};

// The fields a chart can show, in the unit table's order: every field of numbers.
const std::vector<const FieldDef*>& chartNumberFields();

// "値段", or "値段 / 耐久力" (UTF-8).
std::string chartFieldLabel(const ChartField& field);
bool wholeNumbers(const ChartField& field);
// The field's value in a record; nothing for a divisor of 0.
std::optional<double> chartValue(std::span<const std::uint8_t> record, const ChartField& field);

// What colours the points: the unit's type, or the nation that fields it.
enum class ChartColouring { ByType, ByNation };
// A unit's group for the colouring: its type's item (kUnknownTypeGroup for a byte that names
// none); or its nation 0 … 11, kManyNationsGroup for more than one, kNoNationGroup for none.
inline constexpr int kUnknownTypeGroup = 58;
inline constexpr int kManyNationsGroup = 12;
inline constexpr int kNoNationGroup = 13;
int unitGroup(std::span<const std::uint8_t> record, ChartColouring colouring);
std::string groupLabel(int group, ChartColouring colouring, const NationNames& names);  // UTF-8

// One unit's places: now, and in the original (nothing for a value left out, or no original).
// changed: one of the fields shown differs from the original's.
struct UnitValues {
    int unit = -1;
    int group = 0;
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> originalX;
    std::optional<double> originalY;
    bool changed = false;
};

// The units a chart is made of: those the unit table's filter lets through, in ascending order.
std::vector<int> filteredUnits(const UnitDocument& document, const TableFilter& filter);

// The filter as a chart's title names it ("種別: 主力戦車　所属国: …　検索: M1"), "" for none.
std::string filterNote(const TableFilter& filter, const NationNames& names);

}  // namespace varn
