/*
 * Keeps the program's settings in one ini file below the user's application data folder, read and
 * written through the private profile functions. SetRegistryKey has to come first: until it has
 * named the file, reads give back the caller's default and writes return FALSE. Each access passes
 * its section through Section, which puts it below the current base.
 */
#include "Registry.h"

#include <filesystem>

#include "Path.h"
#include "Profile.h"
#include "UserFolders.h"

namespace loom::win {

// Also resets the base to the key, so a workspace base set with SetRegistryBase must be set after
// this call.
void RegistryProfile::SetRegistryKey(const CString& key) {
  const CString folder = GetSpecialFolder(SpecialFolder::AppData) + u"\\" + key;
  std::error_code error;
  std::filesystem::create_directories(ToNativePath(std::u16string_view(folder)), error);
  m_strFile = folder + u"\\" + key + u".ini";
  m_strBase = key;
}

// With the base "Loomdesk\Settings", "Window" becomes "Loomdesk\Settings\Window" and an empty
// section the base itself.
CString RegistryProfile::Section(const CString& section) const {
  if (section.IsEmpty()) return m_strBase;
  return m_strBase.IsEmpty() ? section : m_strBase + u"\\" + section;
}

int RegistryProfile::GetProfileInt(const CString& section, const CString& entry, int defaultValue) const {
  if (m_strFile.IsEmpty()) return defaultValue;
  return static_cast<int>(GetPrivateProfileInt(Section(section), entry, defaultValue, m_strFile));
}

BOOL RegistryProfile::WriteProfileInt(const CString& section, const CString& entry, int value) const {
  CString text;
  text.Format(u"%d", value);
  return WriteProfileString(section, entry, text);
}

CString RegistryProfile::GetProfileString(const CString& section, const CString& entry,
                                          const CString& defaultValue) const {
  if (m_strFile.IsEmpty()) return defaultValue;
  char16_t buffer[4096] = {};
  GetPrivateProfileString(Section(section), entry, defaultValue, buffer, 4096, m_strFile);
  return CString(buffer);
}

BOOL RegistryProfile::WriteProfileString(const CString& section, const CString& entry, const CString& value) const {
  if (m_strFile.IsEmpty()) return FALSE;
  return WritePrivateProfileString(Section(section), entry, value, m_strFile);
}

}  // namespace loom::win
