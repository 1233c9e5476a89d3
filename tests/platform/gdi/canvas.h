// Test fixture: a memory DC holding a 32-bit bitmap, made compatible with a surface DC the way
// the programs make theirs from a window DC, plus a reader that turns pixels into rows of
// characters so expected pictures can be written literally.
#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "gdi/region.h"
#include "gdi/surface.h"
#include "gdi/surface_dc.h"

namespace gditest {

class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height) {
        HDC screen = gdi::CreateSurfaceDC(&screenSurface_, gdi::Region(screenSurface_.Bounds()));
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, width, height);
        previous_ = SelectObject(dc, bitmap);
        gdi::DeleteSurfaceDC(screen);
    }
    ~Canvas() {
        SelectObject(dc, previous_);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void Fill(COLORREF color) const {
        HBRUSH brush = CreateSolidBrush(color);
        RECT all{0, 0, width_, height_};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }

    HDC dc;
    HBITMAP bitmap;

private:
    int width_, height_;
    gdi::Surface screenSurface_{8, 8};
    HGDIOBJ previous_;
};

// One character per pixel of `dc` (read with GetPixel) over width × height: the letter given
// for its colour, '?' for any other colour.
inline std::vector<std::string> Picture(HDC dc, int width, int height,
                                        const std::map<COLORREF, char>& letters) {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            auto found = letters.find(GetPixel(dc, x, y));
            row += found == letters.end() ? '?' : found->second;
        }
        rows.push_back(row);
    }
    return rows;
}

inline std::vector<std::string> Picture(const gdi::Surface& surface,
                                        const std::map<COLORREF, char>& letters) {
    std::vector<std::string> rows;
    for (int y = 0; y < surface.height; ++y) {
        std::string row;
        for (int x = 0; x < surface.width; ++x) {
            auto found = letters.find(gdi::ColorFromPixel(surface.Row(y)[x]));
            row += found == letters.end() ? '?' : found->second;
        }
        rows.push_back(row);
    }
    return rows;
}

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

}  // namespace gditest
