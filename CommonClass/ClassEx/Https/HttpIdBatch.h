// Id selections sent to the service in parts: it takes at most kHttpIdBatchLimit ids in one
// request's id list.
#pragma once

#include <cstddef>
#include <vector>

#include "CString.h"

inline constexpr std::size_t kHttpIdBatchLimit = 1000;

// The ids in parts of at most kHttpIdBatchLimit, in their order (none for no id).
std::vector<std::vector<long long>> HttpIdBatches(const std::vector<long long>& ids);
// The same for ids joined by "," ("1,2,3"): each part joined the same way.
std::vector<CString> HttpIdListParts(const CString& ids);
