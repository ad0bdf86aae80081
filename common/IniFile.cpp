#include "IniFile.h"

#include <glog/logging.h>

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
  if (WritePrivateProfileString(section, key, value, file)) return TRUE;
  LOG(WARNING) << "cannot write [" << section << "] " << key << " to " << file;
  return FALSE;
}
