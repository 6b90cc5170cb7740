// A control of the window model tells every observer of each change, once, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/controls.h"

namespace varn::test {
namespace {

TEST(Controls, EveryObserverHearsEachChangeUntilItStops) {
    EditBox box("Uhp", 2);
    std::vector<std::string> heard;
    const int view = box.observe([&](Aspect a, int) {
        if (a == Aspect::Text) heard.push_back("view " + box.text());
    });
    box.observe([&](Aspect a, int) {
        if (a == Aspect::Text) heard.push_back("table " + box.text());
    });
    box.setText("1");
    box.setText("1");  // no change, nothing heard
    box.unobserve(view);
    box.setText("2");
    EXPECT_EQ(heard, (std::vector<std::string>{"view 1", "table 1", "table 2"}));
    EXPECT_EQ(box.kind(), ControlKind::Edit);
}

}  // namespace
}  // namespace varn::test
