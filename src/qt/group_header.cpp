/*
 * Paints a header in two passes: the base class draws the headings into the lower line, then
 * paintEvent lays the group band over the upper one. For the band, runsIn turns the repainted
 * strip into whole runs, asking the model for the group of the sections it walks. The height of
 * one line, taken from the font and the style's margin, sizes both the header and the band, so the
 * two must change together.
 */
#include "qt/group_header.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace varn {

GroupHeader::GroupHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(true);
}

int GroupHeader::lineHeight() const {
    return fontMetrics().height() +
           2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
}

int GroupHeader::bandHeight() const {
    return lineHeight();
}

QSize GroupHeader::sizeHint() const {
    return {length(), 2 * lineHeight()};
}

QSize GroupHeader::sectionSizeFromContents(int logicalIndex) const {
    return {sectionSize(logicalIndex), 2 * lineHeight()};
}

QString GroupHeader::groupOf(int logicalIndex) const {
    return model() ? model()->headerData(logicalIndex, orientation(), kGroupRole).toString()
                   : QString();
}

void GroupHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    QHeaderView::paintSection(painter, rect.adjusted(0, bandHeight(), 0, 0), logicalIndex);
}

std::vector<GroupHeader::Run> GroupHeader::runsIn(int left, int right) const {
    std::vector<Run> runs;
    if (!model() || count() == 0) return runs;
    int first = visualIndexAt(left);
    int last = visualIndexAt(right);
    // visualIndexAt gives -1 where no section lies, so the scan then starts at the first section
    // or ends at the last.
    if (first < 0) first = 0;
    if (last < 0) last = count() - 1;
    auto visibleAt = [this](int visual) { return !isSectionHidden(logicalIndex(visual)); };
    int v = first;
    while (v <= last) {
        if (!visibleAt(v)) {
            ++v;
            continue;
        }
        const QString group = groupOf(logicalIndex(v));
        // The run reaches back and on past hidden sections, to the next visible one of
        // another group.
        int start = v;
        // With groups A, A, B and a strip starting in the second A, start drops to 0, end stays 1
        // and the scan resumes at 2.
        for (int b = v - 1; b >= 0; --b) {
            if (!visibleAt(b)) continue;
            if (groupOf(logicalIndex(b)) != group) break;
            start = b;
        }
        int end = v;
        for (int f = v + 1; f < count(); ++f) {
            if (!visibleAt(f)) continue;
            if (groupOf(logicalIndex(f)) != group) break;
            end = f;
        }
        const int from = sectionViewportPosition(logicalIndex(start));
        runs.push_back({from,
                        sectionViewportPosition(logicalIndex(end)) + sectionSize(logicalIndex(end)),
                        group});
        v = end + 1;
    }
    return runs;
}

void GroupHeader::paintEvent(QPaintEvent* event) {
    QHeaderView::paintEvent(event);
    const auto runs = runsIn(event->rect().left(), event->rect().right());
    if (runs.empty()) return;
    QPainter painter(viewport());
    const QRect shown(covered_, 0, viewport()->width() - covered_, bandHeight());
    for (const Run& run : runs) {
        QStyleOptionHeader option;
        initStyleOption(&option);
        // The background spans the whole run even in a partial repaint, so its borders stay put.
        option.rect = QRect(run.left, 0, run.right - run.left, bandHeight());
        option.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, this);
        // The name in the middle of the part of the run in view.
        option.rect = option.rect.intersected(shown);
        // With 100 pixels covered, a run from 60 to 200 centres its name between 100 and 200; a
        // run wholly covered gets none.
        if (option.rect.isEmpty()) continue;
        option.text = run.group;
        option.textAlignment = Qt::AlignCenter;
        style()->drawControl(QStyle::CE_HeaderLabel, &option, &painter, this);
    }
}

}  // namespace varn
