/*
 * Turns failures of files and archives into typed exceptions with a readable message. An operating
 * system error number is mapped to a cause, and the throw helpers pack the cause, the file name
 * and, for files, the number into the object. The message is built when asked for: GetErrorMessage
 * and what both take it from GetErrorText, which the file and archive exceptions define for their
 * own causes.
 */
#include "Exception.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

// Keeps the messages readable when no file name was given.
CString NameOrDefault(const CString& fileName) { return fileName.IsEmpty() ? CString(u"未命名的文件") : fileName; }

}  // namespace

// maxChars counts the terminator, so a buffer of 4 receives at most 3 characters and a zero;
// longer text is cut. helpContext is cleared even when the buffer is refused. An empty text is
// still copied but returns FALSE.
BOOL CException::GetErrorMessage(LPTSTR buffer, UINT maxChars, PUINT helpContext) const {
  if (helpContext) *helpContext = 0;
  if (!buffer || maxChars == 0) return FALSE;
  const CString text = GetErrorText();
  const UINT n = std::min<UINT>(static_cast<UINT>(text.GetLength()), maxChars - 1);
  std::char_traits<char16_t>::copy(buffer, text.GetString(), n);
  buffer[n] = 0;
  return text.IsEmpty() ? FALSE : TRUE;
}

CString CException::GetErrorText() const { return u"发生了未知错误。"; }

const char* CException::what() const noexcept {
  try {
    // The UTF-8 text is kept in the object so that the returned pointer outlives this call; the
    // next call to what rewrites it. Building the text may throw, which would end the program in a
    // noexcept function, so a failure gives an empty string.
    what_ = GetErrorText().ToUtf8();
  } catch (...) {
    what_.clear();
  }
  return what_.c_str();
}

// ---- file exceptions --------------------------------------------------------------

CFileException::CFileException(int cause, LONG osError, LPCTSTR fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

CFileException::CFileException(const CFileException& other)
    : CException(other), m_cause(other.m_cause), m_lOsError(other.m_lOsError), m_strFileName(other.m_strFileName) {}

// what_ is not assigned, since what rebuilds it from the new fields on each call.
CFileException& CFileException::operator=(const CFileException& other) {
  m_cause = other.m_cause;
  m_lOsError = other.m_lOsError;
  m_strFileName = other.m_strFileName;
  return *this;
}

CString CFileException::GetErrorText() const {
  const CString name = NameOrDefault(m_strFileName);
  CString text;
  // genericException has no case of its own and takes the default text, to which the system's
  // message can be added below.
  switch (m_cause) {
    case none:
      return u"没有错误。";
    case fileNotFound:
      text.Format(u"找不到文件 %s。", name);
      break;
    case badPath:
      text.Format(u"路径 %s 无效。", name);
      break;
    case tooManyOpenFiles:
      text.Format(u"打开的文件太多，无法打开 %s。", name);
      break;
    case accessDenied:
      text.Format(u"拒绝访问 %s。", name);
      break;
    case invalidFile:
      text.Format(u"%s 不是一个打开的文件。", name);
      break;
    case removeCurrentDir:
      text.Format(u"无法删除当前使用的文件夹 %s。", name);
      break;
    case directoryFull:
      text.Format(u"文件夹已满，无法创建 %s。", name);
      break;
    case badSeek:
      text.Format(u"在 %s 中移动读写位置失败。", name);
      break;
    case hardIO:
      text.Format(u"读写 %s 时发生设备错误。", name);
      break;
    case sharingViolation:
      text.Format(u"%s 正被其他程序使用。", name);
      break;
    case lockViolation:
      text.Format(u"%s 的一部分已被锁定。", name);
      break;
    case diskFull:
      text.Format(u"磁盘已满，无法写入 %s。", name);
      break;
    case endOfFile:
      text.Format(u"读取 %s 时意外到达文件末尾。", name);
      break;
    default:
      text.Format(u"访问 %s 时发生未知错误。", name);
  }
  if (m_cause == genericException && m_lOsError > 0) {
    // No cause of our own: the system's words say what happened.
    text.AppendFormat(u"（%s）", std::strerror(static_cast<int>(m_lOsError)));
  }
  return text;
}

// Several error numbers share one cause, so the mapping cannot be reversed: EACCES and EEXIST both
// become accessDenied. Numbers not listed, such as EPIPE, become genericException, which lets
// GetErrorText add the system's wording.
int CFileException::OsErrorToException(LONG osError) {
  switch (osError) {
    case 0:
      return none;
    case ENOENT:
      return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
      return badPath;
    case EMFILE:
    case ENFILE:
      return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
      return accessDenied;
    case EBADF:
      return invalidFile;
    case ESPIPE:
    case EOVERFLOW:
      return badSeek;
    case EIO:
      return hardIO;
    case EBUSY:
    case ETXTBSY:
      return sharingViolation;
    case EDEADLK:
    case ENOLCK:
      return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return diskFull;
    default:
      return genericException;
  }
}

// Throws for 0 as well, with the cause none, so call it only after a failure. The number is kept
// beside the mapped cause for callers that need the exact error.
void CFileException::ThrowOsError(LONG osError, LPCTSTR fileName) {
  throw CFileException(OsErrorToException(osError), osError, fileName);
}

// ---- archive exceptions -----------------------------------------------------------

CArchiveException::CArchiveException(int cause, LPCTSTR fileName) : m_cause(cause), m_strFileName(fileName) {}

CArchiveException::CArchiveException(const CArchiveException& other)
    : CException(other), m_cause(other.m_cause), m_strFileName(other.m_strFileName) {}

CArchiveException& CArchiveException::operator=(const CArchiveException& other) {
  m_cause = other.m_cause;
  m_strFileName = other.m_strFileName;
  return *this;
}

// Unlike file errors, these carry no system error number, so the cause and the name are all the
// text can use.
CString CArchiveException::GetErrorText() const {
  const CString name = NameOrDefault(m_strFileName);
  CString text;
  switch (m_cause) {
    case none:
      return u"没有错误。";
    case readOnly:
      text.Format(u"%s 正在读取，不能写入。", name);
      break;
    case endOfFile:
      text.Format(u"读取 %s 时意外到达文件末尾。", name);
      break;
    case writeOnly:
      text.Format(u"%s 正在写入，不能读取。", name);
      break;
    case badIndex:
      text.Format(u"%s 的格式无效。", name);
      break;
    case badClass:
      text.Format(u"%s 中含有未知或不符的对象类型。", name);
      break;
    case badSchema:
      text.Format(u"%s 中的对象版本不受支持。", name);
      break;
    default:
      text.Format(u"读写 %s 时发生未知错误。", name);
  }
  return text;
}

// The cause is taken as given and not derived from osError, as ThrowOsError does. The number shows
// in the message only when the cause is genericException and the number is positive.
void AfxThrowFileException(int cause, LONG osError, LPCTSTR fileName) {
  throw CFileException(cause, osError, fileName);
}

// Throws the object itself, not a pointer, so handlers catch by reference and have nothing to
// delete.
void AfxThrowArchiveException(int cause, LPCTSTR fileName) { throw CArchiveException(cause, fileName); }
