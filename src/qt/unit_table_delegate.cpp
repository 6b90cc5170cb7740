/*
 * Supplies the in-place editors of the unit table and carries values between them and the model.
 * The column's definition decides between a combo box and a line edit; the later steps tell the
 * two apart by casting the editor. Style cells travel as code text through EditRole, other list
 * cells as an item index through kItemRole. A value is written back only when it differs from the
 * cell's, so opening and closing an editor makes no edit.
 */
#include "qt/unit_table_delegate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "editor/unit_table.h"
#include "qt/unit_table_model.h"

namespace varn {
namespace {

// Needs a valid index: the column is used unchecked as a position in unitTableColumns().
const TableColumn& columnOf(const QModelIndex& index) {
    return unitTableColumns()[static_cast<std::size_t>(index.column())];
}

// A style is picked from the pictures present, as in the window's list: its editor shows their
// codes, none chosen for a unit whose picture is missing.
bool isStyle(const QModelIndex& index) {
    // A column without a field has a null def, hence the test before its encoding is read.
    const TableColumn& c = columnOf(index);
    return c.def && c.def->encoding == FieldEncoding::StyleCode;
}

}  // namespace

QWidget* UnitTableDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex& index) const {
    const TableColumn& c = columnOf(index);
    // With a null editor the view opens nothing for the cell.
    if (!c.def || isFlagColumn(c)) return nullptr;
    // The cast gives null for any other model, a proxy included; a style column then takes its
    // items from columnItems.
    const auto* model = qobject_cast<const UnitTableModel*>(index.model());
    const auto items = isStyle(index) && model ? model->styleCodes() : columnItems(c);
    if (!items.empty()) {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("CellList"));
        combo->setMaxVisibleItems(20);
        for (const std::string& item : items) combo->addItem(QString::fromStdString(item));
        return combo;
    }
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("CellEdit"));
    if (c.def->encoding != FieldEncoding::Text) {
        // A cap of 2 allows up to two digits, half or full width, and a cap of 0 or less allows
        // three. An empty text passes too.
        const int digits = c.def->cap > 0 ? c.def->cap : 3;
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9０-９]{0,%1}").arg(digits)), edit));
        edit->setMaxLength(digits);
        edit->setAlignment(Qt::AlignRight);
    }
    return edit;
}

void UnitTableDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // findText gives -1 for a code not in the list, which leaves the combo box with nothing
        // chosen.
        combo->setCurrentIndex(isStyle(index) ? combo->findText(index.data(Qt::EditRole).toString())
                                              : index.data(UnitTableModel::kItemRole).toInt());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void UnitTableDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (isStyle(index)) {
            // Index -1 means nothing was picked, so a unit whose style is not in the list keeps
            // its code.
            if (combo->currentIndex() >= 0 && combo->currentText() != index.data(Qt::EditRole))
                model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        if (combo->currentIndex() >= 0 &&
            combo->currentIndex() != index.data(UnitTableModel::kItemRole).toInt())
            model->setData(index, combo->currentIndex(), UnitTableModel::kItemRole);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        if (edit->text() != index.data(Qt::EditRole).toString())
            model->setData(index, edit->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

}  // namespace varn
