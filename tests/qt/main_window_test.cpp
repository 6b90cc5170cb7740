// The main window as a view of the window model: its widgets, the typing path through the
// digit rules, the pop-up rename, hints, and a layout where nothing is clipped or overlaps.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <QWindow>
#include <climits>
#include <functional>
#include <memory>
#include <new>

#include "demo/demo_data.h"
#include "editor/form_arrangement.h"
#include "qt/main_window.h"
#include "support/backed_editor.h"
#include "support/form_fixture.h"
#include "support/typing_cases.h"
#include "unitfile/sjis_codec.h"

namespace varn::test {
namespace {

// The result of encodeSjis is dereferenced unchecked, so the text passed here must be
// representable in Shift-JIS. Texts meant to be refused, such as an emoji, are therefore handed to
// type as a QString instead.
std::string sj(const char* utf8) {
    return *encodeSjis(utf8);
}
// Takes UTF-8, not the Shift-JIS that sj makes. Menu and button captions and hints are compared
// through this function, while the text of an EditBox and the caption of a CheckBox are Shift-JIS
// and are compared through sj.
QString u(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// The title with no mark. After EditEvent::Reset the caption equals this, after a confirm it gains
// " *", and after an edit that is not yet confirmed it gains " **". Most tests below read the
// state of the unit from that suffix.
const std::string kBase = kAppTitle;

// Types text key by key as a keyboard would; QTest::keyClicks knows ASCII keys only.
void type(QWidget* w, const QString& text) {
    // A character outside the basic plane takes two UTF-16 units and must go out as one key, since
    // half a surrogate pair is no character. For a lone emoji the size is 2: n is 2, one holds
    // both units, and i advances by 1 here and by 1 in the loop header, which ends the loop.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text.at(i).isHighSurrogate() ? 2 : 1;
        const QString one = text.mid(i, n);
        i += n - 1;
        if (one.at(0).unicode() < 0x80) {
            QTest::keyClicks(w, one);
        } else {
            // QLineEdit inserts the text a key event carries, so the key code may stay unknown.
            // The press is followed by its release, as with a real key.
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, one, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, one, Qt::NoModifier);
        }
    }
}

// The window opened over a form that then loads a blank image and shows unit 1, as at start-up.
class MainWindowTest : public ::testing::Test {
  protected:
    // Declared before window so that it is destroyed after it: the window is built on f.form and
    // f.platform.
    FormFixture f;
    std::unique_ptr<MainWindow> window;

    void SetUp() override {
        // The window is made before the list is filled and the unit shown, so what the widgets
        // hold afterwards has come to them through changes of the model.
        window = std::make_unique<MainWindow>(f.form, f.platform);
        f.form.fillUnitList();
        f.form.list("Uno").setIndex(0);
        f.form.showUnit(0);
        // Sent last, so that every test starts from a title without marks whatever the calls above
        // did to it.
        f.form.sendEditEvent(EditEvent::Reset);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    template <class W>
    W* widget(const QString& name) {
        W* w = window->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    std::string caption() const { return f.form.window().caption; }
    // Keys typed over the whole text of a box in the active window.
    QLineEdit* typeOver(const QString& box, const char* keys) {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        auto* edit = widget<QLineEdit>(box);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, keys);
        return edit;
    }
};

TEST_F(MainWindowTest, OpensWithItsCaptionAndMenus) {
    EXPECT_EQ(window->windowTitle(), u(kBase));

    QStringList onBar;
    for (QAction* a : window->menuBar()->actions()) onBar << a->objectName();
    EXPECT_EQ(onBar, QStringList({"F1", "N4", "Edit1", "View1", "E1", "Help1"}));
    EXPECT_EQ(widget<QAction>("N4")->menu(), nullptr) << "N4 is a command on the bar itself";

    const std::pair<const char*, QStringList> subMenus[] = {
        {"F1",
         {"File1", "N2", "SaveAs1", "N5", "N6", "PatchImport1", "PatchExport1", "Mods1", "Exit1"}},
        {"Edit1", {"Undo1", "Redo1", "Copy1", "CopyText1", "N1"}},
        {"View1", {"Changes1", "UnitTable1", "Graph1"}},
        {"E1", {"S1", "N8"}},
        {"Help1", {"N3"}},
        {"NatName", {"N7"}},
    };
    for (const auto& [menu, items] : subMenus) {
        QStringList names;
        for (QAction* a : widget<QMenu>(menu)->actions())
            if (!a->isSeparator()) names << a->objectName();
        EXPECT_EQ(names, items) << menu;
    }
    for (const MenuItem& item : f.form.menus())
        EXPECT_EQ(widget<QAction>(u(item.name()))->text(), u(item.caption())) << item.name();
    EXPECT_TRUE(widget<QAction>("S1")->isCheckable());
    EXPECT_TRUE(widget<QAction>("N8")->isCheckable());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
}

TEST_F(MainWindowTest, EveryControlHasOneWidgetOfItsKind) {
    // findChild returns the first match only, so a second widget with the same name would go
    // unnoticed. Counting all QWidget children with the name, whatever their class, rules that
    // out.
    auto one = [&](const std::string& name) {
        return window->findChildren<QWidget*>(u(name)).size() == 1;
    };
    for (const EditBox& e : f.form.edits()) {
        auto* w = widget<QLineEdit>(u(e.name()));
        ASSERT_TRUE(w && one(e.name()));
        EXPECT_EQ(w->testAttribute(Qt::WA_InputMethodEnabled), !e.inputMethodOff) << e.name();
    }
    for (const CheckBox& c : f.form.checks())
        ASSERT_TRUE(widget<QCheckBox>(u(c.name())) && one(c.name()));
    for (const ComboList& l : f.form.lists()) {
        auto* w = widget<QComboBox>(u(l.name()));
        ASSERT_TRUE(w && one(l.name()));
        EXPECT_FALSE(w->isEditable());
        EXPECT_EQ(w->count(), l.count()) << l.name();
    }
    for (const PushButton& b : f.form.buttons()) {
        auto* w = widget<QPushButton>(u(b.name()));
        ASSERT_TRUE(w && one(b.name()));
        // A button without focus leaves the focus in the box being edited when it is clicked.
        EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << b.name();
        EXPECT_EQ(w->text(), u(b.caption()));
    }
    EXPECT_EQ(widget<QComboBox>("Uno")->focusPolicy(), Qt::ClickFocus);
    // The list counts from zero and the shown number from one, padded to three digits, so index 4
    // reads 005.
    EXPECT_EQ(widget<QComboBox>("Uno")->itemText(4), "005 新規ユニット");
    ASSERT_NE(widget<QLabel>("Unit_Image"), nullptr);

    auto* tabs = widget<QTabWidget>("Unation_grp");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "国１～８");
    EXPECT_EQ(tabs->tabText(1), "国９～１２");
    // Sixteen boxes exist, 1 to 8 on the first page and 9 to 16 on the second, but only 12 may
    // show. isVisibleTo asks whether a box would show if its page did, so Unat_10 counts as
    // visible while its page is behind, and Unat_13 to Unat_16 do not.
    for (int k = 1; k <= 16; ++k) {
        auto* box = widget<QCheckBox>(QString("Unat_%1").arg(k));
        EXPECT_EQ(box->parentWidget(), tabs->widget(k <= 8 ? 0 : 1)) << k;
        EXPECT_EQ(box->isVisibleTo(tabs->widget(k <= 8 ? 0 : 1)), k <= 12) << k;
        // With this policy Qt emits a signal for a context-menu request instead of handling it in
        // the box, which lets the window open the rename pop-up.
        EXPECT_EQ(box->contextMenuPolicy(), Qt::CustomContextMenu);
    }

    // Flag 7 stands left of flag 6; the upper step buttons are GrpUp and MoveUp.
    EXPECT_LT(widget<QWidget>("Uinst_flg7")->x(), widget<QWidget>("Uinst_flg6")->x());
    EXPECT_LT(widget<QWidget>("GrpUp")->y(), widget<QWidget>("GrpDown")->y());
    EXPECT_LT(widget<QWidget>("MoveUp")->y(), widget<QWidget>("MoveDown")->y());

    // These names are written out in full, so they also catch a wrong entry in the layout table,
    // which the loop below could not see because it takes its expectations from that same table.
    EXPECT_EQ(widget<QWidget>("Skym3")->accessibleName(), "武器3 空");
    EXPECT_EQ(widget<QWidget>("P2fuel")->accessibleName(), "Ｐ２ 燃料");
    EXPECT_EQ(widget<QWidget>("Umove5")->accessibleName(), "移動 湖");
    EXPECT_EQ(widget<QWidget>("Uname")->accessibleName(), "ユニット名");
    // Every field's widget is named and described by the layout table.
    for (const FieldDef& def : recordLayout()) {
        if (def.group == FieldGroup::Nations) continue;  // named by their nation's caption
        auto* w = widget<QWidget>(u(std::string(def.control)));
        EXPECT_EQ(w->accessibleName(), u(std::string(def.label))) << def.control;
        EXPECT_EQ(w->accessibleDescription(), u(std::string(def.hint))) << def.control;
    }
    EXPECT_EQ(widget<QWidget>("Uname")->accessibleDescription(), u(f.form.edit("Uname").hint()));
}

// The input method is off in the boxes and lists where the window turns it off: asked whether
// they take composition, as fcitx5 and ibus ask the widget that gets the keys, they say no; the
// other boxes say yes.
TEST_F(MainWindowTest, TheInputMethodIsOffWhereTheWindowTurnsItOff) {
    auto takesComposition = [this](const std::string& name) {
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QApplication::sendEvent(widget<QWidget>(u(name)), &query);
        return query.value(Qt::ImEnabled).toBool();
    };
    for (const EditBox& e : f.form.edits())
        EXPECT_EQ(takesComposition(e.name()), !e.inputMethodOff) << e.name();
    for (const ComboList& l : f.form.lists()) {
        if (l.inputMethodOff) {
            EXPECT_FALSE(takesComposition(l.name())) << l.name();
        }
    }
    for (const char* off : {"Skym1", "Pow3", "Eecm5", "Ustyle", "Wtype2"})
        EXPECT_FALSE(takesComposition(off)) << off;
    for (const char* on : {"Uname", "Wname1", "Uhp"}) EXPECT_TRUE(takesComposition(on)) << on;
}

TEST_F(MainWindowTest, TypingIntoTheBoxesObeysTheirRules) {
    for (const TypingCase& c : kTypingCases) {
        SCOPED_TRACE(std::string(c.box) + " <- " + c.typed);
        EditBox& model = f.form.edit(c.box);
        model.setText(sj(c.start));
        auto* edit = widget<QLineEdit>(c.box);
        ASSERT_EQ(edit->text(), QString::fromUtf8(c.start));
        edit->setFocus();
        edit->setCursorPosition(c.at < 0 ? static_cast<int>(edit->text().size()) : c.at);
        type(edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(model.text(), sj(c.expected));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.expected));
        EXPECT_EQ(edit->cursorPosition(), c.caret);
    }
    EXPECT_EQ(caption(), kBase + " **") << "the keys reached the window's key preview";
}

TEST_F(MainWindowTest, OneTypedCharacterMarksTheUnit) {
    auto* name = widget<QLineEdit>("Uname");
    QTest::keyClick(name, Qt::Key_A);
    EXPECT_EQ(f.form.edit("Uname").text(), "a");
    EXPECT_EQ(caption(), kBase + " **");
    EXPECT_EQ(window->windowTitle(), u(kBase + " **"));
}

TEST_F(MainWindowTest, TextFromAnInputMethodMarksTheUnit) {
    auto* name = widget<QLineEdit>("Uname");
    // An input method delivers finished text without any key press, so the mark has to come from
    // the text change and not from the key preview.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("戦車"));
    QApplication::sendEvent(name, &commit);
    EXPECT_EQ(f.form.edit("Uname").text(), sj("戦車"));
    EXPECT_EQ(caption(), kBase + " **");
}

// Only a key that can change a value marks the unit: moving, leaving, help and modifiers do not.
TEST_F(MainWindowTest, OnlyKeysThatCanChangeAValueMarkTheUnit) {
    auto* uhp = widget<QLineEdit>("Uhp");
    auto* plane = widget<QCheckBox>("Plane_sap");
    const struct {
        const char* name;
        QWidget* where;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool marks;
    } cases[] = {
        {"F5 on a check box", plane, Qt::Key_F5, Qt::NoModifier, false},
        {"Tab", uhp, Qt::Key_Tab, Qt::NoModifier, false},
        {"Shift+Tab", uhp, Qt::Key_Backtab, Qt::ShiftModifier, false},
        {"an arrow", uhp, Qt::Key_Left, Qt::NoModifier, false},
        {"Home", uhp, Qt::Key_Home, Qt::NoModifier, false},
        {"Escape", uhp, Qt::Key_Escape, Qt::NoModifier, false},
        {"Shift alone", uhp, Qt::Key_Shift, Qt::ShiftModifier, false},
        {"Ctrl alone", uhp, Qt::Key_Control, Qt::ControlModifier, false},
        {"Alt alone", uhp, Qt::Key_Alt, Qt::AltModifier, false},
        {"Ctrl+A", uhp, Qt::Key_A, Qt::ControlModifier, false},
        {"Ctrl+C", uhp, Qt::Key_C, Qt::ControlModifier, false},
        {"a digit", uhp, Qt::Key_7, Qt::NoModifier, true},
        {"Backspace", uhp, Qt::Key_Backspace, Qt::NoModifier, true},
        {"Delete", uhp, Qt::Key_Delete, Qt::NoModifier, true},
        {"Ctrl+V", uhp, Qt::Key_V, Qt::ControlModifier, true},
        {"Ctrl+X", uhp, Qt::Key_X, Qt::ControlModifier, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.form.sendEditEvent(EditEvent::Reset);
        c.where->setFocus();
        QTest::keyPress(c.where, c.key, c.modifiers);
        QTest::keyRelease(c.where, c.key, c.modifiers);
        EXPECT_EQ(caption(), c.marks ? kBase + " **" : kBase);
    }
}

// A digit typed in the unit list picks a unit; with nothing edited it asks nothing.
TEST_F(MainWindowTest, TypingInTheUnitListPicksAUnitWithoutAQuestion) {
    auto* uno = widget<QComboBox>("Uno");
    uno->setFocus();
    QTest::keyClick(uno, Qt::Key_0);
    EXPECT_EQ(f.form.list("Uno").index(), 1) << "the next unit whose label starts with 0";
    EXPECT_TRUE(f.platform.questions().empty());
    EXPECT_EQ(caption(), kBase);
}

// 現在のデータで確定する by its access key Alt+S ends confirmed: the keys of the command, Alt
// included, mark nothing again.
TEST_F(MainWindowTest, AConfirmByAltSEndsConfirmed) {
    auto* uhp = typeOver("Uhp", "12");
    ASSERT_EQ(caption(), kBase + " **");
    QTest::keyPress(uhp, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(uhp, Qt::Key_S, Qt::AltModifier);
    QTest::keyRelease(uhp, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(f.record(0)[367], 12) << "Alt+S confirmed";
    EXPECT_EQ(caption(), kBase + " *");
    EXPECT_EQ(window->windowTitle(), u(kBase + " *"));
}

// A character a number box refuses changes nothing, its undo included; a full-width digit is the
// digit.
TEST_F(MainWindowTest, ARefusedCharacterInAFullBoxChangesNothing) {
    auto* uhp = typeOver("Uhp", "15");
    ASSERT_TRUE(uhp->isUndoAvailable());
    uhp->setCursorPosition(1);
    QTest::keyClick(uhp, Qt::Key_A);
    EXPECT_EQ(uhp->text(), "15");
    EXPECT_EQ(f.form.edit("Uhp").text(), "15");
    EXPECT_EQ(uhp->cursorPosition(), 1);
    EXPECT_TRUE(uhp->isUndoAvailable()) << "the typing before the refused key can be taken back";
    EXPECT_EQ(QToolTip::text(), QString::fromUtf8(kDigitsOnlyNote));
    // A paste of anything but digits is refused whole; full-width digits are pasted as digits.
    QApplication::clipboard()->setText(QStringLiteral("4x"));
    uhp->selectAll();
    QTest::keyClick(uhp, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.form.edit("Uhp").text(), "15");
    QApplication::clipboard()->setText(QString::fromUtf8("４３"));
    uhp->selectAll();
    QTest::keyClick(uhp, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(uhp->text(), "43");
    EXPECT_EQ(f.form.edit("Uhp").text(), "43");
    // An input method's full-width digits, as mozc gives them in a number box.
    auto* lng = widget<QLineEdit>("Lng1");
    lng->setFocus();
    lng->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("１２"));
    QApplication::sendEvent(lng, &commit);
    EXPECT_EQ(f.form.edit("Lng1").text(), "12");
    widget<QAction>("N4")->trigger();
    EXPECT_EQ(f.record(0)[361], 12);
}

// An empty number box, which a confirm stores as 0, shows a greyed 0; a name box shows nothing.
TEST_F(MainWindowTest, AnEmptyNumberBoxShowsTheZeroItStandsFor) {
    for (const EditBox& box : f.form.edits())
        EXPECT_EQ(widget<QLineEdit>(u(box.name()))->placeholderText(),
                  box.cap() > 0 ? QStringLiteral("0") : QString())
            << box.name();
    auto* uhp = widget<QLineEdit>("Uhp");
    uhp->setFocus();
    uhp->selectAll();
    QTest::keyClick(uhp, Qt::Key_Backspace);
    EXPECT_EQ(uhp->text(), QString());
    widget<QAction>("N4")->trigger();
    EXPECT_EQ(f.record(0)[367], 0);
}

// A value past its field's limit is refused at the confirm, named with the range; the unit stays
// unconfirmed with what was typed, and nothing is stored.
TEST_F(MainWindowTest, AValuePastItsFieldsLimitIsRefusedAtTheConfirm) {
    const struct {
        const char* box;
        const char* typed;
        int offset;
        const char* message;
    } cases[] = {
        {"Uprice", "99999", 368,
         "「値段」に 99999 は入りません。0～65535 の範囲で入力してください。"},
        {"Skym1", "300", 306, "「武器1 空」に 300 は入りません。0～255 の範囲で入力してください。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        f.form.sendEditEvent(EditEvent::Reset);
        const std::vector<std::uint8_t> before(f.record(0).begin(), f.record(0).end());
        auto* edit = typeOver(c.box, c.typed);
        f.platform.shown.clear();
        widget<QAction>("N4")->trigger();
        EXPECT_EQ(f.platform.texts(ScriptedPlatform::Shown::Error),
                  std::vector<std::string>{c.message});
        EXPECT_TRUE(std::equal(before.begin(), before.end(), f.record(0).begin()));
        EXPECT_EQ(caption(), kBase + " **");
        EXPECT_EQ(edit->text(), c.typed);
        edit->selectAll();
        QTest::keyClicks(edit, "0");
    }
}

// An input method's composition (shown underlined, not yet committed) is committed into its own
// box before a command runs: the menu bar's confirm, the step to the next unit.
TEST_F(MainWindowTest, ACompositionIsCommittedIntoItsBoxBeforeACommand) {
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        std::function<void()> command;
    };
    const Case cases[] = {
        {"confirm on the menu bar", {}, [this] { widget<QAction>("N4")->trigger(); }},
        {"the next unit, confirmed",
         {Answer::Yes},
         [this] { QTest::mouseClick(widget<QPushButton>("Unit_Fwd"), Qt::LeftButton); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.document.replaceImage(UnitFileImage{std::vector<std::uint8_t>(kCompleteFileSize)});
        f.form.list("Uno").setIndex(0);
        f.form.showUnit(0);
        f.form.sendEditEvent(EditEvent::Reset);
        f.platform.shown.clear();
        window->show();
        auto* name = widget<QLineEdit>("Uname");
        name->setFocus();
        QInputMethodEvent preedit(QString::fromUtf8("ひこうき"), {});
        QApplication::sendEvent(name, &preedit);
        for (Answer a : c.answers) f.platform.answers.push_back(a);
        c.command();
        EXPECT_TRUE(f.platform.answers.empty()) << "the composition counts as typing";
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.document.record(0).data())),
                  sj("ひこうき"));
        EXPECT_EQ(f.document.record(1)[0], 0) << "nothing composed reaches the next unit";
    }
}

// A command's key is no edit: Ctrl+L (the unit table), the Ctrl before it included, marks
// nothing and runs its command; the next typed key marks as ever.
TEST_F(MainWindowTest, ACommandsKeyMarksNothing) {
    int opened = 0;
    f.form.menu("UnitTable1").onClick = [&opened] { ++opened; };
    EXPECT_EQ(widget<QAction>("UnitTable1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    auto* uhp = widget<QLineEdit>("Uhp");
    uhp->setFocus();
    // Ctrl goes down and up as separate events around the L, as on a real keyboard. The caption is
    // read only after the release, so none of the events may have left a mark. Ctrl pressed and
    // released with no command does mark, as the end of the undo test shows.
    QTest::keyPress(uhp, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyClick(uhp, Qt::Key_L, Qt::ControlModifier);
    QTest::keyRelease(uhp, Qt::Key_Control);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(caption(), kBase);
    QTest::keyClick(uhp, Qt::Key_5);
    EXPECT_EQ(caption(), kBase + " **");
    // The handler refers to the local variable opened, while the form lives on in the fixture, so
    // the handler is removed before the variable goes away.
    f.form.menu("UnitTable1").onClick = nullptr;
}

// Ctrl+Shift+S in a box is 名前を付けて保存 of the ファイル menu: the work is written to the file
// chosen, which the title then names, with nothing left unwritten.
TEST(MainWindowSaveAs, CtrlShiftSWritesAnotherFileThatTheTitleNames) {
    BackedEditor e(demo::makeDemoUnitFile());
    MainWindow window(e.form(), e.platform());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* save = window.findChild<QAction*>("SaveAs1");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), QStringLiteral("名前を付けて保存(&A)"));
    EXPECT_EQ(save->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    e.confirmHitPoints(0, "9");
    const auto target = e.folder / "mod.vz4";
    e.platform().dialogAnswers = {target.string()};
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* uhp = window.findChild<QLineEdit*>("Uhp");
    uhp->setFocus();
    QTest::keyClick(uhp, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(e.platform().dialogs.size(), 1u);
    EXPECT_EQ(readBytes(target)[recordOffset(0) + 367], 9);
    EXPECT_EQ(readBytes(e.folder / "Unit.vz4"), e.loaded);
    EXPECT_EQ(window.windowHandle()->title(),
              u("mod.vz4 (" + e.folder.path().string() + ") - " + kBase));
    EXPECT_EQ(e.caption(), kBase);
}

// Every key that edits reaches the model once, whichever widget takes it and whatever came before:
// after each step the marks are set back to confirmed, so a key the key preview misses leaves the
// title at " *".
TEST_F(MainWindowTest, EveryEditingKeyMarksTheUnitWhateverCameBefore) {
    auto* uhp = widget<QLineEdit>("Uhp");
    auto* uname = widget<QLineEdit>("Uname");
    auto* plane = widget<QCheckBox>("Plane_sap");
    auto confirmed = [&] {
        f.form.sendEditEvent(EditEvent::Confirmed);
        ASSERT_EQ(caption(), kBase + " *");
    };
    const struct {
        const char* name;
        std::function<void()> press;
    } steps[] = {
        {"a digit", [&] { QTest::keyClick(uhp, Qt::Key_1); }},
        {"the same digit again", [&] { QTest::keyClick(uhp, Qt::Key_1); }},
        {"a digit the rule drops", [&] { QTest::keyClick(uhp, Qt::Key_9); }},
        {"backspace", [&] { QTest::keyClick(uhp, Qt::Key_Backspace); }},
        {"a letter in the name", [&] { QTest::keyClick(uname, Qt::Key_B); }},
        {"the same letter again", [&] { QTest::keyClick(uname, Qt::Key_B); }},
        {"a space on a check box", [&] { QTest::keyClick(plane, Qt::Key_Space); }},
        {"the same key again", [&] { QTest::keyClick(plane, Qt::Key_Space); }},
        {"back in the box", [&] { QTest::keyClick(uhp, Qt::Key_2); }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        confirmed();
        s.press();
        EXPECT_EQ(caption(), kBase + " **");
    }

    // Typed, confirmed through the menu, typed again: the second edit counts too.
    f.form.edit("Uhp").setText("");  // what the steps above left there
    f.form.sendEditEvent(EditEvent::Reset);
    uhp->setFocus();
    QTest::keyClicks(uhp, "12");
    widget<QAction>("N4")->trigger();
    EXPECT_EQ(caption(), kBase + " *");
    EXPECT_EQ(f.record(0)[367], 12);
    QTest::keyClicks(uhp, "3");
    EXPECT_EQ(caption(), kBase + " **");

    // Leaving with a Yes to the question, then typing into the next unit's same box.
    f.platform.answers = {Answer::Yes};
    QTest::mouseClick(widget<QPushButton>("Unit_Fwd"), Qt::LeftButton);
    EXPECT_EQ(f.platform.questions().size(), 1u);
    EXPECT_EQ(f.form.currentUnit, 1);
    EXPECT_EQ(caption(), kBase + " *");
    QTest::keyClicks(uhp, "4");
    EXPECT_EQ(caption(), kBase + " **");
    EXPECT_EQ(f.form.edit("Uhp").text(), "04");
}

// The image's undo runs from the menu at any time and from its keys outside the text boxes, where
// they mark nothing; inside a text box the keys are the box's own.
TEST_F(MainWindowTest, UndoAndRedoAfterAConfirmFromTheMenuAndTheKeys) {
    auto* uhp = typeOver("Uhp", "12");
    widget<QAction>("N4")->trigger();
    ASSERT_EQ(f.record(0)[367], 12);
    auto* undo = widget<QAction>("Undo1");
    auto* redo = widget<QAction>("Redo1");
    EXPECT_EQ(undo->text(), u("元に戻す: ユニット 1 の確定(&U)"));
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(undo->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Z)});

    QTest::keyClick(uhp, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.record(0)[367], 12) << "Ctrl+Z in a text box is the box's own";

    // What the box's own undo left there is not confirmed: the menu's undo first asks.
    f.platform.answers = {Answer::No};
    undo->trigger();
    EXPECT_EQ(f.platform.questions().size(), 1u);
    EXPECT_EQ(f.record(0)[367], 0);
    EXPECT_EQ(uhp->text(), "0");
    EXPECT_EQ(caption(), kBase + " *");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(redo->text(), u("やり直し: ユニット 1 の確定(&R)"));

    auto* uno = widget<QComboBox>("Uno");
    uno->setFocus();
    f.form.sendEditEvent(EditEvent::Confirmed);
    QTest::keyClick(uno, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(f.record(0)[367], 12);
    EXPECT_EQ(uhp->text(), "12");
    EXPECT_EQ(caption(), kBase + " *") << "the keys of undo and redo mark nothing";
    QTest::keyClick(uno, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.record(0)[367], 0);
    QTest::keyClick(uno, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(f.record(0)[367], 12);
    EXPECT_EQ(caption(), kBase + " *");
    QTest::keyClick(uno, Qt::Key_Control);
    EXPECT_EQ(caption(), kBase + " *") << "a modifier pressed alone marks nothing";
}

// A value that differs from the backup is tinted, whatever the hints, and its tooltip gives the
// backup's value; its unit is drawn bold in the list with the item's text unchanged.
TEST(MainWindowMarks, AChangedBoxIsTintedWithTheBackupsValueAndItsUnitMarkedInTheList) {
    // Needs an editor with a backup to compare with, which BackedEditor provides, so this test
    // does not use the fixture. The window is declared after the editor and thus destroyed before
    // it.
    BackedEditor e(demo::makeDemoUnitFile());
    MainWindow window(e.form(), e.platform());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* uhp = window.findChild<QLineEdit*>("Uhp");
    auto* uname = window.findChild<QLineEdit*>("Uname");
    auto* uno = window.findChild<QComboBox*>("Uno");
    ASSERT_TRUE(uhp && uname && uno);
    const QColor plain = uhp->palette().color(QPalette::Base);
    const QString before = uhp->text();
    const QString itemText = uno->itemText(0);

    // The text below is set through the model and not typed, so the key press that normally
    // announces an edit is reported by hand before the confirm.
    e.form().FormKeyDown();
    // Picks a value that is sure to differ from the loaded one: 8 if the box already shows 7,
    // otherwise 7. Without a real difference there would be nothing to tint.
    e.form().edit("Uhp").setText(before == "7" ? "8" : "7");
    e.form().N4Click();
    EXPECT_NE(uhp->palette().color(QPalette::Base), plain);
    EXPECT_EQ(uname->palette().color(QPalette::Base), plain) << "an unchanged box keeps its colour";
    EXPECT_EQ(uhp->toolTip(), QStringLiteral("元の値: ") + before) << "hints are off";
    EXPECT_EQ(uno->itemText(0), itemText);
    EXPECT_TRUE(uno->itemData(0, Qt::FontRole).value<QFont>().bold());
    // An unchanged unit returns no font at all, so its row keeps the default look of the list. The
    // same is expected of unit 1 after the undo below.
    EXPECT_FALSE(uno->itemData(1, Qt::FontRole).isValid());

    e.form().S1Click();  // hints on: the hint, then the backup's value
    EXPECT_EQ(uhp->toolTip(),
              u(e.form().edit("Uhp").hint()) + QStringLiteral("\n元の値: ") + before);

    e.form().Undo1Click();
    EXPECT_EQ(uhp->palette().color(QPalette::Base), plain);
    EXPECT_EQ(uhp->toolTip(), u(e.form().edit("Uhp").hint()));
    EXPECT_FALSE(uno->itemData(0, Qt::FontRole).isValid());
}

// A shown window with the hit points of units 4 and 6 confirmed, its change list opened from the
// menu.
struct OpenedChangeList {
    BackedEditor e{demo::makeDemoUnitFile()};
    MainWindow window{e.form(), e.platform()};
    bool exposed = false;
    QAction* open = nullptr;
    QDialog* list = nullptr;
    QTableView* table = nullptr;
    OpenedChangeList() {
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
        e.confirmHitPoints(3, "1");
        e.confirmHitPoints(5, "2");
        open = window.findChild<QAction*>("Changes1");
        if (open) open->trigger();
        list = window.findChild<QDialog*>("ChangeList");
        if (list) table = list->findChild<QTableView*>("ChangeTable");
    }
    bool shown() const { return exposed && open && list && table && list->isVisible(); }
};

TEST(MainWindowMarks, TheChangeListOpensFromTheMenuAndRevertsTheChosenRows) {
    OpenedChangeList c;
    ASSERT_TRUE(c.shown());
    auto& [e, window, exposed, open, list, table] = c;
    EXPECT_EQ(open->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_D)});
    auto* count = list->findChild<QLabel*>("ChangeCount");
    EXPECT_EQ(count->text(), QStringLiteral("2 件"));
    EXPECT_EQ(table->model()->index(0, 0).data().toString(),
              u(decodeSjis(e.form().list("Uno").items()[3])));
    EXPECT_EQ(table->model()->index(0, 1).data().toString(), QStringLiteral("耐久力"));

    list->findChild<QLineEdit*>("ChangeFilter")->setText(QStringLiteral("006"));
    EXPECT_EQ(count->text(), QStringLiteral("1 件"));
    table->selectRow(0);
    QTest::mouseClick(list->findChild<QPushButton*>("ChangeRevert"), Qt::LeftButton);
    EXPECT_EQ(count->text(), QStringLiteral("0 件"));
    EXPECT_EQ(e.image()[recordOffset(5) + 367], e.loaded[recordOffset(5) + 367]);
    EXPECT_EQ(e.image()[recordOffset(3) + 367], 1);
}

// Enter in the change list never reverts: away from the list it closes the list, on the list it
// shows the current row's unit, as a double click does.
TEST(MainWindowMarks, EnterInTheChangeListNeverRevertsAndAChosenRowShowsItsUnit) {
    OpenedChangeList c;
    ASSERT_TRUE(c.shown());
    auto& [e, window, exposed, open, list, table] = c;
    const auto confirmed = e.image();
    auto* filter = list->findChild<QLineEdit*>("ChangeFilter");
    auto* revert = list->findChild<QPushButton*>("ChangeRevert");
    ASSERT_EQ(table->model()->rowCount(), 2);
    table->selectRow(0);
    for (QWidget* at : std::initializer_list<QWidget*>{filter, revert}) {
        SCOPED_TRACE(at->objectName().toStdString());
        open->trigger();
        ASSERT_TRUE(list->isVisible());
        at->setFocus();
        QTest::keyClick(at, Qt::Key_Return);
        EXPECT_EQ(e.image(), confirmed);
        EXPECT_FALSE(list->isVisible()) << "Enter closes the list";
    }

    open->trigger();
    e.select(0);
    table->setFocus();
    table->setCurrentIndex(table->model()->index(1, 0));
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_EQ(e.form().currentUnit, 5);
    EXPECT_TRUE(list->isVisible());
    const QRect first = table->visualRect(table->model()->index(0, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(e.form().currentUnit, 5) << "a click chooses the row alone";
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(e.form().currentUnit, 3);
    EXPECT_EQ(e.image(), confirmed);
}

TEST_F(MainWindowTest, KeysMadeAtOneAddressEachReachTheModel) {
    auto* uhp = widget<QLineEdit>("Uhp");
    // Every key is made in the same storage, as a loop's key on the stack usually is.
    alignas(QKeyEvent) unsigned char storage[sizeof(QKeyEvent)];
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        f.form.sendEditEvent(EditEvent::Confirmed);
        auto* key = new (storage) QKeyEvent(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, "1");
        // Even rounds send the key to the window itself and odd ones to the text box, so both
        // routes into the model are tried at the same address. The cast gives both branches of the
        // conditional one type.
        QApplication::sendEvent(i % 2 ? static_cast<QWidget*>(uhp) : window.get(), key);
        // Placement new has no matching delete, so the event is destroyed by hand before the next
        // round builds another in the same storage.
        key->~QKeyEvent();
        EXPECT_EQ(caption(), kBase + " **");
    }
}

// The arrow keys move through the unit list without marking: leaving asks only after an edit.
TEST_F(MainWindowTest, ArrowKeysInTheUnitListMoveAskingOnlyAfterAnEdit) {
    auto* uno = widget<QComboBox>("Uno");
    uno->setFocus();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        f.form.sendEditEvent(EditEvent::Reset);
        const bool edited = i >= 2;
        if (edited) f.form.FormKeyDown();
        f.platform.answers = {Answer::No};
        const std::size_t asked = f.platform.questions().size();
        QTest::keyClick(uno, i % 2 ? Qt::Key_Up : Qt::Key_Down);
        EXPECT_EQ(f.platform.questions().size(), asked + (edited ? 1 : 0));
        EXPECT_EQ(f.form.currentUnit, i % 2 ? 0 : 1);
    }
    f.platform.answers.clear();
}

// Names hold 40 bytes of Shift-JIS: typing stops there with a note, and a longer paste keeps
// what fits in whole characters.
TEST_F(MainWindowTest, TypingAndPastingStopAtTheFieldsByteCount) {
    auto* uname = widget<QLineEdit>("Uname");
    EditBox& model = f.form.edit("Uname");
    uname->setFocus();
    type(uname, QString(20, QChar(0x6226)));  // 20 × 戦, 40 bytes
    EXPECT_EQ(model.text().size(), 40u);
    // Hides any earlier note, so the text read below belongs to the refused keys. With 40 bytes in
    // the field neither the two bytes of 戦 nor the single byte of a fits.
    QToolTip::hideText();
    type(uname, QString::fromUtf8("戦a"));
    EXPECT_EQ(model.text().size(), 40u);
    EXPECT_EQ(uname->text(), QString(20, QChar(0x6226)));
    EXPECT_EQ(QToolTip::text(), "40 バイト（全角 20 文字）までしか入力できません。");

    // A paste that would make 41 bytes keeps "a" and 19 whole characters.
    model.setText("");
    // One byte plus 20 characters of two bytes makes 41. Cutting at 40 would split the last
    // character, so 19 of them remain and the field ends at 39 bytes.
    QApplication::clipboard()->setText(QStringLiteral("a") + QString(20, QChar(0x6226)));
    QTest::keyClick(uname, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(uname->text(), QStringLiteral("a") + QString(19, QChar(0x6226)));
    EXPECT_EQ(model.text(), std::string("a").append(sj("戦戦戦戦戦戦戦戦戦戦戦戦戦戦戦戦戦戦戦")));
    EXPECT_EQ(caption(), kBase + " **");

    // Typing in the middle keeps the text after the caret.
    model.setText("abc");
    uname->setCursorPosition(1);
    // The three bytes already there leave room for 37 of the 45 typed characters. They go in after
    // a, so the caret ends at 1 + 37 = 38 and bc stays behind it.
    type(uname, QString(45, QChar('x')));
    EXPECT_EQ(uname->text(), QStringLiteral("a") + QString(37, QChar('x')) + "bc");
    EXPECT_EQ(uname->cursorPosition(), 38);
}

TEST_F(MainWindowTest, StoredValuesWiderThanTheirBoxAreShownWhole) {
    const struct {
        const char* box;
        int offset;
        std::uint8_t value;
    } cases[] = {{"Udef_high", 87, 255}, {"Umove1", 440, 255}, {"Pow1", 346, 255},
                 {"Eecm5", 305, 208},    {"Uhp", 367, 120},    {"P4tank", 421, 255}};
    // The values are written straight into the image, past the typing rules, and before showUnit
    // reads the record. A file can hold such values even where the box would not let them be
    // typed.
    for (const auto& c : cases) f.record(1)[c.offset] = c.value;
    f.form.list("Uno").setIndex(1);
    f.form.showUnit(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        auto* edit = widget<QLineEdit>(c.box);
        EXPECT_EQ(edit->text(), QString::number(c.value));
        EXPECT_EQ(edit->cursorPosition(), 0) << "the start of the value is in view";
        // The 7 pixels cover frame, margins and caret, the same allowance that textRoom makes for
        // a text box.
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(QString::number(c.value)),
                  edit->width() - 7);
    }
}

// A place from the settings that no screen shows (here at the very end of the integer range) puts
// the window on the primary screen, and the model learns where it really is.
TEST_F(MainWindowTest, APlaceOffEveryScreenMovesOntoThePrimaryScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The first place lies so close to INT_MAX that adding the width of the window would overflow
    // an int; the second is at the other end of the range, and the third only just past the right
    // edge of the screen.
    for (const auto& [left, top] : {std::pair{INT_MAX - 3, INT_MAX - 3}, std::pair{INT_MIN, 10},
                                    std::pair{screen.right() + 50, screen.top()}}) {
        SCOPED_TRACE(std::to_string(left) + "," + std::to_string(top));
        f.form.setGeometry(left, top, f.form.window().width, f.form.window().height);
        EXPECT_TRUE(screen.contains(window->frameGeometry().topLeft()));
        // The model is told of the move through events, so they are processed before its left and
        // top are read.
        QApplication::processEvents();
        EXPECT_TRUE(screen.contains(QPoint(f.form.window().left, f.form.window().top)));
    }
    // The counterpart: a place that lies on the screen is kept exactly, measured at the corner of
    // the frame and not of the client area.
    f.form.setGeometry(screen.left() + 40, screen.top() + 30, 773, 502);
    EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(screen.left() + 40, screen.top() + 30));
}

TEST_F(MainWindowTest, ACharacterShiftJisLacksIsRefusedWhereItIsTyped) {
    EditBox& model = f.form.edit("Uname");
    model.setText(sj("戦車"));
    auto* edit = widget<QLineEdit>("Uname");
    edit->setCursorPosition(1);
    // Both characters take two UTF-16 units, which type sends as one key. A refusal must remove
    // the whole pair and put the caret back to 1, not leave half a character or a caret moved on.
    for (const char* refused : {"😀", "𠀋"}) {
        type(edit, QString::fromUtf8(refused));
        EXPECT_EQ(model.text(), sj("戦車")) << refused;
        EXPECT_EQ(edit->text(), "戦車") << refused;
        EXPECT_EQ(edit->cursorPosition(), 1);
        EXPECT_EQ(QToolTip::text(), "Shift-JIS で表せない文字は入力できません。");
    }
}

TEST_F(MainWindowTest, ClicksAndPicksReachTheModel) {
    auto* box = widget<QCheckBox>("Heli_sap");
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(f.form.check("Heli_sap").checked());
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(caption(), kBase + " **");

    f.form.sendEditEvent(EditEvent::Reset);
    auto* type = widget<QComboBox>("Utype");
    QTest::keyClick(type, Qt::Key_Down);
    EXPECT_EQ(f.form.list("Utype").index(), 1);
    EXPECT_EQ(caption(), kBase + " **");

    // The program's changes reach the widgets and call no handler.
    f.form.sendEditEvent(EditEvent::Reset);
    // Set through the model, not by a click. The widgets follow, but the title stays without a
    // mark, so updating a widget must not be taken for an action of the user.
    f.form.list("Utype").setIndex(5);
    f.form.check("Heli_sap").setChecked(false);
    EXPECT_EQ(type->currentIndex(), 5);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(caption(), kBase);
}

TEST_F(MainWindowTest, ShowingAUnitUpdatesWidgetsWithoutRebuildingThem) {
    f.record(1)[380] = 3;     // ride type with no item
    f.record(1)[382] = 0x01;  // nation 9 only: the second page comes forward
    f.record(1)[87] = 42;
    auto* uno = widget<QComboBox>("Uno");
    auto* uname = widget<QLineEdit>("Uname");
    // The spy starts after the list was filled, so a removed row can only come from showing the
    // unit, which would mean that the list was rebuilt.
    QSignalSpy removed(uno->model(), &QAbstractItemModel::rowsRemoved);
    f.form.list("Uno").setIndex(1);
    f.form.showUnit(1);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(window->findChild<QLineEdit*>("Uname"), uname);
    EXPECT_EQ(widget<QLineEdit>("Udef_high")->text(), "42");
    auto* ride = widget<QComboBox>("Uride");
    // The value 3 has no item in the list, so nothing is selected and the placeholder shows the
    // raw number instead of a wrong choice.
    EXPECT_EQ(ride->currentIndex(), -1);
    EXPECT_EQ(ride->placeholderText(), "不明(3)");
    EXPECT_EQ(widget<QTabWidget>("Unation_grp")->currentIndex(), 1);
    EXPECT_TRUE(widget<QCheckBox>("Unat_9")->isChecked());
}

TEST_F(MainWindowTest, StepButtonsActOnMouseDownOfAnyButton) {
    int downs = 0;
    int clicks = 0;
    f.form.button("GrpUp").onMouseDown = [&] { ++downs; };
    f.form.button("GrpUp").onClick = [&] { ++clicks; };
    auto* up = widget<QPushButton>("GrpUp");
    QTest::mousePress(up, Qt::RightButton);
    EXPECT_EQ(downs, 1);
    QTest::mouseRelease(up, Qt::RightButton);
    // A full left click is a press and a release: the press raises downs to 2, and the click that
    // Qt completes on release must not call onClick, or one click would step twice.
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(clicks, 0);
}

TEST_F(MainWindowTest, RenamingANationThroughItsPopUp) {
    f.form.check("Unat_3").setCaption(sj("ノルデン"));
    auto* box = widget<QCheckBox>("Unat_3");
    EXPECT_EQ(box->text(), "ノルデン");
    EXPECT_EQ(box->accessibleName(), "所属国 ノルデン");

    // A right-click through the window, as the window system delivers it.
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {},
                      box->mapTo(window.get(), box->rect().center()));
    auto* menu = widget<QMenu>("NatName");
    ASSERT_TRUE(menu->isVisible());
    // The answer has to be queued before the item is clicked, since the new name is asked for
    // while the click is handled.
    f.platform.inputAnswers.push_back("新しい名前");
    QAction* n7 = widget<QAction>("N7");
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(n7).center());
    EXPECT_EQ(f.form.check("Unat_3").caption(), sj("新しい名前"));
    EXPECT_EQ(box->text(), "新しい名前");
    EXPECT_EQ(caption(), kBase + " **");
    EXPECT_EQ(f.platform.questions().back(), "国名変更|新しい国名を変更してください。");

    // The keyboard's context-menu key, which the window system turns into this event.
    auto* other = widget<QCheckBox>("Unat_10");
    // Unat_10 is on the second page, which must be in front before the event is sent to it.
    widget<QTabWidget>("Unation_grp")->setCurrentIndex(1);
    QContextMenuEvent key(QContextMenuEvent::Keyboard, other->rect().center(),
                          other->mapToGlobal(other->rect().center()));
    QApplication::sendEvent(other, &key);
    ASSERT_TRUE(menu->isVisible());
    f.platform.inputAnswers.push_back("北の国");
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(f.form.check("Unat_10").caption(), sj("北の国"));
    // The second rename must reach the box whose menu was opened last and leave the name given to
    // the first one alone.
    EXPECT_EQ(f.form.check("Unat_3").caption(), sj("新しい名前"));
}

// The title bar names the open file and its folder before the caption, and follows the marks; a
// "[*]" in a folder's name is shown, not taken for Qt's own mark.
TEST_F(MainWindowTest, TheTitleNamesTheOpenFile) {
    for (const char* folder : {"/games/ヴェルダリス", "/games/a[*]b"}) {
        SCOPED_TRACE(folder);
        f.form.document.unitFilePath = std::filesystem::path(folder) / "Unit.vz4";
        f.form.sendEditEvent(EditEvent::Changed);
        const std::string shown = std::string("Unit.vz4 (") + folder + ") - " + kBase + " **";
        EXPECT_EQ(window->windowHandle()->title(), u(shown));
        f.form.sendEditEvent(EditEvent::Reset);
        EXPECT_EQ(window->windowHandle()->title(),
                  u(std::string("Unit.vz4 (") + folder + ") - " + kBase));
    }
}

// キャンセル to a question of closing keeps the window open with the work; いいえ then closes it.
TEST_F(MainWindowTest, CancelWhenClosingKeepsTheWindowOpen) {
    QLineEdit* hp = widget<QLineEdit>("Uhp");
    hp->setFocus();
    type(hp, "7");
    f.form.N4Click();
    f.platform.answers = {Answer::Cancel};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), u(kBase + " *"));
    EXPECT_EQ(f.platform.cancellable(), std::vector<bool>{true});
    f.platform.answers = {Answer::No};
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
}

// In an editor that may not write, the boxes take no typing, and the lists and check boxes that
// hold values no picks; the unit list still moves between units.
TEST(MainWindowReadOnly, BoxesTakeNoTypingWhereNothingCanBeKept) {
    FormFixture f(true);
    f.record(0)[0] = 'A';
    MainWindow window(f.form, f.platform);
    f.form.fillUnitList();
    f.form.list("Uno").setIndex(0);
    f.form.showUnit(0);
    f.form.sendEditEvent(EditEvent::Reset);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* name = window.findChild<QLineEdit*>("Uname");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->isReadOnly());
    name->setFocus();
    type(name, "xyz");
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_EQ(name->text(), "A");
    EXPECT_EQ(f.form.edit("Uname").text(), "A");
    EXPECT_EQ(f.form.window().caption, kBase + "（参照専用）");
    for (const char* check : {"Uinst_flg1", "Unat_1"}) {
        auto* box = window.findChild<QCheckBox*>(check);
        ASSERT_NE(box, nullptr) << check;
        EXPECT_FALSE(box->isEnabled()) << check;
    }
    auto* type = window.findChild<QComboBox*>("Utype");
    ASSERT_NE(type, nullptr);
    EXPECT_FALSE(type->isEnabled());
    auto* units = window.findChild<QComboBox*>("Uno");
    ASSERT_NE(units, nullptr);
    EXPECT_TRUE(units->isEnabled());
}

TEST_F(MainWindowTest, HintsShowOnlyWhileS1IsChecked) {
    auto* uname = widget<QWidget>("Uname");
    auto* group = widget<QWidget>("Umove_grp");
    EXPECT_TRUE(uname->toolTip().isEmpty());
    QAction* s1 = widget<QAction>("S1");
    s1->trigger();
    EXPECT_TRUE(s1->isChecked());
    EXPECT_TRUE(f.form.menu("S1").checked());
    EXPECT_EQ(uname->toolTip(), "ユニットの名称を入力します。");
    EXPECT_EQ(group->toolTip(), "移動する際に消費する移動力を入力します。");

    // A hint that changes while hints are shown is shown at once.
    f.form.edit("Uorgno").setText("10");
    f.form.edit("Uprice").setText("1500");
    // The price is stored as two numbers that belong together: 10 in Uorgno times 1500 in Uprice
    // gives the 15000 in the hint.
    EXPECT_EQ(widget<QWidget>("Uprice")->toolTip(), "値段は合計15000です。");

    s1->trigger();
    EXPECT_FALSE(s1->isChecked());
    EXPECT_TRUE(uname->toolTip().isEmpty());
    EXPECT_TRUE(group->toolTip().isEmpty());
    // The description for assistive tools stays when the tooltips are switched off.
    EXPECT_EQ(uname->accessibleDescription(), "ユニットの名称を入力します。");
}

// The room a widget gives its text, and the widest text it must show.
int textRoom(QWidget* w) {
    // The style knows how much of a combo box its arrow and frame take, and below how much of a
    // check box its indicator takes, so both are asked instead of using the full width.
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        return combo->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
            .width();
    }
    if (auto* check = qobject_cast<QCheckBox*>(w)) {
        QStyleOptionButton option;
        option.initFrom(check);
        return check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check).width();
    }
    if (qobject_cast<QLineEdit*>(w)) return w->width() - 7;  // frame, margins and the caret
    return w->width();
}

int widestText(QWidget* w, const TVarn_Main& form, const std::string& name) {
    const QFontMetrics fm = w->fontMetrics();
    int widest = 0;
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < combo->count(); ++i)
            widest = std::max(widest, fm.horizontalAdvance(combo->itemText(i)));
        // The placeholder is measured too, because it is what the box shows when a stored value
        // has no item.
        widest = std::max(widest, fm.horizontalAdvance(combo->placeholderText()));
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        for (const QString& line : label->text().split('\n'))
            widest = std::max(widest, fm.horizontalAdvance(line));
    } else if (qobject_cast<QCheckBox*>(w)) {
        // The caption comes from the model and is decoded from Shift-JIS, so the full name is
        // measured even if the widget were to show a shortened one.
        for (const CheckBox& c : form.checks())
            if (c.name() == name)
                widest = fm.horizontalAdvance(QString::fromStdString(decodeSjis(c.caption())));
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
        widest = fm.horizontalAdvance(button->text());
    } else if (qobject_cast<QLineEdit*>(w)) {
        // A box shows every value its field can hold, however few digits typing may give it.
        for (const EditBox& e : form.edits()) {
            // A box with a cap of zero is passed over and keeps a width of zero, so it cannot fail
            // the clipping check.
            if (e.name() != name || e.cap() == 0) continue;
            const FieldDef* field = fieldForControl(name);
            const int digits = field && field->encoding == FieldEncoding::Byte   ? 3
                               : field && field->encoding == FieldEncoding::Word ? 5
                                                                                 : 0;
            // The larger of the typing cap and the digits the field can hold decides. A byte
            // reaches 255 and a word 65535, so a byte field whose cap is 2 is measured as 999.
            widest = fm.horizontalAdvance(QString(std::max(e.cap(), digits), '9'));
        }
    }
    return widest;
}

QRect innerRect(QWidget* parent) {
    if (auto* group = qobject_cast<QGroupBox*>(parent)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        // The title is given to the style so that it reserves the room the title takes; the result
        // is the area below it, where the children must lie.
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        return group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                              QStyle::SC_GroupBoxContents, group);
    }
    return parent->contentsRect();
}

TEST_F(MainWindowTest, NothingIsClippedOrOverlaps) {
    // Long but real contents: names of 15 bytes, the widest ride text, every list filled.
    for (int k = 1; k <= 12; ++k)
        f.form.check("Unat_" + std::to_string(k)).setCaption(sj("神聖帝国連邦国A"));
    f.form.list("Uride").setPlaceholder(sj("不明(255)"));
    f.form.list("Ustyle").setItems({"001", "123", "999"});
    f.form.imageBox("Unit_Image").setHeight(88);
    auto* tabs = widget<QTabWidget>("Unation_grp");

    // isVisible is true only for the page in front, so the whole check runs once per page.
    for (int page = 0; page < 2; ++page) {
        tabs->setCurrentIndex(page);
        QList<QWidget*> placed;
        for (const LayoutItem& item : mainFormLayout()) {
            auto* w = window->findChild<QWidget*>(u(item.name));
            // Pages are left out because they are containers and not controls placed by the layout
            // table's positions.
            if (item.kind != LayoutKind::Page && w && w->isVisible()) placed << w;
        }
        // Guards against a check that passes because it found hardly any widgets, for example if
        // the names in the table no longer matched.
        ASSERT_GT(placed.size(), 200);
        for (QWidget* w : placed) {
            const std::string name = w->objectName().toStdString();
            EXPECT_TRUE(innerRect(w->parentWidget()).contains(w->geometry()))
                << name << " leaves its parent";
            EXPECT_LE(widestText(w, f.form, name), textRoom(w)) << name << " clips its text";
            for (QWidget* other : placed) {
                // Geometry is relative to the parent, so only widgets with the same parent can be
                // compared. Widgets in different group boxes are covered by the check that each
                // stays inside its own parent.
                if (other == w || other->parentWidget() != w->parentWidget()) continue;
                EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                    << name << " overlaps " << other->objectName().toStdString();
            }
        }
    }
    EXPECT_EQ(window->size(), window->fixedClientSize());
    // QRect::bottom() is the last row inside the rectangle, top plus height minus one, so strictly
    // less than the height means that the central widget ends within the window.
    EXPECT_TRUE(window->centralWidget()->geometry().bottom() < window->height());
}

}  // namespace
}  // namespace varn::test
