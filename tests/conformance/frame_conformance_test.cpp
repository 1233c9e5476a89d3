// The frame tool on our runtime against the same tool built for Windows and run on Wine's
// GDI: every frame of every scenario must hash the same. On a difference the first differing
// frame is dumped from both and the differing pixels are listed.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "run_command.h"

namespace {

struct Scenario {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    const char* size;
    int frames;
    const char* options;
};

const Scenario SCENARIOS[] = {
    {"Basic486x312Streaks", "486x312", 300, "--keys 60:PRIOR,60:PRIOR,61:PRIOR,200:NEXT"},
    {"Timed374x258DotsAndBack", "374x258", 300, "--keys 1:T,90:PRIOR,90:PRIOR,90:PRIOR,180:T,181:T,240:T"},
    {"Overlay405x224SpeedOne", "405x224", 400, "--speed 1 --keys 100:T,101:T,250:T,300:T"},
    {"Small101x67AllSpeeds", "101x67", 300,
     "--keys 10:PRIOR,20:PRIOR,30:PRIOR,40:PRIOR,50:PRIOR,60:PRIOR,70:PRIOR,80:PRIOR,150:T,"
     "200:NEXT,200:NEXT,200:NEXT,200:NEXT,200:NEXT,200:NEXT,200:NEXT,200:NEXT,200:NEXT,250:T"},
    {"Tiny2x2", "2x2", 200, "--speed 10 --keys 100:T"},
    {"Column1x300", "1x300", 200, "--keys 50:T,120:T"},
    {"Row300x1", "300x1", 200, "--speed 5 --keys 80:T"},
    {"Odd487x313FastDots", "487x313", 200, "--speed 10 --keys 1:T,150:T"},
};

// GoogleTest finds this overload by argument type and prints the name instead of the struct's raw
// bytes.
void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

// An empty fault means that exactly the requested number of hashes was read; check it before
// indexing hashes by frame.
struct FrameRun {
    std::vector<std::string> hashes;  // index 0 is frame 1
    std::string fault;
};

// Parses "<frame> <hash>" lines; Wine's console output ends them with CR LF.
FrameRun ParseRun(const CommandResult& result, int frames) {
    FrameRun run;
    if (result.exitCode != 0) {
        run.fault = "exit code " + std::to_string(result.exitCode) + ": " + result.err;
        return run;
    }
    std::istringstream lines(result.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The number expected is one more than the hashes read so far, so a skipped, repeated or
        // misplaced frame is a fault. After two hashes only a line starting with "3 " is accepted,
        // followed by exactly 64 characters.
        std::string expectedPrefix = std::to_string(run.hashes.size() + 1) + " ";
        if (line.rfind(expectedPrefix, 0) != 0 || line.size() != expectedPrefix.size() + 64) {
            run.fault = "unexpected line: " + line;
            return run;
        }
        run.hashes.push_back(line.substr(expectedPrefix.size()));
    }
    if (int(run.hashes.size()) != frames) run.fault = std::to_string(run.hashes.size()) + " frames printed";
    return run;
}

// The arguments are left unquoted so that the shell splits them into words; any path inside them
// must already be quoted by the caller.
std::string NativeCommand(const std::string& arguments) {
    return ShellQuote(NATIVE_FRAME_TOOL) + " " + arguments;
}

// WINEDEBUG=-all silences Wine's debug channels, which would otherwise add noise to the error text
// that a fault reports.
std::string WineCommand(const std::string& arguments) {
    return "WINEDEBUG=-all wine " + ShellQuote(WINDOWS_FRAME_TOOL) + " " + arguments;
}

struct Image {
    int width = 0, height = 0;
    std::string rgb;
};

Image ReadPpm(const std::string& path) {
    Image image;
    std::string data = ReadFile(path);
    int headerLength = 0;
    // %n stores the length of the header up to 255, and the extra 1 skips the single whitespace
    // byte after it. For a 2x2 image with the header on three lines, the length is 10 and pixels
    // start at byte 11. If the header does not parse, rgb stays empty, which DescribeDifference
    // reports.
    if (std::sscanf(data.c_str(), "P6 %d %d 255%n", &image.width, &image.height, &headerLength) == 2)
        image.rgb = data.substr(size_t(headerLength) + 1);
    return image;
}

std::string Hex(const std::string& rgb, size_t pixel) {
    char text[8];
    // The casts stop a signed char from being sign-extended, which would print 0xff as ffffffff
    // and overrun the seven characters the buffer has room for.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", uint8_t(rgb[3 * pixel]), uint8_t(rgb[3 * pixel + 1]),
                  uint8_t(rgb[3 * pixel + 2]));
    return text;
}

// Dumps one frame from both tools and names the pixels that differ.
std::string DescribeDifference(const std::string& arguments, int frame) {
    // The directory is left in place, because the report sends the reader to the images in it.
    std::string directory = MakeTemporaryDirectory();
    std::string nativeDir = directory + "/native", wineDir = directory + "/wine";
    RunCommand("mkdir -p " + ShellQuote(nativeDir) + " " + ShellQuote(wineDir));
    std::string dump = " --dump " + std::to_string(frame) + " --ppm ";
    // Both tools repeat the scenario with its full arguments, so the dumped frame is reached
    // through the same keys and settings as the one that differed.
    RunCommand(NativeCommand(arguments + dump + ShellQuote(nativeDir)));
    RunCommand(WineCommand(arguments + dump + ShellQuote(wineDir)));
    std::string file = "/frame_" + std::to_string(frame) + ".ppm";
    Image native = ReadPpm(nativeDir + file), wine = ReadPpm(wineDir + file);

    std::ostringstream report;
    report << "frame " << frame << " differs (images in " << directory << ")";
    // The loop below reads both images at the same offsets, so it needs equal, non-empty data.
    if (native.rgb.size() != wine.rgb.size() || native.rgb.empty())
        return report.str() + ": the dumps could not be compared";
    size_t differing = 0;
    std::ostringstream pixels;
    // Pixels are numbered row by row from the top: at width 486, pixel 1000 is column 28 of row 2.
    for (size_t p = 0; p < native.rgb.size() / 3; p++) {
        if (native.rgb.compare(3 * p, 3, wine.rgb, 3 * p, 3) == 0) continue;
        // Every difference is counted, but only the first 40 are listed, to keep the report
        // readable.
        if (differing++ < 40)
            pixels << "\n  (" << p % size_t(native.width) << ", " << p / size_t(native.width) << ") ours "
                   << Hex(native.rgb, p) << " wine " << Hex(wine.rgb, p);
    }
    report << ": " << differing << " pixels" << pixels.str();
    return report.str();
}

class FrameConformance : public ::testing::TestWithParam<Scenario> {};

TEST_P(FrameConformance, EveryFrameHashesTheSameOnWine) {
    const Scenario& scenario = GetParam();
    std::string arguments = std::string("--size ") + scenario.size + " --frames " +
                            std::to_string(scenario.frames) + " " + scenario.options;
    FrameRun native = ParseRun(RunCommand(NativeCommand(arguments)), scenario.frames);
    // A native fault ends the test here, before the Wine run starts.
    ASSERT_EQ(native.fault, "") << "native tool";
    FrameRun wine = ParseRun(RunCommand(WineCommand(arguments)), scenario.frames);
    ASSERT_EQ(wine.fault, "") << "Windows tool on Wine";

    for (int frame = 1; frame <= scenario.frames; frame++) {
        if (native.hashes[frame - 1] == wine.hashes[frame - 1]) continue;
        int differingFrames = 0;
        // Counting can start at this frame because all the earlier ones matched.
        for (int f = frame; f <= scenario.frames; f++)
            differingFrames += native.hashes[f - 1] != wine.hashes[f - 1];
        // FAIL returns from the test, so the tools are run again for a dump only once, at the
        // first differing frame.
        FAIL() << differingFrames << " of " << scenario.frames << " frames differ; first "
               << DescribeDifference(arguments, frame);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, FrameConformance, ::testing::ValuesIn(SCENARIOS),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; });

}  // namespace
