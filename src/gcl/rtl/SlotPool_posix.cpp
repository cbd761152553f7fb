// Slot-pool regions natively: aligned heap blocks.
#include <cstdlib>

#include "gcl/rtl/MemoryBudget.h"
#include "gcl/rtl/SlotPool.h"

namespace gcl {

void* AllocateSlotRegion() noexcept {
    // The budget is charged before allocating and refunded on failure, so a null result leaves the
    // budget unchanged.
    if (!TakeFromMemoryBudget(SlotRegionSize)) return nullptr;
    void* region = std::aligned_alloc(TSlotPool::BlockSize, SlotRegionSize);
    if (!region) GiveToMemoryBudget(SlotRegionSize);
    return region;
}

void FreeSlotRegion(void* Region) noexcept {
    // Refunds exactly what AllocateSlotRegion charged.
    std::free(Region);
    GiveToMemoryBudget(SlotRegionSize);
}

} // namespace gcl
