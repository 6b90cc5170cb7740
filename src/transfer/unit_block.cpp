/*
 * Writes one unit record as labelled lines of text and reads such text back into a record. Both
 * directions take their fields from the record layout and their value syntax from the table cell
 * functions, and share the strings that mark the first line and the item brackets. The parser
 * fills a copy of the record and copies it back only after the last line has passed.
 */
#include "transfer/unit_block.h"

#include <algorithm>
#include <vector>

#include "unitfile/code_tables.h"
#include "unitfile/field_cells.h"

namespace varn {
namespace {

constexpr std::string_view kFirstLine = "# varn-unit ユニット ";
constexpr std::string_view kOpen = "（";
constexpr std::string_view kClose = "）";

// The views point into text, which must outlive them. Blank lines are kept, so index + 1 is the
// line number a refusal reports.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        // Without this stop, npos + 1 would wrap to 0, remove nothing and loop for ever.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool blank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

std::string formatUnitBlock(std::span<const std::uint8_t> record, int unitNumber) {
    // Dereferenced unchecked: the layout must keep a field with the key "name".
    const FieldDef& name = *fieldForKey("name");
    std::string text = std::string(kFirstLine) + threeDigitCode(unitNumber) + " " +
                       formatCell(record, name) + "\n";
    for (const FieldDef& def : recordLayout()) {
        std::string cell = formatCell(record, def);
        if (hasItemText(def)) {
            const std::string item = formatItemText(record, def);
            if (!item.empty()) cell += std::string(kOpen) + item + std::string(kClose);
        }
        text += std::string(def.label) + " " + std::string(def.key) + " = " + cell + "\n";
    }
    return text;
}

UnitBlockResult parseUnitBlock(std::string_view text, std::span<std::uint8_t> record) {
    const std::vector<std::string_view> lines = linesOf(text);
    std::size_t first = 0;
    while (first < lines.size() && blank(lines[first])) ++first;
    if (first == lines.size() || !lines[first].starts_with(kFirstLine)) return {};
    std::vector<std::uint8_t> changed(record.begin(), record.end());
    const auto refuse = [](std::size_t line, const std::string& why) {
        return UnitBlockResult{UnitBlockParse::Refused, std::to_string(line + 1) + " 行目: " + why};
    };
    for (std::size_t i = first + 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (blank(line) || line.starts_with('#')) continue;
        // An empty value's line may have lost its last blank on the way (a forum, a text editor).
        std::size_t equals = line.find(" = ");
        // For "hp =" equals becomes 2, so the key is "hp"; equals + 3 is then 5, past the size of
        // 4, and is clamped below because substr throws beyond the end.
        if (equals == std::string_view::npos && line.ends_with(" =")) equals = line.size() - 2;
        if (equals == std::string_view::npos) return refuse(i, "「項目 = 値」の形ではありません。");
        // The key is the last word before " = "; the label before it is for the reader.
        std::string_view left = line.substr(0, equals);
        if (const std::size_t space = left.find_last_of(" \t"); space != std::string_view::npos)
            left.remove_prefix(space + 1);
        const FieldDef* def = fieldForKey(left);
        if (!def) return refuse(i, "「" + std::string(left) + "」という項目はありません。");
        std::string_view cell = line.substr(std::min(equals + 3, line.size()));
        if (hasItemText(*def) && cell.ends_with(kClose)) {
            // Cut at the first opening bracket, so "5（主力戦車）" leaves "5". Text fields skip this and
            // keep their own brackets.
            const std::size_t open = cell.find(kOpen);
            if (open != std::string_view::npos) cell = cell.substr(0, open);
        }
        if (const auto why = applyCell(changed, *def, cell))
            return refuse(i,
                          std::string(def->label) + "（" + std::string(def->key) + "）: " + *why);
    }
    std::copy(changed.begin(), changed.end(), record.begin());
    return {UnitBlockParse::Decoded, ""};
}

}  // namespace varn
