// Slot-pool regions on Windows: whole allocation units of the system,
// which are aligned to their 64 KB size.
#include "gcl/rtl/MemoryBudget.h"
#include "gcl/rtl/SlotPool.h"
#include "gcl/rtl/WinApi.h"

namespace gcl {

static_assert(TSlotPool::BlockSize == 64 * 1024, "the system's allocation granularity");

void* AllocateSlotRegion() noexcept {
    if (!TakeFromMemoryBudget(SlotRegionSize)) return nullptr;
    // Pages of a region count only once they are touched.
    void* region = VirtualAlloc(nullptr, SlotRegionSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!region) GiveToMemoryBudget(SlotRegionSize);
    return region;
}

void FreeSlotRegion(void* Region) noexcept {
    VirtualFree(Region, 0, MEM_RELEASE);
    GiveToMemoryBudget(SlotRegionSize);
}

} // namespace gcl
