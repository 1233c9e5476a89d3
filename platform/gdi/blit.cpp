/*
 * Carries out BitBlt: copies between DCs with conversion between monochrome and colour, and fills
 * for the operations that need no source. A copy travels as a target rectangle plus an offset (dx,
 * dy) that leads from a target pixel to its source pixel. CopyFrom first cuts the rectangle to
 * what the source can supply, then CopyArea walks the target's clip rectangles and moves the rows,
 * through a PixelMap where the formats differ. Target pixels with no source pixel behind them are
 * left as they were.
 */
#include "blit.h"

#include <algorithm>
#include <cstring>

#include "fill.h"
#include "pen_brush.h"

namespace gdi {

// Each colour is turned into a pixel for the DC on whose side it is used: black and white are
// written to the target, while the background is compared with pixels read from the source. DCs of
// the same format keep the default mode, a plain copy.
PixelMap MapBetween(const DeviceContext& source, const DeviceContext& target) {
    PixelMap map;
    if (source.monochrome && !target.monochrome) {
        map.mode = PixelMap::Mode::MonoToColor;
        map.black = PixelFor(target, target.textColor);
        map.white = PixelFor(target, target.backgroundColor);
    } else if (!source.monochrome && target.monochrome) {
        map.mode = PixelMap::Mode::ColorToMono;
        map.background = PixelFor(source, source.backgroundColor);
    }
    return map;
}

namespace {

// The part of `area` whose pixels, moved by (dx, dy), fall inside `bounds`.
RECT PartWithin(const RECT& area, int64_t dx, int64_t dy, const RECT& bounds) {
    // Bounds are moved back by the offset into target coordinates. With area 0 to 10, dx = -3 and
    // a source 8 wide, the left edge becomes max(0, 3) = 3 and the right min(10, 11) = 10.
    RECT part{LONG(std::max<int64_t>(area.left, bounds.left - dx)),
              LONG(std::max<int64_t>(area.top, bounds.top - dy)),
              LONG(std::min<int64_t>(area.right, bounds.right - dx)),
              LONG(std::min<int64_t>(area.bottom, bounds.bottom - dy))};
    return IsEmptyRect(part) ? RECT{0, 0, 0, 0} : part;
}

// Copies the target's `area` from `source` at offset (dx, dy); `area` lies within the source.
void CopyArea(const DeviceContext& target, const RECT& area, const Surface& source, int64_t dx, int64_t dy,
              const PixelMap& map) {
    ForEachClipRect(target, [&](const RECT& clip) {
        RECT part = IntersectRects(area, clip);
        if (IsEmptyRect(part)) return;
        size_t width = size_t(part.right - part.left);
        // Whole rows of two surfaces of one width are one run.
        if (map.mode == PixelMap::Mode::Same && width == size_t(source.width) &&
            source.width == target.surface->width) {
            // A part as wide as the source, and lying within it, must start at source column 0, so
            // dx needs no adding here; dy still picks the first row.
            std::memcpy(target.surface->Row(part.top), source.Row(int32_t(part.top + dy)),
                        width * size_t(part.bottom - part.top) * sizeof(uint32_t));
            return;
        }
        for (LONG y = part.top; y < part.bottom; ++y) {
            const uint32_t* from = source.Row(int32_t(y + dy)) + (part.left + dx);
            uint32_t* to = target.surface->Row(y) + part.left;
            if (map.mode == PixelMap::Mode::Same)
                std::memcpy(to, from, width * sizeof(uint32_t));
            else
                std::transform(from, from + width, to, map);
        }
    });
}

void CopyFrom(const DeviceContext& target, RECT area, const DeviceContext& source, int64_t dx, int64_t dy) {
    area = PartWithin(area, dx, dy, source.surface->Bounds());
    if (IsEmptyRect(area)) return;
    // A bitmap can hold reused storage that was not cleared, so the source is settled before its
    // pixels are read.
    source.surface->Settle();
    PrepareToDraw(target, area);
    PixelMap map = MapBetween(source, target);
    if (source.surface != target.surface) {
        CopyArea(target, area, *source.surface, dx, dy, map);
        return;
    }
    // A copy within one surface reads a snapshot, so no pixel is read after it was written.
    Surface snapshot(area.right - area.left, area.bottom - area.top);
    for (LONG y = area.top; y < area.bottom; ++y) {
        const uint32_t* from = source.surface->Row(int32_t(y + dy)) + (area.left + dx);
        std::copy_n(from, snapshot.width, snapshot.Row(y - area.top));
    }
    // The snapshot already includes (dx, dy) and starts at the area's corner, so the offset only
    // takes that corner away: with area.left = 20, target column 20 reads snapshot column 0.
    CopyArea(target, area, snapshot, -int64_t(area.left), -int64_t(area.top), map);
}

}  // namespace

}  // namespace gdi

using namespace gdi;

BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                   DWORD rop) {
    const DeviceContext* target = FindDC(dest);
    if (!target) return FALSE;
    RECT area = ExtentRect(x, y, width, height);
    switch (rop) {
        case SRCCOPY: {
            const DeviceContext* from = FindDC(source);
            if (!from) return FALSE;
            // Target x plus this offset gives the source x: for x = 100 and sourceX = 30 it is
            // -70. Widening before the subtraction keeps extreme coordinates from overflowing int.
            CopyFrom(*target, area, *from, int64_t(sourceX) - x, int64_t(sourceY) - y);
            return TRUE;
        }
        case PATCOPY: {
            const Brush* brush = target->SelectedObject<Brush>(Kind::Brush);
            // A null brush paints nothing, and the call still succeeds.
            if (brush && !brush->null) FillArea(*target, area, PixelFor(*target, brush->color));
            return TRUE;
        }
        case BLACKNESS: FillArea(*target, area, PixelFor(*target, RGB(0, 0, 0))); return TRUE;
        case WHITENESS: FillArea(*target, area, PixelFor(*target, RGB(255, 255, 255))); return TRUE;
        default: return FALSE;
    }
}
