// The digests of the library's local copies, remembered with the copy's size and times so that a
// refresh hashes again only the copies that changed since.
#pragma once

#include <sys/stat.h>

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

  // The checks of one pass over the copies (a refresh): the folder of the copies checked is
  // opened once and each copy looked up by name within it, for as long as the pass lasts. A
  // folder removed and made again is another folder, so a pass lasts no longer than one refresh.
  class Pass {
   public:
    explicit Pass(CopyDigests& digests) : m_digests(digests) {}
    ~Pass() { CloseFolder(); }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    // What Matches(folder + name, md5) tells; the folder ends with its separator.
    bool Matches(const CString& folder, const CString& name, const CString& md5);

   private:
    void CloseFolder();

    CopyDigests& m_digests;
    CString m_folder;
    bool m_tried = false;  // m_folder was opened, or could not be
    int m_folderFd = -1;
  };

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
  // The check of the copy at the path, given its status (null when there is none to take).
  bool Check(const CString& path, const struct stat* status, const CString& md5);

  std::unordered_map<std::u16string, Entry> m_entries;
};

}  // namespace printtemplate
