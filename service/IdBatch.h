#pragma once
// Id arrays of requests, read one way: each id once, at most a fixed number per request, their
// records checked in one query and changed in one statement, so that no request of a client
// holds the store for long.
#include "RecordStore.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace loomserve {

// The most ids one request may name; the client sends a larger selection in parts.
constexpr std::size_t kIdBatchLimit = 1000;

// The ids of a JSON array of integers (with allowText also texts of integers), each once in
// the order first given. Throws RequestError (100400) for anything else and for an array of
// more than kIdBatchLimit elements.
std::vector<long long> ReadIdBatch(const rapidjson::Value& array, bool allowText = false);
// The same for a text list of decimal ids joined by "," ("1,2,3"; an empty text is no id).
std::vector<long long> ReadIdList(std::string_view text, const char* name);

// Throws RequestError (kCodeRefused, `what` and the id) unless every id is a record of the
// store's factory; one query.
void NeedKnownIds(RecordStore& store, const std::vector<long long>& ids, const std::string& what);

// The ids as a JSON array text, the form the store's batch statements bind.
std::string IdArrayJson(const std::vector<long long>& ids);

}  // namespace loomserve
