/*
 * Turns a ChoiceList into a two-level tree, lets the user tick whole groups, and hands the ticks
 * back as one flag per group. The constructor builds a top-level item for each group and hangs the
 * rows below it. From then on the check boxes alone hold the state: the two bulk buttons write
 * them and chosen() reads them. Flags and groups are matched by position, so the order of the
 * top-level items must stay that of list.groups.
 */
#include "qt/choice_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "editor/view_colours.h"
#include "qt/modal_run.h"

namespace varn {
namespace {

QString q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

}  // namespace

ChoiceDialog::ChoiceDialog(const ChoiceList& list, QWidget* parent)
    : QDialog(parent), tree_(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("ChoiceDialog"));
    setWindowTitle(q(list.title));
    auto* layout = new QVBoxLayout(this);
    auto* summary = new QLabel(q(list.summary), this);
    summary->setObjectName(QStringLiteral("ChoiceSummary"));
    summary->setWordWrap(true);
    layout->addWidget(summary);

    tree_->setObjectName(QStringLiteral("ChoiceList"));
    QStringList heads;
    for (const std::string& h : list.heads) heads << q(h);
    tree_->setHeaderLabels(heads);
    tree_->setRootIsDecorated(false);
    tree_->setUniformRowHeights(true);
    const ViewColour red = kRefusedText;
    std::vector<QTreeWidgetItem*> groups;
    // Groups are all made before any row, so rows may come in any order and find their parent by
    // index.
    for (const ChoiceList::Group& g : list.groups) {
        auto* item = new QTreeWidgetItem(tree_, QStringList{q(g.label)});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(0, g.chosen ? Qt::Checked : Qt::Unchecked);
        // Spanning needs an item that is already in a tree, which the constructor call above has
        // seen to.
        item->setFirstColumnSpanned(true);
        groups.push_back(item);
    }
    for (const ChoiceList::Row& r : list.rows) {
        QStringList cells;
        for (const std::string& c : r.cells) cells << q(c);
        // at() throws std::out_of_range if a row names a group that does not exist.
        auto* item = new QTreeWidgetItem(groups.at(r.group), cells);
        item->setFlags(Qt::ItemIsEnabled);
        if (r.marked)
            for (int c = 0; c < item->columnCount(); ++c)
                item->setForeground(c, QColor(red.red, red.green, red.blue));
    }
    // Expanded before the columns are measured, as the sizing looks only at rows that are laid
    // out.
    tree_->expandAll();
    // The last column is left to fill the remaining width: with three columns only 0 and 1 are
    // sized.
    for (int c = 0; c + 1 < tree_->columnCount(); ++c) {
        tree_->resizeColumnToContents(c);
        tree_->setColumnWidth(c, tree_->columnWidth(c) + 16);
    }
    layout->addWidget(tree_);

    // すべて選ぶ and すべて外す at the left, away from ＯＫ and キャンセル.
    auto* row = new QHBoxLayout;
    auto* all = new QPushButton(q(kChooseAllCaption), this);
    auto* none = new QPushButton(q(kChooseNoneCaption), this);
    for (QPushButton* b : {all, none}) {
        // Push buttons in a dialog are auto-default, so Enter could press one of these instead of
        // OK.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    row->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    row->addWidget(buttons);
    all->setObjectName(QStringLiteral("ChooseAll"));
    none->setObjectName(QStringLiteral("ChooseNone"));
    const auto setAll = [this](Qt::CheckState state) {
        for (int i = 0; i < tree_->topLevelItemCount(); ++i)
            tree_->topLevelItem(i)->setCheckState(0, state);
    };
    connect(all, &QPushButton::clicked, this, [setAll] { setAll(Qt::Checked); });
    connect(none, &QPushButton::clicked, this, [setAll] { setAll(Qt::Unchecked); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addLayout(row);
    resize(720, 420);
}

std::vector<bool> ChoiceDialog::chosen() const {
    std::vector<bool> kept;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        kept.push_back(tree_->topLevelItem(i)->checkState(0) == Qt::Checked);
    return kept;
}

std::optional<std::vector<bool>> runChoiceDialog(const ChoiceList& list, QWidget* parent) {
    ChoiceDialog dialog(list, parent);
    // Closing the window counts as Cancel. No value differs from a vector of all false, which
    // means OK with every group unticked.
    if (runModal(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.chosen();
}

}  // namespace varn
