/*
 * Keeps a bitmap selected into a memory DC from creation to destruction, so that each fill and
 * copy repeats only those two calls.
 */
#include "frame_baseline.h"

FrameBaseline CreateFrameBaseline(const WindowStandIn& window) {
    FrameBaseline baseline;
    baseline.surface = CreateCompatibleDC(window.dc);
    // Made from the window's DC, because a new memory DC holds a monochrome bitmap and would yield
    // another.
    baseline.bitmap = CreateCompatibleBitmap(window.dc, window.width, window.height);
    baseline.previousBitmap = SelectObject(baseline.surface, baseline.bitmap);
    baseline.clientRect = RECT{0, 0, window.width, window.height};
    baseline.fillBrush = (HBRUSH)GetStockObject(BLACK_BRUSH);
    return baseline;
}

void FillAndCopy(const FrameBaseline& baseline, const WindowStandIn& window) {
    FillRect(baseline.surface, &baseline.clientRect, baseline.fillBrush);
    BitBlt(window.dc, 0, 0, window.width, window.height, baseline.surface, 0, 0, SRCCOPY);
}

void DestroyFrameBaseline(FrameBaseline& baseline) {
    // A bitmap must leave its DC before it is deleted.
    SelectObject(baseline.surface, baseline.previousBitmap);
    DeleteObject(baseline.bitmap);
    DeleteDC(baseline.surface);
}
