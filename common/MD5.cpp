/*
 * Computes an MD5 digest incrementally. Update collects bytes into 64-byte blocks and hands each
 * full one to Transform, which mixes it into m_state; a partial block waits in m_buffer. ToString
 * calls Finish, which pads the last block through Update and stores the digest, so repeated calls
 * give the same text. After that, no more bytes can be added.
 */
#include "MD5.h"

#include <cstring>
#include <fstream>
#include <istream>

#include <glog/logging.h>

#include "CString.h"

namespace {

constexpr std::size_t kStreamBlock = 1024;

// Per-round shift amounts and the sine table of RFC 1321, section 3.4.
constexpr std::uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                      5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                      4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                      6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// n must be 1 to 31, since a shift by 32 is undefined; the values in kShift run from 4 to 23.
std::uint32_t RotateLeft(std::uint32_t x, std::uint32_t n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

CMD5::CMD5() : m_state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

CMD5::CMD5(std::istream& in) : CMD5() {
  UpdateStream(in);
  if (auto* file = dynamic_cast<std::ifstream*>(&in)) file->close();
}

// The named parameter is an lvalue, so this delegates to the constructor above.
CMD5::CMD5(std::istream&& in) : CMD5(in) {}

void CMD5::Update(const void* bytes, std::size_t count) {
  if (m_finished) {
    LOG(WARNING) << "CMD5::Update after the digest was finished; bytes ignored";
    return;
  }
  const auto* in = static_cast<const std::uint8_t*>(bytes);
  std::size_t used = m_byteCount % 64;
  m_byteCount += count;
  // Tops up a waiting partial block first. With 60 bytes waiting and 10 new ones, 4 complete the
  // block and 6 are left to start the next.
  if (used != 0) {
    std::size_t take = std::min(count, 64 - used);
    std::memcpy(m_buffer.data() + used, in, take);
    in += take;
    count -= take;
    if (used + take < 64) return;
    Transform(m_buffer.data());
  }
  // Full blocks are hashed straight from the input, without passing through m_buffer.
  for (; count >= 64; in += 64, count -= 64) Transform(in);
  if (count != 0) std::memcpy(m_buffer.data(), in, count);
}

void CMD5::UpdateStream(std::istream& in) {
  if (!in) return;  // never opened: the digest stays that of no bytes
  char block[kStreamBlock];
  while (in) {
    in.read(block, sizeof block);
    // The last read usually comes up short and sets the fail bit, yet its bytes count: 1500 bytes
    // arrive as 1024 and 476.
    std::streamsize got = in.gcount();
    if (got > 0) Update(block, static_cast<std::size_t>(got));
  }
}

void CMD5::Transform(const std::uint8_t block[64]) {
  std::uint32_t x[16];
  for (int i = 0; i < 16; ++i) {
    // Words are assembled low byte first, whatever the byte order of the machine.
    x[i] = std::uint32_t(block[i * 4]) | std::uint32_t(block[i * 4 + 1]) << 8 | std::uint32_t(block[i * 4 + 2]) << 16 |
           std::uint32_t(block[i * 4 + 3]) << 24;
  }
  std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
  // One step of a round: the auxiliary function's value f and the message word g.
  auto step = [&](int i, std::uint32_t f, int g) {
    std::uint32_t next = d;
    d = c;
    c = b;
    b = b + RotateLeft(a + f + kSine[i] + x[g], kShift[i]);
    a = next;
  };
  for (int i = 0; i < 16; ++i) step(i, (b & c) | (~b & d), i);
  // Each round visits all 16 words in its own order; here i = 16, 17, 18 takes words 1, 6, 11.
  for (int i = 16; i < 32; ++i) step(i, (d & b) | (~d & c), (5 * i + 1) % 16);
  for (int i = 32; i < 48; ++i) step(i, b ^ c ^ d, (3 * i + 5) % 16);
  for (int i = 48; i < 64; ++i) step(i, c ^ (b | ~d), (7 * i) % 16);
  m_state[0] += a;
  m_state[1] += b;
  m_state[2] += c;
  m_state[3] += d;
}

void CMD5::Finish() {
  if (m_finished) return;
  // Taken before padding, because Update adds the padding to m_byteCount as well.
  const std::uint64_t bitLength = m_byteCount * 8;
  std::uint8_t padding[72] = {0x80};
  std::size_t used = m_byteCount % 64;
  // Fills up to 56 modulo 64, leaving 8 bytes for the length. With 60 bytes used, 60 of padding
  // and 8 of length end at 128; at 56 used, the full 72 are needed.
  std::size_t padLength = used < 56 ? 56 - used : 120 - used;
  for (int i = 0; i < 8; ++i) padding[padLength + i] = std::uint8_t(bitLength >> (8 * i));
  Update(padding, padLength + 8);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) m_digest[i * 4 + j] = std::uint8_t(m_state[i] >> (8 * j));
  }
  // Set last, because Update ignores bytes once this is true.
  m_finished = true;
}

CString CMD5::ToString() {
  Finish();
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  std::u16string text;
  text.reserve(32);
  for (std::uint8_t byte : m_digest) {
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 0x0f]);
  }
  return CString(text.c_str());
}
