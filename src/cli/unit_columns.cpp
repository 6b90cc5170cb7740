/*
 * Translates between table headings and columns, and parses two kinds of command argument: unit
 * lists and switches. columnNamed() accepts what columnHeading() writes with either setting of
 * labels, so a table can be read back whichever was used. Fields are looked up in the record
 * layout, and a Column refers to its field by pointer.
 */
#include "cli/unit_columns.h"

#include <algorithm>
#include <charconv>

namespace varn::cli {
namespace {

bool endsWith(std::string_view s, std::string_view tail) {
    // The length is tested first, since the subtraction would wrap around for a text shorter than
    // the tail.
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

const FieldDef* fieldForLabel(std::string_view label) {
    for (const FieldDef& def : recordLayout())
        if (def.label == label) return &def;
    return nullptr;
}

std::optional<int> unitNumber(std::string_view s) {
    int n = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // The whole text must be a number from 1 to kUnitCount: an empty text, \"12a\", \"+5\" and
    // \"0\" all give nothing. The number returned still counts from 1.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || n < 1 || n > kUnitCount)
        return std::nullopt;
    return n;
}

}  // namespace

// Field and ItemText columns need a def that is not null, here and in columnHeading().
std::string columnKey(const Column& column) {
    switch (column.kind) {
        case Column::Kind::File:
            return std::string(kFileKey);
        case Column::Kind::Unit:
            return std::string(kUnitKey);
        case Column::Kind::Field:
            return std::string(column.def->key);
        case Column::Kind::ItemText:
            return std::string(column.def->key) + std::string(kItemTextSuffix);
    }
    return {};
}

std::string columnHeading(const Column& column, bool labels) {
    if (!labels) return columnKey(column);
    switch (column.kind) {
        case Column::Kind::File:
            return std::string(kFileLabel);
        case Column::Kind::Unit:
            return std::string(kUnitLabel);
        case Column::Kind::Field:
            return std::string(column.def->label);
        case Column::Kind::ItemText:
            return std::string(column.def->label) + std::string(kItemTextLabelSuffix);
    }
    return {};
}

std::optional<Column> columnNamed(std::string_view name) {
    using Kind = Column::Kind;
    if (name == kFileKey || name == kFileLabel) return Column{Kind::File, nullptr};
    if (name == kUnitKey || name == kUnitLabel) return Column{Kind::Unit, nullptr};
    if (const FieldDef* def = fieldForKey(name)) return Column{Kind::Field, def};
    if (const FieldDef* def = fieldForLabel(name)) return Column{Kind::Field, def};
    // Tried after the exact names, so a field whose own key ended in the suffix would still be
    // found as a field. Each suffix goes with its own kind of base, key or label; a mix of the two
    // is unknown.
    for (std::string_view suffix : {kItemTextSuffix, kItemTextLabelSuffix}) {
        if (!endsWith(name, suffix)) continue;
        const std::string_view base = name.substr(0, name.size() - suffix.size());
        const FieldDef* def = suffix == kItemTextSuffix ? fieldForKey(base) : fieldForLabel(base);
        if (def) return Column{Kind::ItemText, def};
    }
    return std::nullopt;
}

std::optional<std::vector<int>> parseUnitList(std::string_view list) {
    // One flag per unit removes duplicates and sorts: \"3,1-2,2\" sets flags 0, 1 and 2 and
    // returns {0, 1, 2}.
    std::vector<bool> chosen(kUnitCount, false);
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view part = list.substr(0, comma);
        const std::size_t dash = part.find('-');
        // Without a dash substr() takes the whole part. An empty piece, as in \"1,\" or \"-5\", is
        // refused by unitNumber().
        const auto first = unitNumber(part.substr(0, dash));
        const auto last =
            dash == std::string_view::npos ? first : unitNumber(part.substr(dash + 1));
        if (!first || !last || *first > *last) return std::nullopt;
        for (int n = *first; n <= *last; ++n) chosen[static_cast<std::size_t>(n - 1)] = true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    std::vector<int> units;
    for (int i = 0; i < kUnitCount; ++i)
        if (chosen[static_cast<std::size_t>(i)]) units.push_back(i);
    return units;
}

bool takeSwitch(Args& args, std::string_view name) {
    // remove() moves the kept arguments forward in their order; anything left behind end means
    // there was a match. That is tested before erase(), which makes the iterator invalid.
    const auto end = std::remove(args.begin(), args.end(), name);
    const bool found = end != args.end();
    args.erase(end, args.end());
    return found;
}

}  // namespace varn::cli
