/*
 * Asks GetDIBits for 32-bit pixels, whose rows need no padding, so width * height DWORDs hold the
 * picture; the vector form starts out zeroed and drops the result, so whatever GetDIBits did not
 * write stays 0.
 */
#include "bitmap_pixels.h"

bool ReadBitmapPixelsInto(HDC dc, HBITMAP bitmap, int width, int height, void* pixels) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return GetDIBits(dc, bitmap, 0, UINT(height), pixels, &info, DIB_RGB_COLORS) == height;
}

std::vector<DWORD> ReadBitmapPixels(HDC dc, HBITMAP bitmap, int width, int height) {
    std::vector<DWORD> pixels(size_t(width) * size_t(height));
    ReadBitmapPixelsInto(dc, bitmap, width, height, pixels.data());
    return pixels;
}
