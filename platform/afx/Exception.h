// The class library's exceptions: CException and the file and archive
// exceptions, each with a cause and a description text. They are thrown by
// value and caught by reference (catch (const CException& e)); they also are
// std::exceptions whose what() is the description in UTF-8.
#pragma once

#include <exception>
#include <string>

#include "CString.h"
#include "Object.h"

class CException : public CObject, public std::exception {
  DECLARE_DYNAMIC(CException)
 public:
  CException() = default;
  CException(const CException&) : CObject(), std::exception() {}
  CException& operator=(const CException&) { return *this; }
  ~CException() override = default;

  // Copies the description (at most maxChars - 1 characters and a zero) into
  // buffer; FALSE when there is no description or no room.
  virtual BOOL GetErrorMessage(LPTSTR buffer, UINT maxChars, PUINT helpContext = nullptr) const;
  // The description as a CString.
  virtual CString GetErrorText() const;
  const char* what() const noexcept override;

 private:
  mutable std::string what_;
};

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
 public:
  enum {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile,
  };

  explicit CFileException(int cause = none, LONG osError = -1, LPCTSTR fileName = nullptr);
  CFileException(const CFileException& other);
  CFileException& operator=(const CFileException& other);

  CString GetErrorText() const override;

  // The cause that an errno value stands for.
  static int OsErrorToException(LONG osError);
  [[noreturn]] static void ThrowOsError(LONG osError, LPCTSTR fileName = nullptr);

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
 public:
  enum {
    none,
    genericException,
    readOnly,
    endOfFile,
    writeOnly,
    badIndex,
    badClass,
    badSchema,
  };

  explicit CArchiveException(int cause = none, LPCTSTR fileName = nullptr);
  CArchiveException(const CArchiveException& other);
  CArchiveException& operator=(const CArchiveException& other);

  CString GetErrorText() const override;

  int m_cause;
  CString m_strFileName;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, LPCTSTR fileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR fileName = nullptr);
