#pragma once

#include <string>

#include "platform/geometry.h"

namespace varn {

// The secondary windows and the pointer they open at.
class SecondaryWindows {
  public:
    virtual ~SecondaryWindows() = default;
    virtual Point mousePosition() = 0;  // screen coordinates

    // Modal windows; each returns when the window has closed.
    virtual void showEnlargedPicture(const std::string& path, const Rect& geometry) = 0;
    virtual void showAbout(const Point& topLeft) = 0;
};

}  // namespace varn
