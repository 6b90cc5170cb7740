/*
 * Fills the boxes of a table filter, sizes them, and converts between them and a TableFilter. Each
 * list starts with an item for no restriction, so a box index is the filter's value plus one;
 * filterOf and setFilterBoxes must keep the same offset. The find box adds text still being
 * composed to what is searched.
 */
#include "qt/filter_boxes.h"

#include <QInputMethodEvent>
#include <QStyleOptionComboBox>
#include <algorithm>

#include "unitfile/code_tables.h"

namespace varn {
namespace {

QString q(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

void FindBox::inputMethodEvent(QInputMethodEvent* event) {
    const QString before = composing_;
    // Cleared first: a commit changes the text, and what it changes is searched as it is.
    composing_ = event->preeditString();
    QLineEdit::inputMethodEvent(event);
    // Composing leaves text() unchanged, so this callback is what reports it.
    if (composing_ != before && onComposing) onComposing();
}

QSize FilterBox::minimumSizeHint() const {
    qsizetype longest = 0;
    for (int i = 0; i < count(); ++i) longest = std::max(longest, itemText(i).size());
    const QFontMetrics fm = fontMetrics();
    // A longest item of 7 characters, with あ 12 pixels wide, asks for 84 pixels before the style
    // adds frame and arrow.
    const QSize text(static_cast<int>(longest) * fm.horizontalAdvance(u'あ'),
                     std::max(fm.height(), 14) + 2);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this);
}

// Appends without clearing, so it is meant for an empty box.
void fillTypeFilter(QComboBox& box) {
    box.addItem(QStringLiteral("すべて"));
    for (std::string_view item : kUnitTypeItems) box.addItem(q(item));
    box.setMaxVisibleItems(20);
}

void fillNationFilter(QComboBox& box, const NationNames& names) {
    const QSignalBlocker block(&box);
    const int chosen = box.currentIndex();
    box.clear();
    box.addItem(QStringLiteral("すべて"));
    for (int n = 0; n < kNationCount; ++n) box.addItem(q(nationFilterItem(names, n)));
    // clear() drops the index to -1, so it is restored by position; a box filled for the first
    // time gets 0.
    box.setCurrentIndex(std::max(chosen, 0));
    box.updateGeometry();  // as wide as its longest name
}

TableFilter filterOf(const FindBox& find, const QComboBox& type, const QComboBox& nation) {
    TableFilter filter;
    filter.text = find.searched().toStdString();
    // Index 0 gives -1, no restriction; index 3 gives type 2.
    filter.unitType = type.currentIndex() - 1;
    filter.nation = nation.currentIndex() - 1;
    return filter;
}

void setFilterBoxes(FindBox& find, QComboBox& type, QComboBox& nation, const TableFilter& filter) {
    // With signals blocked, callers must refresh whatever depends on the filter themselves.
    const QSignalBlocker a(&find), b(&type), c(&nation);
    find.setText(q(filter.text));
    type.setCurrentIndex(filter.unitType + 1);
    nation.setCurrentIndex(filter.nation + 1);
}

}  // namespace varn
