/*
 * Asks the font database about each family list once and reuses the answer for later fonts.
 */
#include "qt/fonts.h"

#include <QFontDatabase>
#include <QHash>

namespace varn {

QFont japaneseFont(const QStringList& families, int pixels) {
    static QHash<QStringList, QStringList> installed;
    auto it = installed.find(families);
    if (it == installed.end()) {
        QStringList present;
        for (const QString& family : families)
            if (QFontDatabase::hasFamily(family)) present << family;
        // With none installed, the full list goes to Qt, which then substitutes.
        it = installed.insert(families, present.isEmpty() ? families : present);
    }
    QFont font;
    font.setFamilies(*it);
    font.setPixelSize(pixels);
    return font;
}

}  // namespace varn
