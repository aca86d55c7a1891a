// A fixed table of objects named by small integer handles. A handle carries
// its slot and the slot's generation, so a handle of a deleted object stays
// invalid after the slot is used again. Handle 0 never names anything.
#pragma once

#include <stdint.h>

namespace r3d {

template <typename Object, uint32_t SlotCount> struct HandleTable {
    struct Slot {
        Object *object = nullptr;
        uint32_t generation = 0;
    };
    Slot slots[SlotCount];

    static constexpr uint32_t kGenerations = 0xFFFFFFFFu / SlotCount;

    Object *Find(uint32_t handle) const {
        if (handle == 0) return nullptr;
        uint32_t index = (handle - 1) % SlotCount;
        uint32_t generation = (handle - 1) / SlotCount;
        const Slot &slot = slots[index];
        return slot.generation == generation ? slot.object : nullptr;
    }

    Object *InSlot(uint32_t index) const {
        return index < SlotCount ? slots[index].object : nullptr;
    }

    // The handle of a free slot now holding object, or 0 when the table is full.
    uint32_t Insert(Object *object) {
        for (uint32_t index = 0; index < SlotCount; ++index) {
            Slot &slot = slots[index];
            if (slot.object != nullptr) continue;
            slot.object = object;
            return slot.generation * SlotCount + index + 1;
        }
        return 0;
    }

    // Takes the object out; its handle never names anything again (until the
    // generation counter of its slot wraps).
    Object *Remove(uint32_t handle) {
        Object *object = Find(handle);
        if (object == nullptr) return nullptr;
        Slot &slot = slots[(handle - 1) % SlotCount];
        slot.object = nullptr;
        slot.generation = (slot.generation + 1) % kGenerations;
        return object;
    }
};

} // namespace r3d
