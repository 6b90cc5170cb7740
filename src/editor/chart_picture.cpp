/*
 * Answers what the pointer or a dragged rectangle touches from the marks and areas stored in a
 * picture, without looking at its shapes.
 */
#include "editor/chart_picture.h"

#include <algorithm>

namespace varn {

namespace {
// How far beside a point's edge the pointer still takes it.
constexpr double kReach = 3;
}  // namespace

std::optional<ChartHit> hitTest(const ChartPicture& picture, ChartPoint at) {
    const ChartMark* nearest = nullptr;
    double best = 0;
    for (const ChartMark& m : picture.marks) {
        const double dx = m.centre.x - at.x;
        const double dy = m.centre.y - at.y;
        const double d2 = dx * dx + dy * dy;
        // A point of radius 3.5 is taken up to 6.5 pixels from its centre; both sides are compared
        // squared, so no root is needed.
        const double reach = m.radius + kReach;
        // The later of two at the same distance: it is drawn on top.
        if (d2 <= reach * reach && (!nearest || d2 <= best)) {
            nearest = &m;
            best = d2;
        }
    }
    if (nearest) return ChartHit{nearest->unit, nullptr};
    // Searched from the back, so the area added last wins where areas overlap. The hit points into
    // picture.areas and is good only while those stay unchanged.
    for (auto a = picture.areas.rbegin(); a != picture.areas.rend(); ++a)
        if (a->at.contains(at)) return ChartHit{-1, &*a};
    return std::nullopt;
}

std::vector<int> unitsInRect(const ChartPicture& picture, ChartRect rect) {
    // A drag may run up or to the left, but contains and meets need ordered edges.
    if (rect.left > rect.right) std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
    std::vector<int> units;
    for (const ChartMark& m : picture.marks)
        if (rect.contains(m.centre)) units.push_back(m.unit);
    for (const ChartArea& a : picture.areas)
        if (rect.meets(a.at)) units.insert(units.end(), a.units.begin(), a.units.end());
    // unique drops only neighbouring duplicates, so the sort must come first.
    std::sort(units.begin(), units.end());
    units.erase(std::unique(units.begin(), units.end()), units.end());
    return units;
}

}  // namespace varn
