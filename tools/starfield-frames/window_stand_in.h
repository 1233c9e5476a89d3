// A DC that stands for the main window: a memory DC holding a bitmap of the client size made
// compatible with the screen, as a window's own DC would be, and read back as R, G, B bytes.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

struct WindowStandIn {
    HDC screenDC;
    HDC dc;  // NULL when the GDI refused any part of the stand-in; nothing is held then
    HBITMAP bitmap;
    HGDIOBJ previousBitmap;
    int width;
    int height;
};

WindowStandIn CreateWindowStandIn(int width, int height);
// Rows top to bottom, three bytes per pixel in R, G, B order, into rgb. The 32-bit read-back
// lands in rgb's own storage and is narrowed there, so beside the bitmap the frame is held
// once. False when GetDIBits delivers less than the whole frame; std::bad_alloc when the
// storage cannot be had.
bool ReadRgbPixels(WindowStandIn& window, std::vector<uint8_t>& rgb);
// Empty when the frame cannot be read.
std::vector<uint8_t> ReadRgbPixels(WindowStandIn& window);
void DestroyWindowStandIn(WindowStandIn& window);
