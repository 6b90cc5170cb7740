#include "qt/main_window.h"
#include "qt/change_tint.h"
#include "qt/fonts.h"
#include "qt/picture_reader.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTabWidget>
#include <QToolTip>
#include <QValidator>
#include <algorithm>
#include <functional>

#include "editor/digit_rule.h"
#include "editor/form_arrangement.h"
#include "qt/change_list_window.h"
#include "qt/composition.h"
#include "qt/mod_merge_window.h"
#include "qt/modal_run.h"
#include "qt/qt_platform.h"
#include "qt/typing_limit.h"
#include "unitfile/sjis_codec.h"

namespace varn {
namespace {

QString fromUtf8(const std::string& s) {
    return QString::fromStdString(s);
}
QString fromSjis(const std::string& bytes) {
    return QString::fromStdString(decodeSjis(bytes));
}

QFont windowFont(int pixels) {
    return japaneseFont({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"),
                         QStringLiteral("Noto Sans CJK JP")},
                        pixels);
}

// Runs a function for the events of one object; it returns true to swallow the event.
class EventHook : public QObject {
  public:
    EventHook(QObject* target, std::function<bool(QEvent*)> hook)
        : QObject(target), hook_(std::move(hook)) {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override { return hook_(event); }

  private:
    std::function<bool(QEvent*)> hook_;
};

// A box whose input method is off. Qt's line edit tells the input method that it takes
// composition whatever its attribute says (fcitx5 and ibus then compose in it), so it says no here.
class InputMethodOffEdit : public QLineEdit {
  public:
    using QLineEdit::inputMethodQuery;
    using QLineEdit::QLineEdit;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        if (query == Qt::ImEnabled) return false;
        return QLineEdit::inputMethodQuery(query);
    }
};

// A pick-only list that shortens a selected text wider than the box with an ellipsis instead of
// cutting it off under the arrow.
class ElidingComboBox : public QComboBox {
  public:
    using QComboBox::QComboBox;

    // The dropped-down list is as wide as its longest entry, never narrower than the box;
    // measured only when it opens, so filling the list stays cheap.
    void showPopup() override {
        QAbstractItemView* list = view();
        const int scroll = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        list->setMinimumWidth(std::max(width(), list->sizeHintForColumn(0) + scroll + 8));
        QComboBox::showPopup();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, this);
        // The text shown while nothing is selected stands for the stored value: drawn like one.
        if (currentIndex() < 0) option.currentText = placeholderText();
        option.currentText =
            fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width());
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

QString qstr(const std::string& s) {
    return QString::fromStdString(s);
}
QRect qrect(const Rect& r) {
    return QRect(r.left, r.top, r.width, r.height);
}

// A number box refuses what the model's rule refuses before its text changes, so that its undo
// keeps what was typed before; full-width digits become the digits they stand for.
class DigitsValidator : public QValidator {
  public:
    explicit DigitsValidator(QLineEdit* edit) : QValidator(edit), edit_(edit) {}
    State validate(QString& input, int& pos) const override {
        const auto bytes = encodeSjis(input.toUtf8().toStdString());
        const auto digits = bytes ? typedDigits(*bytes) : std::nullopt;
        if (!digits) {
            if (edit_->hasFocus()) showNoteBelow(edit_, QString::fromUtf8(kDigitsOnlyNote));
            return Invalid;
        }
        const QString ascii = QString::fromLatin1(*digits);
        if (ascii != input) {
            input = ascii;  // one character for one: the caret stays where it was
            pos = std::min<int>(pos, static_cast<int>(input.size()));
        }
        return Acceptable;
    }

  private:
    QLineEdit* edit_;
};

KeyPress keyPressOf(const QKeyEvent& event) {
    KeyPress press;
    const int key = event.key();
    const Qt::KeyboardModifiers mods = event.modifiers();
    press.control = mods.testFlag(Qt::ControlModifier);
    press.alt = mods.testFlag(Qt::AltModifier);
    press.shift = mods.testFlag(Qt::ShiftModifier);
    if (key == Qt::Key_Backspace) {
        press.key = KeyName::Backspace;
    } else if (key == Qt::Key_Delete) {
        press.key = KeyName::Delete;
    } else if (key == Qt::Key_Insert) {
        press.key = KeyName::Insert;
    } else if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        press.key = KeyName::Tab;
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        press.key = KeyName::Enter;
    } else if (key == Qt::Key_Escape) {
        press.key = KeyName::Escape;
    } else if ((key >= Qt::Key_Home && key <= Qt::Key_PageDown)) {
        press.key = KeyName::Navigation;
    } else if (key >= Qt::Key_F1 && key <= Qt::Key_F35) {
        press.key = KeyName::Function;
    } else if ((key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock) || key == Qt::Key_AltGr ||
               key == Qt::Key_Super_L || key == Qt::Key_Super_R || key == Qt::Key_Hyper_L ||
               key == Qt::Key_Hyper_R) {
        press.key = KeyName::Modifier;
    } else if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
        press.key = KeyName::Character;
        press.letter = static_cast<char>(QChar::toUpper(static_cast<char32_t>(key)));
    } else if (!event.text().isEmpty() && event.text().at(0) >= QChar(u' ')) {
        press.key = KeyName::Character;  // a key of another script, a dead key's result
    }
    return press;
}

constexpr Aspect kAllAspects[] = {
    Aspect::Text,    Aspect::Checked, Aspect::Items,    Aspect::Index,       Aspect::Caption,
    Aspect::Hint,    Aspect::Visible, Aspect::Enabled,  Aspect::Placeholder, Aspect::Size,
    Aspect::Picture, Aspect::Page,    Aspect::Original, Aspect::Marks,       Aspect::ReadOnly};

}  // namespace

MainWindow::MainWindow(TVarn_Main& form, Platform& platform)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                               Qt::MSWindowsFixedSizeDialogHint),
      form_(form) {
    setObjectName(QStringLiteral("Varn_Main"));
    setFont(windowFont(12));
    if (auto* qt = dynamic_cast<QtPlatform*>(&platform)) qt->setDialogParent(this);

    buildMenus();
    buildWidgets();
    setFixedSize(fixedClientSize());

    form_.onWindowUpdate = [this] { applyWindowState(); };
    form_.onClose = [this] { close(); };
    composition_ = new CompositionTracker(this);
    form_.onFinishComposition = [this] { composition_->finish(); };
    form_.onShowChangeList = [this] {
        if (!changeList_) changeList_ = new ChangeListWindow(form_, this);
        changeList_->refresh();
        changeList_->show();
        changeList_->raise();
        changeList_->activateWindow();
    };
    form_.onShowModMerge = [this](ModMerge& merge, Questions& questions, FileDialogs& dialogs) {
        ModMergeWindow window(form_, std::move(merge), questions, dialogs, this);
        runModal(window);
    };
    applyWindowState();
    // The key preview: every key for a widget of this window is seen before the widget gets it.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    for (const QMetaObject::Connection& c : connections_) disconnect(c);
    for (const Followed& f : bound_) f.control->unobserve(f.id);
    form_.onWindowUpdate = nullptr;
    form_.onClose = nullptr;
    form_.onFinishComposition = nullptr;
    form_.onShowChangeList = nullptr;
    form_.onShowModMerge = nullptr;
}

QSize MainWindow::fixedClientSize() const {
    const Size central = mainFormClientSize();
    return QSize(central.width, central.height + menuBar()->sizeHint().height());
}

void MainWindow::buildMenus() {
    QHash<QString, QMenu*> menus;
    for (const MenuPlace& place : mainMenuTree()) {
        MenuItem& item = form_.menu(place.name);
        const QString caption = fromUtf8(item.caption());
        QAction* action = nullptr;
        if (hasMenuChildren(place.name)) {
            QMenu* menu = menuBar()->addMenu(caption);
            menu->setObjectName(place.name);
            menu->setAttribute(Qt::WA_WindowPropagation);
            menus.insert(place.name, menu);
            action = menu->menuAction();
        } else if (!place.parent) {
            action = menuBar()->addAction(caption);  // a command on the bar itself
        } else {
            QMenu* parent = menus.value(place.parent);
            if (place.separatorBefore) parent->addSeparator();
            action = parent->addAction(caption);
        }
        action->setObjectName(place.name);
        action->setCheckable(place.checkable);
        if (place.keys) {
            action->setShortcuts(QKeySequence::listFromString(QString::fromUtf8(place.keys)));
            // A command's keys work from every window of the editor (the unit table's too).
            action->setShortcutContext(Qt::ApplicationShortcut);
            // A text box has an undo and redo of its own, which keep their keys there.
            const std::string_view name = place.name;
            if (name == "Undo1" || name == "Redo1") boxKeptActions_.push_back(action);
        }
        bindMenuItem(item, action);
    }

    // The pop-up of the nation boxes; it acts on the box it was opened on.
    natName_ = new QMenu(this);
    natName_->setObjectName(QStringLiteral("NatName"));
    natName_->setAttribute(Qt::WA_WindowPropagation);
    MenuItem& rename = form_.menu("N7");
    QAction* n7 = natName_->addAction(fromUtf8(rename.caption()));
    n7->setObjectName(QStringLiteral("N7"));
    follow(rename, [n7, &rename](Aspect a, int) {
        if (a == Aspect::Enabled) n7->setEnabled(rename.enabled());
        if (a == Aspect::Visible) n7->setVisible(rename.visible());
    });
    connections_.push_back(connect(n7, &QAction::triggered, this, [this] {
        if (natTarget_) form_.N7Click(*natTarget_);
    }));
}

void MainWindow::bindMenuItem(MenuItem& item, QAction* action) {
    follow(item, [this, &item, action](Aspect a, int) {
        switch (a) {
            case Aspect::Checked: {
                const QSignalBlocker block(action);
                action->setChecked(item.checked());
                break;
            }
            case Aspect::Enabled:
                action->setEnabled(item.enabled());
                break;
            case Aspect::Visible:
                action->setVisible(item.visible());
                break;
            case Aspect::Caption:
                action->setText(fromUtf8(item.caption()));
                break;
            case Aspect::Hint:
                action->setStatusTip(fromUtf8(item.hint()));
                action->setToolTip(hintsShown_ && !item.hint().empty() ? fromUtf8(item.hint())
                                                                       : action->text());
                break;
            default:
                break;
        }
    });
    actions_.emplace_back(&item, action);
    connections_.push_back(connect(action, &QAction::triggered, this, [this, &item, action] {
        if (item.onClick) item.onClick();
        // Qt flips a checkable item by itself; the model decides the mark.
        const QSignalBlocker block(action);
        action->setChecked(item.checked());
    }));
}

void MainWindow::buildWidgets() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Varn_MainClient"));
    central->setFixedSize(mainFormClientSize().width, mainFormClientSize().height);
    setCentralWidget(central);

    QHash<QString, QWidget*> containers;
    containers.insert(QString(), central);
    QTabWidget* pages = nullptr;
    for (const LayoutItem& item : mainFormLayout()) {
        QWidget* parent = containers.value(qstr(item.parent));
        Q_ASSERT(parent);
        QWidget* widget = nullptr;
        switch (item.kind) {
            case LayoutKind::Group: {
                auto* group = new QGroupBox(qstr(item.text), parent);
                widget = group;
                containers.insert(qstr(item.name), group);
                break;
            }
            case LayoutKind::Frame: {
                auto* frame = new QFrame(parent);
                frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
                widget = frame;
                containers.insert(qstr(item.name), frame);
                break;
            }
            case LayoutKind::Label: {
                auto* label = new QLabel(qstr(item.text), parent);
                label->setAlignment(item.align == Align::Center ? Qt::AlignCenter
                                                                : Qt::AlignLeft | Qt::AlignVCenter);
                widget = label;
                break;
            }
            case LayoutKind::Control:
                widget = makeControl(item, parent);
                break;
            case LayoutKind::Tabs:
                pages = makePages(form_.page(item.name), parent);
                widget = pages;
                containers.insert(qstr(item.name), pages);
                break;
            case LayoutKind::Page: {
                auto* tabs = qobject_cast<QTabWidget*>(parent);
                Q_ASSERT(tabs);
                widget = new QWidget;
                tabs->addTab(widget, qstr(item.text));
                containers.insert(qstr(item.name), widget);
                break;
            }
        }
        widget->setObjectName(qstr(item.name));
        if (item.kind != LayoutKind::Page) widget->setGeometry(qrect(item.rect));
        if (item.fontPx != 12) widget->setFont(windowFont(item.fontPx));
        if (item.kind == LayoutKind::Control || item.kind == LayoutKind::Tabs)
            widget->setAccessibleName(qstr(item.accessibleName));
        if (!item.hint.empty()) {
            widget->setAccessibleDescription(qstr(item.hint));
            hintTargets_.push_back({widget, nullptr, qstr(item.hint)});
        }
    }

    // Show what the model holds now that every widget has its place and font.
    for (const Followed& f : bound_)
        for (Aspect a : kAllAspects) f.observer(a, -1);

    if (pages) {
        PageControl& model = form_.page("Unation_grp");
        connections_.push_back(connect(pages, &QTabWidget::currentChanged, this,
                                       [&model](int index) { model.setActivePage(index); }));
    }
}

void MainWindow::follow(Control& control, Control::Observer observer) {
    bound_.push_back({&control, control.observe(observer), observer});
}

QWidget* MainWindow::makeControl(const LayoutItem& item, QWidget* parent) {
    Control* control = form_.find(item.name);
    Q_ASSERT(control);
    QWidget* widget = nullptr;
    switch (control->kind()) {
        case ControlKind::Edit:
            widget = makeEdit(static_cast<EditBox&>(*control), parent);
            break;
        case ControlKind::Check:
            widget = makeCheck(static_cast<CheckBox&>(*control), parent);
            break;
        case ControlKind::List:
            widget = makeList(static_cast<ComboList&>(*control), parent);
            break;
        case ControlKind::Button:
            widget = makeButton(static_cast<PushButton&>(*control), parent);
            break;
        case ControlKind::Image:
            widget = makeImage(static_cast<ImageBox&>(*control), parent);
            break;
        case ControlKind::Pages:
        case ControlKind::Menu:
            break;
    }
    Q_ASSERT(widget);
    hintTargets_.push_back({widget, control, {}});
    return widget;
}

QString MainWindow::toolTipFor(const QString& hint, const Control* control) const {
    // The backup's value shows whether hints are on or not.
    QString tip = hintsShown_ ? hint : QString();
    if (control && !control->original().empty()) {
        if (!tip.isEmpty()) tip += u'\n';
        tip += fromUtf8(control->original());
    }
    return tip;
}

void MainWindow::commonAspect(const Control& control, QWidget* widget, Aspect aspect) {
    switch (aspect) {
        case Aspect::Hint:
            widget->setAccessibleDescription(fromUtf8(control.hint()));
            widget->setToolTip(toolTipFor(fromUtf8(control.hint()), &control));
            break;
        case Aspect::Original: {
            // A value that differs from the backup's: a tint behind the value, the text as it is.
            const bool changed = !control.original().empty();
            if (changed) {
                QPalette tinted = widget->palette();
                const QColor tint = changedTint();
                for (QPalette::ColorRole role :
                     {QPalette::Base, QPalette::Button, QPalette::Window})
                    tinted.setColor(role, tint);
                widget->setPalette(tinted);
            } else {
                widget->setPalette(QPalette());
            }
            if (qobject_cast<QCheckBox*>(widget)) widget->setAutoFillBackground(changed);
            widget->setToolTip(toolTipFor(fromUtf8(control.hint()), &control));
            break;
        }
        case Aspect::Visible:
            widget->setVisible(control.visible());
            break;
        case Aspect::Enabled:
            widget->setEnabled(control.enabled());
            break;
        default:
            break;
    }
}

QLineEdit* MainWindow::makeEdit(EditBox& box, QWidget* parent) {
    auto* edit = box.inputMethodOff ? new InputMethodOffEdit(parent) : new QLineEdit(parent);
    if (box.cap() > 0) edit->setValidator(new DigitsValidator(edit));
    edit->setPlaceholderText(QString::fromStdString(box.emptyMeaning));
    if (box.inputMethodOff) {
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        edit->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhDigitsOnly);
    }
    follow(box, [this, &box, edit](Aspect a, int) {
        if (a == Aspect::Text)
            showEditText(box, edit);
        else if (a == Aspect::ReadOnly)
            edit->setReadOnly(box.readOnly());
        else
            commonAspect(box, edit, a);
    });
    connections_.push_back(
        connect(edit, &QLineEdit::textEdited, this, [this, &box, edit] { userEdited(box, edit); }));
    return edit;
}

void MainWindow::showEditText(const EditBox& box, QLineEdit* edit) {
    const QString text = fromSjis(box.text());
    if (edit->text() == text) return;
    const QSignalBlocker block(edit);
    edit->setText(text);
    // A rule that changed what was just typed leaves the caret where the typing left it; a value
    // the program shows in a box the user is not in is shown from its start, so one wider than
    // the box is never read cut. A number within its digit cap always fits its box: left alone.
    if (typingIn_ == edit)
        edit->setCursorPosition(std::min<int>(typedCaret_, static_cast<int>(text.size())));
    else if (!edit->hasFocus() &&
             (box.cap() == 0 || static_cast<int>(box.text().size()) > box.cap()))
        edit->setCursorPosition(0);
}

void MainWindow::userEdited(EditBox& box, QLineEdit* edit) {
    QString typed = edit->text();
    int caret = edit->cursorPosition();
    if (box.maxBytes > 0) {
        const LimitedText limited = limitTypedText(typed, caret, box.maxBytes, box.text().size());
        if (limited.cut) {
            typed = limited.text;
            caret = limited.caret;
            const QSignalBlocker block(edit);
            edit->setText(typed);
            edit->setCursorPosition(caret);
            showNoteBelow(edit, typingLimitNote(box.maxBytes));
        }
    }
    const auto bytes = encodeSjis(typed.toUtf8().toStdString());
    if (!bytes) {
        restoreRefused(box, edit, typed, caret);
        showNoteBelow(edit, QString::fromUtf8(kUnencodableNote));
        return;
    }
    QLineEdit* const outer = typingIn_;
    typingIn_ = edit;
    typedCaret_ = caret;
    const bool taken = form_.typeInto(box, *bytes);
    typingIn_ = outer;
    if (!taken) {
        restoreRefused(box, edit, typed, caret);
        showNoteBelow(edit, QString::fromUtf8(kDigitsOnlyNote));
        return;
    }
    typingIn_ = edit;
    showEditText(box, edit);
    typingIn_ = outer;
}

void MainWindow::restoreRefused(const EditBox& box, QLineEdit* edit, const QString& typed,
                                int caret) {
    // The model keeps its text; the box goes back to it, the caret before the refused input.
    const QString kept = fromSjis(box.text());
    const QSignalBlocker block(edit);
    edit->setText(kept);
    const int back = caret - static_cast<int>(typed.size() - kept.size());
    edit->setCursorPosition(std::clamp(back, 0, static_cast<int>(kept.size())));
}

QCheckBox* MainWindow::makeCheck(CheckBox& box, QWidget* parent) {
    auto* check = new QCheckBox(parent);
    follow(box, [this, &box, check](Aspect a, int) {
        if (a == Aspect::Checked) {
            const QSignalBlocker block(check);
            check->setChecked(box.checked());
        } else if (a == Aspect::Caption) {
            showCheckCaption(box, check);
        } else {
            commonAspect(box, check, a);
        }
    });
    connections_.push_back(connect(check, &QCheckBox::clicked, this, [&box, check] {
        // Qt has flipped the box already; the model flips it and tells the box.
        {
            const QSignalBlocker block(check);
            check->setChecked(box.checked());
        }
        box.userToggle();
    }));
    if (box.name().rfind("Unat_", 0) == 0) {
        check->setContextMenuPolicy(Qt::CustomContextMenu);
        connections_.push_back(connect(check, &QWidget::customContextMenuRequested, this,
                                       [this, &box, check](const QPoint& pos) {
                                           natTarget_ = &box;
                                           natName_->popup(check->mapToGlobal(pos));
                                       }));
    }
    return check;
}

void MainWindow::showCheckCaption(const CheckBox& box, QCheckBox* check) {
    const QString caption = fromSjis(box.caption());
    // A name longer than the box is shortened on screen only; the model keeps it whole.
    QStyleOptionButton option;
    option.initFrom(check);
    const int room =
        check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check).width();
    QString shown = check->fontMetrics().elidedText(caption, Qt::ElideRight, std::max(room, 0));
    check->setText(shown.replace(u'&', QStringLiteral("&&")));
    if (box.name().rfind("Unat_", 0) == 0)
        check->setAccessibleName(QStringLiteral("所属国 ") + caption);
}

QComboBox* MainWindow::makeList(ComboList& list, QWidget* parent) {
    auto* combo = new ElidingComboBox(parent);
    combo->setEditable(false);
    combo->setMaxVisibleItems(list.dropDownRows);
    // Without this the style drops the whole list down instead of the given number of rows.
    combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    if (!list.tabStop) combo->setFocusPolicy(Qt::ClickFocus);
    if (list.inputMethodOff) combo->setAttribute(Qt::WA_InputMethodEnabled, false);
    follow(list, [this, &list, combo](Aspect a, int index) {
        const QSignalBlocker block(combo);
        switch (a) {
            case Aspect::Items:
                showListItems(list, combo);
                showListMarks(list, combo);
                break;
            case Aspect::Item:
                if (index >= 0 && index < combo->count())
                    combo->setItemText(index,
                                       fromSjis(list.items()[static_cast<std::size_t>(index)]));
                break;
            case Aspect::Index:
                combo->setCurrentIndex(list.index());
                break;
            case Aspect::Placeholder:
                combo->setPlaceholderText(fromSjis(list.placeholder()));
                break;
            case Aspect::Marks:
                showListMarks(list, combo);
                break;
            default:
                commonAspect(list, combo, a);
                break;
        }
    });
    connections_.push_back(connect(combo, &QComboBox::activated, this, [&list, combo](int index) {
        list.userChoose(index);
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(list.index());
    }));
    return combo;
}

void MainWindow::showListMarks(const ComboList& list, QComboBox* combo) {
    // Drawn by the list's own items: bold on a tint, the item texts untouched.
    QFont bold = combo->font();
    bold.setBold(true);
    const QColor tint = changedTint();
    for (int i = 0; i < combo->count(); ++i) {
        const bool marked = list.marked(i);
        combo->setItemData(i, marked ? QVariant(bold) : QVariant(), Qt::FontRole);
        combo->setItemData(i, marked ? QVariant(tint) : QVariant(), Qt::BackgroundRole);
    }
}

void MainWindow::showListItems(const ComboList& list, QComboBox* combo) {
    QStringList texts;
    texts.reserve(list.count());
    for (const std::string& item : list.items()) texts << fromSjis(item);
    combo->clear();
    combo->addItems(texts);
    combo->setCurrentIndex(list.index());
}

QPushButton* MainWindow::makeButton(PushButton& button, QWidget* parent) {
    auto* push = new QPushButton(fromUtf8(button.caption()), parent);
    push->setFocusPolicy(Qt::NoFocus);
    push->setAutoDefault(false);
    follow(button, [this, &button, push](Aspect a, int) { commonAspect(button, push, a); });
    connections_.push_back(connect(push, &QPushButton::clicked, this, [&button] {
        if (button.onClick) button.onClick();
    }));
    // A button that acts on mouse-down acts for every mouse button and has no click.
    new EventHook(push, [&button](QEvent* e) {
        const bool down =
            e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
        if (!down || !button.onMouseDown) return false;
        button.onMouseDown();
        return true;
    });
    return push;
}

QLabel* MainWindow::makeImage(ImageBox& image, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The picture is stretched to the box when it is painted, so a new height costs nothing.
    label->setScaledContents(true);
    follow(image, [this, &image, label](Aspect a, int) {
        if (a == Aspect::Size) {
            label->resize(image.width(), image.height());
        } else if (a == Aspect::Picture) {
            pictureSource_ =
                image.picturePath().empty() ? QImage() : readBoundedPicture(image.picturePath());
            showPicture(label);
        } else {
            commonAspect(image, label, a);
        }
    });
    new EventHook(label, [this, &image, label](QEvent* e) {
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(e);
        if (mouse->button() != Qt::LeftButton) return false;
        if (e->type() == QEvent::MouseButtonPress) {
            imagePressed_ = true;
        } else if (imagePressed_) {
            imagePressed_ = false;
            if (label->rect().contains(mouse->position().toPoint()) && image.onClick)
                image.onClick();
        }
        return false;
    });
    return label;
}

void MainWindow::showPicture(QLabel* label) {
    if (pictureSource_.isNull()) {
        label->clear();
        return;
    }
    label->setPixmap(QPixmap::fromImage(pictureSource_));
}

QTabWidget* MainWindow::makePages(PageControl& pages, QWidget* parent) {
    auto* tabs = new QTabWidget(parent);
    follow(pages, [this, &pages, tabs](Aspect a, int) {
        if (a == Aspect::Page) {
            const QSignalBlocker block(tabs);
            tabs->setCurrentIndex(pages.activePage());
        } else {
            commonAspect(pages, tabs, a);
        }
    });
    hintTargets_.push_back({tabs, &pages, {}});
    return tabs;
}

void MainWindow::applyWindowState() {
    const WindowState& state = form_.window();
    const QString title = fromUtf8(state.title);
    if (title != shownTitle_) {
        shownTitle_ = title;
        // Qt takes "[*]" for the place of its own modified mark and drops it; doubled, a folder's
        // name shows it as it is.
        setWindowTitle(QString(title).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
    }
    // The size is the window's own; the place is the model's unless the user just moved it.
    if (!reportingGeometry_) {
        const QPoint place = onSomeScreen(QPoint(state.left, state.top));
        if (frameGeometry().topLeft() != place) move(place);
        // A place moved onto a screen is told back, so the settings keep where the window is.
        if (place != QPoint(state.left, state.top) && isVisible())
            QMetaObject::invokeMethod(
                this, [this] { reportGeometry(); }, Qt::QueuedConnection);
    }
    if (state.showHints != hintsShown_) {
        hintsShown_ = state.showHints;
        applyHints();
    }
}

void MainWindow::applyHints() {
    for (const HintTarget& t : hintTargets_) {
        const QString hint = t.control ? fromUtf8(t.control->hint()) : t.staticHint;
        t.widget->setToolTip(toolTipFor(hint, t.control));
    }
    for (const auto& [item, action] : actions_) {
        action->setToolTip(hintsShown_ && !item->hint().empty() ? fromUtf8(item->hint())
                                                                : action->text());
        if (QMenu* menu = action->menu()) menu->setToolTipsVisible(hintsShown_);
    }
}

QPoint MainWindow::onSomeScreen(QPoint place) const {
    // A place no screen shows (a settings file from another machine, or one edited by hand) is
    // moved onto the primary screen. Only comparisons: nothing here can overflow.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(place)) return place;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        return primary->availableGeometry().topLeft();
    return place;
}

void MainWindow::reportGeometry() {
    const QRect frame = frameGeometry();
    const WindowState& state = form_.window();
    if (frame.x() == state.left && frame.y() == state.top && frame.width() == state.width &&
        frame.height() == state.height)
        return;
    reportingGeometry_ = true;
    form_.setGeometry(frame.x(), frame.y(), frame.width(), frame.height());
    reportingGeometry_ = false;
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (isVisible()) reportGeometry();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (isVisible()) reportGeometry();
    if (!form_.FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) form_.FormActivate();
    // From the first show on, the model holds the window's real place and size.
    if (event->type() == QEvent::Show)
        QMetaObject::invokeMethod(
            this, [this] { reportGeometry(); }, Qt::QueuedConnection);
    return QMainWindow::event(event);
}

bool MainWindow::belongsHere(const QWidget* widget) const {
    // Drop-down lists are windows of their own but part of the box they belong to; menus and
    // dialogs are not part of this window.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == this) return true;
        if (w->isWindow() && (w->windowType() != Qt::Popup || qobject_cast<const QMenu*>(w)))
            return false;
    }
    return false;
}

const Control* MainWindow::controlOf(const QWidget* widget) const {
    for (const QWidget* w = widget; w && w != this; w = w->parentWidget())
        for (const HintTarget& t : hintTargets_)
            if (t.widget == w && t.control) return t.control;
    return nullptr;
}

bool MainWindow::firstDelivery(const QEvent* event, QWidget* receiver) {
    // A key nobody took travels on to the parent of the widget it last reached, one step at a
    // time and at once. Any other delivery is a new key, even one that reuses the address of the
    // last (a key event made on the stack usually does) and goes to the same widget.
    const bool travelling =
        event == lastKey_ && lastKeyReceiver_ && receiver == lastKeyReceiver_->parentWidget();
    lastKey_ = event;
    lastKeyReceiver_ = receiver;
    return !travelling;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // A text box keeps its own keys of undo and redo (its Ctrl+Z undoes its typing): the key then
    // reaches the box instead of the menu.
    if (event->type() == QEvent::ShortcutOverride && qobject_cast<QLineEdit*>(watched) &&
        belongsHere(static_cast<QWidget*>(watched))) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const QAction* action : boxKeptActions_)
            if (action->shortcuts().contains(pressed)) {
                event->accept();
                return true;
            }
    }
    // The key preview: the keys of menu commands never come here (their shortcuts take them).
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (belongsHere(widget) && firstDelivery(event, widget))
            form_.FormKeyDown(keyPressOf(*static_cast<QKeyEvent*>(event)), controlOf(widget));
    }
    // Keys taken by an input method (Japanese typed through it) arrive only as its text.
    if (event->type() == QEvent::InputMethod && watched->isWidgetType() &&
        belongsHere(static_cast<QWidget*>(watched))) {
        const auto* im = static_cast<const QInputMethodEvent*>(event);
        if (!im->commitString().isEmpty() || !im->preeditString().isEmpty()) form_.FormKeyDown();
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace varn
