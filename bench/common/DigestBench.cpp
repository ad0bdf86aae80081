// MD5 and Base64 throughput: pictures and attachments are digested whenever a page checks its
// local copies against the service's digests.
#include <openssl/evp.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Base64.h"
#include "MD5.h"

namespace {

// Fills a repeatable pattern from the low byte of i * 131 + 7: 7, 138, then 269 - 256 = 13. As 131
// is odd, all 256 byte values occur before the pattern repeats.
std::string Bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 + 7);
  return bytes;
}

void BM_CMD5(benchmark::State& state) {
  const std::string bytes = Bytes(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    // A new object for each pass, so that every digest starts from the initial state.
    CMD5 md5;
    md5.Update(bytes.data(), bytes.size());
    benchmark::DoNotOptimize(md5.ToString());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
// 4,096 bytes and 1,048,576 bytes; the fixed cost per digest weighs more in the small one.
BENCHMARK(BM_CMD5)->Arg(4 << 10)->Arg(1 << 20);

// The system library's MD5 over the same bytes, for comparison.
void BM_OpenSslMd5(benchmark::State& state) {
  const std::string bytes = Bytes(static_cast<std::size_t>(state.range(0)));
  // Room for the largest digest EVP can write; MD5 fills 16 bytes of it.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  for (auto _ : state) {
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenSslMd5)->Arg(1 << 20);

void BM_Base64Encode(benchmark::State& state) {
  const std::string bytes = Bytes(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(CBase64::Encode(bytes.data(), bytes.size()));
  // The rate counts the raw input bytes, not the longer Base64 text.
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Base64Encode)->Arg(1 << 20);

void BM_Base64Decode(benchmark::State& state) {
  const std::string bytes = Bytes(static_cast<std::size_t>(state.range(0)));
  const CString text = CBase64::Encode(bytes.data(), bytes.size());
  // Kept across passes, so storage it already holds can be used again.
  std::vector<BYTE> out;
  for (auto _ : state) benchmark::DoNotOptimize(CBase64::Decode(text, out));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Base64Decode)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
