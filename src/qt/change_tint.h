#pragma once

#include <QColor>

#include "editor/view_colours.h"

namespace varn {

inline QColor qColour(ViewColour colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

// The tint behind a value that differs from the backup's, wherever a view shows one.
inline QColor changedTint() {
    return qColour(kChangedTint);
}

}  // namespace varn
