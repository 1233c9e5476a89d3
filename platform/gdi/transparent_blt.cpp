// TransparentBlt: a copy that leaves the target alone wherever the source has the key colour
// exactly. A copy between different sizes picks the nearest source pixel; source pixels outside
// the source bitmap read as black, as on Windows.
#include "blit.h"
#include "fill.h"

namespace gdi {

namespace {

// Which source pixel, counted from the source rectangle's edge, target pixel i shows: the one
// under the target pixel's centre, a centre on a boundary taking the lower one.
struct Axis {
    int64_t target, source;

    int64_t operator()(int64_t i) const {
        if (target == source) return i;
        return int64_t((__int128(2 * i + 1) * source - 1) / (2 * target));
    }
};

}  // namespace

}  // namespace gdi

using namespace gdi;

BOOL WINAPI TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX,
                           int sourceY, int sourceWidth, int sourceHeight, UINT keyColor) {
    const DeviceContext* target = FindDC(dest);
    const DeviceContext* from = FindDC(source);
    if (!target || !from || width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0) return FALSE;
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) return TRUE;

    from->surface->Settle();
    target->surface->Settle();
    // A copy within one surface reads what was there before it began.
    Surface snapshot;
    const Surface* pixels = from->surface;
    if (pixels == target->surface) pixels = &(snapshot = *from->surface);

    uint32_t key = PixelFor(*from, keyColor);
    PixelMap map = MapBetween(*from, *target);
    Axis across{width, sourceWidth}, down{height, sourceHeight};
    RECT area = ExtentRect(x, y, width, height);
    ForEachClipRect(*target, [&](const RECT& clip) {
        RECT part = IntersectRects(area, clip);
        for (LONG row = part.top; row < part.bottom; ++row) {
            int64_t sy = sourceY + down(int64_t(row) - y);
            const uint32_t* sourceRow = sy >= 0 && sy < pixels->height ? pixels->Row(int32_t(sy)) : nullptr;
            uint32_t* to = target->surface->Row(row);
            for (LONG col = part.left; col < part.right; ++col) {
                int64_t sx = sourceX + across(int64_t(col) - x);
                uint32_t pixel = sourceRow && sx >= 0 && sx < pixels->width ? sourceRow[sx] : 0;
                if (pixel != key) to[col] = map(pixel);
            }
        }
    });
    return TRUE;
}
