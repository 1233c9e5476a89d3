// The frame tool takes exactly the sizes whose bitmap the runtime creates, in both builds:
// a larger size is a usage error before anything is drawn, and an accepted size is drawn for
// real, with the same hashes from our runtime and from Windows' GDI under Wine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_tool_builds.h"
#include "sha256.h"

namespace {

struct RunResult {
    int exitCode;
    std::vector<std::string> out;
    std::vector<std::string> err;
};

RunResult RunFrames(const FrameToolBuild& build, const std::string& size, int frames) {
    CommandResult result =
        RunCommand(build.command + " --size " + size + " --frames " + std::to_string(frames));
    return {result.exitCode, SplitLines(WithoutCarriageReturns(result.out)),
            SplitLines(WithoutCarriageReturns(result.err))};
}

std::string HashOfBlackFrame(int width, int height) {
    std::vector<uint8_t> black(size_t(width) * size_t(height) * 3, 0);
    return Sha256Hex(black.data(), black.size());
}

TEST(FrameLimits, SizesBeyondTheLargestBitmapAreUsageErrorsInBothBuilds) {
    // 2^26 pixels at most; a row of all 2^26 is refused too, as Windows' GDI refuses it.
    const char* const refused[] = {"8193x8192",  "8192x8193",  "16385x4096", "4096x16385",
                                   "1x67108865", "67108865x1", "67108864x1", "67108864x67108864"};
    for (const FrameToolBuild& build : FrameToolBuilds())
        for (const char* size : refused) {
            RunResult run = RunFrames(build, size, 2);
            EXPECT_EQ(run.exitCode, 2) << build.name << " " << size;
            EXPECT_TRUE(run.out.empty()) << build.name << " " << size;
            ASSERT_EQ(run.err.size(), 1u) << build.name << " " << size;
            EXPECT_EQ(run.err[0].rfind("starfield-frames: bad --size " + std::string(size), 0), 0u)
                << run.err[0];
            EXPECT_NE(run.err[0].find("67108864 pixels"), std::string::npos) << "the usage names the limit";
        }
}

struct AcceptedSize {
    int width, height;
};

void PrintTo(const AcceptedSize& size, std::ostream* out) { *out << size.width << "x" << size.height; }

// Frame 1 shows streaks of length zero, so it is black; frame 2 must then be drawn.
void ExpectDrawnAlikeInBothBuilds(const AcceptedSize& size, bool secondFrameShowsStars) {
    std::string text = std::to_string(size.width) + "x" + std::to_string(size.height);
    const std::string black = "1 " + HashOfBlackFrame(size.width, size.height);
    std::vector<std::string> first;
    std::vector<FrameToolBuild> builds = FrameToolBuilds();
    for (const FrameToolBuild& build : builds) {
        RunResult run = RunFrames(build, text, 2);
        ASSERT_EQ(run.exitCode, 0) << build.name << " " << text << ": "
                                   << (run.err.empty() ? "" : run.err[0]);
        ASSERT_EQ(run.out.size(), 2u) << build.name << " " << text;
        EXPECT_EQ(run.out[0], black) << build.name << " " << text;
        if (secondFrameShowsStars) {
            EXPECT_NE(run.out[1].substr(2), run.out[0].substr(2))
                << build.name << " " << text << " drew nothing";
        }
        if (first.empty()) {
            first = run.out;
        } else {
            EXPECT_EQ(run.out, first) << build.name << " against " << builds[0].name << " at " << text;
        }
    }
    if (builds.size() < 2) GTEST_SKIP() << "no Windows build under Wine to compare with";
}

TEST(FrameLimits, LongSidesWithinThePixelLimitAreDrawnAlike) {
    for (AcceptedSize size : {AcceptedSize{16385, 2}, AcceptedSize{2, 16385}, AcceptedSize{65536, 3}})
        ExpectDrawnAlikeInBothBuilds(size, false);
}

class FullSizeFrames : public ::testing::TestWithParam<AcceptedSize> {};

TEST_P(FullSizeFrames, AreDrawnForRealAndAlike) { ExpectDrawnAlikeInBothBuilds(GetParam(), true); }

INSTANTIATE_TEST_SUITE_P(AtTheLimit, FullSizeFrames,
                         ::testing::Values(AcceptedSize{8192, 8192}, AcceptedSize{1, 67108864},
                                           AcceptedSize{67108863, 1}),
                         [](const ::testing::TestParamInfo<AcceptedSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
