// The memory of records and grid cells. Every record class allocates through
// CDataMid's operator new and delete, and the grid row and table maps through
// GridNodeAllocator (GridRowCell.h); both take blocks from pools by size: a
// freed block goes back to the pool of its size, whichever list or thread held
// it, and serves the next block of that size. Blocks are carved from slabs that
// the pools keep for the life of the process; each thread keeps a few free
// blocks of its own so that most blocks are taken and given back without a
// lock. Blocks larger than the largest pooled size, and every block in a build
// with the address sanitizer, use the global operator new and delete.
#pragma once

#include <cstddef>

namespace record_pool {

// A block of at least `size` bytes, aligned for any record; throws
// std::bad_alloc when no memory is left.
void* Allocate(std::size_t size);
// Gives back a block from Allocate of the same `size`; null is ignored.
void Release(void* block, std::size_t size) noexcept;

// What the pools hold, for tests and benchmarks.
struct Usage {
  std::size_t slabBytes = 0;  // carved or not, held by the pools
};
Usage CurrentUsage();

}  // namespace record_pool
