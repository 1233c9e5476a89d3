#include "window_stand_in.h"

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
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = window.width;
    info.bmiHeader.biHeight = -window.height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    size_t pixels = size_t(window.width) * size_t(window.height);
    std::vector<uint8_t> bgrx(pixels * 4);
    // GetDIBits wants the bitmap out of every DC while it reads.
    SelectObject(window.dc, window.previousBitmap);
    GetDIBits(window.screenDC, window.bitmap, 0, UINT(window.height), bgrx.data(), &info, DIB_RGB_COLORS);
    SelectObject(window.dc, window.bitmap);

    std::vector<uint8_t> rgb(pixels * 3);
    for (size_t i = 0; i < pixels; i++) {
        rgb[3 * i] = bgrx[4 * i + 2];
        rgb[3 * i + 1] = bgrx[4 * i + 1];
        rgb[3 * i + 2] = bgrx[4 * i];
    }
    return rgb;
}

void DestroyWindowStandIn(WindowStandIn& window) {
    SelectObject(window.dc, window.previousBitmap);
    DeleteObject(window.bitmap);
    DeleteDC(window.dc);
    ReleaseDC(NULL, window.screenDC);
}
