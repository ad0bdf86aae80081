#include "GridFieldId.h"

#include <array>
#include <deque>
#include <mutex>
#include <new>
#include <ostream>
#include <shared_mutex>
#include <unordered_map>

namespace {

const CString& EmptyName() {
  alignas(CString) static unsigned char storage[sizeof(CString)];
  static const CString* const empty = ::new (static_cast<void*>(storage)) CString;
  return *empty;
}

// Every name an id was made of, each kept once; names are never dropped, so an id stays valid
// for the life of the program. Field ids are a small set (the columns of the grids).
class NameTable {
 public:
  const CString* Find(std::u16string_view name, std::size_t hash) {
    std::shared_lock lock(mutex_);
    auto at = index_.find(Key{name, hash});
    return at == index_.end() ? nullptr : at->second;
  }
  const CString* Add(std::u16string_view name, std::size_t hash) {
    std::unique_lock lock(mutex_);
    auto at = index_.find(Key{name, hash});
    if (at != index_.end()) return at->second;
    const CString& kept = names_.emplace_back(name);
    index_.emplace(Key{kept, hash}, &kept);
    return &kept;
  }

 private:
  struct Key {
    std::u16string_view text;
    std::size_t hash;
    bool operator==(const Key& other) const noexcept { return text == other.text; }
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const noexcept { return key.hash; }
  };
  std::shared_mutex mutex_;
  std::deque<CString> names_;  // a deque keeps its elements in place as it grows
  std::unordered_map<Key, const CString*, KeyHash> index_;
};

// Made once and never destroyed: rows held by statics may still be read while the process exits.
NameTable& Names() {
  alignas(NameTable) static unsigned char storage[sizeof(NameTable)];
  static NameTable* const table = ::new (static_cast<void*>(storage)) NameTable;
  return *table;
}

// Each thread remembers the names it used last, so that most ids are made without the lock.
struct RecentNames {
  static constexpr std::size_t kSlots = 256;
  std::array<const CString*, kSlots> slots{};
};

// A quick hash of a field name: its length and the characters at both ends and the middle,
// where names of one table differ. Equal hashes are still compared in full.
std::size_t NameHash(std::u16string_view name) noexcept {
  const std::size_t n = name.size();
  std::size_t h = n * 0x9E3779B97F4A7C15ull;
  const std::size_t at[] = {0, 1, 2, n / 2, n - 3, n - 2, n - 1};
  for (std::size_t i : at)
    if (i < n) h = (h ^ name[i]) * 0x100000001B3ull;
  return h ^ (h >> 29);
}

const CString* Intern(std::u16string_view name) {
  if (name.empty()) return &EmptyName();
  const std::size_t hash = NameHash(name);
  thread_local RecentNames recent;
  const CString*& slot = recent.slots[hash % RecentNames::kSlots];
  if (slot && std::u16string_view(*slot) == name) return slot;
  const CString* kept = Names().Find(name, hash);
  if (!kept) kept = Names().Add(name, hash);
  slot = kept;
  return kept;
}

}  // namespace

GridFieldId::GridFieldId() noexcept : name_(&EmptyName()) {}
GridFieldId::GridFieldId(const CString& name) : name_(Intern(name)) {}
GridFieldId::GridFieldId(const char16_t* name)
    : name_(Intern(name ? std::u16string_view(name) : std::u16string_view())) {}
GridFieldId::GridFieldId(std::u16string_view name) : name_(Intern(name)) {}
GridFieldId::GridFieldId(const char* name) : GridFieldId(CString(name)) {}

std::ostream& operator<<(std::ostream& os, const GridFieldId& id) { return os << id.Name(); }
