#include "qt/table_dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "editor/table_actions.h"

namespace varn {
namespace {

QString q(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

BulkEditDialog::BulkEditDialog(const TableColumn& column, int cells, QWidget* parent)
    : QDialog(parent), operation_(new QComboBox(this)), operand_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("BulkEdit"));
    setWindowTitle(QStringLiteral("一括変更"));
    operation_->setObjectName(QStringLiteral("BulkOperation"));
    operand_->setObjectName(QStringLiteral("BulkOperand"));
    for (std::string_view name : kBulkOperationNames) {
        operation_->addItem(q(name));
        if (!isNumberColumn(column)) break;
    }
    auto* form = new QFormLayout;
    form->addRow(new QLabel(q(bulkEditTarget(column, static_cast<std::size_t>(cells)))));
    form->addRow(QStringLiteral("操作(&O)"), operation_);
    form->addRow(QStringLiteral("値(&V)"), operand_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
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

    auto* table = new QTableWidget(static_cast<int>(plan.cells.size()), 5, this);
    table->setObjectName(QStringLiteral("PasteCells"));
    QStringList heads;
    for (std::string_view head : kPastePreviewHeads) heads << q(head);
    table->setHorizontalHeaderLabels(heads);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (std::size_t i = 0; i < plan.cells.size(); ++i) {
        const auto texts = pastePreviewRow(plan.cells[i]);
        const int row = static_cast<int>(i);
        for (int c = 0; c < 5; ++c)
            table->setItem(row, c, new QTableWidgetItem(q(texts[static_cast<std::size_t>(c)])));
        if (plan.cells[i].refusal) table->item(row, 4)->setForeground(Qt::red);
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setEnabled(pasteAcceptable(plan));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 360);
}

}  // namespace varn
