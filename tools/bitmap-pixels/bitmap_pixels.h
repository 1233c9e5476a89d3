// Reads a 32-bit bitmap back through GetDIBits, the same way on our runtime and on a real
// GDI, for the tools that compare what the two draw.
#pragma once
#include <windows.h>

#include <vector>

// Rows top to bottom, one 0x00RRGGBB value per pixel (blue in the low byte, as in memory),
// into width * height DWORDs at pixels. False unless GetDIBits delivered every row.
bool ReadBitmapPixelsInto(HDC dc, HBITMAP bitmap, int width, int height, void* pixels);
// The same into a new vector, for the probes, which compare whatever comes back.
std::vector<DWORD> ReadBitmapPixels(HDC dc, HBITMAP bitmap, int width, int height);
