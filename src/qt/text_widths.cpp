#include "qt/text_widths.h"

#include <QString>
#include <QtMath>

namespace varn {

int TextWidths::of(QStringView text) {
    qreal width = 0;
    QChar before;  // the last character with a script of its own
    for (const QChar c : text) {
        const bool neutral =
            c.script() == QChar::Script_Common || c.script() == QChar::Script_Inherited;
        const bool inherits = neutral && !before.isNull();
        const QChar::Script script = inherits ? before.script() : c.script();
        auto [at, fresh] = advances_.try_emplace((std::uint32_t{script} << 16) | c.unicode(), 0);
        if (fresh)
            // Its advance after a character of that script: that of the pair less the first's.
            at->second = inherits ? metrics_.horizontalAdvance(QString(before) + c) -
                                        metrics_.horizontalAdvance(before)
                                  : metrics_.horizontalAdvance(c);
        width += at->second;
        if (!neutral) before = c;
    }
    return qCeil(width);
}

}  // namespace varn
