// starfield-frames: renders star frames from the programs' start state onto a DC that stands
// for the window and prints each frame's SHA-256, so two GDIs can be compared frame by frame.
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "common_handlers.h"
#include "frame_options.h"
#include "ppm_image.h"
#include "sha256.h"
#include "star_frame.h"
#include "window_stand_in.h"

StarSettings starSettings = {2, 1, 0};

int main(int argc, char** argv) {
    FrameToolOptions options;
    std::string fault = ParseFrameToolOptions(argc, argv, options);
    if (!fault.empty()) {
        std::fprintf(stderr, "starfield-frames: %s; %s\n", fault.c_str(), FRAME_TOOL_USAGE);
        return 2;
    }

    starSettings.speed = options.speed;
    AllocateStarPool();
    RECT clientRect = {0, 0, options.width, options.height};
    SetFrameGeometry(clientRect);
    WindowStandIn window = CreateWindowStandIn(options.width, options.height);
    HBRUSH blackBrush = (HBRUSH)GetStockObject(BLACK_BRUSH);

    int status = 0;
    size_t nextKey = 0;
    for (int frame = 1; frame <= options.frames && status == 0; frame++) {
        for (; nextKey < options.keys.size() && options.keys[nextKey].frame == frame; nextKey++)
            HandleControlKey(NULL, options.keys[nextKey].virtualKey);
        RenderStarFrame(window.dc, &clientRect, blackBrush);

        std::vector<uint8_t> rgb = ReadRgbPixels(window);
        std::printf("%d %s\n", frame, Sha256Hex(rgb.data(), rgb.size()).c_str());
        if (std::find(options.dumpFrames.begin(), options.dumpFrames.end(), frame) == options.dumpFrames.end())
            continue;
        std::string path = options.ppmDirectory + "/frame_" + std::to_string(frame) + ".ppm";
        if (!WritePpm(path, rgb, options.width, options.height)) {
            std::fprintf(stderr, "starfield-frames: cannot write %s\n", path.c_str());
            status = 1;
        }
    }

    DestroyWindowStandIn(window);
    ReleaseStarPool();
    return status;
}
