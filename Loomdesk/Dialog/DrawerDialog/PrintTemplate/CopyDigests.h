// The digests of the library's local copies, remembered with the copy's size and times so that a
// refresh hashes again only the copies that changed since.
#pragma once

#include <chrono>
#include <string>
#include <unordered_map>

#include "CString.h"

namespace printtemplate {

class CopyDigests {
 public:
  // A copy changed this recently is hashed every time: a write within the file system's time
  // granularity may leave its size and times as they were.
  static constexpr std::chrono::milliseconds kSettleTime{50};

  // Whether the copy's lower-case hex MD5 equals the digest, ignoring case, as SameDigest tells.
  bool Matches(const CString& path, const CString& md5);

 private:
  struct Stamp {
    long long size = -1, inode = -1;
    long long modified = 0, changed = 0;  // ns since the epoch
    bool operator==(const Stamp&) const = default;
  };
  struct Entry {
    Stamp stamp;
    CString digest;
  };
  std::unordered_map<std::u16string, Entry> m_entries;
};

}  // namespace printtemplate
