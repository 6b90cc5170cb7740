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

#include "unitfile/code_tables.h"

namespace varn {
namespace {

QString q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

}  // namespace

BulkEditDialog::BulkEditDialog(const QString& columnHeading, int cells, bool numbers,
                               QWidget* parent)
    : QDialog(parent), operation_(new QComboBox(this)), operand_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("BulkEdit"));
    setWindowTitle(QStringLiteral("一括変更"));
    operation_->setObjectName(QStringLiteral("BulkOperation"));
    operand_->setObjectName(QStringLiteral("BulkOperand"));
    operation_->addItem(QStringLiteral("値にする"));
    if (numbers) {
        operation_->addItem(QStringLiteral("加える（負の数で引く）"));
        operation_->addItem(QStringLiteral("割合（%）を掛ける"));
    }
    auto* form = new QFormLayout;
    form->addRow(new QLabel(QStringLiteral("「%1」の %2 個のセル").arg(columnHeading).arg(cells)));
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
    switch (operation_->currentIndex()) {
        case 1:
            return BulkOperation::Add;
        case 2:
            return BulkOperation::Percent;
        default:
            return BulkOperation::Set;
    }
}

std::string BulkEditDialog::operand() const {
    return operand_->text().trimmed().toStdString();
}

PastePreviewDialog::PastePreviewDialog(const PastePlan& plan, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PastePreview"));
    setWindowTitle(QStringLiteral("貼り付けの確認"));
    auto* layout = new QVBoxLayout(this);
    const bool refused = plan.edit.refusal.has_value();
    QString summary;
    if (plan.problem)
        summary = q(*plan.problem);
    else if (refused)
        summary = q(*plan.edit.refusal) + QStringLiteral("。何も変更しません。");
    else if (plan.edit.records.empty())
        summary = QStringLiteral("変更されるセルはありません。");
    else
        summary = QStringLiteral("%1 体のユニットの %2 個のセルを変更します。")
                      .arg(plan.edit.records.size())
                      .arg(plan.cells.size());
    auto* label = new QLabel(summary, this);
    label->setObjectName(QStringLiteral("PasteSummary"));
    layout->addWidget(label);

    auto* table = new QTableWidget(static_cast<int>(plan.cells.size()), 5, this);
    table->setObjectName(QStringLiteral("PasteCells"));
    table->setHorizontalHeaderLabels({QStringLiteral("ユニット"), QStringLiteral("項目"),
                                      QStringLiteral("変更前"), QStringLiteral("変更後"),
                                      QStringLiteral("受け付けない理由")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const auto& columns = unitTableColumns();
    auto shown = [](const std::string& s) { return s.empty() ? QStringLiteral("－") : q(s); };
    for (std::size_t i = 0; i < plan.cells.size(); ++i) {
        const PastedCell& c = plan.cells[i];
        const int row = static_cast<int>(i);
        table->setItem(row, 0, new QTableWidgetItem(q(threeDigitCode(c.unit + 1))));
        const std::string_view field = columnHeading(columns[static_cast<std::size_t>(c.column)]);
        table->setItem(row, 1,
                       new QTableWidgetItem(
                           QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size()))));
        table->setItem(row, 2, new QTableWidgetItem(shown(c.before)));
        table->setItem(row, 3, new QTableWidgetItem(c.refusal ? q(c.after) : shown(c.after)));
        auto* why = new QTableWidgetItem(c.refusal ? q(*c.refusal) : QString());
        if (c.refusal) why->setForeground(Qt::red);
        table->setItem(row, 4, why);
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!refused && !plan.edit.records.empty());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 360);
}

}  // namespace varn
