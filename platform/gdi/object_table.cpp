#include "gdi/object_table.h"

#include <array>

#include "gdi/bitmap.h"
#include "gdi/device_context.h"
#include "gdi/pen_brush.h"

namespace gdi {

namespace {

constinit std::array<ObjectStore*, kKindCount> stores{&deviceContexts, &bitmaps, &pens, &brushes, nullptr};

}  // namespace

void RegisterObjectStore(Kind kind, ObjectStore& store) { stores[size_t(kind)] = &store; }

ObjectStore* StoreOf(Kind kind) { return stores[size_t(kind)]; }

namespace {

// The kinds known here are looked up and destroyed directly, so the hot calls of a frame (a
// pen selected and deleted per star) compile to inline table lookups; kinds added later go
// through their registered table.
[[gnu::always_inline]] inline ObjectHeader* Lookup(HGDIOBJ handle, Kind& kind) {
    if (!KindOfHandle(handle, kind)) return nullptr;
    switch (kind) {
    case Kind::DeviceContext: return deviceContexts.Find(handle);
    case Kind::Bitmap: return bitmaps.Find(handle);
    case Kind::Pen: return pens.Find(handle);
    case Kind::Brush: return brushes.Find(handle);
    default: break;
    }
    ObjectStore* store = StoreOf(kind);
    return store ? store->FindHeader(handle) : nullptr;
}

[[gnu::always_inline]] inline void Destroy(HGDIOBJ handle, Kind kind) {
    switch (kind) {
    case Kind::Bitmap: bitmaps.Destroy(handle); return;
    case Kind::Pen: pens.Destroy(handle); return;
    case Kind::Brush: brushes.Destroy(handle); return;
    default: StoreOf(kind)->Destroy(handle); return;
    }
}

}  // namespace

ObjectHeader* FindObject(HGDIOBJ handle, Kind& kind) { return Lookup(handle, kind); }

void DestroyObject(HGDIOBJ handle, Kind kind) { Destroy(handle, kind); }

// The surface changes first, so the DC never draws into a bitmap it has let go of.
HGDIOBJ SwapSelection(DeviceContext& dc, Kind kind, HGDIOBJ handle, ObjectHeader& object) {
    if (kind == Kind::Bitmap) UseBitmapSurface(dc, static_cast<Bitmap&>(object));
    return ExchangeSelection(dc, kind, handle, object);
}

}  // namespace gdi

using namespace gdi;

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
    DeviceContext* target = FindDC(dc);
    Kind kind;
    ObjectHeader* header = Lookup(object, kind);
    if (!target || !header || kind == Kind::DeviceContext) return nullptr;
    // A frame selects a pen in and back out per star: that swap is inlined here.
    if (kind == Kind::Pen) return ExchangeSelection(*target, Kind::Pen, object, *header);
    if (kind == Kind::Bitmap && !CanSelectBitmap(*target, object, static_cast<Bitmap&>(*header)))
        return nullptr;
    return SwapSelection(*target, kind, object, *header);
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    Kind kind;
    ObjectHeader* header = Lookup(object, kind);
    if (!header) return FALSE;
    if (kind == Kind::DeviceContext) return DestroyDC(HDC(object));
    if (header->stock) return TRUE;
    // Like the platform, a selected object lives on until its last DC lets it go.
    if (header->selections > 0) {
        header->deletePending = true;
        return TRUE;
    }
    Destroy(object, kind);
    return TRUE;
}

DWORD WINAPI GetObjectType(HGDIOBJ object) {
    Kind kind;
    ObjectHeader* header = Lookup(object, kind);
    return header ? header->type : 0;
}

HGDIOBJ WINAPI GetStockObject(int index) {
    for (ObjectStore* store : stores)
        if (store)
            if (HGDIOBJ stock = store->StockObject(index)) return stock;
    return nullptr;
}

// Any process handle counts as this process: there is only one.
DWORD WINAPI GetGuiResources(HANDLE, DWORD flags) {
    if (flags != GR_GDIOBJECTS) return 0;
    size_t count = 0;
    for (ObjectStore* store : stores)
        if (store) count += store->CreatedCount();
    return DWORD(count);
}
