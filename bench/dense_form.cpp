// The yardstick for the editor's start-up and memory: a plain Qt program that builds a form as
// dense as the editor's main window, written the naive way. Every widget of the arrangement is
// made at its place in the same font (group boxes, frames, labels, the page control, and for each
// control a line edit, check box, drop-down list, button or picture label of the same kind, the
// lists holding as many items), under a menu bar of the same items; no model, no data file. It
// reports the moment it is first exposed and its peak memory, as the editor's probe does.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QWindow>

#include "editor/form_arrangement.h"
#include "qt/fonts.h"
#include "startup_report.h"
#include "unitfile/code_tables.h"
#include "unitfile/record_layout.h"

namespace {

using namespace varn;

QString qstr(const std::string& s) {
    return QString::fromStdString(s);
}

QFont formFont(int pixels) {
    return japaneseFont({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"),
                         QStringLiteral("Noto Sans CJK JP")},
                        pixels);
}

template <std::size_t N>
void addItems(QComboBox* list, const std::array<std::string_view, N>& items) {
    for (std::string_view item : items) list->addItem(QString::fromUtf8(item.data(), item.size()));
}

// The widget the editor shows for a control of this name, filled as the editor fills it.
QWidget* makeControl(const LayoutItem& item, QWidget* parent) {
    if (item.name == "Uno") {
        auto* units = new QComboBox(parent);
        for (int i = 1; i <= kUnitCount; ++i)
            units->addItem(QStringLiteral("%1 ユニット").arg(i, 3, 10, QLatin1Char('0')));
        return units;
    }
    if (item.name == "Unit_Image" || item.name == "Image1") return new QLabel(parent);
    if (item.name.rfind("Unat_", 0) == 0) return new QCheckBox(parent);
    const FieldDef* def = fieldForControl(item.name);
    if (!def) return new QPushButton(qstr(item.text), parent);
    switch (def->encoding) {
        case FieldEncoding::Text:
        case FieldEncoding::Byte:
        case FieldEncoding::Word:
            return new QLineEdit(parent);
        case FieldEncoding::Bit:
            return new QCheckBox(QString::fromUtf8(def->caption.data(), def->caption.size()),
                                 parent);
        default: {
            auto* list = new QComboBox(parent);
            if (def->encoding == FieldEncoding::UnitType) addItems(list, kUnitTypeItems);
            if (def->encoding == FieldEncoding::RideType) addItems(list, kRideTypeItems);
            if (def->encoding == FieldEncoding::WeaponType) addItems(list, kWeaponTypeItems);
            return list;
        }
    }
}

void buildMenus(QMainWindow& window) {
    QHash<QString, QMenu*> menus;
    for (const MenuPlace& place : mainMenuTree()) {
        const QString caption = QString::fromUtf8(place.caption);
        QMenu* parent = place.parent ? menus.value(QString::fromUtf8(place.parent)) : nullptr;
        if (hasMenuChildren(place.name)) {
            QMenu* menu = parent ? parent->addMenu(caption) : window.menuBar()->addMenu(caption);
            menus.insert(QString::fromUtf8(place.name), menu);
        } else if (parent) {
            if (place.separatorBefore) parent->addSeparator();
            QAction* action = parent->addAction(caption);
            action->setCheckable(place.checkable);
            if (place.keys) action->setShortcut(QKeySequence(QString::fromUtf8(place.keys)));
        } else {
            window.menuBar()->addAction(caption);
        }
    }
}

void buildForm(QMainWindow& window) {
    auto* central = new QWidget(&window);
    central->setFixedSize(mainFormClientSize().width, mainFormClientSize().height);
    window.setCentralWidget(central);
    QHash<QString, QWidget*> containers;
    containers.insert(QString(), central);
    for (const LayoutItem& item : mainFormLayout()) {
        QWidget* parent = containers.value(qstr(item.parent), central);
        QWidget* widget = nullptr;
        switch (item.kind) {
            case LayoutKind::Group:
                widget = new QGroupBox(qstr(item.text), parent);
                containers.insert(qstr(item.name), widget);
                break;
            case LayoutKind::Frame: {
                auto* frame = new QFrame(parent);
                frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
                widget = frame;
                containers.insert(qstr(item.name), frame);
                break;
            }
            case LayoutKind::Label:
                widget = new QLabel(qstr(item.text), parent);
                break;
            case LayoutKind::Control:
                widget = makeControl(item, parent);
                break;
            case LayoutKind::Tabs:
                widget = new QTabWidget(parent);
                containers.insert(qstr(item.name), widget);
                break;
            case LayoutKind::Page: {
                widget = new QWidget;
                if (auto* tabs = qobject_cast<QTabWidget*>(parent))
                    tabs->addTab(widget, qstr(item.text));
                containers.insert(qstr(item.name), widget);
                break;
            }
        }
        if (item.kind != LayoutKind::Page) widget->setGeometry(item.rect.left, item.rect.top,
                                                               item.rect.width, item.rect.height);
        if (item.fontPx != 12) widget->setFont(formFont(item.fontPx));
    }
}

class Reporter : public QObject {
  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose) varn::bench::reportShownAndQuit();
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setFont(formFont(12));
    buildMenus(window);
    buildForm(window);
    Reporter reporter;
    window.winId();
    window.windowHandle()->installEventFilter(&reporter);
    window.show();
    return app.exec();
}
