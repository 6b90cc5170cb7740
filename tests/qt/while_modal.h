#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace varn::test {

// Runs check on the modal window once it is open; the window must be closed by check.
inline void whileModal(std::function<void(QWidget&)> check) {
    QTimer::singleShot(0, [check] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        check(*w);
        if (QApplication::activeModalWidget() == w) {
            ADD_FAILURE() << "the window stayed open";
            w->close();
        }
    });
}

}  // namespace varn::test
