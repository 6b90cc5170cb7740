#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "unitfile/record_layout.h"

namespace varn::cli {

// The columns of a unit table. A heading names each by its key or by its Japanese label:
//   file      ファイル        the data file a row comes from (only when a dump reads several)
//   unit      ユニット        the unit's number, 1 … 400
//   KEY       label           a field (the keys and labels of `varn-unit fields`)
//   KEY_text  label（表示）   beside a coded field: the window's item text, read by nothing
struct Column {
    enum class Kind { File, Unit, Field, ItemText };
    Kind kind = Kind::Unit;
    const FieldDef* def = nullptr;  // for Field and ItemText
};

inline constexpr std::string_view kFileKey = "file";
inline constexpr std::string_view kFileLabel = "ファイル";
inline constexpr std::string_view kUnitKey = "unit";
inline constexpr std::string_view kUnitLabel = "ユニット";
inline constexpr std::string_view kItemTextSuffix = "_text";
inline constexpr std::string_view kItemTextLabelSuffix = "（表示）";

std::string columnKey(const Column& column);
std::string columnHeading(const Column& column, bool labels);
// The column a heading names, by key or by label; nothing for an unknown name.
std::optional<Column> columnNamed(std::string_view name);

// Unit numbers "1-400", "3,7,9", "1-10,20": the 0-based indices in ascending order, each once;
// nothing for a malformed list or a number outside 1 … 400.
std::optional<std::vector<int>> parseUnitList(std::string_view list);

// Takes every argument equal to the switch name (an option without a value, "--labels") out of
// args; true when there was one.
bool takeSwitch(Args& args, std::string_view name);

}  // namespace varn::cli
