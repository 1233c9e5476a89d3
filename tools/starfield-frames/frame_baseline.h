// What a frame's own surface work costs without the stars: one FillRect of a client-sized
// surface and one BitBlt of it to the window. The benchmarks compare frames with it.
#pragma once
#include <windows.h>

#include "window_stand_in.h"

struct FrameBaseline {
    HDC surface;
    HBITMAP bitmap;
    HGDIOBJ previousBitmap;
    RECT clientRect;
    HBRUSH fillBrush;
};

FrameBaseline CreateFrameBaseline(const WindowStandIn& window);
void FillAndCopy(const FrameBaseline& baseline, const WindowStandIn& window);
void DestroyFrameBaseline(FrameBaseline& baseline);
