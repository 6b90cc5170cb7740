#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace varn {

// Follows what an input method composes in any widget of the editor, and finishes it on demand
// into the widget it is composed in: the platform's input method is asked to commit, then reset,
// which ends its composition (so none of it reaches another widget or unit later); a composition
// it dropped instead, or one with no input method at all, is committed here.
class CompositionTracker : public QObject {
  public:
    explicit CompositionTracker(QObject* parent = nullptr);
    ~CompositionTracker() override;
    void finish();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QObject> target_;
    QString preedit_;
};

}  // namespace varn
