// The front-end tests run on a QApplication of their own, offscreen unless told otherwise.
#include <gtest/gtest.h>

#include <QApplication>

#include "qt/qt_platform.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    varn::installJapaneseTranslations(app);
    return RUN_ALL_TESTS();
}
