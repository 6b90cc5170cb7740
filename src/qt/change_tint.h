#pragma once

#include <QColor>

namespace varn {

// The tint behind a value that differs from the backup's, wherever a view shows one: the main
// window's boxes and unit list, and the cells of the unit table.
inline QColor changedTint() {
    return QColor(0xFF, 0xE4, 0x9C);
}

}  // namespace varn
