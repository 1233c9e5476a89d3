#include "gdi/object_table.h"

#include <array>

#include "bitmap.h"
#include "gdi/device_context.h"
#include "pen_brush.h"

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

// For a handle whose object has just been found.
[[gnu::always_inline]] inline void Destroy(HGDIOBJ handle, Kind kind) {
    switch (kind) {
        case Kind::Bitmap: bitmaps.DestroyFound(handle); return;
        case Kind::Pen: pens.DestroyFound(handle); return;
        case Kind::Brush: brushes.DestroyFound(handle); return;
        default: StoreOf(kind)->Destroy(handle); return;
    }
}

}  // namespace

void DestroyObject(HGDIOBJ handle, Kind kind) { Destroy(handle, kind); }

HGDIOBJ DestroyLetGo(HGDIOBJ handle, Kind kind) {
    Destroy(handle, kind);
    return handle;
}

// The surface changes first, so the DC never draws into a bitmap it has let go of.
HGDIOBJ SwapSelection(DeviceContext& dc, Kind kind, HGDIOBJ handle, ObjectHeader& object) {
    if (kind == Kind::Bitmap) UseBitmapSurface(dc, static_cast<Bitmap&>(object));
    return ExchangeSelection(dc, kind, handle, object);
}

namespace {

// DeleteObject of an object other than a DC, just found.
[[gnu::always_inline]] inline BOOL DeleteFound(HGDIOBJ handle, ObjectHeader& object, Kind kind) {
    if (object.stock) return TRUE;
    // Like Windows, a selected object lives on until its last DC lets it go.
    if (object.selections > 0) {
        object.deletePending = true;
        return TRUE;
    }
    Destroy(handle, kind);
    return TRUE;
}

// SelectObject and DeleteObject for any handle: the kind comes from its tag.
[[gnu::noinline]] HGDIOBJ SelectAny(DeviceContext& target, HGDIOBJ object) {
    Kind kind;
    ObjectHeader* header = Lookup(object, kind);
    if (!header || kind == Kind::DeviceContext) return nullptr;
    if (kind == Kind::Bitmap && !CanSelectBitmap(target, object, static_cast<Bitmap&>(*header)))
        return nullptr;
    return SwapSelection(target, kind, object, *header);
}

[[gnu::noinline]] BOOL DeleteAny(HGDIOBJ object) {
    Kind kind;
    ObjectHeader* header = Lookup(object, kind);
    if (!header) return FALSE;
    if (kind == Kind::DeviceContext) return DestroyDC(HDC(object));
    return DeleteFound(object, *header, kind);
}

}  // namespace

}  // namespace gdi

using namespace gdi;

// A frame selects, selects back and deletes a pen per star: pens are tried first, inline, and
// every other kind goes the general way.
// A DC that is not there is the handle error; an object that is not there fails silently.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
    DeviceContext* target = FindDC(dc);
    if (!target) [[unlikely]] {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (Pen* pen = pens.Find(object)) return ExchangeSelection(*target, Kind::Pen, object, *pen);
    return SelectAny(*target, object);
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    if (Pen* pen = pens.Find(object)) return DeleteFound(object, *pen, Kind::Pen);
    return DeleteAny(object);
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
