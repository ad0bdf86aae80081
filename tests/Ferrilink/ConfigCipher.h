#pragma once
// The encrypted values of URLConfig.ini as an installation holds them: AES-128-CBC, filled up to
// a block with bytes of 7, written as hexadecimal text.
#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/modes.h>

#include <string>

inline constexpr char kTestConfigKey[] = "0123456789abcdef";
inline constexpr char kTestConfigIv[] = "fedcba9876543210";

inline std::string EncryptConfigValue(std::string plain, const std::string& key = kTestConfigKey) {
  while (plain.size() % 16 != 0) plain.push_back('\x07');
  CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption encryption(reinterpret_cast<const CryptoPP::byte*>(key.data()),
                                                           key.size(),
                                                           reinterpret_cast<const CryptoPP::byte*>(kTestConfigIv));
  std::string hex;
  CryptoPP::StringSource(
      plain, true,
      new CryptoPP::StreamTransformationFilter(encryption, new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex)),
                                               CryptoPP::BlockPaddingSchemeDef::NO_PADDING));
  return hex;
}
