// The check of the logged-in user's password: a salted one-way hash of the
// password typed at login, with a fresh random salt for every login. The
// password itself is not kept here.
#pragma once

#include <array>

#include "CString.h"

class CLoginPasswordCheck {
 public:
  // Keeps the hash of the text with a new salt; the old hash is gone.
  void Set(const CString& text);
  // Forgets the hash: nothing verifies afterwards.
  void Clear();
  bool IsSet() const { return m_bSet; }
  // TRUE when the text hashes with the kept salt to the kept hash.
  BOOL Verify(const CString& text) const;

 private:
  static constexpr std::size_t kSaltBytes = 16;
  static constexpr std::size_t kHashBytes = 32;
  using Salt = std::array<unsigned char, kSaltBytes>;
  using Hash = std::array<unsigned char, kHashBytes>;
  static bool HashOf(const CString& text, const Salt& salt, Hash& out);

  Salt m_salt{};
  Hash m_hash{};
  bool m_bSet = false;
};
