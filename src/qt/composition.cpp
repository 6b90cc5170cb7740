#include "qt/composition.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>

namespace varn {

CompositionTracker::CompositionTracker(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
}

CompositionTracker::~CompositionTracker() {
    qApp->removeEventFilter(this);
}

bool CompositionTracker::eventFilter(QObject* watched, QEvent* event) {
    // Seen before the widget takes it: the last event an input method sent says what stands.
    if (event->type() == QEvent::InputMethod) {
        target_ = watched;
        preedit_ = static_cast<const QInputMethodEvent*>(event)->preeditString();
    }
    return false;
}

void CompositionTracker::finish() {
    if (preedit_.isEmpty()) return;
    const QPointer<QObject> target = target_;
    // ibus commits when asked to; fcitx5 (5.0) only as it is reset.
    QGuiApplication::inputMethod()->commit();
    if (!preedit_.isEmpty() && target) QGuiApplication::inputMethod()->reset();
    if (preedit_.isEmpty() || !target) return;
    // Dropped by the input method, or there is none: committed here.
    QInputMethodEvent commit;
    commit.setCommitString(preedit_);
    preedit_.clear();
    QCoreApplication::sendEvent(target, &commit);
}

}  // namespace varn
