// The unit table window on the demo units: sorting by a heading, the find box, a cell edit, a
// bulk +10 %, a paste with its preview, and a row shown in the main window the normal way.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "demo/demo_data.h"
#include "editor/search_text.h"
#include "editor/table_actions.h"
#include "qt/change_tint.h"
#include "qt/frozen_table_view.h"
#include "qt/group_header.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "qt/table_dialogs.h"
#include "qt/text_widths.h"
#include "qt/unit_table_model.h"
#include "qt/unit_table_window.h"
#include "support/backed_editor.h"
#include "support/demo_editor.h"
#include "support/paste_block.h"
#include "support/form_fixture.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_codec.h"
#include "unitfile/nation_names.h"
#include "unitfile/sjis_codec.h"
#include "while_modal.h"

namespace varn::test {
namespace {

const std::string kBase = kAppTitle;

class UnitTableWindowTest : public ::testing::Test {
  protected:
    FormFixture f;
    std::unique_ptr<UnitTableWindow> table;
    std::vector<DocumentChange> changes;

    void SetUp() override {
        f.document.replaceImage(UnitFileImage{demo::makeDemoUnitFile()});
        f.form.fillUnitList();
        f.form.list("Uno").setIndex(0);
        f.form.showUnit(0);
        f.form.sendEditEvent(EditEvent::Reset);
        f.document.addListener([this](const DocumentChange& c) { changes.push_back(c); });
        table = std::make_unique<UnitTableWindow>(f.form, f.platform);
        table->resize(1000, 600);
        table->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    }

    UnitTableModel& model() { return *table->model(); }
    unsigned number(int unit, const char* control) {
        return decodeField(f.document.record(unit), *fieldForControl(control)).number;
    }
    std::vector<unsigned> shownNumbers(const char* control) {
        std::vector<unsigned> v;
        for (int row = 0; row < model().rowCount(); ++row)
            v.push_back(number(model().unitAt(row), control));
        return v;
    }
    void clickHeading(QHeaderView* header, int column) {
        table->view()->scrollTo(model().index(0, column));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 4, 4));
    }
    QModelIndex cell(int unit, const char* control) {
        return model().index(model().rows().rowOfUnit(unit), columnOf(control));
    }
};

TEST_F(UnitTableWindowTest, AHeadingSortsByNumberThenDescendingAndNamesInKanaOrder) {
    const int price = columnOf("Uprice");
    clickHeading(table->view()->horizontalHeader(), price);
    auto prices = shownNumbers("Uprice");
    EXPECT_TRUE(std::is_sorted(prices.begin(), prices.end()));
    EXPECT_LT(prices.front(), prices.back());
    clickHeading(table->view()->horizontalHeader(), price);
    prices = shownNumbers("Uprice");
    EXPECT_TRUE(std::is_sorted(prices.rbegin(), prices.rend()));

    // The name heading lies on the frozen columns.
    clickHeading(table->view()->frozenView()->horizontalHeader(), 1);
    std::vector<std::string> names;
    for (int row = 0; row < model().rowCount(); ++row)
        names.push_back(searchForm(model().index(row, 1).data().toString().toStdString()));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(model().rows().sortColumn(), 1);
}

TEST_F(UnitTableWindowTest, TheFindBoxMatchesFullAndHalfWidthFormsAsTyped) {
    auto* find = table->findChild<QLineEdit*>("TableFind");
    auto* count = table->findChild<QLabel*>("TableCount");
    EXPECT_EQ(count->text(), "400 / 400");
    find->setFocus();
    for (const QString& key : {QStringLiteral("Ｆ"), QStringLiteral("２"), QStringLiteral("２")})
        QTest::sendKeyEvent(QTest::Click, find, Qt::Key_unknown, key, Qt::NoModifier);
    const int found = model().rowCount();
    ASSERT_GT(found, 0);
    EXPECT_LT(found, 400);
    EXPECT_EQ(count->text(), QStringLiteral("%1 / 400").arg(found));
    for (int row = 0; row < found; ++row) {
        const auto r = f.document.record(model().unitAt(row));
        const std::string both =
            decodeSjis(textField(r.first(41))) + "|" + decodeSjis(textField(r.subspan(41, 41)));
        EXPECT_NE(searchForm(both).find("f22"), std::string::npos) << both;
    }
    find->setText(QStringLiteral("f22"));
    EXPECT_EQ(model().rowCount(), found);
}

// What an input method is composing in the find box filters at once, where it stands in the text;
// a composition given up shows every row again.
TEST_F(UnitTableWindowTest, TheFindBoxFiltersOnWhatIsBeingComposed) {
    auto* find = table->findChild<QLineEdit*>("TableFind");
    auto* count = table->findChild<QLabel*>("TableCount");
    find->setFocus();
    find->setText(QStringLiteral("Ｆ"));
    const int byF = model().rowCount();
    find->setCursorPosition(1);
    QInputMethodEvent composing(QStringLiteral("２２"), {});
    QApplication::sendEvent(find, &composing);
    const int found = model().rowCount();
    ASSERT_GT(found, 0);
    EXPECT_LT(found, byF);
    EXPECT_EQ(count->text(), QStringLiteral("%1 / 400").arg(found));
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("２２"));
    QApplication::sendEvent(find, &committed);
    EXPECT_EQ(find->text(), QStringLiteral("Ｆ２２"));
    EXPECT_EQ(model().rowCount(), found);

    find->clear();
    QInputMethodEvent more(QStringLiteral("ｆ２２"), {});
    QApplication::sendEvent(find, &more);
    EXPECT_EQ(model().rowCount(), found);
    QInputMethodEvent givenUp(QString(), {});
    QApplication::sendEvent(find, &givenUp);
    EXPECT_EQ(count->text(), "400 / 400");
}

TEST_F(UnitTableWindowTest, ACellEditedInPlaceIsAConfirmedChangeShownInTheWindow) {
    const QModelIndex price = cell(0, "Uprice");
    table->view()->setCurrentIndex(price);
    table->view()->edit(price);
    auto* editor = table->view()->findChild<QLineEdit*>("CellEdit");
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "61234");
    EXPECT_EQ(editor->text(), "61234");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the view commits an editor's data from its event loop
    EXPECT_EQ(number(0, "Uprice"), 61234u);
    EXPECT_EQ(f.form.edit("Uprice").text(), "61234") << "unit 0 is the shown unit";
    EXPECT_EQ(f.form.window().caption, kBase + " *");
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(price.data().toString(), "61234");
}

// Full-width digits, as an input method gives them in a number cell, are the digits.
TEST_F(UnitTableWindowTest, ANumberCellTakesFullWidthDigitsFromAnInputMethod) {
    ASSERT_NE(number(1, "Uhp"), 12u);
    const QModelIndex hp = cell(1, "Uhp");
    table->view()->setCurrentIndex(hp);
    table->view()->edit(hp);
    auto* editor = table->view()->findChild<QLineEdit*>("CellEdit");
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("１２"));
    QApplication::sendEvent(editor, &commit);
    EXPECT_EQ(editor->text(), QString::fromUtf8("１２"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(number(1, "Uhp"), 12u);
}

// The name lies on the frozen columns: its editor opens there, in view, and the keys come back.
TEST_F(UnitTableWindowTest, TheFrozenNameIsEditedWhereItIsShown) {
    FrozenTableView* view = table->view();
    view->setFocus();
    view->setCurrentIndex(model().index(model().rows().rowOfUnit(4), 1));
    QTest::keyClick(view, Qt::Key_F2);
    auto* editor = view->frozenView()->findChild<QLineEdit*>("CellEdit");
    ASSERT_NE(editor, nullptr) << "the editor lies in the frozen view, above the other";
    EXPECT_TRUE(editor->isVisible());
    editor->selectAll();
    QTest::keyClicks(editor, "NewName");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(textField(f.document.record(4).first(41)), "NewName");
    EXPECT_EQ(f.form.list("Uno").items()[4], "005 NewName");
}

// Composes keys as an input method does: each key lengthens the composition it shows in the
// widget that has the keys, and asks that widget where to show its candidates; the keys moving to
// another widget drop the composition (fcitx5 and ibus reset it), so what is typed after that
// starts a new one. The commit sends the conversion of the keys composed.
class ComposingInputMethod {
  public:
    void type(const QString& keys) {
        for (const QChar key : keys) {
            QObject* focus = qApp->focusObject();
            if (focus != composingIn_) {
                composingIn_ = focus;
                keys_.clear();
            }
            keys_ += key;
            QInputMethodEvent preedit(keys_, {});
            QApplication::sendEvent(focus, &preedit);
            candidatesAt_ = qApp->inputMethod()->cursorRectangle().toRect();
        }
    }
    // The conversion of what was composed, as mozc gives it.
    void commit() {
        const QString converted = keys_ == "bakugekiki"  ? QStringLiteral("爆撃機")
                                  : keys_ == "akugekiki" ? QStringLiteral("握撃機")
                                                         : keys_;
        QInputMethodEvent commit;
        commit.setCommitString(converted);
        QApplication::sendEvent(qApp->focusObject(), &commit);
        keys_.clear();
    }
    QRect candidatesAt() const { return candidatesAt_; }

  private:
    QPointer<QObject> composingIn_;
    QString keys_;
    QRect candidatesAt_;
};

// Qt's complaints of an editor handed to a view that did not open it.
QStringList strayEditors;
void noteStrayEditor(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.contains(QStringLiteral("does not belong to this view"))) strayEditors << message;
}

// A cell edit started by typing through an input method gets the whole composition, its first
// key included, in a frozen column and in one that scrolls, shown and answered for where the cell
// is, and the cell stores what was converted; each view hears only of its own editors.
TEST_F(UnitTableWindowTest, ACellEditTypedThroughAnInputMethodGetsTheWholeComposition) {
    strayEditors.clear();
    const QtMessageHandler before = qInstallMessageHandler(noteStrayEditor);
    const char* const controls[] = {"Uname", "Wname1"};
    for (const char* control : controls) {
        SCOPED_TRACE(control);
        FrozenTableView* view = table->view();
        table->activateWindow();
        view->setFocus();
        const QModelIndex index = cell(4, control);
        view->setCurrentIndex(index);
        view->scrollTo(index);
        ComposingInputMethod im;
        im.type("bakugekiki");
        QTableView* part = columnOf(control) < 2 ? view->frozenView() : view;
        const QRect cellRect(
            part->viewport()->mapTo(table.get(), part->visualRect(index).topLeft()),
            part->visualRect(index).size());
        EXPECT_TRUE(cellRect.adjusted(-2, -2, 2, 2).intersects(im.candidatesAt()))
            << "candidates at " << im.candidatesAt().x() << "," << im.candidatesAt().y()
            << ", the cell at " << cellRect.x() << "," << cellRect.y();
        im.commit();
        auto* editor = qobject_cast<QLineEdit*>(qApp->focusWidget());
        ASSERT_NE(editor, nullptr) << "the keys are with the editor after the commit";
        EXPECT_EQ(editor->text(), QStringLiteral("爆撃機"));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QApplication::processEvents();
        const FieldDef& def = *fieldForControl(control);
        EXPECT_EQ(decodeSjis(textField(f.document.record(4).subspan(def.offset, 41))), "爆撃機");
    }
    qInstallMessageHandler(before);
    EXPECT_EQ(strayEditors.join(u'\n').toStdString(), "");
}

TEST_F(UnitTableWindowTest, ABulkTenPercentOnEveryTanksPriceClampsAndIsOneChange) {
    auto* type = table->findChild<QComboBox*>("TableType");
    type->setCurrentIndex(1 + 0);  // the first unit type, as the type filter lists them
    const int tanks = model().rowCount();
    ASSERT_GT(tanks, 1);
    std::vector<unsigned> before;
    for (int row = 0; row < tanks; ++row) before.push_back(number(model().unitAt(row), "Uprice"));
    // One tank so dear that 110 % goes past 65535.
    {
        std::vector<std::uint8_t> r(f.document.record(model().unitAt(0)).begin(),
                                    f.document.record(model().unitAt(0)).end());
        r[368] = 0x00;
        r[369] = 0xFF;  // 65280
        f.document.replaceRecord(model().unitAt(0), r);
        before[0] = 65280;
        changes.clear();
    }
    table->view()->setCurrentIndex(model().index(0, columnOf("Uprice")));
    table->selectColumn();
    whileModal([](QWidget& w) {
        w.findChild<QComboBox*>("BulkOperation")->setCurrentIndex(2);
        // typed with the input method on: the full-width space is no part of the number
        w.findChild<QLineEdit*>("BulkOperand")->setText(QStringLiteral("110\u3000"));
        w.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    table->bulkEditSelection();
    ASSERT_EQ(changes.size(), 1u);
    std::vector<int> changed;
    for (int row = 0; row < tanks; ++row) {
        const unsigned was = before[static_cast<std::size_t>(row)];
        const unsigned expected = std::min<unsigned>(65535, (was * 110 + 50) / 100);
        EXPECT_EQ(number(model().unitAt(row), "Uprice"), expected);
        if (expected != was) changed.push_back(model().unitAt(row));
    }
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(changes[0].units, changed);
    EXPECT_GT(changed.size(), 1u);
    EXPECT_TRUE(table->findChild<QLabel*>("TableStatus")->text().contains("範囲に収めた値: 1 個"));
    EXPECT_EQ(f.form.window().caption, kBase + " *");
}

// The rows follow the type filter through every change: a unit confirmed into the filtered type
// shows at once, with the count, and the bulk edit right after takes it; a cell typed out of the
// type takes its row away.
TEST_F(UnitTableWindowTest, TheShownRowsFollowTheFilterThroughEveryChange) {
    auto* type = table->findChild<QComboBox*>("TableType");
    auto* count = table->findChild<QLabel*>("TableCount");
    type->setCurrentIndex(1 + 0);  // the first unit type
    const int tanks = model().rowCount();
    ASSERT_GT(tanks, 1);
    int outsider = -1;
    for (int u = 0; u < kUnitCount && outsider < 0; ++u)
        if (model().rows().rowOfUnit(u) < 0) outsider = u;
    ASSERT_GE(outsider, 0);
    std::vector<std::uint8_t> r(f.document.record(outsider).begin(),
                                f.document.record(outsider).end());
    r[fieldForControl("Utype")->offset] = 0;
    f.document.replaceRecord(outsider, r);
    ASSERT_EQ(model().rowCount(), tanks + 1);
    EXPECT_GE(model().rows().rowOfUnit(outsider), 0);
    EXPECT_EQ(count->text(), QStringLiteral("%1 / 400").arg(tanks + 1));

    table->view()->setCurrentIndex(model().index(0, columnOf("Uprice")));
    table->selectColumn();
    whileModal([](QWidget& w) {
        w.findChild<QComboBox*>("BulkOperation")->setCurrentIndex(0);
        w.findChild<QLineEdit*>("BulkOperand")->setText("4321");
        w.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    table->bulkEditSelection();
    EXPECT_EQ(number(outsider, "Uprice"), 4321u) << "the bulk edit took the unit come in";

    // A cell typed to another type takes the row away.
    const int leaving = model().unitAt(0);
    ASSERT_TRUE(model().setData(cell(leaving, "Utype"), 3, UnitTableModel::kItemRole));
    EXPECT_EQ(model().rows().rowOfUnit(leaving), -1);
    EXPECT_EQ(model().rowCount(), tanks);
    EXPECT_EQ(count->text(), QStringLiteral("%1 / 400").arg(tanks));
}

TEST_F(UnitTableWindowTest, APasteIsPreviewedRefusedWholeForOneBadCellAndAppliedOnOk) {
    const auto before = f.document.image().bytes;
    // 編成数 and 耐久力 side by side; 500 cannot be a two-digit hit point value.
    ASSERT_EQ(columnOf("Uhp"), columnOf("Uorgno") + 1);
    table->view()->setCurrentIndex(cell(2, "Uorgno"));
    f.platform.clipboard = "9\t5\n8\t500\n";
    whileModal([](QWidget& w) {
        EXPECT_FALSE(w.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
        EXPECT_TRUE(w.findChild<QLabel*>("PasteSummary")->text().contains("1 個のセル"));
        w.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    table->pasteClipboard();
    EXPECT_EQ(f.document.image().bytes, before);
    EXPECT_TRUE(changes.empty());

    f.platform.clipboard = "9\t5\n8\t50\n";
    whileModal([](QWidget& w) {
        auto* ok = w.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        EXPECT_TRUE(ok->isEnabled());
        ok->click();
    });
    table->pasteClipboard();
    const int next = model().unitAt(model().rows().rowOfUnit(2) + 1);
    EXPECT_EQ(number(2, "Uorgno"), 9u);
    EXPECT_EQ(number(2, "Uhp"), 5u);
    EXPECT_EQ(number(next, "Uorgno"), 8u);
    EXPECT_EQ(number(next, "Uhp"), 50u);
    EXPECT_EQ(changes.size(), 1u);
}

// One cell copied with Ctrl+C (its heading comes along) and pasted with Ctrl+V onto one other
// cell changes that cell alone, whatever rows lie below it.
TEST_F(UnitTableWindowTest, OneCopiedCellPastedOntoOneCellChangesThatCellAlone) {
    QTableView* view = table->view();
    view->setFocus();
    view->setCurrentIndex(cell(9, "Uhp"));
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const std::string copied = f.platform.clipboard.value_or("");
    ASSERT_NE(copied.find('\n'), copied.size() - 1) << "the copy keeps its heading row: " << copied;
    const unsigned hp = number(9, "Uhp");
    int target = -1;
    for (int row = 0; row < model().rowCount() && target < 0; ++row)
        if (number(model().unitAt(row), "Uhp") != hp) target = model().unitAt(row);
    ASSERT_GE(target, 0);
    ASSERT_LT(model().rows().rowOfUnit(target), model().rowCount() - 2) << "rows lie below it";
    view->setCurrentIndex(cell(target, "Uhp"));
    const auto before = f.document.image().bytes;
    QString summary;
    int rows = -1;
    whileModal([&](QWidget& w) {
        summary = w.findChild<QLabel*>("PasteSummary")->text();
        rows = w.findChild<QTableView*>("PasteCells")->model()->rowCount();
        w.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(summary, "1 体のユニットの 1 個のセルを変更します。");
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(number(target, "Uhp"), hp);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, DocumentChange::Kind::Records);
    EXPECT_EQ(changes[0].units, std::vector<int>{target});
}

// A preview of thousands of cells is a list whose rows are made as they are shown; its last row
// says what the plan does to its last cell.
TEST_F(UnitTableWindowTest, APreviewOfThousandsOfCellsListsEachOfThem) {
    const PastePlan plan = manyCellsPaste(f.document, 300, 44);
    ASSERT_GT(plan.cells.size(), 10000u);
    PastePreviewDialog preview(plan, table.get());
    auto* cells = preview.findChild<QTableView*>("PasteCells");
    ASSERT_NE(cells, nullptr);
    const QAbstractItemModel* m = cells->model();
    ASSERT_EQ(m->rowCount(), static_cast<int>(plan.cells.size()));
    const auto last = pastePreviewRow(plan.cells.back());
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(m->index(m->rowCount() - 1, c).data().toString().toStdString(),
                  last[static_cast<std::size_t>(c)]);
    EXPECT_EQ(cells->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed)
        << "no row is measured";
}

TEST_F(UnitTableWindowTest, AnActivatedRowIsShownAfterQuestionOne) {
    f.form.FormKeyDown();
    f.form.edit("Uname").setText("typed");
    f.platform.answers.push_back(Answer::Yes);
    table->view()->setFocus();
    table->view()->setCurrentIndex(cell(5, "Uhp"));
    QTest::keyClick(table->view(), Qt::Key_Return);
    EXPECT_EQ(f.platform.questions(),
              std::vector<std::string>{"データ修正後に確定をしていませんが、確定しますか？"});
    EXPECT_EQ(f.form.currentUnit, 5);
    EXPECT_EQ(f.form.list("Uno").index(), 5);
    EXPECT_EQ(textField(f.document.record(0).first(41)), "typed");
    EXPECT_EQ(f.form.window().caption, kBase + " *");
    EXPECT_EQ(model().index(model().rows().rowOfUnit(5), 0).data(Qt::BackgroundRole).isValid(),
              true)
        << "the shown unit's row is marked";
}

// A cell whose value differs from the backup is tinted as the window's boxes are, with the
// backup's value in its tooltip; the shown unit's row is marked in a colour of its own.
TEST(UnitTableChangeMarks, ACellThatDiffersFromTheBackupIsTintedWithTheBackupsValue) {
    BackedEditor e(demo::makeDemoUnitFile());
    UnitTableWindow table(e.form(), e.platform());
    table.open();
    UnitTableModel& model = *table.model();
    const auto at = [&](int unit, const char* control) {
        return model.index(model.rows().rowOfUnit(unit), columnOf(control));
    };
    const unsigned hp = decodeField(e.document().record(3), *fieldForControl("Uhp")).number;
    ASSERT_TRUE(model.setData(at(3, "Uhp"), QString::number((hp + 1) % 100), Qt::EditRole));

    EXPECT_EQ(at(3, "Uhp").data(Qt::BackgroundRole).value<QBrush>().color(), changedTint());
    EXPECT_EQ(at(3, "Uhp").data(Qt::ToolTipRole).toString(),
              QStringLiteral("元の値: ") + QString::number(hp));
    EXPECT_FALSE(at(3, "Uprice").data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(at(3, "Uprice").data(Qt::ToolTipRole).isValid());
    const QVariant shownRow = at(0, "Uprice").data(Qt::BackgroundRole);
    ASSERT_TRUE(shownRow.isValid()) << "unit 1 is the shown unit";
    EXPECT_NE(shownRow.value<QBrush>().color(), changedTint());

    // Taken back, the cell equals the backup again.
    e.document().undo();
    EXPECT_FALSE(at(3, "Uhp").data(Qt::BackgroundRole).isValid());
}

TEST_F(UnitTableWindowTest, ItsMenuItemTogglesItAndItsCheckMarkFollows) {
    EXPECT_TRUE(f.form.menu("UnitTable1").checked());
    EXPECT_TRUE(table->settings().open);
    table->toggle();
    EXPECT_FALSE(table->isVisible());
    EXPECT_FALSE(table->settings().open);
    EXPECT_FALSE(f.form.menu("UnitTable1").checked());
    table->toggle();
    EXPECT_TRUE(table->isVisible());
    EXPECT_TRUE(f.form.menu("UnitTable1").checked());
}

TEST_F(UnitTableWindowTest, AReadOnlyEditorsTableEditsNothing) {
    FormFixture ro(true);
    ro.document.replaceImage(UnitFileImage{demo::makeDemoUnitFile()});
    ro.form.fillUnitList();
    ro.form.showUnit(0);
    UnitTableWindow t(ro.form, ro.platform);
    t.show();
    EXPECT_FALSE(t.model()->flags(t.model()->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(t.windowTitle().contains("参照専用"));
}

// A cell the user cannot edit is drawn grey: the unit's number, and in a read-only editor every
// cell; the other cells' text is black.
TEST_F(UnitTableWindowTest, ACellTheUserCannotEditIsGreyed) {
    // The darkest grey of a cell's pixels, as the frozen view draws them.
    auto darkest = [](UnitTableWindow& t, int row, int column) {
        QTableView* frozen = t.view()->frozenView();
        const QImage image = frozen->viewport()->grab().toImage();
        const QRect cell = frozen->visualRect(t.model()->index(row, column)).adjusted(2, 2, -2, -2);
        int least = 255;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                least = std::min(least, qGray(image.pixel(x, y)));
        return least;
    };
    const int grey = qGray(qColour(kUneditableText).rgb());
    EXPECT_GE(darkest(*table, 2, 0), grey - 8) << "the unit's number";
    EXPECT_LT(darkest(*table, 2, 1), grey - 32) << "the name";

    FormFixture ro(true);
    ro.document.replaceImage(UnitFileImage{demo::makeDemoUnitFile()});
    ro.form.fillUnitList();
    ro.form.showUnit(0);
    UnitTableWindow t(ro.form, ro.platform);
    t.resize(1000, 600);
    t.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    EXPECT_GE(darkest(t, 2, 1), grey - 8) << "a read-only editor's name";
}

// The group names above the headings, run by run, in the order shown.
std::vector<QString> groupRuns(QHeaderView* header) {
    std::vector<QString> groups;
    for (const auto& run : static_cast<GroupHeader*>(header)->runsIn(0, 1 << 30))
        groups.push_back(run.group);
    return groups;
}

TEST_F(UnitTableWindowTest, AGroupNameSpansEachRunOfItsVisibleColumnsAsShown) {
    QHeaderView* header = table->view()->horizontalHeader();
    std::vector<QString> groups;  // each group once, in the columns' order
    for (int c = 0; c < model().columnCount(); ++c) {
        const QString g = model().headerData(c, Qt::Horizontal, GroupHeader::kGroupRole).toString();
        if (groups.empty() || groups.back() != g) groups.push_back(g);
    }
    ASSERT_EQ(groups.front(), "基本");
    EXPECT_EQ(groupRuns(header), groups);
    // A hidden column inside a group leaves one run.
    const int weapon = columnOf("Wtype1");
    ASSERT_GT(weapon, 4);
    const QString weaponGroup =
        model().headerData(weapon, Qt::Horizontal, GroupHeader::kGroupRole).toString();
    table->view()->setColumnHidden(3, true);
    EXPECT_EQ(groupRuns(header), groups);
    // A column of another group moved inside one parts it in two runs.
    header->moveSection(header->visualIndex(weapon), 4);
    const auto runs = groupRuns(header);
    ASSERT_GE(runs.size(), 3U);
    EXPECT_EQ(runs[0], "基本");
    EXPECT_EQ(runs[1], weaponGroup);
    EXPECT_EQ(runs[2], "基本");
    // The frozen view's number and name are one run of their group, as wide as both.
    QHeaderView* frozen = table->view()->frozenView()->horizontalHeader();
    const auto frozenRuns = static_cast<GroupHeader*>(frozen)->runsIn(0, 1 << 30);
    ASSERT_EQ(frozenRuns.size(), 1U);
    EXPECT_EQ(frozenRuns[0].group, "基本");
    EXPECT_EQ(frozenRuns[0].right - frozenRuns[0].left,
              table->view()->columnWidth(0) + table->view()->columnWidth(1));
}

TEST_F(UnitTableWindowTest, ANationRenamedForTheNextWriteShowsInTheFilterAndHeadingsAtOnce) {
    const NationNames before = nationNamesFromHeader(f.document.image().header());
    NationNames after = before;
    after[2] = *encodeSjis("新しい国");
    {
        const auto step = f.document.beginStep("国名の変更");
        f.document.renameNations(after);
    }
    auto* nation = table->findChild<QComboBox*>("TableNation");
    EXPECT_EQ(nation->itemText(3), "新しい国");
    int third = -1;
    for (int c = 0; c < model().columnCount(); ++c) {
        const FieldDef* def = unitTableColumns()[static_cast<std::size_t>(c)].def;
        if (def && def->group == FieldGroup::Nations && columnShortHeading({def}) == "3") third = c;
    }
    ASSERT_GE(third, 0);
    EXPECT_EQ(model().headerData(third, Qt::Horizontal, Qt::DisplayRole).toString(), "新しい国");
    // The image keeps its own names until the write; taken back, the old name shows again.
    EXPECT_EQ(nationNamesFromHeader(f.document.image().header())[2], before[2]);
    f.document.undo();
    EXPECT_EQ(nation->itemText(3), before[2].empty()
                                       ? QStringLiteral("3")
                                       : QString::fromStdString(decodeSjis(before[2])));
}

// Each heading is shown whole, a nation's by its name and again after a rename to a longer one,
// and each item of a list column fits its cell without being cut.
TEST_F(UnitTableWindowTest, EachHeadingAndEachListItemShowsWhole) {
    QHeaderView* header = table->view()->horizontalHeader();
    const QFontMetrics fm(header->font());
    auto headingsFit = [&] {
        for (int c = 0; c < model().columnCount(); ++c) {
            const QString text = model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            EXPECT_GE(header->sectionSize(c), fm.horizontalAdvance(text)) << text.toStdString();
        }
    };
    headingsFit();
    const NationNames before = nationNamesFromHeader(f.document.image().header());
    NationNames after = before;
    after[2] = *encodeSjis("とても長い国名");
    {
        const auto step = f.document.beginStep("国名の変更");
        f.document.renameNations(after);
    }
    headingsFit();

    const QFontMetrics cells(table->view()->font());
    const int margins = 2 * (table->view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin,
                                                                 nullptr, table->view()) +
                             1);
    for (const char* control : {"Utype", "Wtype1", "Uride"}) {
        const int c = columnOf(control);
        ASSERT_GE(c, 0) << control;
        for (const std::string& item : columnItems(unitTableColumns()[static_cast<std::size_t>(c)]))
            EXPECT_GE(header->sectionSize(c),
                      cells.horizontalAdvance(QString::fromStdString(item)) + margins)
                << item;
    }
}

// The widths the table's columns are made from: each heading, and texts that mix scripts, never
// narrower than the font lays them out (a heading is never cut) and at most two pixels wider
// (kerning the sum of advances leaves out), measured one after another with one TextWidths as the
// table measures them.
TEST(UnitTableTextWidths, ATextIsAsWideAsLaidOut) {
    std::vector<QString> texts = {u"あ"_qs,
                                  u"0000"_qs,
                                  u"搭載フラグ 歩兵"_qs,
                                  u"1 歩"_qs,
                                  u"補給ヘリ(?)補給"_qs,
                                  u"Ｐ１ 武器1"_qs,
                                  u"対地・対海上"_qs,
                                  u"ＶＴＯＬ機"_qs};
    for (const TableColumn& c : unitTableColumns())
        texts.push_back(QString::fromUtf8(columnShortHeading(c)));
    // The desktop's font, whose kana come from another font, and a Japanese one.
    QFont japanese(QStringLiteral("IPAPGothic"));
    japanese.setPixelSize(12);
    for (const QFont& font : {QApplication::font(), japanese}) {
        TextWidths widths(font);
        const QFontMetricsF laidOut(font);
        for (const QString& text : texts) {
            const int width = widths.of(text);
            EXPECT_GE(width, std::floor(laidOut.horizontalAdvance(text)))
                << text.toStdString() << " in " << font.toString().toStdString();
            EXPECT_LE(width, laidOut.horizontalAdvance(text) + 2)
                << text.toStdString() << " in " << font.toString().toStdString();
        }
    }
}

// The table is in its main window's font, the shown unit's row in its bold.
TEST_F(UnitTableWindowTest, ItIsInTheFontOfTheWindowItBelongsTo) {
    QWidget main;
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(15);
    main.setFont(font);
    UnitTableWindow t(f.form, f.platform, &main);
    const std::vector<const QWidget*> widgets = {t.view(), t.view()->frozenView(),
                                                 t.findChild<QLineEdit*>("TableFind")};
    for (const QWidget* w : widgets) EXPECT_EQ(w->font(), font) << w->objectName().toStdString();
    const QModelIndex shown = t.model()->index(t.model()->rows().rowOfUnit(0), 1);
    const QFont bold = qvariant_cast<QFont>(shown.data(Qt::FontRole)).resolve(t.view()->font());
    EXPECT_TRUE(bold.bold());
    EXPECT_EQ(bold.pixelSize(), 15);
    EXPECT_EQ(bold.family(), font.family());
}

// A filter's box is never narrower than a plain box that measured each of its items.
TEST_F(UnitTableWindowTest, EachFilterBoxHoldsItsLongestItem) {
    for (const char* name : {"TableType", "TableNation"}) {
        auto* box = table->findChild<QComboBox*>(name);
        ASSERT_NE(box, nullptr) << name;
        ASSERT_GT(box->count(), 1) << name;
        QComboBox plain;
        for (int i = 0; i < box->count(); ++i) plain.addItem(box->itemText(i));
        plain.setFont(box->font());
        EXPECT_GE(box->minimumSizeHint().width(), plain.minimumSizeHint().width()) << name;
        EXPECT_GE(box->width(), plain.minimumSizeHint().width()) << name;
        EXPECT_EQ(box->sizeHint().height(), plain.sizeHint().height()) << name;
    }
}

TEST_F(UnitTableWindowTest, ItOpensWhollyOnTheScreenAlsoAtAPlaceNoScreenShowsAnyMore) {
    // A main window with no room beside it: the table overlaps it, on the screen.
    QWidget main;
    main.setGeometry(10, 10, 600, 500);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    UnitTableWindow t(f.form, f.platform, &main);
    t.resize(700, 400);
    t.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    const QRect area = t.screen()->availableGeometry();
    auto onScreen = [&] {
        const QRect r = t.frameGeometry();
        return area.contains(r) ? std::string("on the screen")
                                : std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
                                      std::to_string(r.width()) + "x" + std::to_string(r.height());
    };
    EXPECT_EQ(onScreen(), "on the screen");
    EXPECT_TRUE(t.frameGeometry().intersects(main.frameGeometry()));
    // Left on a screen that is gone.
    t.toggle();
    TableSettings s = t.settings();
    // (600 wide: the bar holds the nation filter with the file's nation names.)
    s.place = std::array<int, 4>{area.right() + 500, area.bottom() + 500, 600, 300};
    t.applySettings(s);
    t.open();
    EXPECT_EQ(onScreen(), "on the screen");
    EXPECT_EQ(t.size(), QSize(600, 300));
}

TEST_F(UnitTableWindowTest, AStyleCellIsPickedFromThePicturesPresent) {
    f.form.list("Ustyle").setItems({"001", "041"});
    const QModelIndex style = cell(0, "Ustyle");
    table->view()->scrollTo(style);
    table->view()->setCurrentIndex(style);
    table->view()->edit(style);
    auto* list = table->view()->findChild<QComboBox*>("CellList");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(1), "041");
    list->setCurrentIndex(1);
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();  // the view commits an editor's data from its event loop
    EXPECT_EQ(number(0, "Ustyle"), 41U);
    EXPECT_EQ(f.document.record(0)[83], 41);
}

// The keys of the table's labels (Alt+F to the find box) work while the table is the active
// window, also once a dialog of its own or an error box the main window owns has closed; the main
// window keeps its ファイル(&F) while it is the active one.
TEST(UnitTableKeys, AltFReachesTheFindBoxAfterEveryBoxAndOpensTheFileMenuInTheMainWindow) {
    FormFixture f;
    MainWindow window(f.form, f.platform);
    f.document.replaceImage(UnitFileImage{demo::makeDemoUnitFile()});
    f.form.fillUnitList();
    f.form.list("Uno").setIndex(0);
    f.form.showUnit(0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QtPlatform boxes;
    boxes.setDialogParent(&window);
    UnitTableWindow table(f.form, boxes, &window);
    auto* find = table.findChild<QLineEdit*>("TableFind");
    auto activeIs = [](QWidget* w) {
        return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 2000);
    };
    auto altFReachesTheFindBox = [&](const char* after) {
        table.view()->setFocus();
        EXPECT_TRUE(activeIs(&table)) << "the table is not the active window " << after;
        QTest::keyClick(&table, Qt::Key_F, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), find) << after;
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << after;
    };
    table.open();
    altFReachesTheFindBox("at opening");

    table.view()->setCurrentIndex(table.model()->index(0, columnOf("Uprice")));
    table.selectColumn();
    whileModal([](QWidget& w) { QTest::keyClick(&w, Qt::Key_Escape); });
    table.bulkEditSelection();
    altFReachesTheFindBox("after the bulk edit dialog");

    // A refused cell: its error box belongs to the main window.
    whileModal([](QWidget& w) { QTest::keyClick(&w, Qt::Key_Return); });
    table.model()->setData(table.model()->index(0, columnOf("Uhp")), QStringLiteral("abc"),
                           Qt::EditRole);
    altFReachesTheFindBox("after an error box");

    window.activateWindow();
    ASSERT_TRUE(activeIs(&window));
    QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), "F1");
    menu->close();
}

}  // namespace
}  // namespace varn::test
