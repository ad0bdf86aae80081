/*
 * Derives and checks password hashes, makes random bytes and tokens, and computes HMACs and hex
 * digests with OpenSSL. A stored password string carries its own iteration count and salt, so
 * verification parses them back out, derives again and compares the results. A failed derivation,
 * digest, HMAC or random draw throws std::runtime_error, while a malformed stored password simply
 * does not verify.
 */
#include "Crypto.h"

#include "Text.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace loomserve {

namespace {
// Used for new hashes only, since verification takes the count from the stored string; it must
// stay within the limit VerifyPassword accepts.
constexpr int kIterations = 120000;
constexpr size_t kSaltBytes = 16;
// VerifyPassword demands exactly this length, so changing it makes every hash stored before fail.
constexpr size_t kHashBytes = 32;

std::string Pbkdf2(std::string_view password, std::string_view salt, int iterations) {
  std::string out(kHashBytes, '\0');
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), iterations,
                        EVP_sha256(), static_cast<int>(out.size()), reinterpret_cast<unsigned char*>(out.data())) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return out;
}

std::string Digest(const EVP_MD* md, std::string_view data) {
  unsigned char buffer[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), buffer, &length, md, nullptr) != 1)
    throw std::runtime_error("digest failed");
  return ToHex(std::string_view(reinterpret_cast<char*>(buffer), length));
}

// A digest looked up once: looking it up again on every call (as EVP_sha256() does) costs more
// than hashing a session token.
using FetchedMd = std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)>;
const EVP_MD* Fetched(const FetchedMd& md, const EVP_MD* fallback) { return md ? md.get() : fallback; }

// Takes lowercase digits only: "1f" gives the byte 1 * 16 + 15 = 31. Odd length or a bad character
// gives an empty string, the same as empty input, so the caller has to check the size.
std::string FromHex(std::string_view hex) {
  std::string out;
  if (hex.size() % 2 != 0) return out;
  for (size_t i = 0; i < hex.size(); i += 2) {
    auto value = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    int hi = value(hex[i]), lo = value(hex[i + 1]);
    if (hi < 0 || lo < 0) return {};
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}
}  // namespace

std::string RandomBytes(size_t count) {
  std::string out(count, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
    throw std::runtime_error("no random bytes");
  return out;
}

std::string RandomToken(size_t length) {
  static constexpr char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string out;
  // Bytes of 248 and up are dropped, so one batch may fall short and another is drawn. Byte 247
  // still counts: 247 % 62 = 61, the last character, 'z'.
  while (out.size() < length) {
    for (unsigned char c : RandomBytes(length)) {
      if (c < 248 && out.size() < length) out += kChars[c % 62];  // 248 = 4 * 62: no bias
    }
  }
  return out;
}

std::string HashPassword(std::string_view password) {
  std::string salt = RandomBytes(kSaltBytes);
  return "pbkdf2-sha256$" + std::to_string(kIterations) + "$" + ToHex(salt) + "$" +
         ToHex(Pbkdf2(password, salt, kIterations));
}

bool VerifyPassword(std::string_view password, std::string_view stored) {
  std::vector<std::string_view> parts;
  size_t pos = 0;
  while (parts.size() < 4) {
    size_t end = stored.find('$', pos);
    parts.push_back(stored.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  if (parts.size() != 4 || parts[0] != "pbkdf2-sha256") return false;
  auto iterations = ParseInteger(parts[1]);
  std::string salt = FromHex(parts[2]);
  std::string expected = FromHex(parts[3]);
  // The range is checked before the cast to int and before deriving, which bounds the work a
  // stored string can ask for. Hex that failed to decode is empty and stops here too.
  if (!iterations || *iterations < 1 || *iterations > 10000000 || salt.empty() || expected.size() != kHashBytes)
    return false;
  return ConstantTimeEquals(Pbkdf2(password, salt, static_cast<int>(*iterations)), expected);
}

std::string HmacSha256(std::string_view key, std::string_view data) {
  unsigned char buffer[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
            data.size(), buffer, &length))
    throw std::runtime_error("HMAC failed");
  // Built with the length because raw bytes may include zeros.
  return std::string(reinterpret_cast<char*>(buffer), length);
}

std::string Sha256Hex(std::string_view data) {
  // Fetched on the first call and shared by all threads; if the fetch gives null, Fetched falls
  // back to EVP_sha256().
  static const FetchedMd md(EVP_MD_fetch(nullptr, "SHA256", nullptr), EVP_MD_free);
  return Digest(Fetched(md, EVP_sha256()), data);
}
std::string Md5Hex(std::string_view data) {
  static const FetchedMd md(EVP_MD_fetch(nullptr, "MD5", nullptr), EVP_MD_free);
  return Digest(Fetched(md, EVP_md5()), data);
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  // CRYPTO_memcmp reads the same count from both sides, so sizes must match first; its time does
  // not depend on where the contents differ.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace loomserve
