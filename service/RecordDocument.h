#pragma once
// A stored record's text parsed into a document whose pool is sized by the text. A document's own
// pool starts at 64 KiB, so a list of a few hundred small records cost tens of megabytes of fresh
// memory.
#include <rapidjson/document.h>

#include <memory>
#include <stdexcept>
#include <string_view>

namespace loomserve {

using RecordPool = rapidjson::MemoryPoolAllocator<>;

// Throws when the text is not a JSON object.
inline void ParseRecordText(std::string_view text, std::unique_ptr<RecordPool>& pool, rapidjson::Document& doc) {
  auto fresh = std::make_unique<RecordPool>(2 * text.size() + 256);
  doc = rapidjson::Document(fresh.get());
  pool = std::move(fresh);
  doc.Parse(text.data(), text.size());
  if (doc.HasParseError() || !doc.IsObject()) throw std::runtime_error("stored document damaged");
}

}  // namespace loomserve
