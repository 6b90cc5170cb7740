#pragma once

#include <QIcon>
#include <QPoint>

class QWidget;

namespace varn {

// The About window "About_KWVARN": a fixed-size modal tool window of 289 × 243 client pixels with
// its frame's top-left corner at topLeft (screen pixels). Returns when OK (or Escape, or the
// window's close button) has closed it; the window is destroyed before returning.
void showAboutWindow(QWidget* parent, const QPoint& topLeft);

// The program's 32 × 32 icon, drawn in code: a tank under a large "V" on a dark green tile.
QIcon programIcon();

}  // namespace varn
