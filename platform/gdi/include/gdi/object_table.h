// The GDI object table. Each object kind (DCs, bitmaps, pens, brushes, fonts) keeps its
// records in a checked table of its own whose handle tag tells the kinds apart; GetObjectType,
// SelectObject, DeleteObject, GetStockObject and GetGuiResources reach every kind's table
// through one interface, so a kind added later only registers its table. An object deleted
// while a DC holds it stays alive, marked, until the last DC lets it go.
#pragma once
#include <windows.h>

#include <cstdint>

#include "kernel/handle_table.h"
#include "kernel/handle_tags.h"

namespace gdi {

enum class Kind : uint8_t { DeviceContext, Bitmap, Pen, Brush, Font };
constexpr size_t kKindCount = 5;

// What every GDI object record starts with.
struct ObjectHeader {
    DWORD type = 0;              // what GetObjectType answers
    uint32_t selections = 0;     // how many DCs hold it selected
    bool stock = false;          // shared by the process: never destroyed, not in GetGuiResources
    bool deletePending = false;  // DeleteObject came while a DC held it

    ObjectHeader() = default;
    explicit constexpr ObjectHeader(DWORD objectType) : type(objectType) {}
};

// The interface a kind's table offers the kind-independent functions.
class ObjectStore {
public:
    virtual ObjectHeader* FindHeader(HGDIOBJ handle) const = 0;
    virtual void Destroy(HGDIOBJ handle) = 0;
    virtual size_t CreatedCount() const = 0;  // live objects that are not stock
    // The kind's object for GetStockObject(index), or NULL when the index is not this kind's.
    virtual HGDIOBJ StockObject(int index) { return (void)index, nullptr; }
    // What a new DC holds selected of this kind (stock black pen, white brush, system font).
    virtual HGDIOBJ DefaultSelection() { return nullptr; }

protected:
    ~ObjectStore() = default;
};

// GDI handles carry one tag per kind, from the range kernel/handle_tags.h sets aside.
constexpr uint8_t kFirstTag = kernel::kGdiFirstTag;
static_assert(kKindCount <= kernel::kGdiTagCount);
constexpr uint8_t TagOf(Kind kind) { return uint8_t(kFirstTag + uint8_t(kind)); }

// DCs, bitmaps, pens and brushes are known from the start; a kind added later (fonts) registers
// its table once, before it hands out its first handle.
void RegisterObjectStore(Kind kind, ObjectStore& store);
ObjectStore* StoreOf(Kind kind);

// The kind a handle's tag names, whether or not an object is behind it; false for non-GDI values.
inline bool KindOfHandle(HGDIOBJ handle, Kind& kind) {
    uint8_t tag = kernel::HandleTag(uintptr_t(handle));
    if (tag < kFirstTag || tag >= kFirstTag + kKindCount) return false;
    kind = Kind(tag - kFirstTag);
    return true;
}

// Selection bookkeeping for DCs: Hold when a DC takes an object, LetGo when it lets go. Both
// are inline: a frame selects and lets go of a pen per star. Stock objects are counted like
// any other, as a count costs less than telling them apart; only deletion asks.
inline void Hold(ObjectHeader& object) { ++object.selections; }
// True when that was the last hold on an object whose deletion was pending (never a stock
// one): the caller then destroys it.
inline bool LetGo(ObjectHeader* object) {
    return object && --object->selections == 0 && object->deletePending;
}
void DestroyObject(HGDIOBJ handle, Kind kind);
inline void Release(HGDIOBJ handle, ObjectHeader* object, Kind kind) {
    if (LetGo(object)) DestroyObject(handle, kind);
}

// A kind's table: records of type T (which derives from ObjectHeader) built in place, or kept
// in place at rest between objects (Holder kernel::RestingHolder<T>). A kind with stock objects
// or a default selection derives from it and overrides those. Tables are constant-initialized
// globals, usable before any constructor has run.
template <typename T, Kind K, typename Holder = kernel::InlineHolder<T>>
class ObjectTable : public ObjectStore {
public:
    constexpr ObjectTable() : table_(TagOf(K)) {}
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    template <typename... Args>
    HGDIOBJ Create(Args&&... args) {
        return HGDIOBJ(table_.Emplace(std::forward<Args>(args)...));
    }

    template <typename... Args>
    HGDIOBJ CreateStock(Args&&... args) {
        HGDIOBJ handle = Create(std::forward<Args>(args)...);
        if (T* object = Find(handle)) {
            object->stock = true;
            ++stockCount_;
        }
        return handle;
    }

    T* Find(HGDIOBJ handle) const { return table_.Find(uintptr_t(handle)); }

    ObjectHeader* FindHeader(HGDIOBJ handle) const override { return Find(handle); }
    void Destroy(HGDIOBJ handle) override { table_.Erase(uintptr_t(handle)); }
    // Destroy for a handle that Find has just accepted.
    void DestroyFound(HGDIOBJ handle) { table_.EraseFound(uintptr_t(handle)); }
    size_t CreatedCount() const override { return table_.Count() - stockCount_; }

private:
    kernel::InlineHandleTable<T, Holder> table_;
    size_t stockCount_ = 0;
};

}  // namespace gdi
