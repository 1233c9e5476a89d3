/*
 * Checks how the frame tool's command line becomes a FrameToolOptions, with one run on the
 * required-looking minimum of size and frames and one that sets keys, speed and output as well.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "common_handlers.h"
#include "frame_options.h"

namespace {

// Puts the program name in front, as argv[0] of a real command line. The result is the error text,
// so an empty string means the arguments were accepted.
std::string Parse(std::vector<const char*> args, FrameToolOptions& options) {
    args.insert(args.begin(), "starfield-frames");
    return ParseFrameToolOptions(int(args.size()), args.data(), options);
}

TEST(FrameToolOptions, DefaultsWithSizeAndFramesOnly) {
    FrameToolOptions options;
    ASSERT_EQ(Parse({"--frames", "300", "--size", "405x224"}, options), "");
    EXPECT_EQ(options.width, 405);
    EXPECT_EQ(options.height, 224);
    EXPECT_EQ(options.frames, 300);
    EXPECT_EQ(options.speed, 2u);
    EXPECT_TRUE(options.keys.empty());
    EXPECT_TRUE(options.dumpFrames.empty());
}

TEST(FrameToolOptions, KeysSortByFrameAndKeepTheirOrderWithinOne) {
    FrameToolOptions options;
    // Keys are given out of order on purpose, with frames 7 and 2 used twice; the dump list 9,1
    // must keep its given order.
    ASSERT_EQ(Parse({"--size", "1x300", "--frames", "9", "--speed", "10", "--keys",
                     "7:T,2:NEXT,7:PRIOR,2:T,9:NEXT", "--ppm", "/tmp/out", "--dump", "9,1"},
                    options),
              "");
    EXPECT_EQ(options.speed, 10u);
    // Pairs can be compared and printed as a whole.
    std::vector<std::pair<int, unsigned>> keys;
    for (const KeyPress& press : options.keys) keys.push_back({press.frame, press.virtualKey});
    const std::vector<std::pair<int, unsigned>> expected = {
        {2, VK_NEXT}, {2, TRAIL_KEY}, {7, TRAIL_KEY}, {7, VK_PRIOR}, {9, VK_NEXT}};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(options.ppmDirectory, "/tmp/out");
    EXPECT_EQ(options.dumpFrames, (std::vector<int>{9, 1}));
}

}  // namespace
