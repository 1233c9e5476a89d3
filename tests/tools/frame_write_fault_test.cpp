// Every write of the frame tool is checked, to the last flush and close: standard output on
// a full device, closed or a pipe nobody reads, an image in a missing directory or on a
// full device. Each ends
// with exit code 1 and one line naming what could not be written, in both builds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_tool_builds.h"

namespace {

struct WriteFault {
    const char* what;
    std::string arguments;  // after the tool; shell redirections included
    std::string expectedLine;
    bool nativeOnly;
};

TEST(FrameWriteFaults, EndWithOneLineNamingWhatCouldNotBeWritten) {
    std::string directory = MakeTemporaryDirectory();
    std::string full = directory + "/full";  // frame_1.ppm in it is the full device
    RunCommand("mkdir " + ShellQuote(full) + " && ln -s /dev/full " + ShellQuote(full + "/frame_1.ppm"));
    const std::string frames = " --size 40x30 --frames 3 ";
    const std::string missing = directory + "/missing";
    const WriteFault faults[] = {
        {"stdout full", frames + ">/dev/full",
         "starfield-frames: cannot write standard output: No space left on device", false},
        {"stdout closed", frames + ">&-",
         "starfield-frames: cannot write standard output: Bad file descriptor", false},
        {"ppm in a missing directory", frames + "--ppm " + missing + " --dump 2",
         "starfield-frames: cannot write " + missing + "/frame_2.ppm: No such file or directory", false},
        {"ppm on a full device", frames + "--ppm " + full + " --dump 1",
         "starfield-frames: cannot write " + full + "/frame_1.ppm: No space left on device", false},
        {"gif in a missing directory", frames + "--gif " + missing + "/a.gif",
         "starfield-frames: cannot write " + missing + "/a.gif: No such file or directory", true},
        {"gif on a full device", frames + "--gif /dev/full",
         "starfield-frames: cannot write /dev/full: No space left on device", true},
    };
    for (const FrameToolBuild& build : FrameToolBuilds())
        for (const WriteFault& fault : faults) {
            if (fault.nativeOnly && std::string(build.name) != "native") continue;
            // The group keeps the tool's own redirections after the ones that capture it.
            CommandResult result = RunCommand("( " + build.command + fault.arguments + " )");
            EXPECT_EQ(result.exitCode, 1) << build.name << ": " << fault.what;
            EXPECT_EQ(WithoutCarriageReturns(result.err), fault.expectedLine + "\n")
                << build.name << ": " << fault.what;
        }
    RunCommand("rm -r " + ShellQuote(directory));
}

// A reader that goes away: with SIGPIPE ignored the write fails, and the line says so in
// both builds (the Windows C library would call it an invalid argument).
TEST(FrameWriteFaults, AClosedPipeIsReportedAsOne) {
    for (const FrameToolBuild& build : FrameToolBuilds()) {
        CommandResult result = RunCommand("( trap '' PIPE; { " + build.command +
                                          " --size 8x8 --frames 1000000; echo \"exit $?\" >&2; } | true )");
        EXPECT_EQ(WithoutCarriageReturns(result.err),
                  "starfield-frames: cannot write standard output: Broken pipe\nexit 1\n")
            << build.name;
    }
}

// A file opened with standard output closed would take its descriptor and receive the hashes;
// the tool stops before it opens any.
TEST(FrameWriteFaults, ClosedStandardOutputStopsTheToolBeforeAnyImage) {
    std::string directory = MakeTemporaryDirectory();
    CommandResult result = RunCommand("( " + ShellQuote(FRAME_TOOL) + " --size 40x30 --frames 3 --ppm " +
                                      ShellQuote(directory) + " --dump 1,2,3 >&- )");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(ReadFile(directory + "/frame_1.ppm"), "");
    RunCommand("rm -r " + ShellQuote(directory));
}

// Memory that runs out while the window's bitmap or a frame is made ends the same way, never
// in an abort. Address-space limits do not apply under the address sanitizer.
TEST(FrameWriteFaults, MemoryThatRunsOutEndsWithOneLine) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here";
#endif
#endif
    // A frame of 8192x8192 takes 256 MiB: the first limit leaves no room for the window's
    // bitmap, the second none for the surface the frame is drawn on.
    for (const char* limitKiB : {"200000", "400000"}) {
        CommandResult result = RunCommand(std::string("ulimit -v ") + limitKiB + " && " +
                                          ShellQuote(FRAME_TOOL) + " --size 8192x8192 --frames 2");
        EXPECT_EQ(result.exitCode, 1) << limitKiB << " KiB: " << result.err;
        EXPECT_EQ(result.out, "") << limitKiB << " KiB";
        std::vector<std::string> lines = SplitLines(result.err);
        ASSERT_EQ(lines.size(), 1u) << limitKiB << " KiB: " << result.err;
        EXPECT_EQ(lines[0].rfind("starfield-frames: cannot ", 0), 0u) << lines[0];
    }
}

}  // namespace
