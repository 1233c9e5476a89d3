#include "gdi/device_context.h"

#include "gdi/bitmap.h"
#include "gdi/surface_dc.h"

namespace gdi {

namespace {

// A new DC holds each kind's default object: stock pen, brush and font, and for a memory DC
// the stock 1×1 bitmap.
HDC CreateDC(DWORD type, Surface* surface, const Region* clip) {
    HDC handle = HDC(DeviceContexts().Create(type));
    DeviceContext* dc = FindDC(handle);
    if (!dc) return nullptr;
    dc->surface = surface;
    if (clip) {
        dc->clipped = true;
        dc->clip = *clip;
        dc->clip.IntersectWith(surface->Bounds());
    }
    for (Kind kind : {Kind::Pen, Kind::Brush, Kind::Font}) {
        ObjectStore* store = StoreOf(kind);
        HGDIOBJ object = store ? store->DefaultSelection() : nullptr;
        if (object) SwapSelection(*dc, kind, object, *store->FindHeader(object));
    }
    if (type == OBJ_MEMDC) {
        HGDIOBJ bitmap = DefaultBitmap();
        SwapSelection(*dc, Kind::Bitmap, bitmap, *Bitmaps().Find(bitmap));
    }
    return handle;
}

}  // namespace

ObjectTable<DeviceContext, Kind::DeviceContext>& DeviceContexts() {
    static ObjectTable<DeviceContext, Kind::DeviceContext> table;
    return table;
}

DeviceContext* FindDC(HDC dc) { return DeviceContexts().Find(dc); }

bool DestroyDC(HDC handle) {
    DeviceContext* dc = FindDC(handle);
    if (!dc) return false;
    for (size_t kind = 0; kind < kKindCount; ++kind)
        Release(dc->selected[kind].handle, dc->selected[kind].object, Kind(kind));
    DeviceContexts().Destroy(handle);
    return true;
}

HGDIOBJ SwapSelection(DeviceContext& dc, Kind kind, HGDIOBJ handle, ObjectHeader& object) {
    Selection previous = dc.Selected(kind);
    Hold(object);
    dc.Selected(kind) = Selection{handle, &object};
    if (kind == Kind::Bitmap) UseBitmapSurface(dc, static_cast<Bitmap&>(object));
    Release(previous.handle, previous.object, kind);
    return previous.handle;
}

uint32_t PixelFor(const DeviceContext& dc, COLORREF color) {
    // Plain and palette-relative RGB values carry their colour; other forms paint black.
    uint32_t form = color >> 24;
    COLORREF rgb = (form == 0 || form == 2) ? color & 0xFFFFFF : 0;
    if (dc.monochrome) {
        // The nearer of black and white.
        return GetRValue(rgb) + GetGValue(rgb) + GetBValue(rgb) > 382 ? 0xFFFFFF : 0;
    }
    return PixelFromColor(rgb);
}

HDC CreateSurfaceDC(Surface* surface, const Region& clip) {
    return surface ? CreateDC(OBJ_DC, surface, &clip) : nullptr;
}

bool DeleteSurfaceDC(HDC handle) {
    const DeviceContext* dc = FindDC(handle);
    return dc && !dc->IsMemory() && DestroyDC(handle);
}

}  // namespace gdi

using namespace gdi;

HDC WINAPI CreateCompatibleDC(HDC dc) {
    if (dc && !FindDC(dc)) return nullptr;
    return CreateDC(OBJ_MEMDC, nullptr, nullptr);
}

// The platform deletes window DCs this way too; their owner then finds them gone.
BOOL WINAPI DeleteDC(HDC dc) { return DestroyDC(dc); }

BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
    DeviceContext* target = FindDC(dc);
    if (!target) return FALSE;
    if (previous) *previous = target->position;
    target->position = POINT{x, y};
    return TRUE;
}
