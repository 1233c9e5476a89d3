// starfield-frames: renders star frames from the programs' start state onto a DC that stands
// for the window and prints each frame's SHA-256, so two GDIs can be compared frame by frame.
#include <windows.h>

#include <cstdio>

#include "control_keys.h"
#include "frame_capture.h"
#include "frame_options.h"
#include "sha256.h"
#include "star_frame.h"

StarSettings starSettings = {2, 1, 0};

int main(int argc, char** argv)
{
    FrameToolOptions options;
    std::string fault = ParseFrameToolOptions(argc, argv, options);
    if (!fault.empty()) {
        std::fprintf(stderr, "starfield-frames: %s; %s\n", fault.c_str(), FRAME_TOOL_USAGE);
        return 2;
    }

    starSettings.speed = options.speed;
    starPoolHandle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(StarPool));
    starPool = (StarPool*)GlobalLock(starPoolHandle);
    RECT clientRect = {0, 0, options.width, options.height};
    SetFrameGeometry(clientRect);

    HDC screenDC = GetDC(NULL);
    HDC windowDC = CreateCompatibleDC(screenDC);
    HBITMAP windowBitmap = CreateCompatibleBitmap(screenDC, options.width, options.height);
    HGDIOBJ previousBitmap = SelectObject(windowDC, windowBitmap);
    HBRUSH blackBrush = (HBRUSH)GetStockObject(BLACK_BRUSH);

    int status = 0;
    size_t nextKey = 0;
    for (int frame = 1; frame <= options.frames && status == 0; frame++) {
        for (; nextKey < options.keys.size() && options.keys[nextKey].frame == frame; nextKey++)
            HandleControlKey(NULL, options.keys[nextKey].virtualKey);
        RenderStarFrame(windowDC, &clientRect, blackBrush);

        SelectObject(windowDC, previousBitmap);
        std::vector<uint8_t> rgb = ReadRgbPixels(screenDC, windowBitmap, options.width, options.height);
        SelectObject(windowDC, windowBitmap);
        std::printf("%d %s\n", frame, Sha256Hex(rgb.data(), rgb.size()).c_str());

        for (int dump : options.dumpFrames) {
            if (dump != frame) continue;
            std::string path = options.ppmDirectory + "/frame_" + std::to_string(frame) + ".ppm";
            if (!WritePpm(path, rgb, options.width, options.height)) {
                std::fprintf(stderr, "starfield-frames: cannot write %s\n", path.c_str());
                status = 1;
            }
            break;
        }
    }

    SelectObject(windowDC, previousBitmap);
    DeleteObject(windowBitmap);
    DeleteDC(windowDC);
    ReleaseDC(NULL, screenDC);
    GlobalUnlock(starPoolHandle);
    GlobalFree(starPoolHandle);
    return status;
}
