// Reading a frame back from a bitmap as R, G, B bytes, rows top to bottom, and writing it as
// a binary PPM image.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// The bitmap must not be selected into a DC while it is read.
std::vector<uint8_t> ReadRgbPixels(HDC dc, HBITMAP bitmap, int width, int height);
bool WritePpm(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height);
