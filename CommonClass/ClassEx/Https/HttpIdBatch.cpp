/*
 * Cuts id selections into parts small enough for one request and sends such parts in order until
 * one is refused. The sending itself is left to the caller's function, while the refusal's message
 * is taken from the thread's last reply status.
 */
#include "HttpIdBatch.h"

#include <algorithm>

#include "HttpHelpers.h"

std::vector<std::vector<long long>> HttpIdBatches(const std::vector<long long>& ids) {
  std::vector<std::vector<long long>> parts;
  // 2500 ids give parts of 1000, 1000 and 500; std::min keeps the last one within the vector.
  for (std::size_t at = 0; at < ids.size(); at += kHttpIdBatchLimit)
    parts.emplace_back(ids.begin() + static_cast<std::ptrdiff_t>(at),
                       ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), at + kHttpIdBatchLimit)));
  return parts;
}

std::vector<CString> HttpIdListParts(const CString& ids, std::size_t maxIds, int maxChars) {
  std::vector<CString> parts;
  int start = 0;  // of the part being made
  int end = 0;    // after its last whole id
  std::size_t count = 0;
  // Runs one step past the last character, so the final id is closed just as a comma would close
  // it.
  for (int at = 0; at <= ids.GetLength(); ++at) {
    if (at < ids.GetLength() && ids[at] != u',') continue;
    // With the id ending here the part would be too long: it ends before that id.
    if (count > 0 && at - start > maxChars) {
      parts.push_back(ids.Mid(start, end - start));
      start = end + 1;
      count = 0;
    }
    end = at;
    if (++count == maxIds || at == ids.GetLength()) {
      if (end > start) parts.push_back(ids.Mid(start, end - start));
      start = at + 1;
      count = 0;
    }
  }
  return parts;
}

HttpPartsOutcome SendPartsUntilRefused(const std::vector<CString>& parts,
                                       const std::function<bool(const CString& part)>& send) {
  HttpPartsOutcome outcome;
  for (const CString& part : parts) {
    // Once `left` holds a part, the test stops before calling send.
    if (outcome.left.empty() && send(part)) {
      outcome.sent.push_back(part);
      continue;
    }
    // Read right after the refusal, so send must make its request on this thread.
    if (outcome.left.empty()) outcome.reason = HttpLastReplyStatus().strMesg;
    outcome.left.push_back(part);
  }
  return outcome;
}
