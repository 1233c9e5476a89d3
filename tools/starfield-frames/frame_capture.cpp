/*
 * Repacks GDI's four-byte pixels as three-byte RGB, which is also the layout of a binary PPM's
 * body, so the writer puts out the bytes unchanged after a text header.
 */
#include "frame_capture.h"

#include <cstdio>

std::vector<uint8_t> ReadRgbPixels(HDC dc, HBITMAP bitmap, int width, int height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint8_t> bgrx(size_t(width) * size_t(height) * 4);
    GetDIBits(dc, bitmap, 0, UINT(height), bgrx.data(), &info, DIB_RGB_COLORS);

    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    // GDI's byte order is blue, green, red, unused: 10 20 30 00 becomes 30 20 10.
    for (size_t i = 0, o = 0; i < bgrx.size(); i += 4, o += 3) {
        rgb[o] = bgrx[i + 2];
        rgb[o + 1] = bgrx[i + 1];
        rgb[o + 2] = bgrx[i];
    }
    return rgb;
}

bool WritePpm(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = std::fprintf(file, "P6\n%d %d\n255\n", width, height) > 0 &&
                   std::fwrite(rgb.data(), 1, rgb.size(), file) == rgb.size();
    // fclose runs first so that the file is closed even after a failed write; flushing the last
    // bytes can fail here too.
    return std::fclose(file) == 0 && written;
}
