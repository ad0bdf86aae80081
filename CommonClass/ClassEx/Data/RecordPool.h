// The memory of records. Every record class allocates through CDataMid's
// operator new and delete, which take blocks from pools by size: a freed block
// goes back to the pool of its size, whichever list or thread held the record,
// and serves the next record of that size. Blocks are carved from slabs that
// the pools keep for the life of the process; each thread keeps a few free
// blocks of its own so that most records are made and deleted without a lock.
// Records larger than the largest pooled size, and every record in a build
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
