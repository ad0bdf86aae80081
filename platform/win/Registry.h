// The program's registry settings (the class library's registry key, its
// profile functions and a workspace base below it) kept in a per-user
// settings file: $XDG_CONFIG_HOME/<key>/<key>.ini, a section per registry key.
#pragma once

#include "CString.h"

namespace loom::win {

class RegistryProfile {
 public:
  // The registry key of the program ("Loomdesk"); settings go to its file.
  void SetRegistryKey(const CString& key);
  // The file of the key, empty before SetRegistryKey.
  const CString& File() const { return m_strFile; }
  // The section under which a workspace keeps its values ("Loomdesk\Settings").
  void SetRegistryBase(const CString& base) { m_strBase = base; }
  const CString& RegistryBase() const { return m_strBase; }

  // Values of a section ("" for the registry base itself).
  int GetProfileInt(const CString& section, const CString& entry, int defaultValue) const;
  BOOL WriteProfileInt(const CString& section, const CString& entry, int value) const;
  CString GetProfileString(const CString& section, const CString& entry, const CString& defaultValue = {}) const;
  BOOL WriteProfileString(const CString& section, const CString& entry, const CString& value) const;

 private:
  CString Section(const CString& section) const;

  CString m_strFile;
  CString m_strBase;
};

}  // namespace loom::win
