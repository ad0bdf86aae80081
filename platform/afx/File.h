// CFile (a file on disk), CMemFile (a file in memory) and CFileFind (files of
// a folder matching a wildcard pattern). Paths take "\" or "/".
#pragma once

#include <memory>
#include <vector>

#include "CString.h"
#include "DateTime.h"
#include "Exception.h"
#include "Object.h"

// What CFile::GetStatus tells of a file.
struct CFileStatus {
  CTime m_ctime;  // last status change
  CTime m_mtime;  // last write
  CTime m_atime;  // last access
  ULONGLONG m_size = 0;
  BYTE m_attribute = 0;  // CFile::Attribute bits
  CString m_szFullName;
};

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
  enum Attribute : BYTE {
    normal = 0x00,
    readOnly = 0x01,
    hidden = 0x02,
    system = 0x04,
    volume = 0x08,
    directory = 0x10,
    archive = 0x20
  };
  static constexpr int hFileNull = -1;

  CFile();
  // Opens the file; throws CFileException when it cannot.
  CFile(LPCTSTR fileName, UINT openFlags);
  ~CFile() override;  // closes an open file, silently

  // FALSE (and the cause in *error) when the file cannot be opened. Sharing
  // flags are accepted; other programs are not kept out.
  virtual BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr);
  // Reads up to count bytes; fewer only at the end of the file.
  virtual UINT Read(void* buffer, UINT count);
  // Writes all bytes or throws CFileException (diskFull, accessDenied...).
  virtual void Write(const void* buffer, UINT count);
  // The new position; throws CFileException (badSeek) before the start.
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG newLength);
  // Puts written data on the disk.
  virtual void Flush();
  virtual void Close();
  // Closes without reporting errors.
  virtual void Abort();

  // The path as given to Open, its last component, and that without extension.
  virtual CString GetFilePath() const { return m_strFileName; }
  virtual CString GetFileName() const;
  virtual CString GetFileTitle() const;
  virtual void SetFilePath(LPCTSTR path) { m_strFileName = path; }

  BOOL IsOpen() const { return m_hFile != hFileNull ? TRUE : FALSE; }

  // FALSE when there is no such file or folder.
  static BOOL GetStatus(LPCTSTR fileName, CFileStatus& status);
  // Throw CFileException on failure.
  static void Rename(LPCTSTR oldName, LPCTSTR newName);
  static void Remove(LPCTSTR fileName);

  int m_hFile;  // the file descriptor, hFileNull when closed

 protected:
  CString m_strFileName;
};

// A file held in memory: written data grows the buffer; reading past the end
// gives fewer bytes.
class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)
 public:
  explicit CMemFile(UINT growBytes = 1024);
  // A file holding a copy of these bytes, positioned at the start.
  CMemFile(const BYTE* data, UINT size);
  ~CMemFile() override = default;

  BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr) override;
  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  ULONGLONG Seek(LONGLONG offset, UINT from) override;
  ULONGLONG GetPosition() const override { return position_; }
  ULONGLONG GetLength() const override { return data_.size(); }
  void SetLength(ULONGLONG newLength) override;
  void Flush() override {}
  void Close() override;
  void Abort() override { Close(); }

  // The bytes of the file.
  const std::vector<BYTE>& GetData() const { return data_; }
  // Takes the bytes out; the file is then empty.
  std::vector<BYTE> Detach();

 private:
  std::vector<BYTE> data_;
  ULONGLONG position_ = 0;
  UINT growBytes_;
};

// Walks the entries of a folder that match a pattern ("folder\*.xml",
// "folder\*.*"; * and ? in the last component, letters compared without
// case as on Windows). Entries come in name order; "." and ".." are found
// by patterns that match them.
class CFileFind : public CObject {
  DECLARE_DYNAMIC(CFileFind)
 public:
  CFileFind();
  ~CFileFind() override;

  // TRUE when at least one entry matches; call FindNextFile before reading
  // the first one. A null or empty pattern means "*.*" in the current folder.
  BOOL FindFile(LPCTSTR pattern = nullptr, DWORD flags = 0);
  // Moves to the next entry; FALSE when that entry is the last one (it can
  // still be read).
  BOOL FindNextFile();
  void Close();

  CString GetFileName() const;
  CString GetFilePath() const;   // the folder of the pattern + "\" or "/" + name
  CString GetFileTitle() const;  // name without extension
  CString GetRoot() const;       // the folder of the pattern
  ULONGLONG GetLength() const;
  BOOL IsDirectory() const;
  BOOL IsDots() const;
  BOOL IsHidden() const;
  BOOL IsReadOnly() const;
  // The time of the last write; FALSE when there is no current entry.
  BOOL GetLastWriteTime(CTime& time) const;

 private:
  struct Entry;
  std::vector<Entry> entries_;
  std::size_t next_ = 0;  // index of the entry FindNextFile goes to
  const Entry* current_ = nullptr;
  CString root_;
  char16_t separator_ = u'\\';
};
