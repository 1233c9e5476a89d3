// Checked handles for every kind of runtime object. A handle carries its table's tag, a slot
// and the slot's generation, so a stale handle, or one from another table, finds nothing
// instead of reaching freed or foreign memory. HandleTable owns heap objects handed to it;
// InlineHandleTable builds objects inside its slots, so creating one allocates nothing once
// a slot is free.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kernel {

// Handle bits: tag | generation | slot + 1. With 32-bit handles (the web build) the slot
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
    constexpr explicit BasicHandleTable(uint8_t tag) : tag_(tag) {}

    T* Find(uintptr_t handle) const {
        const Slot* s = SlotOf(handle);
        return s ? Get(s->object) : nullptr;
    }

    size_t Count() const { return live_; }

protected:
    struct Slot {
        Holder object;
        uintptr_t handle = 0;  // the handle that names the live object; 0 while the slot is free
        uint32_t generation = 1;
        uint32_t nextFree = 0;  // free slots form a list: the next one's slot + 1, 0 at its end
    };

    // A free slot for a new object, or null when every slot a handle can name is taken; the
    // caller fills `object` and then calls Occupied.
    Slot* FreeSlot() {
        if (freeHead_ == 0 && !Grow()) return nullptr;
        return &SlotAt(freeHead_ - 1);
    }

    uintptr_t Occupied() {
        uint32_t slot = freeHead_ - 1;
        Slot& s = SlotAt(slot);
        freeHead_ = s.nextFree;
        ++live_;
        s.handle = Encode(slot, s.generation);
        return s.handle;
    }

    Slot* MutableSlotOf(uintptr_t handle) { return const_cast<Slot*>(SlotOf(handle)); }
    // The slot of a handle that Find has just accepted.
    Slot& LiveSlot(uintptr_t handle) { return SlotAt(uint32_t(handle & HandleLayout::kSlotMask) - 1); }

    // Retires the slot's generation so every handle to it goes stale.
    void Vacate(Slot& s, uintptr_t handle) {
        s.generation = (s.generation + 1) & HandleLayout::kGenerationMask;
        s.handle = 0;
        s.nextFree = freeHead_;
        freeHead_ = uint32_t(handle & HandleLayout::kSlotMask);
        --live_;
    }

private:
    // Slots live in fixed chunks, so objects keep their address while the table grows. The
    // first chunk is part of the table: the few objects a program keeps live are found with
    // no pointer to follow.
    static constexpr uint32_t kChunkSlots = 128;
    using Chunk = std::array<Slot, kChunkSlots>;

    // Adds a free slot; kept out of line, as it is rare, so that creation stays small.
    [[gnu::noinline]] bool Grow() {
        if (slotCount_ == HandleLayout::kSlotMask) return false;
        if (slotCount_ >= kChunkSlots && slotCount_ % kChunkSlots == 0)
            chunks_.push_back(std::make_unique<Chunk>());
        freeHead_ = ++slotCount_;
        return true;
    }

    Slot& SlotAt(uint32_t slot) const {
        if (slot < kChunkSlots) [[likely]]
            return first_[slot];
        return (*chunks_[slot / kChunkSlots - 1])[slot % kChunkSlots];
    }

    static T* Get(const std::unique_ptr<T>& object) { return object.get(); }
    // A slot with a handle holds its object, so no second test is needed.
    static T* Get(const std::optional<T>& object) { return const_cast<T*>(&*object); }

    uintptr_t Encode(uint32_t slot, uint32_t generation) const {
        return (uintptr_t(tag_) << HandleLayout::kTagShift) |
               (uintptr_t(generation) << HandleLayout::kSlotBits) | uintptr_t(slot + 1);
    }

    // Tag, generation and slot are checked at once: a live slot keeps the whole handle that
    // names it. A handle without a slot (slot + 1 = 0) wraps to an index past the end.
    const Slot* SlotOf(uintptr_t handle) const {
        uint32_t slot = uint32_t(handle & HandleLayout::kSlotMask) - 1;
        if (slot >= slotCount_) return nullptr;
        const Slot& s = SlotAt(slot);
        return s.handle == handle ? &s : nullptr;
    }

    uint8_t tag_;
    mutable Chunk first_{};
    std::vector<std::unique_ptr<Chunk>> chunks_;  // the chunks after the first
    uint32_t slotCount_ = 0;
    uint32_t freeHead_ = 0;  // slot + 1 of the first free slot, 0 when none is
    size_t live_ = 0;
};

template <typename T>
class HandleTable : public BasicHandleTable<T, std::unique_ptr<T>> {
    using Base = BasicHandleTable<T, std::unique_ptr<T>>;

public:
    using Base::Base;

    // 0 when the table is full.
    uintptr_t Insert(std::unique_ptr<T> object) {
        auto* s = this->FreeSlot();
        if (!s) return 0;
        s->object = std::move(object);
        return this->Occupied();
    }

    // Removes the object and hands it back, so the caller can finish with it first.
    std::unique_ptr<T> Remove(uintptr_t handle) {
        auto* s = this->MutableSlotOf(handle);
        if (!s) return nullptr;
        std::unique_ptr<T> object = std::move(s->object);
        this->Vacate(*s, handle);
        return object;
    }
};

template <typename T>
class InlineHandleTable : public BasicHandleTable<T, std::optional<T>> {
    using Base = BasicHandleTable<T, std::optional<T>>;

public:
    using Base::Base;

    // 0 when the table is full.
    template <typename... Args>
    uintptr_t Emplace(Args&&... args) {
        auto* s = this->FreeSlot();
        if (!s) return 0;
        s->object.emplace(std::forward<Args>(args)...);
        return this->Occupied();
    }

    // Destroys the object in place; false if the handle names nothing.
    bool Erase(uintptr_t handle) {
        auto* s = this->MutableSlotOf(handle);
        if (!s) return false;
        s->object.reset();
        this->Vacate(*s, handle);
        return true;
    }

    // Erase for a handle that Find has just accepted, without checking it again.
    void EraseFound(uintptr_t handle) {
        auto& s = this->LiveSlot(handle);
        s.object.reset();
        this->Vacate(s, handle);
    }
};

}  // namespace kernel
