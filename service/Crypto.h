#pragma once
// Hashing, signing and random values of loomserve (OpenSSL).
#include <string>
#include <string_view>

namespace loomserve {

std::string RandomBytes(size_t count);
// A session token as the client expects it: 32 characters 0-9, A-Z, a-z.
std::string RandomToken(size_t length = 32);

// Salted PBKDF2-HMAC-SHA256 as "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
std::string HashPassword(std::string_view password);
bool VerifyPassword(std::string_view password, std::string_view stored);

std::string HmacSha256(std::string_view key, std::string_view data);  // raw bytes
std::string Sha256Hex(std::string_view data);
std::string Md5Hex(std::string_view data);
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace loomserve
