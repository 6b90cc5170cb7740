#pragma once

#include <QPoint>

class QWidget;

namespace varn {

// The About window "About_KWVARN": a fixed-size modal tool window of 289 × 243 client pixels with
// its frame's top-left corner at topLeft (screen pixels). Returns when OK (or Escape, or the
// window's close button) has closed it; the window is destroyed before returning.
void showAboutWindow(QWidget* parent, const QPoint& topLeft);

}  // namespace varn
