#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/unit_document.h"
#include "unitfile/nation_names.h"
#include "unitfile/record_layout.h"

namespace varn {

// The columns of the unit table: the unit's number, then every field of the layout table, grouped
// as the window groups them (FieldGroup's order). def is nullptr for the number.
struct TableColumn {
    const FieldDef* def = nullptr;
};
const std::vector<TableColumn>& unitTableColumns();
inline constexpr int kFrozenColumns = 2;  // the number and the name stay in view

inline constexpr std::string_view kNumberColumnKey = "unit";
inline constexpr std::string_view kNumberColumnLabel = "番号";

// The column's stable key (for the table's settings), heading and group heading, UTF-8.
std::string_view columnKey(const TableColumn& column);
std::string_view columnHeading(const TableColumn& column);
std::string_view columnGroupHeading(const TableColumn& column);
// The heading without its group's name where it starts with it ("武器3 空" → "空").
std::string_view columnShortHeading(const TableColumn& column);
// The heading a view shows under the band of the groups (UTF-8): the short heading, a nation's
// column headed by the nation's name where it has one (names: Shift-JIS, as the window's).
std::string columnShownHeading(const TableColumn& column, const NationNames& names);
// What a heading's tooltip says: the field's label and the control's hint; the number's heading.
std::string columnTip(const TableColumn& column);
// The nation filter's item for nation n (0 … 11): its name, or its number when it has none.
std::string nationFilterItem(const NationNames& names, int n);
// The nations' names the table shows after a change of the document (its nationNames(), renames
// for the next write included); nothing for a change of units only.
std::optional<NationNames> tableNationNames(const UnitDocument& document,
                                            const DocumentChange& change);
// A list column's items (UTF-8) for a cell editor, the cell that chooses one of them, and the
// item a record's cell shows (-1 for none); no items for other columns.
std::vector<std::string> columnItems(const TableColumn& column);
std::string itemCell(const TableColumn& column, int item);
int cellItem(std::span<const std::uint8_t> record, const TableColumn& column);
// How a view measures the table in its font: a one-line text's width in pixels (UTF-8), and the
// room it leaves beside a cell's text and beside a heading's (the number's and the name's keep
// room for their sort mark as well).
struct ColumnMetrics {
    std::function<int(std::string_view)> width;
    int cellMargin = 0;
    int headingMargin = 0;
    int frozenHeadingMargin = 0;
};
// A width that shows the column's heading as shown (a nation's name: see columnShownHeading) and
// its usual values: a number of its digits, the name in 12 full-width characters and the other
// texts in 8, a list's longest item (at most kListColumnCharacters), a check mark.
inline constexpr int kListColumnCharacters = 10;
inline constexpr int kFlagColumnWidth = 28;
int columnWidth(const TableColumn& column, const NationNames& names, const ColumnMetrics& metrics);

// The column of a key; -1 for none.
int columnOfKey(std::string_view key);

// A run of adjacent columns of one group among the columns as shown (the band above the
// headings): the places first … last in them and the group's heading.
struct ColumnRun {
    std::size_t first = 0;
    std::size_t last = 0;
    std::string_view heading;
};
std::vector<ColumnRun> columnGroupRuns(const std::vector<int>& shownColumns);

// What a cell shows, UTF-8: the number in decimal (the unit's number 1 … 400), a text decoded
// from Shift-JIS, a list's item text (the number where the byte selects no item), a style as its
// picture code, a flag as a check mark when set (a view may draw its own from cellFlag).
std::string shownCell(std::span<const std::uint8_t> record, int unit, const TableColumn& column);
bool isFlagColumn(const TableColumn& column);
// The fields of the nations' membership flags, nation 1 … 12 in order.
const std::vector<const FieldDef*>& nationFields();
// The nation (0 … 11) whose membership the column holds; -1 for any other column.
int columnNation(const TableColumn& column);
bool cellFlag(std::span<const std::uint8_t> record, const TableColumn& column);
// Columns of numbers a bulk edit can add to and multiply: bytes and words.
bool isNumberColumn(const TableColumn& column);

// What the table shows of its rows: a find text (name or short name, compared in searchForm),
// a unit type (an item of the list, -1 for any) and a nation (0 … 11, -1 for any).
struct TableFilter {
    std::string text;  // UTF-8
    int unitType = -1;
    int nation = -1;
};

// The rows of the unit table over a document: its sort order and filter. Rows keep their sorted
// place when a unit changes, until the next sort; the filter follows every change (a unit that
// comes to match shows in its sorted place, one that stops matching goes); a new image sorts and
// filters again.
class UnitTableRows {
  public:
    explicit UnitTableRows(const UnitDocument& document);

    int rowCount() const { return static_cast<int>(shown_.size()); }
    int unitAt(int row) const { return shown_[static_cast<std::size_t>(row)]; }
    int rowOfUnit(int unit) const;  // -1 while the filter hides it
    const std::vector<int>& units() const { return shown_; }

    // Stable: equal keys keep the order of the unit numbers, ascending or descending.
    // Numbers and codes compare as numbers (codes by their place in the list), texts by
    // searchForm, flags set after clear.
    void sortBy(int column, bool descending);
    int sortColumn() const { return sortColumn_; }
    bool sortDescending() const { return descending_; }

    void setFilter(TableFilter filter);
    const TableFilter& filter() const { return filter_; }

    // The unit the main window shows, whose row is marked (-1 for none).
    int shownUnit() const { return shownUnit_; }
    // Takes the unit the main window shows now; the rows to draw again: that of the unit shown
    // before and that of this one, where the filter lets them through (none when it is the same).
    std::vector<int> followShownUnit(int unit);

    // After a change of the document: the find keys of the changed units are made again; a new
    // image sorts and filters again. True when a changed unit now passes the filter where it did
    // not, or the reverse: followFilter() then makes the rows follow (a view announces the
    // change of its rows around that call).
    bool documentChanged(const DocumentChange& change);
    void followFilter() { apply(); }

  private:
    void refreshKeys(int unit);
    void apply();
    bool shownAsPasses(int unit) const;
    bool passes(int unit) const;

    const UnitDocument& document_;
    std::vector<int> order_;  // every unit, in sort order
    std::vector<int> shown_;  // the units the filter lets through, in sort order
    // Name and short name in searchForm, per unit: made when a find text first needs them (none
    // before), kept up to date from then on until a new image.
    std::vector<std::string> findKeys_;
    int sortColumn_ = 0;
    bool descending_ = false;
    int shownUnit_ = -1;
    TableFilter filter_;
};

}  // namespace varn
