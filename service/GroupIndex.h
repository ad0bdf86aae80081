#pragma once
// Group keys to group numbers, for grouping many records in one pass.
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace loomserve {

// Group keys to group numbers (0, 1, … in the order the keys first come), by open addressing over
// the keys' hashes with the keys in one text: a map of nodes spent most of a page of 100,000
// groups in allocations and cache misses.
class GroupIndex {
 public:
  // The number of the key's group and whether the key came now.
  std::pair<size_t, bool> Find(std::string_view key) {
    if ((starts_.size() + 1) * 2 > slots_.size()) Grow();
    const size_t hash = std::hash<std::string_view>{}(key), mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (slot.group == kEmpty) {
        slot = {hash, starts_.size()};
        starts_.push_back(keys_.size());
        keys_ += key;
        return {slot.group, true};
      }
      if (slot.hash == hash && Key(slot.group) == key) return {slot.group, false};
    }
  }

 private:
  static constexpr size_t kEmpty = static_cast<size_t>(-1);
  struct Slot {
    size_t hash = 0;
    size_t group = kEmpty;
  };

  std::string_view Key(size_t group) const {
    const size_t end = group + 1 < starts_.size() ? starts_[group + 1] : keys_.size();
    return std::string_view(keys_).substr(starts_[group], end - starts_[group]);
  }
  void Grow() {
    std::vector<Slot> slots(std::max<size_t>(1024, slots_.size() * 2));
    const size_t mask = slots.size() - 1;
    for (const Slot& slot : slots_) {
      if (slot.group == kEmpty) continue;
      size_t at = slot.hash & mask;
      while (slots[at].group != kEmpty) at = (at + 1) & mask;
      slots[at] = slot;
    }
    slots_ = std::move(slots);
  }

  std::vector<Slot> slots_;
  std::vector<size_t> starts_;  // where each group's key starts in keys_
  std::string keys_;
};

}  // namespace loomserve
