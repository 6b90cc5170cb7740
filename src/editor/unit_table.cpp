/*
 * Describes the columns of the unit table and keeps the list of rows it shows. Column 0 has no
 * field and shows the unit's number; the others point to a field of the record layout, from which
 * headings, widths, list items, cell texts and sort keys are derived. UnitTableRows holds all
 * units in sorted order in order_ and, in shown_, those of them that pass the filter. Sorting,
 * filtering and a new image rebuild shown_ through apply(), while a changed record only reports
 * whether its row still agrees with the filter.
 */
#include "editor/unit_table.h"

#include <algorithm>
#include <cassert>
#include <numeric>

#include "editor/main_form.h"
#include "editor/search_text.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_codec.h"
#include "unitfile/sjis_codec.h"

namespace varn {

const std::vector<TableColumn>& unitTableColumns() {
    static const std::vector<TableColumn> columns = [] {
        std::vector<TableColumn> c{TableColumn{}};
        // The columns keep addresses of the layout's fields, so the layout must stay in place. The
        // number column put in before them has a null def, which is why the sort below starts one
        // past it: its comparison reads def unchecked.
        for (const FieldDef& def : recordLayout()) c.push_back(TableColumn{&def});
        // Grouped as the window groups them, each group in the layout's order.
        std::stable_sort(c.begin() + 1, c.end(), [](const TableColumn& a, const TableColumn& b) {
            return a.def->group < b.def->group;
        });
        return c;
    }();
    return columns;
}

std::string_view columnKey(const TableColumn& column) {
    return column.def ? column.def->key : kNumberColumnKey;
}

std::string_view columnHeading(const TableColumn& column) {
    return column.def ? column.def->label : kNumberColumnLabel;
}

std::string_view columnGroupHeading(const TableColumn& column) {
    return fieldGroupLabel(column.def ? column.def->group : FieldGroup::Basic);
}

// Drops the group's name from the front of a label when a blank and more text follow: in group
// "AB", "AB C" becomes "C", while "AB" and "ABC" stay whole. The size test also keeps the look at
// the blank within the label.
std::string_view columnShortHeading(const TableColumn& column) {
    std::string_view label = columnHeading(column);
    const std::string_view group = columnGroupHeading(column);
    if (label.size() > group.size() + 1 && label.substr(0, group.size()) == group &&
        label[group.size()] == ' ')
        label.remove_prefix(group.size() + 1);
    return label;
}

// Nation columns are headed by the nation's name, so their headings, and the widths taken from
// them, change with the names.
std::string columnShownHeading(const TableColumn& column, const NationNames& names) {
    const int n = columnNation(column);
    return n >= 0 ? nationFilterItem(names, n) : std::string(columnShortHeading(column));
}

std::string columnTip(const TableColumn& column) {
    if (!column.def) return std::string(columnHeading(column));
    return std::string(column.def->label) + "\n" + std::string(column.def->hint);
}

// n counts from 0, so an unnamed nation 0 is shown as "1".
std::string nationFilterItem(const NationNames& names, int n) {
    const std::string& name = names[static_cast<std::size_t>(n)];
    return name.empty() ? std::to_string(n + 1) : decodeSjis(name);
}

// Only changes that can alter the names give a value; for edits of records nullopt tells the
// caller that the names stand.
std::optional<NationNames> tableNationNames(const UnitDocument& document,
                                            const DocumentChange& change) {
    switch (change.kind) {
        case DocumentChange::Kind::Image:
        case DocumentChange::Kind::NationNames:
        case DocumentChange::Kind::PendingNames:
            return document.nationNames();
        case DocumentChange::Kind::Record:
        case DocumentChange::Kind::Records:
            break;
    }
    return std::nullopt;
}

std::vector<std::string> columnItems(const TableColumn& column) {
    std::vector<std::string> items;
    if (!column.def) return items;
    switch (column.def->encoding) {
        case FieldEncoding::UnitType:
            items.assign(kUnitTypeItems.begin(), kUnitTypeItems.end());
            break;
        case FieldEncoding::RideType:
            items.assign(kRideTypeItems.begin(), kRideTypeItems.end());
            break;
        case FieldEncoding::WeaponType:
            // The list ends before kUnknownWeaponItem, so that item is not among the choices,
            // although shownCell still indexes the full table.
            items.assign(kWeaponTypeItems.begin(), kWeaponTypeItems.begin() + kUnknownWeaponItem);
            break;
        default:
            break;
    }
    return items;
}

// Turns a place in a column's list into the text of its value. Ride and weapon types go through a
// table because place and code differ; otherwise the place is the value. The column must have a
// field, and for those two types item must be a valid index.
std::string itemCell(const TableColumn& column, int item) {
    const auto i = static_cast<std::size_t>(item);
    switch (column.def->encoding) {
        case FieldEncoding::RideType:
            return std::to_string(kRideTypeValues[i]);
        case FieldEncoding::WeaponType:
            return std::to_string(kWeaponTypeCodes[i]);
        default:
            return std::to_string(item);
    }
}

int cellItem(std::span<const std::uint8_t> record, const TableColumn& column) {
    return column.def ? decodeField(record, *column.def).item : -1;
}

// Takes the wider of the content and the heading. With a kana width of 12 the name column gets 144
// for its content and other text columns 96.
int columnWidth(const TableColumn& column, const NationNames& names, const ColumnMetrics& metrics) {
    const int kana = metrics.width("あ");
    const auto digits = [&](int n) {
        return metrics.width(std::string(static_cast<std::size_t>(n), '0')) + metrics.cellMargin;
    };
    const bool name = column.def && column.def->control == "Uname";
    int content = digits(3);
    if (!column.def) {
        content = digits(4);
    } else if (column.def->encoding == FieldEncoding::Text) {
        content = kana * (name ? 12 : 8);
    } else if (column.def->encoding == FieldEncoding::Word) {
        content = digits(5);
    } else if (const auto items = columnItems(column); !items.empty()) {
        content = 0;
        for (const std::string& item : items) content = std::max(content, metrics.width(item));
        // The cap holds for the items only; a long heading can still make the column wider.
        content = std::min(content + metrics.cellMargin, kana * kListColumnCharacters);
    } else if (isFlagColumn(column)) {
        content = kFlagColumnWidth;
    }
    const bool frozen = !column.def || name;
    return std::max(content, metrics.width(columnShownHeading(column, names)) +
                                 (frozen ? metrics.frozenHeadingMargin : metrics.headingMargin));
}

int columnOfKey(std::string_view key) {
    const auto& columns = unitTableColumns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columnKey(columns[i]) == key) return static_cast<int>(i);
    return -1;
}

// Joins neighbouring columns under one group heading. Groups A, A, B, A give the runs 0–1, 2–2 and
// 3–3, so a group split by moved columns appears more than once. The ends are places in
// shownColumns, not column indexes.
std::vector<ColumnRun> columnGroupRuns(const std::vector<int>& shownColumns) {
    std::vector<ColumnRun> runs;
    for (std::size_t i = 0; i < shownColumns.size(); ++i) {
        const std::string_view heading =
            columnGroupHeading(unitTableColumns()[static_cast<std::size_t>(shownColumns[i])]);
        if (!runs.empty() && runs.back().heading == heading)
            runs.back().last = i;
        else
            runs.push_back({i, i, heading});
    }
    return runs;
}

bool isFlagColumn(const TableColumn& column) {
    return column.def && column.def->encoding == FieldEncoding::Bit;
}

bool isNumberColumn(const TableColumn& column) {
    return column.def && (column.def->encoding == FieldEncoding::Byte ||
                          column.def->encoding == FieldEncoding::Word);
}

bool cellFlag(std::span<const std::uint8_t> record, const TableColumn& column) {
    // The flag test comes first because it also rules out the number column, whose def is null.
    return isFlagColumn(column) && decodeField(record, *column.def).flag;
}

std::string shownCell(std::span<const std::uint8_t> record, int unit, const TableColumn& column) {
    if (!column.def) return std::to_string(unit + 1);
    const FieldDef& def = *column.def;
    const FieldValue v = decodeField(record, def);
    switch (def.encoding) {
        case FieldEncoding::Text:
        case FieldEncoding::Byte:
        case FieldEncoding::Word:
        case FieldEncoding::StyleCode:
            return shownValueText(record, def);  // as the window shows them
        case FieldEncoding::UnitType:
            // A byte that matches no item is shown as its number, so the cell still tells what the
            // record holds.
            return v.item >= 0 ? std::string(kUnitTypeItems[static_cast<std::size_t>(v.item)])
                               : std::to_string(record[def.offset]);
        case FieldEncoding::RideType:
            return v.item >= 0 ? std::string(kRideTypeItems[static_cast<std::size_t>(v.item)])
                               : unknownRideText(v.number);
        case FieldEncoding::WeaponType:
            return std::string(kWeaponTypeItems[static_cast<std::size_t>(v.item)]);
        case FieldEncoding::Bit:
            return v.flag ? "✓" : "";
    }
    return {};
}

namespace {

// Numbers are compared first and texts only when they tie. Text columns therefore leave every
// number at 0, and the other columns leave the text empty.
struct SortKey {
    long long number = 0;
    std::string text;
};

SortKey sortKey(std::span<const std::uint8_t> record, int unit, const TableColumn& column) {
    if (!column.def) return {unit, {}};
    const FieldDef& def = *column.def;
    const FieldValue v = decodeField(record, def);
    switch (def.encoding) {
        case FieldEncoding::Text:
            // The same folding as in the text filter, so spellings that searchForm makes equal
            // also sort as equal.
            return {0, searchForm(decodeSjis(v.text))};
        case FieldEncoding::Byte:
        case FieldEncoding::Word:
        case FieldEncoding::StyleCode:
            return {v.number, {}};
        case FieldEncoding::UnitType:
        case FieldEncoding::RideType:
            // In the list's order; a byte no item holds after them all, by its value.
            return {v.item >= 0 ? v.item : 1000 + record[def.offset], {}};
        case FieldEncoding::WeaponType:
            return {v.item, {}};
        case FieldEncoding::Bit:
            return {v.flag ? 1 : 0, {}};
    }
    return {};
}

const FieldDef& unitTypeField() {
    static const FieldDef* def = fieldForControl("Utype");
    return *def;
}

}  // namespace

// The order of this list is the numbering of the nations: the filter's nation, the index into the
// names and the result of columnNation all count along it.
const std::vector<const FieldDef*>& nationFields() {
    static const std::vector<const FieldDef*> fields = [] {
        std::vector<const FieldDef*> f;
        for (const FieldDef& def : recordLayout())
            if (def.group == FieldGroup::Nations) f.push_back(&def);
        return f;
    }();
    return fields;
}

int columnNation(const TableColumn& column) {
    const auto& fields = nationFields();
    // Compares addresses, which works because the columns and nationFields() both point into
    // recordLayout(). The number column's null def matches none and gives -1.
    const auto at = std::find(fields.begin(), fields.end(), column.def);
    return at == fields.end() ? -1 : static_cast<int>(at - fields.begin());
}

UnitTableRows::UnitTableRows(const UnitDocument& document)
    : document_(document), order_(kUnitCount) {
    std::iota(order_.begin(), order_.end(), 0);
    apply();
}

// Gives -1 for a unit that is filtered away. Each call searches the shown rows from the top.
int UnitTableRows::rowOfUnit(int unit) const {
    const auto it = std::find(shown_.begin(), shown_.end(), unit);
    return it == shown_.end() ? -1 : static_cast<int>(it - shown_.begin());
}

void UnitTableRows::sortBy(int column, bool descending) {
    // The choice is stored even with nothing loaded, so that a later image is sorted by it.
    sortColumn_ = column;
    descending_ = descending;
    // Starting from unit order each time lets the stable sort leave ties in unit order, whatever
    // the sort before was.
    std::iota(order_.begin(), order_.end(), 0);
    if (document_.loaded()) {
        const TableColumn& c = unitTableColumns()[static_cast<std::size_t>(column)];
        std::vector<SortKey> keys;
        keys.reserve(kUnitCount);
        // One key per unit is made beforehand, so that comparisons do not decode the records again
        // and again.
        for (int u = 0; u < kUnitCount; ++u) keys.push_back(sortKey(document_.record(u), u, c));
        auto less = [&keys](int a, int b) {
            const SortKey& x = keys[static_cast<std::size_t>(a)];
            const SortKey& y = keys[static_cast<std::size_t>(b)];
            return x.number != y.number ? x.number < y.number : x.text < y.text;
        };
        // Swapping the arguments, rather than reversing an ascending result, keeps ties in unit
        // order: units 3 and 7 with equal values stay 3, 7 in both directions.
        if (descending)
            std::stable_sort(order_.begin(), order_.end(),
                             [&less](int a, int b) { return less(b, a); });
        else
            std::stable_sort(order_.begin(), order_.end(), less);
    }
    apply();
}

// Returns the rows to draw again: that of the unit shown before and that of the new one. Going
// from unit 4 to 9 gives two rows, or one if either is filtered away; the same unit again gives
// none.
std::vector<int> UnitTableRows::followShownUnit(int unit) {
    std::vector<int> rows;
    if (unit == shownUnit_) return rows;
    for (int u : {shownUnit_, unit}) {
        const int row = u >= 0 ? rowOfUnit(u) : -1;
        if (row >= 0) rows.push_back(row);
    }
    shownUnit_ = unit;
    return rows;
}

void UnitTableRows::setFilter(TableFilter filter) {
    // Find keys are stored in this folded form, so the filter's text must be folded too for the
    // search in passes() to match.
    filter.text = searchForm(filter.text);
    filter_ = std::move(filter);
    apply();
}

// True means that some changed unit is shown though it no longer passes the filter, or passes but
// is not shown. The rows are neither filtered nor sorted again for record changes; that is left to
// the caller.
bool UnitTableRows::documentChanged(const DocumentChange& change) {
    switch (change.kind) {
        case DocumentChange::Kind::Record:
            // The key is renewed before the test below, since passes() reads it.
            if (!findKeys_.empty()) refreshKeys(change.unit);
            return !shownAsPasses(change.unit);
        case DocumentChange::Kind::Records: {
            bool moved = false;
            // Records lie end to end in before and after, in the order of units. The loop does not
            // stop at the first moved unit because later ones may still need their keys renewed.
            for (std::size_t i = 0; i < change.units.size(); ++i) {
                // Only a unit whose name or short name changed needs its find key again.
                const auto at =
                    change.before.begin() + static_cast<std::ptrdiff_t>(i * kRecordSize);
                const auto now =
                    change.after.begin() + static_cast<std::ptrdiff_t>(i * kRecordSize);
                if (!findKeys_.empty() && !std::equal(at, at + 2 * kTextFieldSize, now))
                    refreshKeys(change.units[i]);
                if (!shownAsPasses(change.units[i])) moved = true;
            }
            return moved;
        }
        case DocumentChange::Kind::Image:
            // The old keys must go before sortBy, whose apply() makes new ones only when there are
            // none. Rows are already rebuilt by then, so the result is false.
            findKeys_.clear();
            sortBy(sortColumn_, descending_);
            break;
        case DocumentChange::Kind::NationNames:
        case DocumentChange::Kind::PendingNames:
            break;
    }
    return false;
}

bool UnitTableRows::shownAsPasses(int unit) const {
    // With nothing loaded, or for a unit out of range, there is no row to disagree with the
    // filter.
    if (!document_.loaded() || unit < 0 || unit >= kUnitCount) return true;
    return (rowOfUnit(unit) >= 0) == passes(unit);
}

// Needs findKeys_ at its full size already. Each part ends in a line feed: "ab" and "cd" give
// "ab\ncd\n", so a search for "bc" finds nothing.
void UnitTableRows::refreshKeys(int unit) {
    std::string& key = findKeys_[static_cast<std::size_t>(unit)];
    key.clear();
    if (!document_.loaded()) return;
    const auto r = document_.record(unit);
    for (const char* control : {"Uname", "Unickname"}) {
        key += searchForm(decodeSjis(decodeField(r, *fieldForControl(control)).text));
        key += '\n';
    }
}

// A unit must meet every condition that is set; a negative type or nation and an empty text set
// none. A text condition needs the find keys, which apply() makes before it calls this.
bool UnitTableRows::passes(int unit) const {
    const auto r = document_.record(unit);
    if (filter_.unitType >= 0 && decodeField(r, unitTypeField()).item != filter_.unitType)
        return false;
    if (filter_.nation >= 0 &&
        !decodeField(r, *nationFields()[static_cast<std::size_t>(filter_.nation)]).flag)
        return false;
    if (filter_.text.empty()) return true;
    // Within the name or within the short name, never across the two.
    const std::string& key = findKeys_[static_cast<std::size_t>(unit)];
    return key.find(filter_.text) != std::string::npos;
}

void UnitTableRows::apply() {
    shown_.clear();
    if (!document_.loaded()) return;
    // Keys are made at the first text filter and then kept, even once the text is cleared, so
    // documentChanged has to keep them current from then on.
    if (!filter_.text.empty() && findKeys_.empty()) {
        findKeys_.resize(kUnitCount);
        for (int u = 0; u < kUnitCount; ++u) refreshKeys(u);
    }
    // Walking order_ gives the rows left by the filter the order of the last sort.
    for (int u : order_)
        if (passes(u)) shown_.push_back(u);
}

}  // namespace varn
