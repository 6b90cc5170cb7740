#pragma once

#include <QFont>
#include <QStringList>

namespace varn {

// A font of the first installed family of the list, in the given pixel size. Families that are
// not installed (the original Windows fonts on Linux) are left out before Qt sees them, which
// spares a costly search for substitutes at start-up.
QFont japaneseFont(const QStringList& families, int pixels);

}  // namespace varn
