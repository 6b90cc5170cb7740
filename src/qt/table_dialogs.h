#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "editor/table_edits.h"
#include "editor/unit_table.h"

class QComboBox;
class QLineEdit;

namespace varn {

// Asks for a bulk edit of one column: what to do and with which value.
class BulkEditDialog : public QDialog {
    Q_OBJECT
  public:
    BulkEditDialog(const TableColumn& column, int cells, QWidget* parent);
    BulkOperation operation() const;
    std::string operand() const;  // UTF-8

  private:
    QComboBox* operation_;
    QLineEdit* operand_;
};

// Shows what a paste will do, cell by cell (unit, field, before → after, refusals), before
// anything changes; OK only when nothing is refused. The plan outlives the dialog.
class PastePreviewDialog : public QDialog {
    Q_OBJECT
  public:
    PastePreviewDialog(const PastePlan& plan, QWidget* parent);
};

}  // namespace varn
