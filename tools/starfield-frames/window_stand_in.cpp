#include "window_stand_in.h"

#include "bitmap_pixels.h"

WindowStandIn CreateWindowStandIn(int width, int height) {
    WindowStandIn window;
    window.screenDC = GetDC(NULL);
    window.dc = CreateCompatibleDC(window.screenDC);
    window.bitmap = CreateCompatibleBitmap(window.screenDC, width, height);
    window.previousBitmap = SelectObject(window.dc, window.bitmap);
    window.width = width;
    window.height = height;
    return window;
}

std::vector<uint8_t> ReadRgbPixels(WindowStandIn& window) {
    // GetDIBits wants the bitmap out of every DC while it reads.
    SelectObject(window.dc, window.previousBitmap);
    std::vector<DWORD> pixels = ReadBitmapPixels(window.screenDC, window.bitmap, window.width, window.height);
    SelectObject(window.dc, window.bitmap);

    std::vector<uint8_t> rgb(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); i++) {
        rgb[3 * i] = BYTE(pixels[i] >> 16);
        rgb[3 * i + 1] = BYTE(pixels[i] >> 8);
        rgb[3 * i + 2] = BYTE(pixels[i]);
    }
    return rgb;
}

void DestroyWindowStandIn(WindowStandIn& window) {
    SelectObject(window.dc, window.previousBitmap);
    DeleteObject(window.bitmap);
    DeleteDC(window.dc);
    ReleaseDC(NULL, window.screenDC);
}
