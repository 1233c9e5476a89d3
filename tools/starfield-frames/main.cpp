// starfield-frames: renders star frames from the programs' start state onto a DC that stands
// for the window and prints each frame's SHA-256, so two GDIs can be compared frame by frame.
// On request it also writes chosen frames as PPM images and all of them as an animated GIF.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "common_handlers.h"
#include "frame_options.h"
#include "ppm_image.h"
#include "sha256.h"
#include "standard_output.h"
#include "star_frame.h"
#include "window_stand_in.h"
#ifdef FRAME_TOOL_WRITES_GIF
#include "gif_animation.h"
#endif

StarSettings starSettings = {2, 1, 0};

namespace {

// Takes each frame's pixels after its hash line; "" or the fault that ends the run.
using FrameSink = std::function<std::string(const std::vector<uint8_t>& rgb)>;

// Renders, hashes and writes every frame; "" when all of it was delivered, else the first fault.
std::string RenderFrames(const FrameToolOptions& options, WindowStandIn& window, const FrameSink& sink) {
    RECT clientRect = {0, 0, options.width, options.height};
    HBRUSH blackBrush = (HBRUSH)GetStockObject(BLACK_BRUSH);
    size_t nextKey = 0;
    std::string fault;
    for (int frame = 1; frame <= options.frames && fault.empty(); frame++) {
        for (; nextKey < options.keys.size() && options.keys[nextKey].frame == frame; nextKey++)
            HandleControlKey(NULL, options.keys[nextKey].virtualKey);
        // Dropped before the next frame renders, while the renderer holds its own surface.
        std::vector<uint8_t> rgb;
        std::string frameName = "frame " + std::to_string(frame);
        try {
            RenderStarFrame(window.dc, &clientRect, blackBrush);
            if (!ReadRgbPixels(window, rgb)) return "cannot read " + frameName;
        } catch (const std::bad_alloc&) {  // our runtime's allocations throw where Windows' return NULL
            return "cannot draw " + frameName + ": out of memory";
        }
        std::string hash = Sha256Hex(rgb.data(), rgb.size());
        if (hash.empty()) return "cannot hash " + frameName;
        fault = WriteStandardOutput(std::to_string(frame) + " " + hash + "\n");
        if (fault.empty() && std::count(options.dumpFrames.begin(), options.dumpFrames.end(), frame))
            fault = WritePpm(options.ppmDirectory + "/frame_" + std::to_string(frame) + ".ppm", rgb,
                             options.width, options.height);
        if (fault.empty() && sink) fault = sink(rgb);
    }
    return fault;
}

std::string RenderFramesToOutputs(const FrameToolOptions& options, WindowStandIn& window) {
#ifdef FRAME_TOOL_WRITES_GIF
    if (!options.gifPath.empty()) {
        GifAnimation animation;
        std::string fault =
            OpenGifAnimation(animation, options.gifPath, options.width, options.height, options.gifDelayMs);
        if (fault.empty())
            fault = RenderFrames(options, window, [&](const std::vector<uint8_t>& rgb) {
                return AddGifFrame(animation, rgb);
            });
        std::string closed = CloseGifAnimation(animation, fault.empty());
        return fault.empty() ? closed : fault;
    }
#endif
    return RenderFrames(options, window, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    FrameToolOptions options;
    std::string fault = ParseFrameToolOptions(argc, argv, options);
    if (!fault.empty()) {
        std::fprintf(stderr, "starfield-frames: %s; %s\n", fault.c_str(), FRAME_TOOL_USAGE);
        return 2;
    }
    if (!StandardOutputIsOpen()) {
        std::fprintf(stderr, "starfield-frames: cannot write standard output: %s\n", std::strerror(EBADF));
        return 1;
    }

    starSettings.speed = options.speed;
    AllocateStarPool();
    RECT clientRect = {0, 0, options.width, options.height};
    SetFrameGeometry(clientRect);
    WindowStandIn window = {};
    try {
        window = CreateWindowStandIn(options.width, options.height);
    } catch (const std::bad_alloc&) {  // window keeps its NULL dc
    }
    if (!window.dc)
        fault = "cannot create a " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                " bitmap for the window";
    else
        fault = RenderFramesToOutputs(options, window);
    if (fault.empty()) fault = FlushStandardOutput();

    DestroyWindowStandIn(window);
    ReleaseStarPool();
    if (fault.empty()) return 0;
    std::fprintf(stderr, "starfield-frames: %s\n", fault.c_str());
    return 1;
}
