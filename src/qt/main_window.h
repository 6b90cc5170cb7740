#pragma once

#include <QImage>
#include <QKeySequence>
#include <QMainWindow>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <vector>

#include "editor/main_form.h"
#include "platform/platform.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace varn {

struct LayoutItem;
class ChangeListWindow;
class CompositionTracker;

// The main window, a view of the window model: one widget per control of the model, named like
// it, showing what the model holds and turning what the user does into calls on the model.
// The model must outlive the window.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    MainWindow(TVarn_Main& form, Platform& platform);
    ~MainWindow() override;

    // The window's own fixed size: the central area and the menu bar.
    QSize fixedClientSize() const;

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    struct HintTarget {
        QWidget* widget;
        const Control* control;  // nullptr for a static hint
        QString staticHint;
    };

    void buildMenus();
    void buildWidgets();
    QWidget* makeControl(const LayoutItem& item, QWidget* parent);
    QLineEdit* makeEdit(EditBox& box, QWidget* parent);
    QCheckBox* makeCheck(CheckBox& box, QWidget* parent);
    QComboBox* makeList(ComboList& list, QWidget* parent);
    QPushButton* makeButton(PushButton& button, QWidget* parent);
    QLabel* makeImage(ImageBox& image, QWidget* parent);
    QTabWidget* makePages(PageControl& pages, QWidget* parent);
    void commonAspect(const Control& control, QWidget* widget, Aspect aspect);
    void bindMenuItem(MenuItem& item, QAction* action);

    void userEdited(EditBox& box, QLineEdit* edit);
    // A refused input: the box shows the model's text again, the caret before what was refused.
    void restoreRefused(const EditBox& box, QLineEdit* edit, const QString& typed, int caret);
    void showEditText(const EditBox& box, QLineEdit* edit);
    void showCheckCaption(const CheckBox& box, QCheckBox* widget);
    void showListItems(const ComboList& list, QComboBox* combo);
    void showListMarks(const ComboList& list, QComboBox* combo);
    QString toolTipFor(const QString& hint, const Control* control) const;
    void showPicture(QLabel* label);
    void applyWindowState();
    void applyHints();
    void reportGeometry();
    QPoint onSomeScreen(QPoint place) const;
    bool belongsHere(const QWidget* widget) const;
    // The control a widget shows, or the one it is part of; nullptr for none.
    const Control* controlOf(const QWidget* widget) const;
    bool firstDelivery(const QEvent* event, QWidget* receiver);

    TVarn_Main& form_;
    std::vector<QMetaObject::Connection> connections_;
    std::vector<HintTarget> hintTargets_;
    std::vector<std::pair<MenuItem*, QAction*>> actions_;
    std::vector<QAction*> boxKeptActions_;  // undo and redo, whose keys a text box keeps
    QMenu* natName_ = nullptr;
    ChangeListWindow* changeList_ = nullptr;  // made at its first opening
    CompositionTracker* composition_ = nullptr;
    CheckBox* natTarget_ = nullptr;
    // The controls this window follows, with its observer of each.
    struct Followed {
        Control* control;
        int id;
        Control::Observer observer;
    };
    void follow(Control& control, Control::Observer observer);
    std::vector<Followed> bound_;
    QImage pictureSource_;

    // What the window shows of the model's window state.
    QString shownTitle_;
    bool hintsShown_ = false;
    bool reportingGeometry_ = false;

    // The key event last counted by the key preview and the widget it last reached, so that a key
    // travelling up to the parents is counted once.
    const QEvent* lastKey_ = nullptr;
    QPointer<QWidget> lastKeyReceiver_;
    // The edit box being typed in, and the caret position the typing left there.
    QLineEdit* typingIn_ = nullptr;
    int typedCaret_ = 0;
    bool imagePressed_ = false;
};

}  // namespace varn
