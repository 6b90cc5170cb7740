/*
 * Integer arithmetic on window frames that keeps them on a screen's free area. placeBeside and
 * placeOver propose a position and let fit correct it. keepOnScreens first picks an area by
 * overlap, then either fits the remembered frame or falls back to placeBeside; with no areas at
 * all it returns the frame unchanged.
 */
#include "editor/window_place.h"

#include <algorithm>

namespace varn {
namespace {

long long overlap(const WindowRect& a, const WindowRect& b) {
    const int w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const int h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? static_cast<long long>(w) * h : 0;
}

// The area that shows most of the frame; nullptr for none.
const WindowRect* areaOf(const WindowRect& frame, std::span<const WindowRect> areas) {
    // The strict comparison with 0 leaves nullptr when nothing overlaps, and gives a tie to the
    // earlier area.
    const WindowRect* best = nullptr;
    long long most = 0;
    for (const WindowRect& a : areas)
        if (const long long o = overlap(frame, a); o > most) {
            most = o;
            best = &a;
        }
    return best;
}

// The frame made no larger than the area and moved onto it.
WindowRect fit(WindowRect frame, const WindowRect& area) {
    // The size is cut before the position is clamped: a frame wider than its area would give
    // std::clamp an upper bound below the lower one, which is undefined.
    frame.width = std::min(frame.width, area.width);
    frame.height = std::min(frame.height, area.height);
    frame.x = std::clamp(frame.x, area.x, area.x + area.width - frame.width);
    frame.y = std::clamp(frame.y, area.y, area.y + area.height - frame.height);
    return frame;
}

}  // namespace

WindowRect placeBeside(const WindowRect& main, int width, int height, const WindowRect& area) {
    constexpr int kGap = 8;
    WindowRect frame{0, main.y, std::min(width, area.width), std::min(height, area.height)};
    const int right = main.x + main.width + kGap;
    const int left = main.x - kGap - frame.width;
    // With main at x 100, 800 wide, and an area of 0 to 1920, a 900 wide frame goes right at 908
    // (ends at 1808). One 1100 wide fits on neither side and goes to 820.
    if (right + frame.width <= area.x + area.width)
        frame.x = right;
    else if (left >= area.x)
        frame.x = left;
    else
        frame.x = area.x + area.width - frame.width;
    return fit(frame, area);
}

WindowRect placeOver(const WindowRect& main, int width, int height, const WindowRect& area) {
    const WindowRect frame{main.x + (main.width - width) / 2, main.y + (main.height - height) / 2,
                           width, height};
    return fit(frame, area);
}

WindowRect keepOnScreens(const WindowRect& place, const WindowRect& main,
                         std::span<const WindowRect> areas) {
    if (areas.empty()) return place;
    if (const WindowRect* area = areaOf(place, areas)) return fit(place, *area);
    const WindowRect* mainArea = areaOf(main, areas);
    return placeBeside(main, place.width, place.height, mainArea ? *mainArea : areas.front());
}

}  // namespace varn
