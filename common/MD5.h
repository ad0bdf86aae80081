#pragma once
// MD5 digest (RFC 1321) of bytes, streams and files.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "CString.h"

class CMD5 {
 public:
  // The standard initial state: the digest of no bytes until something is added.
  CMD5();
  // Reads the stream to its end in 1024-byte blocks; a file stream is closed afterwards.
  // A stream that failed to open is not read, so the digest is that of no bytes.
  explicit CMD5(std::istream& in);
  explicit CMD5(std::istream&& in);

  // Adds bytes. Bytes added after the digest was finished are ignored (and logged).
  void Update(const void* bytes, std::size_t count);
  // Reads the stream to its end in 1024-byte blocks (the stream stays open).
  void UpdateStream(std::istream& in);

  // Finishes the digest once (padding and bit length) and gives it as 32 lower-case hex digits.
  CString ToString();

 private:
  void Transform(const std::uint8_t block[64]);
  void Finish();

  std::array<std::uint32_t, 4> m_state;
  std::uint64_t m_byteCount = 0;  // bytes added so far
  std::array<std::uint8_t, 64> m_buffer{};
  std::array<std::uint8_t, 16> m_digest{};
  bool m_finished = false;
};
