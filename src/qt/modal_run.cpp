/*
 * Remembers the active window across the dialog's own event loop, during which that window may be
 * hidden or destroyed.
 */
#include "qt/modal_run.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace varn {

int runModal(QDialog& dialog) {
    const QPointer<QWidget> before = QApplication::activeWindow();
    const int result = dialog.exec();
    if (before && before != &dialog && before->isVisible()) before->activateWindow();
    return result;
}

}  // namespace varn
