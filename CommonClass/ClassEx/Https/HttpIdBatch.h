// Id selections sent to the service in parts: it takes at most kHttpIdBatchLimit ids in one
// request's id list.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <vector>

#include "CString.h"

inline constexpr std::size_t kHttpIdBatchLimit = 1000;

// The ids in parts of at most kHttpIdBatchLimit, in their order (none for no id).
std::vector<std::vector<long long>> HttpIdBatches(const std::vector<long long>& ids);
// The same for ids joined by "," ("1,2,3"): each part joined the same way, of at most maxIds
// ids and, where an id list goes in a request line, at most maxChars characters (ids are
// never cut; an id longer than maxChars is a part of its own).
std::vector<CString> HttpIdListParts(const CString& ids, std::size_t maxIds = kHttpIdBatchLimit,
                                     int maxChars = std::numeric_limits<int>::max());

// Parts sent one after the other, each whole or not at all: the first refused part ends the run
// and the parts after it are not sent.
struct HttpPartsOutcome {
  std::vector<CString> sent;
  std::vector<CString> left;  // the refused part and those after it
  CString reason;             // the service's message of the refusal ("" when it gave none)
  bool AllSent() const { return left.empty(); }
};
HttpPartsOutcome SendPartsUntilRefused(const std::vector<CString>& parts,
                                       const std::function<bool(const CString& part)>& send);
