#include "qt/unit_table_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <algorithm>

#include "qt/change_tint.h"
#include "unitfile/field_codec.h"
#include "unitfile/nation_names.h"
#include "unitfile/sjis_codec.h"

namespace varn {
namespace {

// The row of the unit the main window shows.
QColor shownRowColour() {
    return QColor(0xD6, 0xE6, 0xFA);
}

const TableColumn& columnAt(int column) {
    return unitTableColumns()[static_cast<std::size_t>(column)];
}

QString q(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

bool rightAligned(const TableColumn& c) {
    return !c.def || isNumberColumn(c) || c.def->encoding == FieldEncoding::StyleCode;
}

}  // namespace

UnitTableModel::UnitTableModel(TVarn_Main& form, QObject* parent)
    : QAbstractTableModel(parent), form_(form), rows_(form.document) {
    int textColumns = 0;
    for (const TableColumn& c : unitTableColumns())
        textSlot_.push_back(c.def && c.def->encoding == FieldEncoding::Text ? textColumns++ : -1);
    texts_.assign(kUnitCount, {});
    listener_ = form_.document.addListener([this](const DocumentChange& c) { documentChanged(c); });
    unoObserver_ = form_.list("Uno").observe([this](Aspect a, int) {
        if (a == Aspect::Index || a == Aspect::Items) followShownUnit();
    });
    shownUnit_ = form_.list("Uno").index();
}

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

QString UnitTableModel::textCell(int unit, const TableColumn& column) const {
    const int slot = textSlot_[static_cast<std::size_t>(&column - unitTableColumns().data())];
    auto& cache = texts_[static_cast<std::size_t>(unit)];
    if (cache.empty()) {
        const auto r = form_.document.record(unit);
        for (const TableColumn& c : unitTableColumns())
            if (c.def && c.def->encoding == FieldEncoding::Text)
                cache.push_back(q(shownCell(r, unit, c)));
    }
    return cache[static_cast<std::size_t>(slot)];
}

QVariant UnitTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !form_.document.loaded()) return {};
    const int unit = rows_.unitAt(index.row());
    const TableColumn& c = columnAt(index.column());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: {
            if (isFlagColumn(c)) return {};
            if (c.def && c.def->encoding == FieldEncoding::Text) return textCell(unit, c);
            const auto r = form_.document.record(unit);
            if (!c.def || isNumberColumn(c))
                return QString::number(c.def ? decodeField(r, *c.def).number : unit + 1);
            return q(shownCell(r, unit, c));
        }
        case kItemRole:
            return cellItem(form_.document.record(unit), c);
        case Qt::CheckStateRole:
            if (!isFlagColumn(c)) return {};
            return cellFlag(form_.document.record(unit), c) ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(
                (rightAligned(c) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
        case Qt::BackgroundRole:
            // A value that differs from the backup is tinted as in the main window; the shown
            // unit's row is marked in another colour, so both can be told apart.
            if (c.def && form_.backupValueIfChanged(unit, *c.def)) return QBrush(changedTint());
            if (unit == shownUnit_) return QBrush(shownRowColour());
            return {};
        case Qt::ToolTipRole:
            if (!c.def) return {};
            if (const auto was = form_.backupValueIfChanged(unit, *c.def))
                return QStringLiteral("元の値: ") + q(*was);
            return {};
        case Qt::FontRole:
            if (unit == shownUnit_ && index.column() < kFrozenColumns) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        default:
            return {};
    }
}

QVariant UnitTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const TableColumn& c = columnAt(section);
    if (role == Qt::DisplayRole) {
        QString heading = q(columnShortHeading(c));
        if (c.def && c.def->group == FieldGroup::Nations && form_.document.loaded()) {
            // The nation's name from the header, when it has one.
            const int n = heading.toInt() - 1;
            const NationNames names = nationNamesFromHeader(form_.document.image().header());
            if (n >= 0 && n < kNationCount && !names[static_cast<std::size_t>(n)].empty())
                heading = q(decodeSjis(names[static_cast<std::size_t>(n)]));
        }
        return q(columnGroupHeading(c)) + u'\n' + heading;
    }
    if (role == Qt::ToolTipRole)
        return c.def ? q(c.def->label) + u'\n' + q(c.def->hint) : q(columnHeading(c));
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags UnitTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid()) return f;
    const TableColumn& c = columnAt(index.column());
    if (!editable() || !c.def) return f;
    return f | (isFlagColumn(c) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool UnitTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !editable() || !onEdit) return false;
    const TableColumn& c = columnAt(index.column());
    if (!c.def) return false;
    const int unit = rows_.unitAt(index.row());
    std::string cell;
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

void UnitTableModel::relayout(const std::function<void()>& change) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> units;
    units.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& i : before) units.push_back(rows_.unitAt(i.row()));
    change();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k) {
        const int row = rows_.rowOfUnit(units[static_cast<std::size_t>(k)]);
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

void UnitTableModel::unitChanged(int unit) {
    texts_[static_cast<std::size_t>(unit)].clear();
    const int row = rows_.rowOfUnit(unit);
    if (row >= 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void UnitTableModel::documentChanged(const DocumentChange& change) {
    switch (change.kind) {
        case DocumentChange::Kind::Record:
            rows_.documentChanged(change);
            unitChanged(change.unit);
            break;
        case DocumentChange::Kind::Records: {
            // One repaint of the rows from the first changed to the last.
            rows_.documentChanged(change);
            int first = rowCount();
            int last = -1;
            for (int unit : change.units) {
                texts_[static_cast<std::size_t>(unit)].clear();
                const int row = rows_.rowOfUnit(unit);
                if (row < 0) continue;
                first = std::min(first, row);
                last = std::max(last, row);
            }
            if (last >= 0) emit dataChanged(index(first, 0), index(last, columnCount() - 1));
            break;
        }
        case DocumentChange::Kind::Image:
            beginResetModel();
            for (auto& t : texts_) t.clear();
            rows_.documentChanged(change);
            endResetModel();
            break;
        case DocumentChange::Kind::NationNames:
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
            break;
        case DocumentChange::Kind::PendingNames:  // the image keeps its names until a write
            break;
    }
}

void UnitTableModel::followShownUnit() {
    const int now = form_.list("Uno").index();
    if (now == shownUnit_) return;
    const int was = shownUnit_;
    shownUnit_ = now;
    for (int unit : {was, now}) {
        const int row = unit >= 0 ? rows_.rowOfUnit(unit) : -1;
        if (row >= 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
}

}  // namespace varn
