#include "HttpIdBatch.h"

#include <algorithm>

std::vector<std::vector<long long>> HttpIdBatches(const std::vector<long long>& ids) {
  std::vector<std::vector<long long>> parts;
  for (std::size_t at = 0; at < ids.size(); at += kHttpIdBatchLimit)
    parts.emplace_back(ids.begin() + static_cast<std::ptrdiff_t>(at),
                       ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), at + kHttpIdBatchLimit)));
  return parts;
}

std::vector<CString> HttpIdListParts(const CString& ids) {
  std::vector<CString> parts;
  int start = 0;
  std::size_t count = 0;
  for (int at = 0; at <= ids.GetLength(); ++at) {
    if (at < ids.GetLength() && ids[at] != u',') continue;
    if (++count == kHttpIdBatchLimit || at == ids.GetLength()) {
      if (at > start) parts.push_back(ids.Mid(start, at - start));
      start = at + 1;
      count = 0;
    }
  }
  return parts;
}
