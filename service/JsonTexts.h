#pragma once
// The texts of one reply, each kept once with its JSON form: the rows a reply is made of repeat
// their texts, so each is copied and escaped once however many rows write it.
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "JsonOut.h"

namespace loomserve {

class JsonTexts {
 public:
  using Id = std::uint32_t;
  static constexpr Id kEmpty = 0;

  JsonTexts() : slots_(kFirstSlots, kFree) { Of(std::string_view()); }

  // The id of the text, kept on first sight.
  Id Of(std::string_view text) {
    const std::uint64_t hash = Hash(text);
    std::size_t at = Slot(hash);
    for (; slots_[at] != kFree; at = (at + 1) & (slots_.size() - 1))
      if (hashes_[slots_[at]] == hash && kept_[slots_[at]].text == text) return slots_[at];
    const Id id = static_cast<Id>(kept_.size());
    Kept& kept = kept_.emplace_back();
    kept.text.assign(text);
    JsonOut(kept.json).Text(kept.text);
    hashes_.push_back(hash);
    slots_[at] = id;
    if (kept_.size() * 2 > slots_.size()) Grow();
    return id;
  }
  // The id of the text if it is kept, else `otherwise`.
  Id Find(std::string_view text, Id otherwise) const {
    const std::uint64_t hash = Hash(text);
    for (std::size_t at = Slot(hash); slots_[at] != kFree; at = (at + 1) & (slots_.size() - 1))
      if (hashes_[slots_[at]] == hash && kept_[slots_[at]].text == text) return slots_[at];
    return otherwise;
  }
  // The text as given; valid as long as this object.
  std::string_view Text(Id id) const { return kept_[id].text; }
  // The text as JsonOut writes a std::string: quoted and escaped, up to its first NUL.
  const std::string& Json(Id id) const { return kept_[id].json; }
  std::size_t Size() const { return kept_.size(); }

 private:
  struct Kept {
    std::string text, json;
  };
  static constexpr Id kFree = UINT32_MAX;
  static constexpr std::size_t kFirstSlots = 1024;  // a power of two

  // Eight bytes at a time, mixed so that the low bits pick the slot.
  static std::uint64_t Hash(std::string_view text) {
    constexpr std::uint64_t kMix = 0x9e3779b97f4a7c15ull;
    std::uint64_t hash = text.size() * kMix;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
      std::uint64_t chunk;
      std::memcpy(&chunk, text.data() + at, 8);
      hash = (hash ^ chunk) * kMix;
      hash ^= hash >> 31;
    }
    std::uint64_t tail = 0;
    if (at < text.size()) std::memcpy(&tail, text.data() + at, text.size() - at);
    hash = (hash ^ tail) * kMix;
    return hash ^ (hash >> 29);
  }
  std::size_t Slot(std::uint64_t hash) const { return static_cast<std::size_t>(hash) & (slots_.size() - 1); }
  void Grow() {
    slots_.assign(slots_.size() * 2, kFree);
    for (Id id = 0; id < hashes_.size(); ++id) {
      std::size_t at = Slot(hashes_[id]);
      while (slots_[at] != kFree) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = id;
    }
  }

  std::deque<Kept> kept_;
  std::vector<std::uint64_t> hashes_;  // beside kept_
  std::vector<Id> slots_;              // open addressing over the ids, at most half full
};

// The id of a column's text, with the column's previous id when its text is the same: the rows
// of a query in index order mostly repeat the row before.
class JsonTextColumn {
 public:
  JsonTexts::Id Of(JsonTexts& texts, std::string_view text) {
    if (last_ == JsonTexts::kEmpty || texts.Text(last_) != text) last_ = texts.Of(text);
    return last_;
  }

 private:
  JsonTexts::Id last_ = JsonTexts::kEmpty;
};

}  // namespace loomserve
