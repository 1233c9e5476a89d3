// A DC that stands for the main window: a memory DC holding a bitmap of the client size made
// compatible with the screen, as a window's own DC would be, and read back as R, G, B bytes.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

struct WindowStandIn {
    HDC screenDC;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previousBitmap;
    int width;
    int height;
};

WindowStandIn CreateWindowStandIn(int width, int height);
// Rows top to bottom, three bytes per pixel in R, G, B order.
std::vector<uint8_t> ReadRgbPixels(WindowStandIn& window);
void DestroyWindowStandIn(WindowStandIn& window);
