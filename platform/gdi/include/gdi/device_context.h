// Device contexts: memory DCs that draw into their selected bitmap, and surface DCs that draw
// onto a window system surface within a clip. A DC record holds what the drawing functions
// read: the target surface, the selected objects of every kind, the current position and the
// text attributes the text code uses.
#pragma once
#include <windows.h>

#include <array>
#include <cstddef>
#include <cstring>

#include "gdi/object_table.h"
#include "gdi/region.h"
#include "gdi/surface.h"

namespace gdi {

struct Selection {
    HGDIOBJ handle = nullptr;
    ObjectHeader* object = nullptr;  // valid while selected: a held object is never destroyed
};

struct DeviceContext : ObjectHeader {
    Surface* surface = nullptr;  // the selected bitmap's pixels, or the window system's surface
    bool monochrome = false;     // the surface holds a 1 bpp bitmap: pixels are black or white
    bool clipped = false;        // surface DCs: drawing is limited to `clip`
    Region clip;
    std::array<Selection, kKindCount> selected;
    POINT position{0, 0};
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF backgroundColor = RGB(255, 255, 255);
    int backgroundMode = OPAQUE;

    explicit DeviceContext(DWORD objectType) { type = objectType; }

    bool IsMemory() const { return type == OBJ_MEMDC; }
    Selection& Selected(Kind kind) { return selected[size_t(kind)]; }
    template <typename T>
    T* SelectedObject(Kind kind) const {
        return static_cast<T*>(selected[size_t(kind)].object);
    }
};

extern ObjectTable<DeviceContext, Kind::DeviceContext> deviceContexts;
inline DeviceContext* FindDC(HDC dc) { return deviceContexts.Find(dc); }
// Deletes any DC, releasing what it holds selected.
bool DestroyDC(HDC dc);

// The current position is stored and read as one 8-byte word: LineTo reads it right after
// MoveToEx stored it, and a load is served from a store still in flight only when both
// cover the same bytes.
static_assert(sizeof(POINT) == sizeof(uint64_t) && offsetof(POINT, y) == sizeof(LONG));
inline void SetPosition(DeviceContext& dc, LONG x, LONG y) {
    uint64_t word = uint64_t(uint32_t(x)) | uint64_t(uint32_t(y)) << 32;
    std::memcpy(&dc.position, &word, sizeof word);
}
inline POINT Position(const DeviceContext& dc) {
    uint64_t word;
    std::memcpy(&word, &dc.position, sizeof word);
    return POINT{LONG(uint32_t(word)), LONG(uint32_t(word >> 32))};
}

// Makes the DC hold `object` (of `kind`, already checked selectable) and returns what it held.
HGDIOBJ SwapSelection(DeviceContext& dc, Kind kind, HGDIOBJ handle, ObjectHeader& object);

// Destroys an object a DC has just let go of, as its deletion was waiting for that, and
// returns its handle: SelectObject's result all the same.
HGDIOBJ DestroyLetGo(HGDIOBJ handle, Kind kind);

// The swap alone, for kinds whose selection changes nothing else in the DC (all but bitmaps).
inline HGDIOBJ ExchangeSelection(DeviceContext& dc, Kind kind, HGDIOBJ handle, ObjectHeader& object) {
    Selection previous = dc.Selected(kind);
    Hold(object);
    dc.Selected(kind) = Selection{handle, &object};
    if (LetGo(previous.object)) [[unlikely]]
        return DestroyLetGo(previous.handle, kind);
    return previous.handle;
}

// The pixel value a colour surface's pixel takes on the DC's surface.
inline uint32_t PixelOnSurface(const DeviceContext& dc, uint32_t pixel) {
    if (dc.monochrome) {
        // The nearer of black and white.
        uint32_t sum = (pixel >> 16) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
        return sum > 382 ? 0xFFFFFF : 0;
    }
    return pixel;
}

// The pixel value a colour takes on the DC's surface.
inline uint32_t PixelFor(const DeviceContext& dc, COLORREF color) {
    return PixelOnSurface(dc, PixelOfColorRef(color));
}

// Before drawing on `area` of the DC's surface: a stale surface is cleared first unless the
// drawing covers it whole.
inline void PrepareToDraw(const DeviceContext& dc, const RECT& area) {
    Surface& s = *dc.surface;
    if (!dc.clipped && area.left <= 0 && area.top <= 0 && area.right >= s.width && area.bottom >= s.height)
        s.Overwrite();
    else
        s.Settle();
}

// Calls draw(rect) for each disjoint part of where the DC may draw, each within its surface.
// A memory DC draws on its whole bitmap, with no clip set-up per call.
template <typename F>
void ForEachClipRect(const DeviceContext& dc, F&& draw) {
    RECT bounds = dc.surface->Bounds();
    if (!dc.clipped) {
        draw(bounds);
        return;
    }
    for (const RECT& r : dc.clip.Rects()) {
        RECT part = IntersectRects(r, bounds);
        if (!IsEmptyRect(part)) draw(part);
    }
}

}  // namespace gdi
