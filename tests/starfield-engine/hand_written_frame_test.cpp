// The benchmarks' hand-written frame is only a floor if it draws the runtime's pixels: frame by
// frame, through streaks, dots and the top speed, at the programs' size, a screen's, and one
// so small that most streaks leave it.
#include <gtest/gtest.h>

#include "hand_written_frame.h"

namespace {

TEST(HandWrittenFrame, DrawsTheRuntimesPixelsFrameByFrame) {
    struct Case {
        int width, height, frames;
    };
    for (Case c : {Case{486, 312, 2000}, Case{1920, 1080, 150}, Case{37, 23, 600}})
        EXPECT_EQ(FirstDifferenceFromTheRuntime(c.width, c.height, c.frames), "")
            << c.width << " x " << c.height;
}

}  // namespace
