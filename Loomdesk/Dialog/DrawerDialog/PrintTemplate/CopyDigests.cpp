#include "CopyDigests.h"

#include <sys/stat.h>

#include "FileHelpers.h"
#include "PrintTemplateRules.h"

namespace printtemplate {

namespace {
long long Nanoseconds(const timespec& time) {
  return static_cast<long long>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}
}  // namespace

bool CopyDigests::Matches(const CString& path, const CString& md5) {
  struct stat status {};
  if (::stat(DiskPath(path).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    m_entries.erase(path.str());
    return SameDigest(path, md5);
  }
  const Stamp stamp{static_cast<long long>(status.st_size), static_cast<long long>(status.st_ino),
                    Nanoseconds(status.st_mtim), Nanoseconds(status.st_ctim)};
  if (const auto found = m_entries.find(path.str()); found != m_entries.end() && found->second.stamp == stamp)
    return found->second.digest.CompareNoCase(md5) == 0;
  const auto now =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const CString digest = FileDigest(path);
  const long long settled = now - std::chrono::nanoseconds(kSettleTime).count();
  if (stamp.modified < settled && stamp.changed < settled)
    m_entries[path.str()] = {stamp, digest};
  else
    m_entries.erase(path.str());
  return digest.CompareNoCase(md5) == 0;
}

}  // namespace printtemplate
