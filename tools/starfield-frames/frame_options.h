// The frame tool's command line: frame size, frame count, start speed, key presses between
// frames, which frames to write as images, and an animated GIF of them all.
#pragma once
#include <string>
#include <vector>

struct KeyPress {
    int frame;            // applied after frame - 1, before this frame is rendered
    unsigned virtualKey;  // VK_PRIOR, VK_NEXT or TRAIL_KEY
};

struct FrameToolOptions {
    int width = 0;
    int height = 0;
    int frames = 0;
    unsigned speed = 2;
    std::vector<KeyPress> keys;  // by frame, and in the listed order within one frame
    std::string ppmDirectory;
    std::vector<int> dumpFrames;
    std::string gifPath;  // empty: no GIF
    int gifDelayMs = 20;
};

extern const char FRAME_TOOL_USAGE[];

// Fills options from argv[1..]; returns "" on success, else a one-line description of the fault.
std::string ParseFrameToolOptions(int argc, const char* const* argv, FrameToolOptions& options);
