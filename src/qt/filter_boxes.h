#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <functional>

#include "editor/unit_table.h"
#include "unitfile/nation_names.h"

namespace varn {

// The find box of a filter: what an input method is composing in it counts as typed, as a
// browser's find has it, so that the rows are found while the name is still being composed.
class FindBox : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;
    // The text with the composition where the input method shows it.
    QString searched() const {
        return composing_.isEmpty() ? text() : text().insert(cursorPosition(), composing_);
    }
    std::function<void()> onComposing;

  protected:
    void inputMethodEvent(QInputMethodEvent* event) override;

  private:
    QString composing_;
};

// A filter's list box, as wide as its longest item taken as full-width characters. A plain
// QComboBox measures the text of every item (the unit types are 58) each time the window is laid
// out.
class FilterBox : public QComboBox {
  public:
    using QComboBox::QComboBox;
    QSize sizeHint() const override { return minimumSizeHint(); }
    QSize minimumSizeHint() const override;
};

// The type filter's items: "すべて", then the type list. The nation filter's: "すべて", then the
// nations by name, keeping the item chosen.
void fillTypeFilter(QComboBox& box);
void fillNationFilter(QComboBox& box, const NationNames& names);
// The filter the three boxes choose, and the boxes set to choose one (without a signal).
TableFilter filterOf(const FindBox& find, const QComboBox& type, const QComboBox& nation);
void setFilterBoxes(FindBox& find, QComboBox& type, QComboBox& nation, const TableFilter& filter);

}  // namespace varn
