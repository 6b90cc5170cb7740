#pragma once

#include <QRect>
#include <string>

class QWidget;

namespace varn {

// The enlarged picture window "Unit_View": the picture at path at its own size on a teal margin,
// borderless, at exactly geometry (screen pixels), modal over parent. Returns when a click on the
// picture (or Escape) has closed it; the window is destroyed before returning. A file that cannot
// be decoded opens no window.
void showUnitView(QWidget* parent, const std::string& path, const QRect& geometry);

}  // namespace varn
