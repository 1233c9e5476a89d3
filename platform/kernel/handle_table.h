// Checked handles for every kind of runtime object. A handle carries its table's tag, a slot
// and the slot's generation, so a stale handle, or one from another table, finds nothing
// instead of reaching freed or foreign memory.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace kernel {

template <typename T>
class HandleTable {
public:
    explicit HandleTable(uint8_t tag) : tag_(tag) {}

    uintptr_t Insert(std::unique_ptr<T> object) {
        uint32_t slot;
        if (!freeSlots_.empty()) {
            slot = freeSlots_.back();
            freeSlots_.pop_back();
        } else {
            slot = uint32_t(slots_.size());
            slots_.push_back(Slot{});
        }
        slots_[slot].object = std::move(object);
        ++live_;
        return Encode(slot, slots_[slot].generation);
    }

    T* Find(uintptr_t handle) const {
        const Slot* s = SlotOf(handle);
        return s ? s->object.get() : nullptr;
    }

    // Removes the object and hands it back, so the caller can finish with it first.
    std::unique_ptr<T> Remove(uintptr_t handle) {
        Slot* s = const_cast<Slot*>(SlotOf(handle));
        if (!s) return nullptr;
        std::unique_ptr<T> object = std::move(s->object);
        s->generation = (s->generation + 1) & kGenerationMask;
        freeSlots_.push_back(uint32_t(s - slots_.data()));
        --live_;
        return object;
    }

    size_t Count() const { return live_; }

    template <typename F>
    void ForEach(F&& visit) const {
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].object) visit(Encode(uint32_t(i), slots_[i].generation), *slots_[i].object);
    }

private:
    static constexpr uintptr_t kSlotBits = 20;
    static constexpr uintptr_t kGenerationBits = 10;
    static constexpr uint32_t kGenerationMask = (1u << kGenerationBits) - 1;

    struct Slot {
        std::unique_ptr<T> object;
        uint32_t generation = 1;
    };

    uintptr_t Encode(uint32_t slot, uint32_t generation) const {
        return (uintptr_t(tag_) << (kSlotBits + kGenerationBits)) | (uintptr_t(generation) << kSlotBits) |
               uintptr_t(slot + 1);
    }

    const Slot* SlotOf(uintptr_t handle) const {
        if ((handle >> (kSlotBits + kGenerationBits)) != tag_) return nullptr;
        uintptr_t slotPlusOne = handle & ((uintptr_t(1) << kSlotBits) - 1);
        uint32_t generation = uint32_t(handle >> kSlotBits) & kGenerationMask;
        if (slotPlusOne == 0 || slotPlusOne > slots_.size()) return nullptr;
        const Slot& s = slots_[slotPlusOne - 1];
        if (s.generation != generation || !s.object) return nullptr;
        return &s;
    }

    uint8_t tag_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    size_t live_ = 0;
};

}  // namespace kernel
