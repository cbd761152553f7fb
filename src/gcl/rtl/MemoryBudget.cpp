/*
 * Counts the bytes the program takes against an optional process-wide cap, held in two relaxed
 * atomics; a cap of 0 turns counting off. A take that would pass the cap fails and counts nothing,
 * and a give lowers the count.
 */
#include "gcl/rtl/MemoryBudget.h"

#include <atomic>

namespace gcl {

namespace {
std::atomic<std::size_t> BudgetCap{0};
std::atomic<std::size_t> BudgetTaken{0};
} // namespace

void SetMemoryBudget(std::size_t Bytes) noexcept { BudgetCap.store(Bytes, std::memory_order_relaxed); }

bool MemoryBudgetSet() noexcept { return BudgetCap.load(std::memory_order_relaxed) != 0; }

bool TakeFromMemoryBudget(std::size_t Bytes) noexcept {
    const std::size_t cap = BudgetCap.load(std::memory_order_relaxed);
    if (cap == 0) return true;
    std::size_t taken = BudgetTaken.load(std::memory_order_relaxed);
    do {
        // Tested as taken > cap - Bytes so that taken + Bytes cannot wrap: cap 100, taken 90,
        // Bytes 20 gives 90 > 80 and fails. A lost compare-exchange reloads taken, so the test
        // runs again.
        if (Bytes > cap || taken > cap - Bytes) return false;
    } while (!BudgetTaken.compare_exchange_weak(taken, taken + Bytes, std::memory_order_relaxed));
    return true;
}

void GiveToMemoryBudget(std::size_t Bytes) noexcept {
    if (BudgetCap.load(std::memory_order_relaxed) == 0) return;
    // A block taken before the cap was set was never counted: the count
    // stops at zero rather than wrapping round.
    std::size_t taken = BudgetTaken.load(std::memory_order_relaxed);
    while (!BudgetTaken.compare_exchange_weak(taken, taken > Bytes ? taken - Bytes : 0, std::memory_order_relaxed)) {
    }
}

std::size_t MemoryBudgetTaken() noexcept { return BudgetTaken.load(std::memory_order_relaxed); }

} // namespace gcl
