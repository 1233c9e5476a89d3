/*
 * Builds an off-screen DC with a screen-compatible bitmap, reads its pixels back as RGB bytes and
 * frees it. `previousBitmap` links the three steps: it shows that creation succeeded, it takes the
 * bitmap's place during a read, and it goes back before the bitmap is deleted.
 */
#include "window_stand_in.h"

#include <cstring>

#include "bitmap_pixels.h"

WindowStandIn CreateWindowStandIn(int width, int height) {
    WindowStandIn window = {};
    window.width = width;
    window.height = height;
    window.screenDC = GetDC(NULL);
    if (!window.screenDC) return window;
    window.dc = CreateCompatibleDC(window.screenDC);
    window.bitmap = window.dc ? CreateCompatibleBitmap(window.screenDC, width, height) : NULL;
    window.previousBitmap = window.bitmap ? SelectObject(window.dc, window.bitmap) : NULL;
    // One test covers all three steps above, since each failure passes NULL on to the next.
    if (!window.previousBitmap) {
        if (window.bitmap) DeleteObject(window.bitmap);
        if (window.dc) DeleteDC(window.dc);
        ReleaseDC(NULL, window.screenDC);
        window.screenDC = window.dc = NULL;
    }
    return window;
}

bool ReadRgbPixels(WindowStandIn& window, std::vector<uint8_t>& rgb) {
    size_t pixelCount = size_t(window.width) * size_t(window.height);
    rgb.resize(pixelCount * 4);
    // GetDIBits wants the bitmap out of every DC while it reads.
    SelectObject(window.dc, window.previousBitmap);
    bool read = ReadBitmapPixelsInto(window.screenDC, window.bitmap, window.width, window.height, rgb.data());
    SelectObject(window.dc, window.bitmap);
    if (!read) return false;

    // Pixel i's three bytes never reach past its own four, so the narrowing runs forwards.
    uint8_t* bytes = rgb.data();
    for (size_t i = 0; i < pixelCount; i++) {
        uint32_t pixel;
        // The pixel is copied out before its bytes are overwritten: pixel 0 is read from bytes 0
        // to 3 and written to 0 to 2. 0x00112233 becomes 11 22 33.
        std::memcpy(&pixel, bytes + 4 * i, 4);
        bytes[3 * i] = uint8_t(pixel >> 16);
        bytes[3 * i + 1] = uint8_t(pixel >> 8);
        bytes[3 * i + 2] = uint8_t(pixel);
    }
    rgb.resize(pixelCount * 3);
    return true;
}

std::vector<uint8_t> ReadRgbPixels(WindowStandIn& window) {
    std::vector<uint8_t> rgb;
    if (!ReadRgbPixels(window, rgb)) rgb.clear();
    return rgb;
}

void DestroyWindowStandIn(WindowStandIn& window) {
    // A NULL dc means creation already released everything.
    if (!window.dc) return;
    // GDI does not delete a bitmap that is still selected into a DC.
    SelectObject(window.dc, window.previousBitmap);
    DeleteObject(window.bitmap);
    DeleteDC(window.dc);
    ReleaseDC(NULL, window.screenDC);
}
