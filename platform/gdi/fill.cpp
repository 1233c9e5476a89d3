/*
 * Turns a rectangle or a position and extent into normalized pixel bounds, then fills their
 * overlap with each clip part of the DC with one pixel value, whole runs at a time.
 */
#include "fill.h"

#include <algorithm>

#include "pen_brush.h"

namespace gdi {

namespace {

// One axis of ExtentRect, kept within LONG.
void Span(int64_t start, int64_t extent, LONG& from, LONG& to) {
    int64_t a = start, b = start + extent;
    // The first assignment reads the old b, so the order matters: start 10, extent -3 gives b = 7,
    // then a = 8, b = 11, covering pixels 8 to 10.
    if (extent < 0) a = b + 1, b = start + 1;
    from = LONG(std::clamp<int64_t>(a, INT32_MIN, INT32_MAX));
    to = LONG(std::clamp<int64_t>(b, INT32_MIN, INT32_MAX));
}

}  // namespace

RECT ExtentRect(int64_t x, int64_t y, int64_t width, int64_t height) {
    RECT r;
    Span(x, width, r.left, r.right);
    Span(y, height, r.top, r.bottom);
    return r;
}

void FillArea(const DeviceContext& dc, const RECT& area, uint32_t pixel) {
    // Must precede any Row call, which asserts that the surface is not stale.
    PrepareToDraw(dc, area);
    ForEachClipRect(dc, [&](const RECT& clip) {
        RECT part = IntersectRects(area, clip);
        if (IsEmptyRect(part)) return;
        Surface& s = *dc.surface;
        size_t width = size_t(part.right - part.left);
        // Rows that span the whole surface are one run.
        if (width == size_t(s.width)) {
            // Rows have no padding and part lies within the surface, so full width means left is 0
            // and the rows are contiguous.
            FillPixels(s.Row(part.top), width * size_t(part.bottom - part.top), pixel);
            return;
        }
        for (LONG y = part.top; y < part.bottom; ++y) FillPixels(s.Row(y) + part.left, width, pixel);
    });
}

}  // namespace gdi

using namespace gdi;

int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    const DeviceContext* target = FindDC(dc);
    const Brush* fill = FindFillBrush(brush);
    if (!target || !rect || !fill) return 0;
    // A null brush paints nothing but still counts as success. The extents are subtracted in 64
    // bits because right - left can overflow LONG.
    if (!fill->null)
        FillArea(*target,
                 ExtentRect(rect->left, rect->top, int64_t(rect->right) - rect->left,
                            int64_t(rect->bottom) - rect->top),
                 PixelFor(*target, fill->color));
    return 1;
}
