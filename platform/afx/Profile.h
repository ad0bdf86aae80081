// Profile (INI) files with the Windows functions and their buffer rules.
// Files are read in the encoding they have: UTF-16 with a byte-order mark,
// UTF-8 with or without one, else code page 936 (files written on Windows).
// A write keeps the file's encoding and line ends (a GBK file that gets a
// character GBK lacks becomes UTF-8, so nothing is lost); new files are UTF-8.
// A write goes to a temporary file that then replaces the old one, so a
// failed write leaves the old file as it was. Sections and keys are matched
// without regard to letter case; paths take "\" or "/".
#pragma once

#include "Types.h"

// The value of key in section into buffer (at most size - 1 characters and a
// zero; returns the characters copied). A missing file, section or key gives
// the default (trailing blanks dropped). Quotes around a value are removed.
// A null section lists the section names, a null key the keys of the section:
// each followed by a zero, the list by another; a list that does not fit is
// cut, ends in two zeros and returns size - 2.
DWORD GetPrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR defaultValue, LPTSTR buffer, DWORD size,
                              LPCTSTR fileName);
// The value as a decimal number (digits after an optional sign; a negative
// value gives 0, no digits give 0); the default when the key is missing.
UINT GetPrivateProfileInt(LPCTSTR section, LPCTSTR key, INT defaultValue, LPCTSTR fileName);
// Sets key=value in section, creating the file and the section when missing.
// A null value deletes the key, a null key the whole section. FALSE when the
// file cannot be written (its folder must exist) or when a name or value
// holds a line break (or a key starts with '[' or holds '=').
BOOL WritePrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR value, LPCTSTR fileName);

// The "key=value" lines of a section, as a list like the one above.
DWORD GetPrivateProfileSection(LPCTSTR section, LPTSTR buffer, DWORD size, LPCTSTR fileName);
// The names of the sections, as a list like the one above.
DWORD GetPrivateProfileSectionNames(LPTSTR buffer, DWORD size, LPCTSTR fileName);
// Replaces the lines of a section by "key=value" strings (each ended by a
// zero, the list by another). A null list deletes the section.
BOOL WritePrivateProfileSection(LPCTSTR section, LPCTSTR lines, LPCTSTR fileName);

inline DWORD GetPrivateProfileStringW(LPCTSTR section, LPCTSTR key, LPCTSTR defaultValue, LPTSTR buffer, DWORD size,
                                      LPCTSTR fileName) {
  return GetPrivateProfileString(section, key, defaultValue, buffer, size, fileName);
}
inline UINT GetPrivateProfileIntW(LPCTSTR section, LPCTSTR key, INT defaultValue, LPCTSTR fileName) {
  return GetPrivateProfileInt(section, key, defaultValue, fileName);
}
inline BOOL WritePrivateProfileStringW(LPCTSTR section, LPCTSTR key, LPCTSTR value, LPCTSTR fileName) {
  return WritePrivateProfileString(section, key, value, fileName);
}
inline DWORD GetPrivateProfileSectionW(LPCTSTR section, LPTSTR buffer, DWORD size, LPCTSTR fileName) {
  return GetPrivateProfileSection(section, buffer, size, fileName);
}
inline DWORD GetPrivateProfileSectionNamesW(LPTSTR buffer, DWORD size, LPCTSTR fileName) {
  return GetPrivateProfileSectionNames(buffer, size, fileName);
}
inline BOOL WritePrivateProfileSectionW(LPCTSTR section, LPCTSTR lines, LPCTSTR fileName) {
  return WritePrivateProfileSection(section, lines, fileName);
}
