#pragma once

#include <QHeaderView>
#include <vector>

namespace varn {

// A horizontal header of two lines: the headings below, and above them a band where each run of
// adjacent visible sections of one group (the model's kGroupRole heading, in the order shown) is
// spanned by the group's name. Its height comes from the font, never from the headings' texts,
// so that a header of many sections costs no text layout but that of the sections in view.
class GroupHeader : public QHeaderView {
    Q_OBJECT
  public:
    static constexpr int kGroupRole = Qt::UserRole + 2;

    explicit GroupHeader(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The width at the left that another view covers (the frozen columns'): a group's name is
    // centred in the part of its run left in view.
    void setCoveredWidth(int width) { covered_ = width; }

    // The height of the band above the headings.
    int bandHeight() const;

    // A run of adjacent visible sections of one group, in viewport x from left to right.
    struct Run {
        int left = 0;
        int right = 0;  // one past the last pixel
        QString group;
    };
    // The runs that reach into the viewport's x from left to right (inclusive), each whole.
    std::vector<Run> runsIn(int left, int right) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

  private:
    QString groupOf(int logicalIndex) const;
    int lineHeight() const;

    int covered_ = 0;
};

}  // namespace varn
