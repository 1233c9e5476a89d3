// Checked handles for every kind of runtime object. A handle carries its table's tag, a slot
// and the slot's generation, so a stale handle, or one from another table, finds nothing
// instead of reaching freed or foreign memory. HandleTable owns heap objects handed to it;
// InlineHandleTable builds objects inside its slots, so creating one allocates nothing once
// a slot is free, and RestingHolder keeps records in place so that making one writes only
// what differs between objects.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace kernel {

// Handle bits: tag | generation | slot (never 0). With 32-bit handles (the web build) the slot
// field shrinks, so the tag's eight bits still fit.
struct HandleLayout {
    static constexpr uintptr_t kSlotBits = sizeof(uintptr_t) >= 8 ? 20 : 14;
    static constexpr uintptr_t kGenerationBits = 10;
    static constexpr uintptr_t kTagShift = kSlotBits + kGenerationBits;
    static constexpr uintptr_t kSlotMask = (uintptr_t(1) << kSlotBits) - 1;
    static constexpr uint32_t kGenerationMask = (1u << kGenerationBits) - 1;
};

// The tag a handle value claims (0, which no table uses, for values no table could make), so a
// caller with several tables can tell which one to ask.
inline uint8_t HandleTag(uintptr_t handle) {
    uintptr_t tag = handle >> HandleLayout::kTagShift;
    return tag <= 0xFF ? uint8_t(tag) : 0;
}

template <typename T, typename Holder>
class BasicHandleTable {
public:
    // Constant-initialized, so a table can be a global that is ready before any code runs.
    constexpr explicit BasicHandleTable(uint8_t tag) : tagBits_(uintptr_t(tag) << HandleLayout::kTagShift) {
        first_[0].handle = kNoHandle;
    }

    T* Find(uintptr_t handle) const {
        const Slot* s = SlotOf(handle);
        return s ? Holder::Get(s->object) : nullptr;
    }

    // Counted when asked rather than on every change: creating and deleting stay cheap, and
    // only a caller that wants the figure walks the table.
    size_t Count() const {
        size_t live = 0;
        for (uint32_t slot = 1; slot < slotCount_; ++slot) live += SlotAt(slot).handle != 0;
        return live;
    }

protected:
    // A handle's slot field is its slot's index; slot 0 is never used, so 0 ends the free list.
    // A free slot keeps, in `link`, the next free slot (0 at the list's end) and the generation
    // its next object gets; a live one keeps its generation in its handle.
    struct Slot {
        uintptr_t handle = 0;  // the handle that names the live object; 0 while the slot is free
        uint32_t link = 0;
        Holder object;
    };
    static constexpr uint32_t kLinkSlotMask = uint32_t(HandleLayout::kSlotMask);

    // The free slot a new object goes into, null when there is none yet (Grow makes one); the
    // caller fills `object` and then calls Occupied.
    Slot* FreeSlot() { return freeHead_ != 0 ? &SlotAt(freeHead_) : nullptr; }

    // The link's generation sits where the handle keeps it, and freeHead_ is the slot.
    uintptr_t Occupied(Slot& s) {
        uintptr_t handle = tagBits_ | (s.link & ~kLinkSlotMask) | freeHead_;
        freeHead_ = s.link & kLinkSlotMask;
        s.handle = handle;
        return handle;
    }

    Slot* MutableSlotOf(uintptr_t handle) { return const_cast<Slot*>(SlotOf(handle)); }
    // The slot of a handle that Find has just accepted.
    Slot& LiveSlot(uintptr_t handle) { return SlotAt(uint32_t(handle & HandleLayout::kSlotMask)); }

    // Retires the handle's generation so every handle to the slot goes stale.
    void Vacate(Slot& s, uintptr_t handle) {
        uint32_t generation =
            (uint32_t(handle >> HandleLayout::kSlotBits) + 1) & HandleLayout::kGenerationMask;
        s.handle = 0;
        s.link = freeHead_ | generation << HandleLayout::kSlotBits;
        freeHead_ = uint32_t(handle & HandleLayout::kSlotMask);
    }

    // Calls f(object) for every live object.
    template <typename F>
    void ForEachLive(F&& f) {
        for (uint32_t slot = 1; slot < slotCount_; ++slot)
            if (Slot& s = SlotAt(slot); s.handle != 0) f(s.object);
    }

    // Adds a free slot, false when every slot a handle can name is taken. Kept out of line, as
    // it is rare, so that creation stays small.
    [[gnu::noinline]] bool Grow() {
        if (slotCount_ > HandleLayout::kSlotMask) return false;
        if (slotCount_ % kChunkSlots == 0) chunks_.push_back(std::make_unique<Chunk>());
        freeHead_ = slotCount_++;
        return true;
    }

private:
    static_assert(HandleLayout::kSlotBits + HandleLayout::kGenerationBits <= 32, "a link holds both");

    // Slots live in fixed chunks, so objects keep their address while the table grows. The
    // first chunk is part of the table: the few objects a program keeps live are found with
    // no pointer to follow.
    static constexpr uint32_t kChunkSlots = 128;
    using Chunk = std::array<Slot, kChunkSlots>;

    Slot& SlotAt(uint32_t slot) const {
        if (slot < kChunkSlots) [[likely]]
            return first_[slot];
        return (*chunks_[slot / kChunkSlots - 1])[slot % kChunkSlots];
    }

    // Tag, generation and slot are checked at once: a live slot keeps the whole handle that
    // names it. The first chunk needs no count check: its slots that were never used hold
    // handle 0, which no handle with a slot equals, and slot 0 holds a handle whose slot is
    // not 0, which no value that names slot 0 equals.
    const Slot* SlotOf(uintptr_t handle) const {
        uint32_t slot = uint32_t(handle & HandleLayout::kSlotMask);
        if (slot < kChunkSlots) [[likely]] {
            const Slot& s = first_[slot];
            return s.handle == handle ? &s : nullptr;
        }
        if (slot >= slotCount_) return nullptr;
        const Slot& s = SlotAt(slot);
        return s.handle == handle ? &s : nullptr;
    }

    static constexpr uintptr_t kNoHandle = 1;  // slot 0's: it names slot 1, so never slot 0

    uintptr_t tagBits_;  // the tag where handles carry it
    mutable Chunk first_{};
    std::vector<std::unique_ptr<Chunk>> chunks_;  // the chunks after the first
    uint32_t slotCount_ = 1;                      // slot 0 included
    uint32_t freeHead_ = 0;                       // the first free slot, 0 when none is
};

// Objects owned on the heap.
template <typename T>
struct HeapHolder {
    std::unique_ptr<T> object;
    static T* Get(const HeapHolder& h) { return h.object.get(); }
};

// An object built in the slot itself, alive exactly while the slot has a handle: the handle
// says so, and nothing else needs to.
template <typename T>
struct InlineHolder {
    union {
        char none;  // what a free slot holds; it keeps the holder a constant-initializable type
        T object;
    };
    constexpr InlineHolder() : none() {}
    constexpr ~InlineHolder() {}
    static T* Get(const InlineHolder& h) { return const_cast<T*>(&h.object); }
    template <typename... Args>
    static void Build(InlineHolder& h, Args&&... args) {
        new (&h.object) T(std::forward<Args>(args)...);
    }
    static void Retire(InlineHolder& h) { h.object.~T(); }
    static void EndLive(InlineHolder& h) { Retire(h); }  // the table ends
};

// A record that stays in its slot for the table's whole life and rests there while the slot is
// free: T's default state is its resting state, T::Claim(args...) writes only what a new object
// changes and T::Rest() puts back what a live one may have changed. Making and ending an object
// then store only what differs between objects; the handle alone says whether one is live.
template <typename T>
struct RestingHolder {
    T object{};
    static T* Get(const RestingHolder& h) { return const_cast<T*>(&h.object); }
    template <typename... Args>
    static void Build(RestingHolder& h, Args&&... args) {
        h.object.Claim(std::forward<Args>(args)...);
    }
    static void Retire(RestingHolder& h) { h.object.Rest(); }
    static void EndLive(RestingHolder&) {}  // the record ends with its slot
};

template <typename T>
class HandleTable : public BasicHandleTable<T, HeapHolder<T>> {
    using Base = BasicHandleTable<T, HeapHolder<T>>;

public:
    using Base::Base;

    // 0 when the table is full.
    uintptr_t Insert(std::unique_ptr<T> object) {
        auto* s = this->FreeSlot();
        if (!s && this->Grow()) s = this->FreeSlot();
        if (!s) return 0;
        s->object.object = std::move(object);
        return this->Occupied(*s);
    }

    // Removes the object and hands it back, so the caller can finish with it first.
    std::unique_ptr<T> Remove(uintptr_t handle) {
        auto* s = this->MutableSlotOf(handle);
        if (!s) return nullptr;
        std::unique_ptr<T> object = std::move(s->object.object);
        this->Vacate(*s, handle);
        return object;
    }
};

// Objects inside the table's slots (InlineHolder or RestingHolder): making one allocates
// nothing once a slot is free.
template <typename T, typename Holder = InlineHolder<T>>
class InlineHandleTable : public BasicHandleTable<T, Holder> {
    using Base = BasicHandleTable<T, Holder>;

public:
    using Base::Base;
    InlineHandleTable(const InlineHandleTable&) = delete;
    InlineHandleTable& operator=(const InlineHandleTable&) = delete;
    ~InlineHandleTable() {
        this->ForEachLive([](Holder& h) { Holder::EndLive(h); });
    }

    // 0 when the table is full.
    template <typename... Args>
    uintptr_t Emplace(Args&&... args) {
        auto* s = this->FreeSlot();
        if (!s) [[unlikely]]
            return EmplaceGrowing<std::decay_t<Args>...>(std::forward<Args>(args)...);
        Holder::Build(s->object, std::forward<Args>(args)...);
        return this->Occupied(*s);
    }

    // Ends the object in place; false if the handle names nothing.
    bool Erase(uintptr_t handle) {
        auto* s = this->MutableSlotOf(handle);
        if (!s) return false;
        Holder::Retire(s->object);
        this->Vacate(*s, handle);
        return true;
    }

    // Erase for a handle that Find has just accepted, without checking it again.
    void EraseFound(uintptr_t handle) {
        auto& s = this->LiveSlot(handle);
        Holder::Retire(s.object);
        this->Vacate(s, handle);
    }

private:
    // Emplace when no slot is free: out of line, so that the usual creation saves nothing
    // around a call.
    template <typename... Args>
    [[gnu::noinline]] uintptr_t EmplaceGrowing(Args... args) {
        return this->Grow() ? Emplace(std::move(args)...) : 0;
    }
};

}  // namespace kernel
