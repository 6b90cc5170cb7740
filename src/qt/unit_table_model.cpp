/*
 * Shows the document's unit records as table rows and passes edits out without storing them
 * itself. A request goes from row to unit through rows_, then to the record or to the cached text
 * made from it. Changes come the other way: the document's listener and the observer of the "Uno"
 * list drop cached texts, move rows and emit the signals that make views ask again. An edited cell
 * therefore shows its new value only once the document has reported the change.
 */
#include "qt/unit_table_model.h"

#include <QColor>
#include <algorithm>
#include <span>

#include "qt/change_tint.h"
#include "editor/table_look.h"
#include "qt/group_header.h"
#include "unitfile/field_codec.h"
#include "unitfile/nation_names.h"

namespace varn {
namespace {

// The row of the unit the main window shows.
QColor shownRowColour() {
    return qColour(kShownUnitRow);
}

const TableColumn& columnAt(int column) {
    return unitTableColumns()[static_cast<std::size_t>(column)];
}

QString q(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

// The nation names are taken before the headings, which are made from them. The cache starts with
// one empty row per unit, filled by shownText.
UnitTableModel::UnitTableModel(TVarn_Main& form, QObject* parent)
    : QAbstractTableModel(parent),
      form_(form),
      rows_(form.document),
      cells_(kUnitCount),
      nations_(form.document.nationNames()),
      changedBrush_(changedTint()),
      shownBrush_(shownRowColour()),
      uneditableBrush_(qColour(kUneditableText)) {
    shownFont_.setBold(true);
    for (const TableColumn& c : unitTableColumns()) {
        headings_.push_back(q(columnShownHeading(c, nations_)));
        groups_.push_back(q(columnGroupHeading(c)));
    }
    // Both callbacks capture this, so their handles are kept for the destructor to unregister
    // them.
    listener_ = form_.document.addListener([this](const DocumentChange& c) { documentChanged(c); });
    unoObserver_ = form_.list("Uno").observe([this](Aspect a, int) {
        if (a == Aspect::Index || a == Aspect::Items) followShownUnit();
    });
    // The rows returned need no repaint here, since no view can be attached before the constructor
    // ends.
    rows_.followShownUnit(form_.list("Uno").index());
}

// Uses form_, so the form must outlive the model.
UnitTableModel::~UnitTableModel() {
    form_.document.removeListener(listener_);
    form_.list("Uno").unobserve(unoObserver_);
}

int UnitTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_.rowCount();
}

int UnitTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(unitTableColumns().size());
}

// Fills the cache on demand, which is why cells_ is mutable. The reference holds only until
// dropCells clears the unit's row.
const QString& UnitTableModel::shownText(int unit, int column) const {
    auto& row = cells_[static_cast<std::size_t>(unit)];
    if (row.empty()) row.resize(unitTableColumns().size());
    QString& cell = row[static_cast<std::size_t>(column)];
    if (cell.isNull()) {
        const TableColumn& c = columnAt(column);
        cell = isFlagColumn(c) ? QStringLiteral("")
                               : q(shownCell(form_.document.record(unit), unit, c));
    }
    return cell;
}

// An empty row is the state in which shownText sizes it anew with null strings, so each text of
// the unit is made again when next asked for.
void UnitTableModel::dropCells(int unit) {
    cells_[static_cast<std::size_t>(unit)].clear();
}

QVariant UnitTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !form_.document.loaded()) return {};
    return cellData(rows_.unitAt(index.row()), index.column(), role);
}

void UnitTableModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const {
    // All the roles a cell is painted with, from one look-up of its unit.
    const bool shown = index.isValid() && form_.document.loaded();
    // The -1 is never looked up: when shown is false each role gets an empty QVariant instead.
    const int unit = shown ? rows_.unitAt(index.row()) : -1;
    for (QModelRoleData& d : roleDataSpan)
        d.setData(shown ? cellData(unit, index.column(), d.role()) : QVariant());
}

QVariant UnitTableModel::cellData(int unit, int column, int role) const {
    const TableColumn& c = columnAt(column);
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // A flag cell has no text; its value goes out through CheckStateRole alone.
            if (isFlagColumn(c)) return {};
            return shownText(unit, column);
        case kItemRole:
            return cellItem(form_.document.record(unit), c);
        case Qt::CheckStateRole:
            if (!isFlagColumn(c)) return {};
            return cellFlag(form_.document.record(unit), c) ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(
                (columnAlignsRight(c) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
        case Qt::BackgroundRole:
            switch (cellBackground(form_, rows_, unit, column)) {
                case CellBackground::Changed:
                    return changedBrush_;
                case CellBackground::ShownRow:
                    return shownBrush_;
                case CellBackground::Plain:
                    break;
            }
            return {};
        case Qt::ForegroundRole:
            // Depends on the form and the column, not on the unit, so a column is greyed as a
            // whole.
            if (!cellEditable(form_, column)) return uneditableBrush_;
            return {};
        case Qt::ToolTipRole:
            if (!c.def) return {};
            if (const std::string note = form_.originalValueNote(unit, *c.def); !note.empty())
                return q(note);
            return {};
        case Qt::FontRole:
            if (cellBold(rows_, unit, column)) return shownFont_;
            return {};
        default:
            return {};
    }
}

QVariant UnitTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Keeps section within headings_ and groups_, which have one entry per column. Vertical
    // headers and sections out of range get the base class's answer.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) return headings_[static_cast<std::size_t>(section)];
    if (role == GroupHeader::kGroupRole) return groups_[static_cast<std::size_t>(section)];
    if (role == Qt::ToolTipRole) return q(columnTip(columnAt(section)));
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags UnitTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid()) return f;
    const TableColumn& c = columnAt(index.column());
    if (!cellEditable(form_, index.column())) return f;
    // A flag column is made checkable instead of editable, so it is toggled in place and opens no
    // editor.
    return f | (isFlagColumn(c) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

// Turns the value into cell text and hands it to onEdit. True means that it was handed over, not
// that it was stored. No dataChanged is emitted here; that follows from documentChanged when the
// document reports the new record.
bool UnitTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !editable() || !onEdit) return false;
    const TableColumn& c = columnAt(index.column());
    if (!c.def) return false;
    const int unit = rows_.unitAt(index.row());
    std::string cell;
    // Qt::Checked becomes "1" and any other state "0". A list index goes through itemCell, and
    // typed text is passed on as UTF-8.
    if (role == Qt::CheckStateRole && isFlagColumn(c))
        cell.assign(1, value.toInt() == Qt::Checked ? '1' : '0');
    else if (role == kItemRole)
        cell = itemCell(c, value.toInt());
    else if (role == Qt::EditRole)
        cell = value.toString().toStdString();
    else
        return false;
    onEdit(unit, index.column(), cell);
    return true;
}

// Selections are held as persistent indexes, which name rows, so each is tied to its unit before
// the change and moved to that unit's row afterwards. If row 5 showed unit 40 and sorting puts
// that unit in row 2, the index moves to row 2 in the same column. Changes of row order or filter
// must run inside this call.
void UnitTableModel::relayout(const std::function<void()>& change) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after the signal, because selection models may create persistent indexes in answer to
    // it.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> units;
    units.reserve(static_cast<std::size_t>(before.size()));
    // Must come before change(), after which the old row numbers no longer lead to these units.
    for (const QModelIndex& i : before) units.push_back(rows_.unitAt(i.row()));
    change();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k) {
        const int row = rows_.rowOfUnit(units[static_cast<std::size_t>(k)]);
        // A unit that the filter now hides has row -1; its index becomes invalid and leaves the
        // selection.
        after << (row < 0 ? QModelIndex() : createIndex(row, before[k].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void UnitTableModel::sort(int column, Qt::SortOrder order) {
    relayout([&] { rows_.sortBy(column, order == Qt::DescendingOrder); });
}

void UnitTableModel::setFilter(TableFilter filter) {
    relayout([&] { rows_.setFilter(std::move(filter)); });
}

// The texts are dropped before the signal, since views answer it by asking for them again. A
// hidden unit has no row to repaint, but its texts must go too, or they would be stale when it
// reappears.
void UnitTableModel::unitChanged(int unit) {
    dropCells(unit);
    const int row = rows_.rowOfUnit(unit);
    if (row >= 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void UnitTableModel::documentChanged(const DocumentChange& change) {
    switch (change.kind) {
        case DocumentChange::Kind::Record:
            // Re-filtering comes first, so that unitChanged looks up the row where the unit now
            // stands.
            if (rows_.documentChanged(change)) relayout([this] { rows_.followFilter(); });
            unitChanged(change.unit);
            break;
        case DocumentChange::Kind::Records: {
            // One repaint of the cells of the changed fields, from the first changed row to the
            // last: a bulk edit of one column repaints that column alone.
            if (rows_.documentChanged(change)) relayout([this] { rows_.followFilter(); });
            // Both ranges start out empty: first above last, low above high. If no byte differs,
            // low stays at kRecordSize, and no field within the record reaches past it.
            int first = rowCount();
            int last = -1;
            std::size_t low = kRecordSize;
            std::size_t high = 0;
            for (std::size_t i = 0; i < change.units.size(); ++i) {
                const int unit = change.units[i];
                dropCells(unit);
                // The records lie end to end in the order of change.units. With records of 100
                // bytes, the third unit (i = 2) would take bytes 200 to 299.
                const auto before = std::span(change.before).subspan(i * kRecordSize, kRecordSize);
                const auto after = std::span(change.after).subspan(i * kRecordSize, kRecordSize);
                for (std::size_t b = 0; b < kRecordSize; ++b)
                    if (before[b] != after[b]) {
                        low = std::min(low, b);
                        high = std::max(high, b);
                    }
                const int row = rows_.rowOfUnit(unit);
                // A hidden unit still widens the byte range above, but adds no row.
                if (row < 0) continue;
                first = std::min(first, row);
                last = std::max(last, row);
            }
            int left = columnCount();
            int right = -1;
            for (int c = 0; c < columnCount(); ++c) {
                const FieldDef* def = columnAt(c).def;
                // Finds the fields that overlap bytes low to high, both included. For low 10 and
                // high 11, a two-byte field at 9 counts (9 <= 11, 11 > 10), while one at 8 (10 >
                // 10 fails) or at 12 does not.
                if (def && def->offset <= high && def->offset + fieldSize(*def) > low) {
                    left = std::min(left, c);
                    right = std::max(right, c);
                }
            }
            // One rectangle, so unchanged rows and columns lying between changed ones are
            // repainted too. Nothing is emitted when the changed units are all hidden or no column
            // covers the changed bytes.
            if (last >= 0 && right >= 0) emit dataChanged(index(first, left), index(last, right));
            break;
        }
        case DocumentChange::Kind::Image:
            // With a new image any cell may differ, so the views start over, losing their
            // selection. Cache and rows are renewed between the two reset calls, before views read
            // again.
            beginResetModel();
            for (int u = 0; u < kUnitCount; ++u) dropCells(u);
            rows_.documentChanged(change);
            endResetModel();
            break;
        case DocumentChange::Kind::NationNames:
        case DocumentChange::Kind::PendingNames:
            // No cell text is dropped for names; the step after the switch deals with the
            // headings.
            break;
    }
    // A nation renamed for the next write heads its column at once.
    if (auto names = tableNationNames(form_.document, change)) takeNationNames(*names);
}

void UnitTableModel::takeNationNames(const NationNames& names) {
    // Equal names stop here, so listeners to nationNamesChanged hear only of real changes.
    if (names == nations_) return;
    nations_ = names;
    int first = -1;
    int last = -1;
    for (int c = 0; c < columnCount(); ++c)
        if (columnNation(columnAt(c)) >= 0) {
            headings_[static_cast<std::size_t>(c)] = q(columnShownHeading(columnAt(c), nations_));
            if (first < 0) first = c;
            last = c;
        }
    // The range runs from the first to the last nation column and may take in others between them.
    if (first >= 0) emit headerDataChanged(Qt::Horizontal, first, last);
    emit nationNamesChanged();
}

void UnitTableModel::followShownUnit() {
    // Repaints just the rows that rows_ returns. Their cached texts stay, because the mark is a
    // matter of background and font.
    for (int row : rows_.followShownUnit(form_.list("Uno").index()))
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

}  // namespace varn
