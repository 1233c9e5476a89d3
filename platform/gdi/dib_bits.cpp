// GetDIBits: a bitmap's pixels as a device-independent 32-bit image, bottom-up or top-down.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "bitmap.h"

using namespace gdi;

// Scan lines count from the bottom of the image in both orders; the image's rows line up
// with the bitmap's from the top, and rows or columns the bitmap lacks read as zero. Answers
// the number of scan lines taken from the bitmap.
int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT) {
    Bitmap* source = bitmaps.Find(bitmap);
    if (!FindDC(dc) || !source || !info) return 0;
    BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biBitCount != 32 || header.biCompression != BI_RGB || header.biWidth <= 0 ||
        header.biHeight == 0)
        return 0;
    int64_t width = header.biWidth, height = std::llabs(int64_t(header.biHeight));
    header.biSizeImage = DWORD(width * height * 4);
    if (!bits) return 1;

    int64_t end = std::min<int64_t>(int64_t(start) + lines, height);
    if (int64_t(start) >= end) return 0;
    bool topDown = header.biHeight < 0;
    source->surface.Settle();
    const Surface& pixels = source->surface;
    size_t copyWidth = size_t(std::min<int64_t>(width, pixels.width));
    int copied = 0;
    for (int64_t line = start; line < end; ++line) {
        int64_t row = height - 1 - line;  // from the top
        int64_t slot = topDown ? row - (height - end) : line - start;
        uint32_t* to = static_cast<uint32_t*>(bits) + slot * width;
        std::fill_n(to, width, 0u);
        if (row < pixels.height) {
            std::memcpy(to, pixels.Row(int32_t(row)), copyWidth * sizeof(uint32_t));
            ++copied;
        }
    }
    return copied;
}
