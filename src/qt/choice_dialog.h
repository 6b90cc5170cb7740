#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "platform/choices.h"

class QTreeWidget;

namespace varn {

// A list of changes to keep or leave out group by group (ChoiceList): a check box on each
// group's line, its rows under it, conflicts in red.
class ChoiceDialog : public QDialog {
  public:
    ChoiceDialog(const ChoiceList& list, QWidget* parent);
    std::vector<bool> chosen() const;

  private:
    QTreeWidget* tree_;
};

// Runs the dialog modally: the groups kept on OK, nothing on Cancel.
std::optional<std::vector<bool>> runChoiceDialog(const ChoiceList& list, QWidget* parent);

}  // namespace varn
