// Single pixels, read and written through the DC's clip.
#include "gdi/device_context.h"

namespace gdi {

namespace {

uint32_t* PixelAt(const DeviceContext& dc, int x, int y) {
    uint32_t* found = nullptr;
    ForEachClipRect(dc, [&](const RECT& clip) {
        if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
            found = dc.surface->Row(y) + x;
    });
    return found;
}

}  // namespace

}  // namespace gdi

using namespace gdi;

COLORREF WINAPI GetPixel(HDC dc, int x, int y) {
    const DeviceContext* source = FindDC(dc);
    if (!source) return CLR_INVALID;
    source->surface->SettleToRead();
    const uint32_t* pixel = PixelAt(*source, x, y);
    return pixel ? ColorFromPixel(*pixel) : CLR_INVALID;
}

// Answers the colour the pixel takes, also for a pixel outside the clip, as Windows does.
COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color) {
    const DeviceContext* target = FindDC(dc);
    if (!target) return CLR_INVALID;
    uint32_t value = PixelFor(*target, color);
    target->surface->Settle();
    if (uint32_t* pixel = PixelAt(*target, x, y)) *pixel = value;
    return ColorFromPixel(value);
}
