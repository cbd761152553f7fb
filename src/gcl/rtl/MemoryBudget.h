// A cap on the memory the program may take, for a start that must meet
// "out of memory" with a database of a few megabytes, the same way in
// the 32-bit and the 64-bit program. Without a cap (the default) nothing
// is counted and every call returns at once.
//
// What counts: every block of the global operator new (the program's
// replacement of it, Qelvo.cpp) and every region of the slot pools; a
// take past the cap fails as the system's allocation would (the new
// throws std::bad_alloc, a region is not given).
#pragma once

#include <cstddef>

namespace gcl {

// Sets the cap in bytes (0: none). Set it before the blocks it should
// count are taken: a block taken before is not counted when it goes back.
void SetMemoryBudget(std::size_t Bytes) noexcept;
bool MemoryBudgetSet() noexcept;
// Counts Bytes as taken; false (and nothing counted) when they would pass
// the cap.
bool TakeFromMemoryBudget(std::size_t Bytes) noexcept;
// Counts Bytes as given back.
void GiveToMemoryBudget(std::size_t Bytes) noexcept;
// Bytes counted as taken now.
std::size_t MemoryBudgetTaken() noexcept;

} // namespace gcl
