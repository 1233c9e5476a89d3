#include "gdi/device_context.h"

#include "bitmap.h"
#include "gdi/surface_dc.h"

namespace gdi {

namespace {

// A new DC holds each kind's default object: stock pen, brush and font, and for a memory DC
// the stock 1×1 bitmap.
HDC CreateDC(DWORD type, Surface* surface, const Region* clip) {
    HDC handle = HDC(deviceContexts.Create(type));
    DeviceContext* dc = FindDC(handle);
    if (!dc) return nullptr;
    dc->surface = surface;
    // The DC keeps its own copy of the region, cut to the surface so that the clip never reaches
    // past its pixels.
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
        SwapSelection(*dc, Kind::Bitmap, bitmap, *bitmaps.Find(bitmap));
    }
    return handle;
}

}  // namespace

constinit ObjectTable<DeviceContext, Kind::DeviceContext> deviceContexts;

bool DestroyDC(HDC handle) {
    DeviceContext* dc = FindDC(handle);
    if (!dc) return false;
    // Selections are released while the DC still exists, since their handles are stored in it.
    for (size_t kind = 0; kind < kKindCount; ++kind)
        Release(dc->selected[kind].handle, dc->selected[kind].object, Kind(kind));
    deviceContexts.Destroy(handle);
    return true;
}

HDC CreateSurfaceDC(Surface* surface, const Region& clip) {
    return surface ? CreateDC(OBJ_DC, surface, &clip) : nullptr;
}

bool DeleteSurfaceDC(HDC handle) {
    const DeviceContext* dc = FindDC(handle);
    // Memory DCs are refused here and left alone; DeleteDC takes either kind.
    return dc && !dc->IsMemory() && DestroyDC(handle);
}

}  // namespace gdi

using namespace gdi;

HDC WINAPI CreateCompatibleDC(HDC dc) {
    // A null handle is accepted, but an unknown one fails. The given DC is only checked: nothing
    // of its format or selections passes to the new one.
    if (dc && !FindDC(dc)) return nullptr;
    return CreateDC(OBJ_MEMDC, nullptr, nullptr);
}

// Windows deletes window DCs this way too; their owner then finds them gone.
BOOL WINAPI DeleteDC(HDC dc) { return DestroyDC(dc); }

BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
    DeviceContext* target = FindDC(dc);
    if (!target) [[unlikely]]
        return FALSE;
    if (previous) *previous = target->position;
    SetPosition(*target, x, y);
    return TRUE;
}
