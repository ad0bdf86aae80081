#include "RecordPool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define LOOM_RECORD_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LOOM_RECORD_POOL_OFF 1
#endif
#endif

namespace record_pool {

#ifdef LOOM_RECORD_POOL_OFF

void* Allocate(std::size_t size) { return ::operator new(size); }
void Release(void* block, std::size_t) noexcept { ::operator delete(block); }
Usage CurrentUsage() { return {}; }

#else

namespace {

constexpr std::size_t kGrain = 16;  // block sizes are multiples of this; slabs are aligned to it
// A grid row of up to 46 cells (GridRowCell.h) is one pooled block.
constexpr std::size_t kLargest = 4096;
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kSlabBytes = 256 * 1024;
constexpr std::uint32_t kThreadKeeps = 128;         // free blocks of one size a thread keeps
constexpr std::uint32_t kBatch = kThreadKeeps / 2;  // blocks moved between a thread and the pools at once

static_assert(alignof(std::max_align_t) <= kGrain);

std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }

// The pools of every thread: free blocks by size (as pointers, so moving them
// touches no block), the slab being carved and the slabs made.
class Pools {
 public:
  // Up to `count` blocks of class `c` into `out`; the number given.
  std::uint32_t Take(std::size_t c, std::uint32_t count, void** out) {
    std::lock_guard lock(m_mutex);
    std::vector<void*>& free = m_free[c];
    std::uint32_t n = 0;
    for (; n < count && !free.empty(); ++n) {
      out[n] = free.back();
      free.pop_back();
    }
    const std::size_t size = (c + 1) * kGrain;
    for (; n < count; ++n) {
      if (static_cast<std::size_t>(m_carveEnd - m_carve) < size) NewSlab();
      out[n] = m_carve;
      m_carve += size;
    }
    return n;
  }
  void Give(std::size_t c, void* const* blocks, std::uint32_t count) {
    std::lock_guard lock(m_mutex);
    m_free[c].insert(m_free[c].end(), blocks, blocks + count);
  }
  std::size_t SlabBytes() {
    std::lock_guard lock(m_mutex);
    return m_slabs.size() * kSlabBytes;
  }

 private:
  // The rest of the slab being carved is left unused (less than the largest block).
  void NewSlab() {
    m_slabs.push_back(std::make_unique_for_overwrite<char[]>(kSlabBytes));  // blocks are set up by their users
    m_carve = m_slabs.back().get();
    m_carveEnd = m_carve + kSlabBytes;
  }

  std::mutex m_mutex;
  std::vector<void*> m_free[kClasses];
  std::vector<std::unique_ptr<char[]> > m_slabs;
  char* m_carve = nullptr;
  char* m_carveEnd = nullptr;
};

// Made once and never destroyed: records may still be deleted while the
// process exits.
Pools& ThePools() {
  alignas(Pools) static unsigned char storage[sizeof(Pools)];
  static Pools* const pools = ::new (static_cast<void*>(storage)) Pools;
  return *pools;
}

// A thread's own free blocks, made when the thread first makes or deletes a
// record; given back to the pools when the thread ends.
struct ThreadBins {
  std::uint32_t count[kClasses] = {};
  void* blocks[kClasses][kThreadKeeps];
};

struct ThreadState {
  ThreadBins* bins = nullptr;  // null before the first use and after the thread's end
  bool ended = false;
};
constinit thread_local ThreadState t_state{};

struct BinsOwner {
  std::unique_ptr<ThreadBins> bins = std::make_unique<ThreadBins>();
  ~BinsOwner() {
    for (std::size_t c = 0; c < kClasses; ++c)
      if (bins->count[c]) ThePools().Give(c, bins->blocks[c], bins->count[c]);
    t_state.bins = nullptr;
    t_state.ended = true;
  }
};

// The thread's bins; null once the thread has ended its thread objects.
ThreadBins* Bins() {
  if (t_state.bins || t_state.ended) return t_state.bins;
  thread_local BinsOwner owner;
  t_state.bins = owner.bins.get();
  return t_state.bins;
}

void* Refill(std::size_t c) {
  ThreadBins* bins = Bins();
  if (!bins) {
    void* one = nullptr;
    ThePools().Take(c, 1, &one);
    return one;
  }
  const std::uint32_t n = ThePools().Take(c, kBatch, bins->blocks[c]);
  bins->count[c] = n - 1;
  return bins->blocks[c][n - 1];
}

// Called with the class's bin full: the older half goes back to the pools.
void Spill(std::size_t c, void* block) {
  ThreadBins* bins = Bins();
  if (!bins) {
    ThePools().Give(c, &block, 1);
    return;
  }
  std::uint32_t& count = bins->count[c];
  if (count == kThreadKeeps) {
    void** blocks = bins->blocks[c];
    ThePools().Give(c, blocks, kBatch);
    std::copy(blocks + kBatch, blocks + count, blocks);
    count -= kBatch;
  }
  bins->blocks[c][count++] = block;
}

}  // namespace

void* Allocate(std::size_t size) {
  if (size > kLargest) return ::operator new(size);
  const std::size_t c = ClassOf(size);
  if (ThreadBins* bins = t_state.bins; bins && bins->count[c]) return bins->blocks[c][--bins->count[c]];
  return Refill(c);
}

void Release(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size > kLargest) {
    ::operator delete(block);
    return;
  }
  const std::size_t c = ClassOf(size);
  if (ThreadBins* bins = t_state.bins; bins && bins->count[c] < kThreadKeeps) {
    bins->blocks[c][bins->count[c]++] = block;
    return;
  }
  Spill(c, block);
}

Usage CurrentUsage() {
  Usage u;
  u.slabBytes = ThePools().SlabBytes();
  return u;
}

#endif

}  // namespace record_pool
