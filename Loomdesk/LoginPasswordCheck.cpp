/*
 * Lets a password typed later be compared with the one from login through a PBKDF2-SHA256 hash.
 * Set makes salt and hash, Verify repeats the hash with the kept salt, and m_bSet tells whether
 * there is anything to compare with.
 */
#include "LoginPasswordCheck.h"

#include <glog/logging.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <string>

namespace {
// Enough work to make guessing from a memory dump slow, little enough for the lock screen.
constexpr int kIterations = 20000;
}  // namespace

bool CLoginPasswordCheck::HashOf(const CString& text, const Salt& salt, Hash& out) {
  const std::string bytes = text.ToUtf8();
  return PKCS5_PBKDF2_HMAC(bytes.data(), static_cast<int>(bytes.size()), salt.data(), static_cast<int>(salt.size()),
                           kIterations, EVP_sha256(), static_cast<int>(out.size()), out.data()) == 1;
}

void CLoginPasswordCheck::Set(const CString& text) {
  // Clearing first means that a failure below leaves no password verifiable, not the former one.
  Clear();
  Salt salt{};
  Hash hash{};
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1 || !HashOf(text, salt, hash)) {
    LOG(ERROR) << "login password check: no hash could be made; the password is not verifiable";
    return;
  }
  m_salt = salt;
  m_hash = hash;
  OPENSSL_cleanse(hash.data(), hash.size());
  m_bSet = true;
}

void CLoginPasswordCheck::Clear() {
  OPENSSL_cleanse(m_hash.data(), m_hash.size());
  OPENSSL_cleanse(m_salt.data(), m_salt.size());
  m_bSet = false;
}

BOOL CLoginPasswordCheck::Verify(const CString& text) const {
  if (!m_bSet) return FALSE;
  Hash typed{};
  if (!HashOf(text, m_salt, typed)) return FALSE;
  // CRYPTO_memcmp takes the same time wherever the first difference lies, so the duration does not
  // tell how many bytes matched.
  const bool same = CRYPTO_memcmp(typed.data(), m_hash.data(), typed.size()) == 0;
  OPENSSL_cleanse(typed.data(), typed.size());
  return same ? TRUE : FALSE;
}
