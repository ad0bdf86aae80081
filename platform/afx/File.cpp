/*
 * Works on disk files through POSIX calls, on byte buffers in memory, and on folder listings. A
 * disk file is one descriptor whose position the kernel keeps: Open sets it, Read, Write and Seek
 * move it, and Close or Abort puts back hFileNull. Failed operations on an open file throw
 * CFileException, while Open and GetStatus answer FALSE. The memory file replaces that descriptor
 * with a vector and its own position. A folder search takes a snapshot in FindFile, FindNextFile
 * steps through it, and the getters read the current entry, so they need both calls first.
 */
#include "File.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Path.h"

// These classes get no schema and no create function, so CRuntimeClass::CreateObject gives null
// for them.
IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)
IMPLEMENT_DYNAMIC(CFileFind, CObject)

// ---- CFile ------------------------------------------------------------------------

CFile::CFile() : m_hFile(hFileNull) {}

// During construction the call reaches CFile::Open, not an override in a derived class. A failed
// Open leaves no descriptor behind, so throwing here leaks nothing.
CFile::CFile(LPCTSTR fileName, UINT openFlags) : m_hFile(hFileNull) {
  CFileException error;
  if (!Open(fileName, openFlags, &error)) throw error;
}

CFile::~CFile() {
  if (m_hFile != hFileNull) ::close(m_hFile);
}

// A file already open is dropped first through Abort. The name is stored before any check, so it
// stays set after a failure too.
BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error) {
  if (m_hFile != hFileNull) Abort();
  m_strFileName = fileName;
  auto fail = [&](int err) {
    if (error) {
      error->m_cause = CFileException::OsErrorToException(err);
      error->m_lOsError = err;
      error->m_strFileName = m_strFileName;
    }
    return FALSE;
  };
  if (m_strFileName.IsEmpty()) return fail(ENOENT);

  int flags = O_CLOEXEC;
  // Only the two low bits choose the access; 0 and also 3 give read-only.
  switch (openFlags & 3) {
    case modeWrite:
      flags |= O_WRONLY;
      break;
    case modeReadWrite:
      flags |= O_RDWR;
      break;
    default:
      flags |= O_RDONLY;
  }
  // modeNoTruncate counts only together with modeCreate; without modeCreate a missing file is an
  // error and an existing one keeps its content.
  if (openFlags & modeCreate) {
    flags |= O_CREAT;
    if (!(openFlags & modeNoTruncate)) flags |= O_TRUNC;
  }
  const std::string path = ToNativePath(m_strFileName.str());
  int fd;
  // A signal can interrupt open before it finishes, so EINTR means try again. The process umask
  // reduces the 0666 rights of a new file.
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return fail(errno);
  // Opening a folder read-only succeeds on POSIX, so the type is checked on the descriptor before
  // m_hFile takes it over.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    // A folder is not a file to read, as on Windows.
    ::close(fd);
    return fail(EACCES);
  }
  m_hFile = fd;
  if (error) *error = CFileException();
  return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  auto* p = static_cast<char*>(buffer);
  UINT done = 0;
  // One read call may deliver less than asked, so the loop goes on until count is reached or read
  // returns 0 at the end. An error after some bytes throws, and the caller does not learn how many
  // arrived.
  while (done < count) {
    ssize_t n = ::read(m_hFile, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      CFileException::ThrowOsError(errno, m_strFileName);
    }
    if (n == 0) break;
    done += static_cast<UINT>(n);
  }
  return done;
}

void CFile::Write(const void* buffer, UINT count) {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  const auto* p = static_cast<const char*>(buffer);
  UINT done = 0;
  while (done < count) {
    ssize_t n = ::write(m_hFile, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      CFileException::ThrowOsError(errno, m_strFileName);
    }
    // Without progress the loop would never end, so a write of 0 bytes is reported as a full disk.
    if (n == 0) CFileException::ThrowOsError(ENOSPC, m_strFileName);
    done += static_cast<UINT>(n);
  }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  // Values other than current and end count from the start. A target past the end is accepted and
  // does not lengthen the file by itself.
  const int whence = from == current ? SEEK_CUR : (from == end ? SEEK_END : SEEK_SET);
  off_t r = ::lseek(m_hFile, static_cast<off_t>(offset), whence);
  if (r < 0) AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
  return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetPosition() const {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  off_t r = ::lseek(m_hFile, 0, SEEK_CUR);
  if (r < 0) AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
  return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetLength() const {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  struct stat st {};
  if (::fstat(m_hFile, &st) != 0) CFileException::ThrowOsError(errno, m_strFileName);
  return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG newLength) {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  // The file position stays where it was, even when the file becomes shorter than that.
  if (::ftruncate(m_hFile, static_cast<off_t>(newLength)) != 0) CFileException::ThrowOsError(errno, m_strFileName);
}

void CFile::Flush() {
  if (m_hFile == hFileNull) return;
  // EINVAL and EROFS come from descriptors that do not support syncing, such as pipes, and are not
  // treated as lost data.
  if (::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS) CFileException::ThrowOsError(errno, m_strFileName);
}

void CFile::Close() {
  if (m_hFile == hFileNull) return;
  const int fd = m_hFile;
  // Cleared before close, so that after a throw the object counts as closed and the destructor
  // does not close the same number again, which could by then belong to another file.
  m_hFile = hFileNull;
  if (::close(fd) != 0 && errno != EINTR) CFileException::ThrowOsError(errno, m_strFileName);
}

void CFile::Abort() {
  if (m_hFile == hFileNull) return;
  ::close(m_hFile);
  m_hFile = hFileNull;
}

CString CFile::GetFileName() const { return PathFileName(m_strFileName); }

CString CFile::GetFileTitle() const { return PathFileTitle(m_strFileName); }

BOOL CFile::GetStatus(LPCTSTR fileName, CFileStatus& status) {
  const CString name(fileName);
  if (name.IsEmpty()) return FALSE;
  const std::string path = ToNativePath(name.str());
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return FALSE;
  status.m_ctime = CTime(st.st_ctime);
  status.m_mtime = CTime(st.st_mtime);
  status.m_atime = CTime(st.st_atime);
  // Folders report size 0, whatever stat gives for them.
  status.m_size = S_ISDIR(st.st_mode) ? 0 : static_cast<ULONGLONG>(st.st_size);
  status.m_attribute = S_ISDIR(st.st_mode) ? directory : normal;
  // Asks whether this process may write, rather than looking at the permission bits. The bits can
  // be or-ed in because normal is 0.
  if (::access(path.c_str(), W_OK) != 0) status.m_attribute |= readOnly;
  if (PathFileName(name).Left(1) == u".") status.m_attribute |= hidden;
  status.m_szFullName = name;
  return TRUE;
}

void CFile::Rename(LPCTSTR oldName, LPCTSTR newName) {
  // An existing file at the new name is replaced, as POSIX rename does. The exception names the
  // old path.
  if (::rename(ToNativePath(oldName).c_str(), ToNativePath(newName).c_str()) != 0)
    CFileException::ThrowOsError(errno, oldName);
}

void CFile::Remove(LPCTSTR fileName) {
  if (::unlink(ToNativePath(fileName).c_str()) != 0) CFileException::ThrowOsError(errno, fileName);
}

// ---- CMemFile ---------------------------------------------------------------------

CMemFile::CMemFile(UINT growBytes) : growBytes_(growBytes ? growBytes : 1024) {}

CMemFile::CMemFile(const BYTE* data, UINT size) : data_(data, data + size), growBytes_(1024) {}

BOOL CMemFile::Open(LPCTSTR, UINT, CFileException* error) {
  // A memory file has no name to open.
  if (error) *error = CFileException(CFileException::genericException);
  return FALSE;
}

UINT CMemFile::Read(void* buffer, UINT count) {
  // This test also keeps the subtraction below from wrapping when Seek has moved past the end.
  if (position_ >= data_.size()) return 0;
  const auto n = static_cast<UINT>(std::min<ULONGLONG>(count, data_.size() - position_));
  std::memcpy(buffer, data_.data() + position_, n);
  position_ += n;
  return n;
}

void CMemFile::Write(const void* buffer, UINT count) {
  if (count == 0) return;
  const ULONGLONG endAt = position_ + count;
  if (endAt > data_.size()) {
    // Grows at least twofold to keep many small writes cheap. With capacity 1024, growBytes_ 1024
    // and endAt 1030 it reserves max(2054, 2048) = 2054.
    if (endAt > data_.capacity()) data_.reserve(std::max<ULONGLONG>(endAt + growBytes_, data_.capacity() * 2));
    // Fills any gap left by Seek with zeros: with 10 bytes and position 15, writing 5 gives size
    // 20 and zeros at 10 to 14.
    data_.resize(endAt);
  }
  std::memcpy(data_.data() + position_, buffer, count);
  position_ = endAt;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
  LONGLONG base =
      from == current ? static_cast<LONGLONG>(position_) : (from == end ? static_cast<LONGLONG>(data_.size()) : 0);
  const LONGLONG to = base + offset;
  if (to < 0) AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
  // May lie past the end; Read then returns 0, and the data grows only on a Write.
  position_ = static_cast<ULONGLONG>(to);
  return position_;
}

void CMemFile::SetLength(ULONGLONG newLength) {
  data_.resize(newLength);
  if (position_ > newLength) position_ = newLength;
}

// Discards the content, unlike closing a disk file; call Detach first to keep the bytes.
void CMemFile::Close() {
  data_.clear();
  data_.shrink_to_fit();
  position_ = 0;
}

std::vector<BYTE> CMemFile::Detach() {
  std::vector<BYTE> out;
  // Swapping hands over the buffer without copying it.
  out.swap(data_);
  position_ = 0;
  return out;
}

// ---- CFileFind --------------------------------------------------------------------

struct CFileFind::Entry {
  CString name;
  ULONGLONG length = 0;
  bool directory = false;
  bool readOnly = false;
  // Seconds since 1970, from st_mtime.
  LONGLONG writeTime = 0;
};

namespace {

// Folds A to Z only; other letters must match exactly.
char16_t FoldCase(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 0x20) : c; }

// Windows wildcard match: * any run, ? any one character, letters without case.
bool WildcardMatch(std::u16string_view pattern, std::u16string_view name) {
  // starP and starN remember the latest star and where its run ends in the name. For "*ab" and
  // "aab" the star first takes nothing, b fails against the second a, and the retry with the star
  // taking one character succeeds.
  std::size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::u16string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  // Name used up: only stars may remain in the pattern.
  return p == pattern.size();
}

}  // namespace

// Defined here because the vector member needs the complete Entry type.
CFileFind::CFileFind() = default;
CFileFind::~CFileFind() = default;

void CFileFind::Close() {
  entries_.clear();
  next_ = 0;
  current_ = nullptr;
  root_.Empty();
}

BOOL CFileFind::FindFile(LPCTSTR pattern, DWORD) {
  Close();
  CString full = (pattern && *pattern) ? CString(pattern) : CString(u"*.*");
  // The later of both separators splits the pattern: "a\b\*.xml" gives sep 3, root "a\b" and mask
  // "*.xml". Without one, sep is -1 and the mask is the whole text.
  const int sep = std::max(full.ReverseFind(u'\\'), full.ReverseFind(u'/'));
  CString mask = full.Mid(sep + 1);
  root_ = sep > 0 ? full.Left(sep) : (sep == 0 ? full.Left(1) : CString());
  separator_ = sep >= 0 ? full[sep] : u'\\';
  if (mask == u"*.*") mask = u"*";  // Windows: also names without a dot
  const std::string folder = sep < 0 ? std::string(".") : (sep == 0 ? std::string("/") : ToNativePath(root_.str()));

  auto add = [&](const CString& name) {
    Entry e;
    e.name = name;
    std::string path = folder + "/" + name.ToUtf8();
    struct stat st {};
    // stat follows links, so a dangling link, or an entry deleted meanwhile, is left out.
    if (::stat(path.c_str(), &st) != 0) return;
    e.directory = S_ISDIR(st.st_mode);
    e.length = e.directory ? 0 : static_cast<ULONGLONG>(st.st_size);
    e.readOnly = ::access(path.c_str(), W_OK) != 0;
    e.writeTime = static_cast<LONGLONG>(st.st_mtime);
    entries_.push_back(std::move(e));
  };

  const bool wild = mask.FindOneOf(u"*?") >= 0;
  if (!wild) {
    // A plain name: that one entry, when it exists.
    if (!mask.IsEmpty()) add(mask);
  } else {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return FALSE;
    while (dirent* d = ::readdir(dir)) {
      CString name = FromNativePath(d->d_name);
      if (WildcardMatch(mask.str(), name.str())) add(name);
    }
    ::closedir(dir);
    // readdir gives no fixed order; "." and ".." go first, the rest by name.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
      const bool aDots = a.name == u"." || a.name == u"..";
      const bool bDots = b.name == u"." || b.name == u"..";
      if (aDots != bDots) return aDots;
      return a.name < b.name;
    });
  }
  return entries_.empty() ? FALSE : TRUE;
}

BOOL CFileFind::FindNextFile() {
  if (next_ >= entries_.size()) return FALSE;
  // The pointer stays valid because entries_ does not change until Close or the next FindFile.
  current_ = &entries_[next_++];
  // With two entries the calls return TRUE, then FALSE with the second one current, so a loop must
  // handle the entry before testing the result.
  return next_ < entries_.size() ? TRUE : FALSE;
}

CString CFileFind::GetFileName() const { return current_ ? current_->name : CString(); }

CString CFileFind::GetFilePath() const {
  if (!current_) return CString();
  if (root_.IsEmpty()) return current_->name;
  const char16_t last = root_[root_.GetLength() - 1];
  // A root such as "\" already ends in a separator; adding another would give "\\name".
  if (last == u'\\' || last == u'/') return root_ + current_->name;
  return root_ + separator_ + current_->name;
}

CString CFileFind::GetFileTitle() const { return current_ ? PathFileTitle(current_->name) : CString(); }
CString CFileFind::GetRoot() const { return root_; }
ULONGLONG CFileFind::GetLength() const { return current_ ? current_->length : 0; }
BOOL CFileFind::IsDirectory() const { return current_ && current_->directory ? TRUE : FALSE; }
BOOL CFileFind::IsDots() const {
  return current_ && current_->directory && (current_->name == u"." || current_->name == u"..") ? TRUE : FALSE;
}
BOOL CFileFind::IsHidden() const { return current_ && current_->name.Left(1) == u"." && !IsDots() ? TRUE : FALSE; }
BOOL CFileFind::IsReadOnly() const { return current_ && current_->readOnly ? TRUE : FALSE; }
BOOL CFileFind::GetLastWriteTime(CTime& time) const {
  if (!current_) return FALSE;
  time = CTime(static_cast<std::time_t>(current_->writeTime));
  return TRUE;
}
