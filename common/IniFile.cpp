#include "IniFile.h"

#include <glog/logging.h>

#include <algorithm>

#include "FileHelpers.h"
#include "Profile.h"

void ReadIniValue(const CString& section, const CString& key, CString& value, const CString& file) {
  // The profile function cuts a value to its buffer: grow the buffer until the value fits.
  for (DWORD size = MAX_PATH;; size *= 2) {
    DWORD length = GetPrivateProfileString(section, key, u"", value.GetBufferSetLength(int(size)), size, file);
    value.ReleaseBuffer(int(length));
    if (length + 1 < size || size >= (1u << 24)) return;
  }
}

CString ReadIniValue(const CString& section, const CString& key, const CString& file) {
  CString value;
  ReadIniValue(section, key, value, file);
  return value;
}

BOOL WriteIniValue(const CString& section, const CString& key, const CString& value, const CString& file) {
  // The profile function writes into an existing folder only; a settings folder not made yet
  // (a fresh user folder) is made here rather than losing the value.
  const int slash = std::max(file.ReverseFind(u'\\'), file.ReverseFind(u'/'));
  if (slash > 0) CreateDirectoryTree(file.Left(slash));
  if (WritePrivateProfileString(section, key, value, file)) return TRUE;
  LOG(WARNING) << "cannot write [" << section << "] " << key << " to " << file;
  return FALSE;
}
