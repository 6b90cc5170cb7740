// The tests with real editor processes share one Xvfb display per test program; it goes when
// the program ends, after the clipboard reader that talks to it.
#include <gtest/gtest.h>

#include "x11/x11_harness.h"

namespace {

class DisplayEnvironment : public ::testing::Environment {
  public:
    void TearDown() override { varn::x11::shutDownDisplay(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);
    return RUN_ALL_TESTS();
}
