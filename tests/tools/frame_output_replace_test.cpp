// Output files appear whole or not at all: a run that fails on a full disk leaves the old
// file as it was and nothing beside it, and two runs writing one GIF at once leave exactly
// the file of one of them.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "frame_tool_builds.h"
#include "run_command.h"

namespace {

std::string Listing(const std::string& directory) { return RunCommand("ls -A " + ShellQuote(directory)).out; }

// A disk that fills after 8 KiB of the file: writes past the size limit fail with EFBIG
// (the signal it would send is ignored), with no privileges needed to mount a small one.
TEST(FrameOutputReplace, ARunThatFailsOnAFullDiskLeavesTheOldFileAsItWas) {
    struct Output {
        const char* what;
        std::string arguments;  // PATH stands for the output file
        std::string file;
        bool nativeOnly;
    };
    const Output outputs[] = {
        {"gif", "--size 64x48 --frames 20 --gif PATH", "a.gif", true},
        {"ppm", "--size 64x48 --frames 3 --ppm DIR --dump 3", "frame_3.ppm", false},
    };
    for (const FrameToolBuild& build : FrameToolBuilds())
        for (const Output& output : outputs) {
            if (output.nativeOnly && std::string(build.name) != "native") continue;
            std::string directory = MakeTemporaryDirectory();
            std::string path = directory + "/" + output.file;
            auto run = [&](const std::string& size, const std::string& limit) {
                std::string arguments = output.arguments;
                arguments.replace(arguments.find("--size 64x48"), 12, "--size " + size);
                if (size_t at = arguments.find("PATH"); at != std::string::npos)
                    arguments.replace(at, 4, ShellQuote(path));
                if (size_t at = arguments.find("DIR"); at != std::string::npos)
                    arguments.replace(at, 3, ShellQuote(directory));
                return RunCommand("( trap '' XFSZ; " + limit + build.command + " " + arguments +
                                  " >/dev/null )");
            };
            ASSERT_EQ(run("64x48", "").exitCode, 0) << build.name << ": " << output.what;
            const std::string old = ReadFile(path);
            ASSERT_FALSE(old.empty());

            CommandResult failed = run("400x300", "ulimit -f 16; ");
            EXPECT_EQ(failed.exitCode, 1) << build.name << ": " << output.what;
            // EFBIG, which Wine's C library calls an invalid argument.
            EXPECT_TRUE(std::regex_match(WithoutCarriageReturns(failed.err),
                                         std::regex("starfield-frames: cannot write " + path +
                                                    ": (File too large|Invalid argument)\n")))
                << build.name << ": " << output.what << ": " << failed.err;
            EXPECT_TRUE(ReadFile(path) == old)
                << build.name << ": " << output.what << ": the old file changed";
            EXPECT_EQ(Listing(directory), output.file + "\n") << build.name << ": " << output.what;
            RunCommand("rm -r " + ShellQuote(directory));
        }
}

// The two runs make different files, so any mix of them is seen.
TEST(FrameOutputReplace, TwoRunsWritingOneGifAtOnceLeaveTheFileOfOne) {
    std::string directory = MakeTemporaryDirectory();
    // Long enough (about half a second each) that the two runs overlap.
    const std::string first = " --size 486x312 --frames 200 --speed 3 --gif ";
    const std::string second = " --size 486x312 --frames 150 --speed 9 --gif ";
    const std::string tool = ShellQuote(FRAME_TOOL);
    ASSERT_EQ(RunCommand(tool + first + ShellQuote(directory + "/first.gif")).exitCode, 0);
    ASSERT_EQ(RunCommand(tool + second + ShellQuote(directory + "/second.gif")).exitCode, 0);
    const std::string firstFile = ReadFile(directory + "/first.gif");
    const std::string secondFile = ReadFile(directory + "/second.gif");
    ASSERT_NE(firstFile, secondFile);

    const std::string path = directory + "/both.gif";
    for (int round = 0; round < 2; ++round) {
        CommandResult both =
            RunCommand("( " + tool + first + ShellQuote(path) + " >/dev/null & one=$!; " + tool + second +
                       ShellQuote(path) + " >/dev/null; other=$?; wait $one; echo $? $other )");
        EXPECT_EQ(both.out, "0 0\n") << both.err;
        const std::string left = ReadFile(path);
        EXPECT_TRUE(left == firstFile || left == secondFile)
            << "round " << round << ": a mix of " << left.size() << " bytes";
        EXPECT_EQ(Listing(directory), "both.gif\nfirst.gif\nsecond.gif\n") << "round " << round;
    }
    RunCommand("rm -r " + ShellQuote(directory));
}

}  // namespace
