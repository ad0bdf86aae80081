/*
 * Tells whether a local file still carries an expected MD5, hashing it again only when its stamp
 * has changed. Both Matches methods take the file's status and pass it to Check, which compares
 * size, inode and both times with the remembered entry. The pass differs only in looking names up
 * within a folder it holds open.
 */
#include "CopyDigests.h"

#include <fcntl.h>
#include <unistd.h>

#include "Path.h"
#include "PrintTemplateRules.h"

namespace printtemplate {

namespace {
long long Nanoseconds(const timespec& time) {
  return static_cast<long long>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}
}  // namespace

bool CopyDigests::Matches(const CString& path, const CString& md5) {
  struct stat status {};
  const bool found = ::stat(ToNativePath(path.str()).c_str(), &status) == 0;
  return Check(path, found ? &status : nullptr, md5);
}

bool CopyDigests::Check(const CString& path, const struct stat* status, const CString& md5) {
  // With no status, or for something other than a regular file, there is no stamp to rely on, so
  // the entry is dropped and SameDigest decides.
  if (!status || !S_ISREG(status->st_mode)) {
    m_entries.erase(path.str());
    return SameDigest(path, md5);
  }
  const Stamp stamp{static_cast<long long>(status->st_size), static_cast<long long>(status->st_ino),
                    Nanoseconds(status->st_mtim), Nanoseconds(status->st_ctim)};
  if (const auto found = m_entries.find(path.str()); found != m_entries.end() && found->second.stamp == stamp)
    return found->second.digest.CompareNoCase(md5) == 0;
  // Read before hashing: a slow hash must not make a fresh change look settled. A copy changed 30
  // ms before this point is hashed but not remembered, one changed 80 ms before is.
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

bool CopyDigests::Pass::Matches(const CString& folder, const CString& name, const CString& md5) {
  // m_tried stays set after a failed open, so the folder is not opened again for each name.
  if (!m_tried || folder != m_folder) {
    CloseFolder();
    m_folder = folder;
    m_tried = true;
    m_folderFd = ::open(ToNativePath(folder.str()).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  const CString path = folder + name;
  // A folder that could not be opened is looked at through the whole path, as Matches does.
  if (m_folderFd < 0) return m_digests.Matches(path, md5);
  struct stat status {};
  const bool found = ::fstatat(m_folderFd, ToNativePath(name.str()).c_str(), &status, 0) == 0;
  return m_digests.Check(path, found ? &status : nullptr, md5);
}

void CopyDigests::Pass::CloseFolder() {
  if (m_folderFd >= 0) ::close(m_folderFd);
  m_folderFd = -1;
  m_tried = false;
}

}  // namespace printtemplate
