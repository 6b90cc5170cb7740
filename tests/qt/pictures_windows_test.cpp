/*
 * Tests the unit picture window, the about window and the program icon against a running
 * QApplication. For the two windows, a check is queued with whileModal before the call that opens
 * the window, so it runs while that call is still waiting and ends by clicking the window shut.
 * Once the call returns, the test confirms that the check ran to its end and that no window of
 * that name is left. The undecodable picture takes the opposite path: an application-wide event
 * filter records any window that appears.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <functional>

#include "demo/demo_bitmap.h"
#include "qt/about_window.h"
#include "qt/program_icon.h"
#include "qt/unit_view.h"
#include "support/temp_folder.h"
#include "while_modal.h"

namespace varn::test {
namespace {

// While it lives, every window that is shown is noted and closed at once: a window that must not
// open fails the test instead of waiting for a click that never comes.
class NoWindowOpens : public QObject {
  public:
    // Installed on the application object, the filter sees events before the widgets they are
    // meant for.
    NoWindowOpens() { QApplication::instance()->installEventFilter(this); }
    ~NoWindowOpens() override { QApplication::instance()->removeEventFilter(this); }
    NoWindowOpens(const NoWindowOpens&) = delete;
    NoWindowOpens& operator=(const NoWindowOpens&) = delete;

    // The object names (or, lacking one, the classes) of the windows shown, in order.
    const QStringList& opened() const { return opened_; }

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(object);
        // Child widgets get Show events too; isWindow() keeps only top-level ones.
        if (event->type() == QEvent::Show && w && w->isWindow()) {
            opened_ << (w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName());
            // Closed from the event loop it runs in, so that an exec() returns.
            QTimer::singleShot(0, [window = QPointer<QWidget>(w)] {
                // The QPointer turns null if the window is destroyed before the timer fires, and
                // then neither branch acts.
                if (auto* dialog = qobject_cast<QDialog*>(window.data()))
                    dialog->reject();
                else if (window)
                    window->close();
            });
        }
        // The event is only observed: false lets the window go on to receive it.
        return false;
    }

  private:
    QStringList opened_;
};

QList<QWidget*> visibleTopLevels() {
    QList<QWidget*> visible;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) visible << w;
    return visible;
}

// Hidden windows count as well, so this also finds one that was closed but not destroyed.
bool anyTopLevelNamed(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name) return true;
    return false;
}

TEST(UnitView, ShowsThePictureAtItsOwnSizeAndClosesOnlyByAClickOnIt) {
    TempFolder temp;
    const auto path = temp / "UNIT001.BMP";
    writeBytes(path, demo::encodeBmp24(demo::Canvas(40, 20, 0xFF0000)));
    const QRect geometry(-10, 30, 46, 27);
    // A failed ASSERT leaves only the lambda, so this flag shows that the check ran through to its
    // last line.
    bool checked = false;
    whileModal([&](QWidget& view) {
        EXPECT_EQ(view.objectName(), "Unit_View");
        EXPECT_TRUE(view.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(view.geometry(), geometry);
        EXPECT_EQ(view.palette().color(QPalette::Window), QColor(0, 128, 128));
        auto* image = view.findChild<QLabel*>("Image1");
        ASSERT_NE(image, nullptr);
        // The 40 by 20 picture starts at (3, 3) in a 46 by 27 view, leaving margins of 3 pixels
        // left, top and right and 4 below. The click at (1, 1) therefore misses it.
        EXPECT_EQ(image->geometry(), QRect(3, 3, 40, 20));
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(1, 1));
        EXPECT_TRUE(view.isVisible()) << "a click on the margin closed it";
        QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(20, 10));
        EXPECT_FALSE(view.isVisible());
        checked = true;
    });
    showUnitView(nullptr, path.string(), geometry);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(anyTopLevelNamed("Unit_View"));
}

TEST(UnitView, UndecodableFileOpensNoWindow) {
    TempFolder temp;
    writeText(temp / "UNIT001.BMP", "not a picture");
    const QList<QWidget*> before = visibleTopLevels();
    NoWindowOpens guard;
    showUnitView(nullptr, (temp / "UNIT001.BMP").string(), QRect(0, 0, 9, 9));
    // Show is noted while the call runs, so the list can be read without spinning the event loop.
    EXPECT_TRUE(guard.opened().isEmpty()) << "opened: " << guard.opened().join(", ").toStdString();
    EXPECT_EQ(visibleTopLevels(), before);
    EXPECT_FALSE(anyTopLevelNamed("Unit_View"));
}

TEST(AboutWindow, FixedSizeToolWindowClosedByItsOkButton) {
    bool checked = false;
    whileModal([&](QWidget& about) {
        EXPECT_EQ(about.objectName(), "About_KWVARN");
        EXPECT_EQ(about.windowTitle(), "リアルタイムヴェルダリスユニットエディターについて");
        // Qt::Tool shares bits with other window types, so the masked type is compared whole.
        EXPECT_EQ((about.windowFlags() & Qt::WindowType_Mask), Qt::Tool);
        EXPECT_EQ(about.size(), QSize(289, 243));
        EXPECT_EQ(about.minimumSize(), about.maximumSize());
        EXPECT_EQ(about.pos(), QPoint(40, 50));
        for (const char* name : {"Label1", "Label2", "Label3", "Label5", "Label6", "Label7"}) {
            auto* l = about.findChild<QLabel*>(name);
            ASSERT_NE(l, nullptr) << name;
            EXPECT_LE(l->geometry().right(), about.width()) << name << " runs past the window";
        }
        EXPECT_EQ(about.findChild<QLabel*>("Label5")->palette().color(QPalette::WindowText),
                  QColor(255, 0, 0));
        auto* ok = about.findChild<QPushButton*>("Button1");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), "ＯＫ");
        EXPECT_EQ(ok->geometry(), QRect(104, 216, 89, 25));
        // A window's focusWidget() is known even when the window is not active.
        EXPECT_EQ(about.focusWidget(), ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        checked = true;
    });
    showAboutWindow(nullptr, QPoint(40, 50));
    EXPECT_TRUE(checked);
    EXPECT_FALSE(anyTopLevelNamed("About_KWVARN"));
}

TEST(AboutWindow, ProgramIconHasA32PixelImage) {
    const QIcon icon = programIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage image = icon.pixmap(32, 32).toImage();
    // QIcon may return a smaller pixmap than requested, so the size needs its own check.
    EXPECT_EQ(image.size(), QSize(32, 32));
    QSet<QRgb> colours;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) colours.insert(image.pixel(x, y));
    // A tile of one flat colour would put a single entry in the set.
    EXPECT_GE(colours.size(), 3) << "a blank tile";
}

}  // namespace
}  // namespace varn::test
