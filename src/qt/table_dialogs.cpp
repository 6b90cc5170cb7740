/*
 * Builds the two dialogs that stand before a change to the unit table: one asks for an operation
 * and a value, the other lists what a planned paste would do. Neither changes the table itself.
 * The bulk dialog hands its inputs back through operation() and operand(), and the preview yields
 * only accepted or rejected. Texts are UTF-8 on the editor's side and QString on Qt's, so they are
 * converted wherever they pass between the two.
 */
#include "qt/table_dialogs.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "editor/table_actions.h"

namespace varn {
namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString q(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The preview's cells, each row's texts made when it is painted: thousands show at once.
class PastePreviewModel : public QAbstractTableModel {
  public:
    PastePreviewModel(const PastePlan& plan, QObject* parent)
        : QAbstractTableModel(parent), plan_(plan) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        // A table has no child rows, so a valid parent, which would be one of the cells, gets 0.
        return parent.isValid() ? 0 : static_cast<int>(plan_.cells.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(kPastePreviewHeads.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const PastedCell& cell = plan_.cells[static_cast<std::size_t>(index.row())];
        // The refusal's reason stands in the last column: with five heads that would be column 4.
        const int reason = static_cast<int>(kPastePreviewHeads.size()) - 1;
        if (role == Qt::ForegroundRole && index.column() == reason && cell.refusal)
            return QColor(Qt::red);
        if (role != Qt::DisplayRole) return {};
        return q(pastePreviewRow(cell)[static_cast<std::size_t>(index.column())]);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
        return q(kPastePreviewHeads[static_cast<std::size_t>(section)]);
    }

  private:
    // Held by reference and read again on each call, so the plan must stay alive and unchanged
    // while a view uses the model.
    const PastePlan& plan_;
};

}  // namespace

BulkEditDialog::BulkEditDialog(const TableColumn& column, int cells, QWidget* parent)
    : QDialog(parent), operation_(new QComboBox(this)), operand_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("BulkEdit"));
    setWindowTitle(QStringLiteral("一括変更"));
    operation_->setObjectName(QStringLiteral("BulkOperation"));
    operand_->setObjectName(QStringLiteral("BulkOperand"));
    // The names are added in the order of kBulkOperationNames, and operation() turns the combo box
    // index back into an operation, so sorting or skipping entries here would select the wrong
    // one. The break comes after the first addItem: a column that holds no numbers is offered the
    // first operation alone.
    for (std::string_view name : kBulkOperationNames) {
        operation_->addItem(q(name));
        if (!isNumberColumn(column)) break;
    }
    auto* form = new QFormLayout;
    form->addRow(new QLabel(q(bulkEditTarget(column, static_cast<std::size_t>(cells)))));
    // addRow makes the field the buddy of its label, so Alt+O and Alt+V move to the two inputs.
    form->addRow(QStringLiteral("操作(&O)"), operation_);
    form->addRow(QStringLiteral("値(&V)"), operand_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Typing starts in the value box, as the combo box already has its first operation selected.
    operand_->setFocus();
}

BulkOperation BulkEditDialog::operation() const {
    return bulkOperationAt(operation_->currentIndex());
}

std::string BulkEditDialog::operand() const {
    return operand_->text().toStdString();
}

PastePreviewDialog::PastePreviewDialog(const PastePlan& plan, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PastePreview"));
    setWindowTitle(QStringLiteral("貼り付けの確認"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(q(pasteSummary(plan)), this);
    label->setObjectName(QStringLiteral("PasteSummary"));
    layout->addWidget(label);

    auto* table = new QTableView(this);
    table->setObjectName(QStringLiteral("PasteCells"));
    // setModel does not take ownership; the table as parent is what deletes the model.
    table->setModel(new PastePreviewModel(plan, table));
    table->verticalHeader()->hide();
    // One fixed height spares the view measuring each row. A font 15 pixels high gives rows of 21.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);
    for (std::size_t c = 0; c < kPastePreviewWidths.size(); ++c)
        table->setColumnWidth(static_cast<int>(c), kPastePreviewWidths[c]);
    table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Decided once, while the dialog is built. With OK disabled the dialog can still be cancelled.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(pasteAcceptable(plan));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 360);
}

}  // namespace varn
