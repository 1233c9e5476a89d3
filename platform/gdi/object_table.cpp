#include "gdi/object_table.h"

#include <array>

#include "gdi/bitmap.h"
#include "gdi/device_context.h"
#include "gdi/pen_brush.h"

namespace gdi {

namespace {

// GDI handles carry tags 0x60 to 0x64, apart from the tags of other modules' tables.
constexpr uint8_t kFirstTag = 0x60;

std::array<ObjectStore*, kKindCount>& Stores() {
    static std::array<ObjectStore*, kKindCount> stores{&DeviceContexts(), &Bitmaps(), &Pens(), &Brushes(),
                                                       nullptr};
    return stores;
}

}  // namespace

uint8_t TagOf(Kind kind) { return uint8_t(kFirstTag + uint8_t(kind)); }

void RegisterObjectStore(Kind kind, ObjectStore& store) { Stores()[size_t(kind)] = &store; }

ObjectStore* StoreOf(Kind kind) { return Stores()[size_t(kind)]; }

bool KindOfHandle(HGDIOBJ handle, Kind& kind) {
    uint8_t tag = kernel::HandleTag(uintptr_t(handle));
    if (tag < kFirstTag || tag >= kFirstTag + kKindCount) return false;
    kind = Kind(tag - kFirstTag);
    return true;
}

ObjectHeader* FindObject(HGDIOBJ handle, Kind& kind) {
    if (!KindOfHandle(handle, kind)) return nullptr;
    ObjectStore* store = StoreOf(kind);
    return store ? store->FindHeader(handle) : nullptr;
}

void Hold(ObjectHeader& object) { ++object.selections; }

void Release(HGDIOBJ handle, ObjectHeader* object, Kind kind) {
    if (!object) return;
    if (--object->selections == 0 && object->deletePending) StoreOf(kind)->Destroy(handle);
}

}  // namespace gdi

using namespace gdi;

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
    DeviceContext* target = FindDC(dc);
    Kind kind;
    ObjectHeader* header = FindObject(object, kind);
    if (!target || !header || kind == Kind::DeviceContext) return nullptr;
    if (kind == Kind::Bitmap && !CanSelectBitmap(*target, object, static_cast<Bitmap&>(*header))) return nullptr;
    return SwapSelection(*target, kind, object, *header);
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    Kind kind;
    ObjectHeader* header = FindObject(object, kind);
    if (!header) return FALSE;
    if (kind == Kind::DeviceContext) return DestroyDC(HDC(object));
    if (header->stock) return TRUE;
    // Like the platform, a selected object lives on until its last DC lets it go.
    if (header->selections > 0) {
        header->deletePending = true;
        return TRUE;
    }
    StoreOf(kind)->Destroy(object);
    return TRUE;
}

DWORD WINAPI GetObjectType(HGDIOBJ object) {
    Kind kind;
    ObjectHeader* header = FindObject(object, kind);
    return header ? header->type : 0;
}

HGDIOBJ WINAPI GetStockObject(int index) {
    for (ObjectStore* store : Stores())
        if (store)
            if (HGDIOBJ stock = store->StockObject(index)) return stock;
    return nullptr;
}

// Any process handle counts as this process: there is only one.
DWORD WINAPI GetGuiResources(HANDLE, DWORD flags) {
    if (flags != GR_GDIOBJECTS) return 0;
    size_t count = 0;
    for (ObjectStore* store : Stores())
        if (store) count += store->CreatedCount();
    return DWORD(count);
}
