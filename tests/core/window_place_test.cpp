// Where the unit table's window goes: beside the main window when the screen has room, always
// wholly on a screen's free area, also for a remembered place no screen shows any more; and a
// question, over the main window.
#include "editor/window_place.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/named_cases.h"

namespace varn {

// For the failure messages (found by argument lookup, so in the struct's namespace).
std::ostream& operator<<(std::ostream& os, const WindowRect& r);
std::ostream& operator<<(std::ostream& os, const WindowRect& r) {
    return os << r.x << ',' << r.y << ' ' << r.width << 'x' << r.height;
}

namespace {

bool inside(const WindowRect& frame, const WindowRect& area) {
    return frame.x >= area.x && frame.y >= area.y && frame.x + frame.width <= area.x + area.width &&
           frame.y + frame.height <= area.y + area.height;
}

// A 1280×900 screen with a task bar along its foot, as the editor's smallest supported screen.
constexpr WindowRect kSmall{0, 0, 1280, 868};
constexpr WindowRect kWide{0, 0, 2560, 1400};

struct BesideCase {
    const char* name;
    WindowRect main;
    int width;
    int height;
    WindowRect area;
    WindowRect expected;
    friend void PrintTo(const BesideCase& c, std::ostream* os) { test::printCaseName(c, os); }
};

class PlaceBeside : public ::testing::TestWithParam<BesideCase> {};

TEST_P(PlaceBeside, LiesWhollyOnTheArea) {
    const BesideCase& c = GetParam();
    const WindowRect frame = placeBeside(c.main, c.width, c.height, c.area);
    EXPECT_EQ(frame, c.expected);
    EXPECT_TRUE(inside(frame, c.area)) << frame;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceBeside,
    ::testing::Values(
        // Room on the right: beside it, top to top.
        BesideCase{
            "RightWhenThereIsRoom", {100, 50, 800, 700}, 1000, 600, kWide, {908, 50, 1000, 600}},
        // No room on the right, room on the left.
        BesideCase{
            "LeftWhenOnlyThere", {1500, 50, 800, 700}, 1000, 600, kWide, {492, 50, 1000, 600}},
        // The main window fills most of a 1280×900 screen: over it, at the area's right edge.
        BesideCase{"OverTheMainWindowOnASmallScreen",
                   {0, 0, 820, 760},
                   900,
                   520,
                   kSmall,
                   {380, 0, 900, 520}},
        // Its foot would be below the area: moved up.
        BesideCase{
            "MovedUpToKeepItsFoot", {0, 500, 820, 300}, 900, 520, kSmall, {380, 348, 900, 520}},
        // Larger than the area: as large as the area.
        BesideCase{"NoLargerThanTheArea", {0, 0, 820, 760}, 1600, 1000, kSmall, {0, 0, 1280, 868}},
        // A second screen to the right of the first, its area starting at x 1280.
        BesideCase{"OnASecondScreen",
                   {1300, 20, 600, 500},
                   500,
                   400,
                   {1280, 0, 1280, 868},
                   {1908, 20, 500, 400}}),
    test::CaseName{});

struct OverCase {
    const char* name;
    WindowRect main;
    int width;
    int height;
    WindowRect expected;
    friend void PrintTo(const OverCase& c, std::ostream* os) { test::printCaseName(c, os); }
};

class PlaceOver : public ::testing::TestWithParam<OverCase> {};

TEST_P(PlaceOver, CentresOverTheMainWindowWhollyOnTheArea) {
    const OverCase& c = GetParam();
    const WindowRect frame = placeOver(c.main, c.width, c.height, kSmall);
    EXPECT_EQ(frame, c.expected);
    EXPECT_TRUE(inside(frame, kSmall)) << frame;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceOver,
    ::testing::Values(
        OverCase{"CentredOver", {100, 50, 800, 700}, 301, 151, {349, 324, 301, 151}},
        OverCase{"ALargerBoxStillCentred", {500, 300, 200, 100}, 400, 200, {400, 250, 400, 200}},
        OverCase{"KeptOnTheAreaAtItsRight", {1000, 100, 600, 400}, 400, 200, {880, 200, 400, 200}},
        OverCase{"KeptOnTheAreaAboveItsFoot", {0, 700, 400, 400}, 300, 200, {50, 668, 300, 200}},
        OverCase{"KeptOnTheAreaAtItsTopLeft", {-300, -200, 400, 300}, 300, 200, {0, 0, 300, 200}},
        OverCase{"NoLargerThanTheArea", {0, 0, 800, 600}, 2000, 1000, {0, 0, 1280, 868}}),
    test::CaseName{});

TEST(KeepOnScreens, ARememberedPlaceOnAScreenIsKeptWhereItLiesWhole) {
    const std::vector<WindowRect> areas{kSmall};
    const WindowRect place{300, 200, 900, 520};
    EXPECT_EQ(keepOnScreens(place, {0, 0, 820, 760}, areas), place);
}

TEST(KeepOnScreens, APlacePartlyOffTheScreenIsMovedOntoIt) {
    // Remembered on a wider screen, reaching past the 1280×900 screen's right and foot.
    const std::vector<WindowRect> areas{kSmall};
    const WindowRect frame = keepOnScreens({828, 400, 1000, 600}, {0, 0, 820, 760}, areas);
    EXPECT_EQ(frame, (WindowRect{280, 268, 1000, 600}));
}

TEST(KeepOnScreens, APlaceOnAScreenGoneIsPlacedBesideTheMainWindowOnItsScreen) {
    // The second screen the table was left on is gone.
    const std::vector<WindowRect> areas{kSmall};
    const WindowRect main{0, 0, 820, 760};
    const WindowRect frame = keepOnScreens({1500, 100, 900, 520}, main, areas);
    EXPECT_EQ(frame, placeBeside(main, 900, 520, kSmall));
    EXPECT_TRUE(inside(frame, kSmall)) << frame;
}

TEST(KeepOnScreens, TheScreenThatShowsMostOfItTakesIt) {
    const std::vector<WindowRect> areas{kSmall, {1280, 0, 1280, 868}};
    // Mostly on the second screen: moved wholly onto it, not onto the first.
    const WindowRect frame = keepOnScreens({1200, 100, 900, 520}, {0, 0, 820, 760}, areas);
    EXPECT_EQ(frame, (WindowRect{1280, 100, 900, 520}));
}

}  // namespace
}  // namespace varn
