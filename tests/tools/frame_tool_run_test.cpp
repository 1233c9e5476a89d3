/*
 * Drives the frame tool as a separate process and judges it by exit code, standard output and
 * standard error alone. One test feeds it argument lines it must refuse, one ties the printed
 * hashes to the dumped images, and one compares the whole output of paired runs. The comparisons
 * rely on the tool giving the same hashes for the same settings every time.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "run_command.h"
#include "sha256.h"

namespace {

// The arguments go to the shell unquoted so that it splits them into words; callers quote paths
// themselves, and '' arrives as one empty argument.
CommandResult RunTool(const std::string& arguments) {
    return RunCommand(ShellQuote(FRAME_TOOL) + " " + arguments);
}

TEST(FrameTool, BadArgumentsGiveOneUsageLineAndExitTwo) {
    // Many entries sit just past a limit: with 5 frames, a key at frame 0 or 6 falls outside the
    // run. GIF delays are stored as 16-bit hundredths of a second, so 15 ms is no whole number of
    // them and 655360 ms would need 65536, one too many. GIF width and height are 16-bit as well.
    const char* const badLines[] = {
        "",
        "--size 10x10",
        "--frames 5",
        "--size 10x10 --frames 5 --colour red",
        "--size 10x10 --frames",
        "--size 10x10 --frames ''",
        "--size 0x10 --frames 5",
        "--size 10x0 --frames 5",
        "--size 10 --frames 5",
        "--size 10X10 --frames 5",
        "--size 10x10x3 --frames 5",
        "--size -10x10 --frames 5",
        "--size 10x10 --frames 0",
        "--size 10x10 --frames 5x",
        "--size 10x10 --frames 99999999999",
        "--size 10x10 --frames 5 --speed 0",
        "--size 10x10 --frames 5 --speed 11",
        "--size 10x10 --frames 5 --keys 3:HOME",
        "--size 10x10 --frames 5 --keys 3:t",
        "--size 10x10 --frames 5 --keys 0:T",
        "--size 10x10 --frames 5 --keys 6:T",
        "--size 10x10 --frames 5 --keys T",
        "--size 10x10 --frames 5 --keys 2:T,",
        "--size 10x10 --frames 5 --ppm /tmp",
        "--size 10x10 --frames 5 --dump 1",
        "--size 10x10 --frames 5 --ppm /tmp --dump 6",
        "--size 10x10 --frames 5 --ppm /tmp --dump 1,,2",
        "--size 10x10 --frames 5 --size 10x10",
        "--size 10x10 --frames 5 extra",
        "--size 10x10 --frames 5 --delay 20",
        "--size 10x10 --frames 5 --gif /tmp/x.gif --delay 15",
        "--size 10x10 --frames 5 --gif /tmp/x.gif --delay 0",
        "--size 10x10 --frames 5 --gif /tmp/x.gif --delay 655360",
        "--size 65536x1 --frames 5 --gif /tmp/x.gif",
        "--size 1x65536 --frames 5 --gif /tmp/x.gif",
    };
    for (const char* arguments : badLines) {
        CommandResult result = RunTool(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments;
        EXPECT_EQ(result.out, "") << arguments;
        std::vector<std::string> lines = SplitLines(result.err);
        // Stops the test here because the checks below read lines[0].
        ASSERT_EQ(lines.size(), 1u) << arguments << "\n" << result.err;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(lines[0].rfind("starfield-frames: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("usage: "), std::string::npos) << lines[0];
    }
}

TEST(FrameTool, PrintsOneHashPerFrameAndDumpsTheListedFrames) {
    std::string directory = MakeTemporaryDirectory();
    // The dump list is out of order on purpose, and the key at frame 3 switches streaks off, so
    // frame 4 is drawn as dots.
    CommandResult result =
        RunTool("--size 40x30 --frames 4 --keys 3:T --ppm " + ShellQuote(directory) + " --dump 4,1");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    std::vector<std::string> lines = SplitLines(result.out);
    ASSERT_EQ(lines.size(), 4u) << result.out;
    const std::regex line("([0-9]+) ([0-9a-f]{64})");
    std::vector<std::string> hashes;
    for (size_t i = 0; i < lines.size(); i++) {
        std::smatch match;
        // The whole line has to match: the frame number, one space and 64 lowercase hex digits.
        ASSERT_TRUE(std::regex_match(lines[i], match, line)) << lines[i];
        EXPECT_EQ(match[1], std::to_string(i + 1));
        hashes.push_back(match[2]);
    }
    // Streaks on: the first frame shows no segment at all.
    const std::vector<uint8_t> black(40 * 30 * 3, 0);
    // The hash covers just the 3600 bytes of RGB, without any image header.
    EXPECT_EQ(hashes[0], Sha256Hex(black.data(), black.size()));

    const std::string header = "P6\n40 30\n255\n";
    for (int frame : {1, 4}) {
        std::string image = ReadFile(directory + "/frame_" + std::to_string(frame) + ".ppm");
        // A missing image reads as an empty string, so this must hold before the pointer moves
        // past the 13-byte header; the full size is 3613.
        ASSERT_EQ(image.size(), header.size() + black.size()) << "frame " << frame;
        EXPECT_EQ(image.substr(0, header.size()), header);
        EXPECT_EQ(Sha256Hex(reinterpret_cast<const uint8_t*>(image.data()) + header.size(), black.size()),
                  hashes[frame - 1]);
    }
    EXPECT_NE(hashes[3], hashes[0]) << "dots from frame 3 on light pixels";
    EXPECT_EQ(ReadFile(directory + "/frame_2.ppm"), "") << "frame 2 was not asked for";
    RunCommand("rm -r " + ShellQuote(directory));
}

// Keys apply between frames, in the listed order within a frame, through the programs' own
// handler (which holds the speed within 1..10).
TEST(FrameTool, KeyPressesMatchTheirStartSettings) {
    struct Case {
        const char* keyed;
        const char* same;
    };
    // The first row relies on a default speed of 2, which PRIOR raises to 3. In rows three and
    // four, starting from 1, NEXT then PRIOR gives 1, 2, while PRIOR then NEXT gives 2, 1, so a
    // wrong order would show. Two T presses cancel out.
    const Case cases[] = {
        {"--keys 1:T,1:PRIOR", "--speed 3 --keys 1:T"},
        {"--speed 10 --keys 1:T,1:PRIOR", "--speed 10 --keys 1:T"},
        {"--speed 1 --keys 1:T,1:NEXT,1:PRIOR", "--speed 2 --keys 1:T"},
        {"--speed 1 --keys 1:T,1:PRIOR,1:NEXT", "--speed 1 --keys 1:T"},
        {"--keys 1:T,1:T", ""},
    };
    for (const Case& c : cases) {
        CommandResult keyed = RunTool(std::string("--size 101x67 --frames 40 ") + c.keyed);
        CommandResult same = RunTool(std::string("--size 101x67 --frames 40 ") + c.same);
        ASSERT_EQ(keyed.exitCode, 0) << keyed.err;
        EXPECT_EQ(keyed.out, same.out) << c.keyed << " vs " << c.same;
    }
    // A key at frame F leaves the frames before F alone.
    std::vector<std::string> late = SplitLines(RunTool("--size 101x67 --frames 30 --keys 20:T").out);
    ASSERT_EQ(late.size(), 30u);
    std::vector<std::string> plain = SplitLines(RunTool("--size 101x67 --frames 30").out);
    // Compares two truth values: frames 1 to 19 must be equal, and each one from 20 on must
    // differ.
    for (int frame = 1; frame <= 30; frame++)
        EXPECT_EQ(late[frame - 1] == plain[frame - 1], frame < 20) << "frame " << frame;
}

}  // namespace
