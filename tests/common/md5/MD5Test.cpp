/*
 * Compares CMD5 with the RFC 1321 vectors and with OpenSSL's digest, feeding it through Update,
 * UpdateStream and the stream constructor. DigestOf takes the shortest path: one Update, then
 * ToString. ReferenceDigest supplies the expected text where no published digest exists, so the
 * comparison is between lower-case hex strings. ToString finishes the digest, so the bytes have to
 * be fed before it is called.
 */
#include "MD5.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string Hex(const CString& s) { return s.ToUtf8(); }

std::string DigestOf(const std::string& bytes) {
  CMD5 md5;
  md5.Update(bytes.data(), bytes.size());
  return Hex(md5.ToString());
}

// An independent MD5 to compare against on lengths the RFC suite does not reach.
std::string ReferenceDigest(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < length; ++i) {
    // High half first: the byte 0xd4 gives 'd' (0xd4 >> 4 is 13), then '4' (0xd4 & 15 is 4).
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

struct Vector {
  const char* input;
  const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
constexpr Vector kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(CMD5Test, Rfc1321Suite) {
  for (const Vector& v : kRfc1321) {
    SCOPED_TRACE(v.input);
    EXPECT_EQ(DigestOf(v.input), v.digest);
    std::istringstream stream(v.input);
    EXPECT_EQ(Hex(CMD5(stream).ToString()), v.digest);
  }
}

TEST(CMD5Test, EveryLengthAroundThePaddingBoundaries) {
  std::mt19937 random(7);
  std::string bytes;
  // MD5 adds at least one padding byte and an 8-byte length to fill 64-byte blocks: 55 bytes still
  // fit in one block, 56 need a second. Up to 300 this edge is crossed at 55/56, 119/120, 183/184
  // and 247/248.
  for (int length = 0; length <= 300; ++length) {
    SCOPED_TRACE(length);
    EXPECT_EQ(DigestOf(bytes), ReferenceDigest(bytes));
    // Grown after the check, so the string holds exactly length bytes in each round, none in the
    // first.
    bytes.push_back(static_cast<char>(random()));
  }
}

TEST(CMD5Test, PiecewiseUpdatesGiveTheWholeDigest) {
  std::mt19937 random(11);
  std::string bytes(5000, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  for (std::size_t piece : {1u, 3u, 63u, 64u, 65u, 1000u}) {
    SCOPED_TRACE(piece);
    CMD5 md5;
    // The last piece is cut to what is left: with 64, the step at 4992 passes only 8 bytes.
    for (std::size_t at = 0; at < bytes.size(); at += piece)
      md5.Update(bytes.data() + at, std::min(piece, bytes.size() - at));
    EXPECT_EQ(Hex(md5.ToString()), ReferenceDigest(bytes));
  }
}

TEST(CMD5Test, FileStreamIsReadWholeAndClosed) {
  const auto path = std::filesystem::temp_directory_path() / ("md5-" + std::to_string(::getpid()) + ".bin");
  std::string bytes(1024 * 3 + 17, 'x');  // more than one 1024-byte block, not a multiple of it
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  // The temporary stream is destroyed at the end of this statement, which flushes the file before
  // it is opened for reading.
  std::ofstream(path, std::ios::binary) << bytes;

  std::ifstream file(path, std::ios::binary);
  CMD5 md5(file);
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(Hex(md5.ToString()), ReferenceDigest(bytes));
  EXPECT_EQ(Hex(CMD5(std::ifstream(path, std::ios::binary)).ToString()), ReferenceDigest(bytes));

  CMD5 twice;
  std::ifstream first(path, std::ios::binary), second(path, std::ios::binary);
  // A second stream continues the same digest, hence the expected value over bytes + bytes.
  twice.UpdateStream(first);
  EXPECT_TRUE(first.is_open());  // only the constructor closes
  twice.UpdateStream(second);
  EXPECT_EQ(Hex(twice.ToString()), ReferenceDigest(bytes + bytes));
  std::filesystem::remove(path);
}

TEST(CMD5Test, MissingFileGivesTheDigestOfNoBytes) {
  std::ifstream missing("/nonexistent/folder/file.bin", std::ios::binary);
  EXPECT_EQ(Hex(CMD5(missing).ToString()), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(CMD5Test, DigestIsFinishedOnce) {
  CMD5 md5;
  md5.Update("abc", 3);
  const CString first = md5.ToString();
  md5.Update("more", 4);  // ignored once finished
  EXPECT_EQ(md5.ToString(), first);
  EXPECT_EQ(Hex(first), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
