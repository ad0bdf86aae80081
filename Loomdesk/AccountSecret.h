// Protection of the passwords kept in the saved accounts: AES-256-GCM under
// a per-user key kept in the desktop's secret store when one runs (libsecret),
// else in a file only its owner may read (mode 0600). A protected field is the
// Base64 of "LDK1", a 12-byte nonce, the cipher text and the 16-byte tag.
#pragma once

#include "CString.h"

class CAccountSecret {
 public:
  // What a stored field turned out to be.
  enum class Kind {
    Empty,       // an empty field: an empty password
    Protected,   // protected with this user's key
    Plain,       // an older field: Base64 of the password's ANSI text
    Unreadable,  // neither: an empty password, typed again
    Foreign,     // protected, but not with this user's key (or damaged)
  };

  // The key file (made on first use); the default lies in the user's local
  // application-data folder.
  explicit CAccountSecret(CString keyFile = DefaultKeyFile());
  static CString DefaultKeyFile();

  // The field for a password; empty for an empty password, and empty (logged)
  // when no key can be had.
  CString Protect(const CString& password);
  // The password of a field; empty unless Protected or Plain.
  Kind Unprotect(const CString& field, CString& password);

 private:
  bool LoadKey(bool create);

  CString m_strKeyFile;
  unsigned char m_key[32] = {};
  bool m_bHaveKey = false;
};
