// A session recorded headless, on the simulated clock, plays back in a window to the same state:
// the window's frames take the recorded run's steps, not the wall clock's.

#include <gtest/gtest.h>

#include "tests/e2e/replay/ReplayFixture.h"

namespace reliability {
namespace {

class ReplayWindowTest : public ReplayFixture {};

TEST_F(ReplayWindowTest, AHeadlessRecordingPlaysBackInAWindowFrameForFrame) {
    ExpectSamePlayback({});
}

}  // namespace
}  // namespace reliability
