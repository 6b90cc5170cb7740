// The Qt list of changes to keep: the groups with their check boxes, their rows, conflicts in red,
// and the answer it gives.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "qt/qt_platform.h"
#include "qt/while_modal.h"
#include "support/two_unit_choices.h"

namespace varn::test {
namespace {

// Tests the modal list through QtPlatform::chooseGroups, which returns only once the dialog is
// closed. Each test therefore hands whileModal a function first; it runs while the dialog is open,
// inspects or changes the widgets, and ends by clicking a button that closes it. The value
// returned is then checked: one bool for each group, or nullopt after a cancel.
QTreeWidget& treeOf(QWidget& w) {
    auto* tree = w.findChild<QTreeWidget*>("ChoiceList");
    EXPECT_NE(tree, nullptr);
    return *tree;
}

TEST(ChoiceDialog, ShowsEachGroupWithItsRowsAndAnswersWithTheChecks) {
    QtPlatform platform;
    whileModal([](QWidget& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("差分データ読み込み"));
        EXPECT_EQ(w.findChild<QLabel*>("ChoiceSummary")->text(),
                  QStringLiteral("2 か所 3 件の変更"));
        QTreeWidget& tree = treeOf(w);
        ASSERT_EQ(tree.topLevelItemCount(), 2);
        EXPECT_EQ(tree.headerItem()->text(3), QStringLiteral("読み込み後"));
        QTreeWidgetItem* tank = tree.topLevelItem(0);
        QTreeWidgetItem* fighter = tree.topLevelItem(1);
        EXPECT_EQ(tank->text(0), QStringLiteral("023 戦車"));
        EXPECT_EQ(tank->checkState(0), Qt::Checked);
        EXPECT_EQ(fighter->checkState(0), Qt::Unchecked) << "a conflict starts unchosen";
        // The summary's 3 changes in 2 places are these two rows and the fighter's one.
        ASSERT_EQ(tank->childCount(), 2);
        EXPECT_EQ(tank->child(1)->text(1), QStringLiteral("値段"));
        EXPECT_EQ(tank->child(1)->text(3), QStringLiteral("110"));
        EXPECT_EQ(fighter->child(0)->foreground(4).color(), QColor(Qt::red));
        EXPECT_NE(tank->child(0)->foreground(4).color(), QColor(Qt::red));
        // the person changes their mind on both
        tank->setCheckState(0, Qt::Unchecked);
        fighter->setCheckState(0, Qt::Checked);
        w.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    const auto kept = platform.chooseGroups(twoUnitChoices());
    ASSERT_TRUE(kept);
    // The reverse of the starting checks, true and false, so an answer that ignored the clicks
    // would fail.
    EXPECT_EQ(*kept, (std::vector<bool>{false, true}));
}

TEST(ChoiceDialog, CancelAnswersNothingAndTheButtonsChooseAllOrNone) {
    QtPlatform platform;
    whileModal([](QWidget& w) {
        w.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    // Cancelling differs from accepting with nothing chosen, which gives two false values.
    EXPECT_EQ(platform.chooseGroups(twoUnitChoices()), std::nullopt);
    for (const bool all : {true, false}) {
        whileModal([all](QWidget& w) {
            // The dialog starts with one group checked and one not, so either button has a check
            // to change.
            w.findChild<QPushButton*>(all ? "ChooseAll" : "ChooseNone")->click();
            w.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        EXPECT_EQ(platform.chooseGroups(twoUnitChoices()), std::vector<bool>(2, all));
    }
}

}  // namespace
}  // namespace varn::test
